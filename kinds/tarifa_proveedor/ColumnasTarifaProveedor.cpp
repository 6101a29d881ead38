// The columns of a supplier's price list: the user links the workbook's titles to these names.
#include "ColumnasLibro.h"
#include "OpcionesTarifaProveedor.h"

namespace qd {

DescripcionColumnas columnas_tarifa_proveedor() {
    auto numero = [](const QString& titulo, const QString& significado) {
        ColumnaLibro c = nota(titulo, significado);
        c.tipo = TipoColumna::Numero;
        return c;
    };
    ColumnaLibro referencia =
        notaCodigo(QStringLiteral("REFERENCIA_PROVEEDOR"),
                   QStringLiteral("Referencia del artículo en el proveedor."), QStringLiteral("ARTICULOS"),
                   QStringLiteral("Sin artículo de esa referencia, la fila no actualiza nada."), true);
    referencia.longitud = 18;
    ColumnaLibro ean = nota(QStringLiteral("CODIGOEAN"), QStringLiteral("Código EAN del artículo."));
    ean.longitud = 18;
    ColumnaLibro nombre =
        nota(QStringLiteral("NOMBRE_ARTICULO"), QStringLiteral("Descripción del artículo."));
    nombre.longitud = 50;
    auto r = describirColumnas(
        QStringLiteral("tarifa-proveedor"), QStringLiteral("Tarifa de proveedor"), nullptr,
        {
            referencia,
            numero(QStringLiteral("PRECIO"), QStringLiteral("Precio de tarifa del proveedor.")),
            numero(QStringLiteral("DESCUENTO"), QStringLiteral("Primer descuento en % (0 a 100).")),
            numero(QStringLiteral("DESCUENTO2"), QStringLiteral("Segundo descuento en % (0 a 100).")),
            numero(QStringLiteral("DESCUENTO3"), QStringLiteral("Tercer descuento en % (0 a 100).")),
            numero(QStringLiteral("COSTOREAL"), QStringLiteral("Coste real (sin él, se calcula).")),
            ean,
            nombre,
        });
    r.lectura = DescripcionColumnas::Lectura::PorEnlace;
    for (ColumnaLibro& c : r.columnas)
        if (c.titulo == QLatin1String("PRECIO"))
            c.celdaVacia = QStringLiteral("Se conserva el precio guardado (se dice como incidencia).");
    return r;
}

} // namespace qd
