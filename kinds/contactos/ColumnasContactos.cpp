// The columns of a contact workbook: the client's code, the staging table's fields and the
// surname that joins the name.
#include "ColumnasLibro.h"
#include "ImportacionContactos.h"
#include "TDatos.h"

namespace qd {

DescripcionColumnas columnas_contactos() {
    TDatos d;
    const ImportacionContactos k(d);
    QList<ColumnaLibro> notas{
        notaCodigo(QStringLiteral("COD_CLIENTE"), QStringLiteral("Código del cliente del contacto."),
                   QStringLiteral("CLIENTES"), QStringLiteral("La fila no se carga."), true),
        nota(QStringLiteral("NOMBRE"),
             QStringLiteral("Nombre del contacto: con el cliente, dice si ya existe.")),
        nota(QStringLiteral("APELLIDOS"), QStringLiteral("Apellidos: se añaden al nombre.")),
        nota(QStringLiteral("GRUPOEMPRESAS"), QStringLiteral("Número del grupo de empresas del contacto.")),
        nota(QStringLiteral("CLIENTE"),
             QStringLiteral(
                 "Número interno del cliente; mejor COD_CLIENTE. Un número que no existe deja la fila "
                 "sin cargar.")),
    };
    notas[2].longitud = 35;
    auto r = describirColumnas(QStringLiteral("contactos"), QStringLiteral("Contactos de clientes"),
                               &k.kvRxMDContactosCli, notas);
    r.tablaRegistros = QStringLiteral("PERSONASCONTACTO");
    return r;
}

} // namespace qd
