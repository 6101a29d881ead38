// The columns of a delivery-address workbook: the client's code, the staging table's fields and
// the address's name under its other title.
#include "ColumnasLibro.h"
#include "ImportacionDirecciones.h"
#include "TDatos.h"

namespace qd {

DescripcionColumnas columnas_direcciones() {
    TDatos d;
    const ImportacionDirecciones k(d);
    QList<ColumnaLibro> notas{
        notaCodigo(QStringLiteral("COD_CLIENTE"), QStringLiteral("Código del cliente de la dirección."),
                   QStringLiteral("CLIENTES"), QStringLiteral("La fila no se carga."), true),
        nota(QStringLiteral("NOMBRE"),
             QStringLiteral("Nombre de la dirección: con el cliente, dice si ya existe (o NOMBRE_ENVIO).")),
        nota(QStringLiteral("NOMBRE_ENVIO"), QStringLiteral("Nombre de la dirección (como NOMBRE).")),
        nota(QStringLiteral("CLIENTE"),
             QStringLiteral(
                 "Número interno del cliente; mejor COD_CLIENTE. Un número que no existe deja la fila "
                 "sin cargar.")),
        nota(QStringLiteral("TELEFONO2"), QStringLiteral("Segundo teléfono.")),
        nota(QStringLiteral("EMAIL2"), QStringLiteral("Segundo correo electrónico.")),
        nota(QStringLiteral("PAGINAWEB"), QStringLiteral("Página web.")),
        nota(QStringLiteral("OBSERVACIONES"), QStringLiteral("Observaciones.")),
    };
    notas[2].longitud = 50;
    notas[2].habitual = false; // the template gives NOMBRE: both, and the later one would win
    auto r = describirColumnas(QStringLiteral("direcciones"), QStringLiteral("Direcciones de clientes"),
                               &k.kvRxMDDireccionesCli, notas);
    for (ColumnaLibro& c : r.columnas)
        if (c.titulo == QLatin1String("NOMBRE")) c.alternativas = QStringList{QStringLiteral("NOMBRE_ENVIO")};
    r.tablaRegistros = QStringLiteral("DIRECCIONESENVIO");
    return r;
}

} // namespace qd
