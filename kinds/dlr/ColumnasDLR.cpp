// The columns of a DLR report, by the report's own titles.
#include "ColumnasLibro.h"

namespace qd {

DescripcionColumnas columnas_dlr() {
    auto numero = [](const QString& titulo, const QString& significado, bool requerida = false) {
        ColumnaLibro c = nota(titulo, significado, requerida);
        c.tipo = TipoColumna::Numero;
        return c;
    };
    auto texto = [](const QString& titulo, const QString& significado, int longitud, bool requerida = false) {
        ColumnaLibro c = nota(titulo, significado, requerida);
        c.longitud = longitud;
        return c;
    };
    ColumnaLibro caducidad =
        nota(QStringLiteral("Fecha de caducidad"), QStringLiteral("Caducidad del lote."));
    caducidad.tipo = TipoColumna::Fecha;
    ColumnaLibro articulo = texto(QStringLiteral("Código"), QStringLiteral("Código del artículo."), 35);
    articulo.tablaCodigo = QStringLiteral("ARTICULOS");
    articulo.codigoDesconocido =
        QStringLiteral("La línea se lista con el error «El Código de Articulo no existe» y no se importa.");
    auto r = describirColumnas(
        QStringLiteral("dlr"), QStringLiteral("Albaranes DLR"), nullptr,
        {
            texto(QStringLiteral("Pedido"), QStringLiteral("Número del pedido."), 10, true),
            numero(QStringLiteral("Línea"), QStringLiteral("Línea del pedido."), true),
            articulo,
            texto(QStringLiteral("Artículo"), QStringLiteral("Descripción del artículo."), 50),
            numero(QStringLiteral("U./C."), QStringLiteral("Unidades por caja.")),
            numero(QStringLiteral("Cajas Pedidas"), QStringLiteral("Cajas pedidas.")),
            numero(QStringLiteral("Cajas Preps."), QStringLiteral("Cajas preparadas.")),
            numero(QStringLiteral("Und. Preps"), QStringLiteral("Unidades preparadas.")),
            numero(QStringLiteral("Peso Prep."), QStringLiteral("Peso preparado.")),
            texto(QStringLiteral("Cliente"), QStringLiteral("Cliente del pedido."), 50),
            texto(QStringLiteral("Lote"), QStringLiteral("Lote preparado."), 35),
            caducidad,
        });
    // A report updates no record column by column.
    for (ColumnaLibro& c : r.columnas)
        c.celdaVacia = QStringLiteral("La línea se lee sin ese dato.");
    return r;
}

} // namespace qd
