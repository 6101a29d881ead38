// The columns of a delivery-note lines workbook: the staging table's fields by their titles.
#include "ColumnasLibro.h"
#include "ImportacionLineas.h"
#include "TDatos.h"

namespace qd {

DescripcionColumnas columnas_lineas() {
    TDatos d;
    const ImportacionLineas k(d);
    const QString busqueda = QStringLiteral("La línea queda no válida (artículo no encontrado).");
    auto r = describirColumnas(
        QStringLiteral("lineas"), QStringLiteral("Líneas de albarán"), &k.kvRxMDLAV,
        {
            notaCodigo(QStringLiteral("CODIGO"),
                       QStringLiteral("Código del artículo (una de las búsquedas)."),
                       QStringLiteral("ARTICULOS"), busqueda),
            notaCodigo(QStringLiteral("CODIGOEAN"),
                       QStringLiteral("Código EAN del artículo (una de las búsquedas)."),
                       QStringLiteral("ARTICULOS"), busqueda),
            notaCodigo(QStringLiteral("REFERENCIA_PROVEEDOR"),
                       QStringLiteral("Referencia del proveedor del artículo (una de las búsquedas)."),
                       QStringLiteral("ARTICULOS"), busqueda),
            nota(QStringLiteral("IDARTICULOS"),
                 QStringLiteral("Número interno del artículo (una de las búsquedas).")),
            nota(QStringLiteral("NOMBRE"), QStringLiteral("Descripción de la línea.")),
            nota(QStringLiteral("CANTIDAD1"), QStringLiteral("Cantidad.")),
            nota(QStringLiteral("CANTIDAD2"), QStringLiteral("Segunda cantidad (doble stock).")),
            nota(QStringLiteral("DESCUENTO"), QStringLiteral("Descuento en %.")),
            nota(QStringLiteral("PRECIO"), QStringLiteral("Precio unitario.")),
            nota(QStringLiteral("NUMEROSERIE"), QStringLiteral("Número de serie (se crea o se asocia).")),
            nota(QStringLiteral("LOTE"), QStringLiteral("Lote (se busca o se crea).")),
            nota(QStringLiteral("FECHACADUCIDAD"), QStringLiteral("Caducidad del lote.")),
        });
    // A line is written whole: nothing stored is updated cell by cell.
    for (ColumnaLibro& c : r.columnas)
        c.celdaVacia = QStringLiteral("La línea se escribe sin ese dato (o con el del artículo).");
    return r;
}

} // namespace qd
