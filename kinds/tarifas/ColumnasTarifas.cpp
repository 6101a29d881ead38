// The columns of a sales price-list workbook: read by their place, whatever their titles.
#include "ColumnasLibro.h"
#include "ImportacionTarifas.h"
#include "TDatos.h"

namespace qd {

DescripcionColumnas columnas_tarifas() {
    TDatos d;
    const ImportacionTarifas k(d);
    const QString precio =
        QStringLiteral("Columna %1: precio de la tarifa %2 (la que se elige en la página). Una "
                       "fila es de datos si su columna 3 es un número.");
    const QString libre = QStringLiteral("Columna %1: no se lee (queda libre entre dos precios).");
    auto r = describirColumnas(
        QStringLiteral("tarifas"), QStringLiteral("Tarifas"), &k.kvRxTarifas,
        {
            notaCodigo(QStringLiteral("CODIGO"), QStringLiteral("Columna 1: código del artículo."),
                       QStringLiteral("ARTICULOS"),
                       QStringLiteral("La fila no se escribe: se cuenta entre los artículos no encontrados."),
                       true),
            nota(QStringLiteral("NOMBRE"), QStringLiteral("Columna 2: descripción (solo para revisar).")),
            nota(QStringLiteral("PRECIO1"), precio.arg(3).arg(1)),
            nota(QStringLiteral("V1"), libre.arg(4)),
            nota(QStringLiteral("PRECIO2"), precio.arg(5).arg(2)),
            nota(QStringLiteral("V2"), libre.arg(6)),
            nota(QStringLiteral("PRECIO3"), precio.arg(7).arg(3)),
        });
    r.lectura = DescripcionColumnas::Lectura::PorPosicion;
    for (ColumnaLibro& c : r.columnas)
        c.celdaVacia = QStringLiteral("Se conserva el precio de esa tarifa (se dice como incidencia).");
    return r;
}

} // namespace qd
