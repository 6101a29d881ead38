// The columns of an article workbook: every field of the staging table is read by its title.
#include "ColumnasLibro.h"
#include "ImportacionArticulos.h"
#include "TDatos.h"

namespace qd {

DescripcionColumnas columnas_articulos() {
    TDatos d;
    const ImportacionArticulos k(d);
    const QString creado = QStringLiteral("Se crea con ese código (y de nombre el código).");
    const QString noExiste = QStringLiteral("Incidencia «no existe»: el artículo nuevo lo deja vacío y el "
                                            "que se actualiza conserva el suyo.");
    auto r = describirColumnas(
        QStringLiteral("articulos"), QStringLiteral("Artículos"), &k.kvRxMDArticulos,
        {
            nota(QStringLiteral("CODIGO"),
                 QStringLiteral("Código del artículo: con él se busca (búsqueda por código); entero, sin "
                                "recortar."),
                 true),
            nota(QStringLiteral("NOMBRE"), QStringLiteral("Descripción del artículo.")),
            nota(
                QStringLiteral("REFERENCIAPROVEEDOR"),
                QStringLiteral("Referencia del proveedor: con ella se busca en la búsqueda por referencia.")),
            notaCodigo(QStringLiteral("FAMILIA"), QStringLiteral("Código de la familia del artículo."),
                       QStringLiteral("FAMILIASARTICULOS"), creado),
            notaCodigo(QStringLiteral("IVA"), QStringLiteral("Código del tipo de IVA."),
                       QStringLiteral("TABLAIVA"), noExiste),
            notaCodigo(QStringLiteral("MARCA"), QStringLiteral("Código de la marca."),
                       QStringLiteral("MARCAS"), creado),
            notaCodigo(QStringLiteral("GAMA"), QStringLiteral("Código de la gama."), QStringLiteral("GAMAS"),
                       creado),
            notaCodigo(QStringLiteral("FABRICANTE"), QStringLiteral("Código del fabricante."),
                       QStringLiteral("FABRICANTES"), creado),
            notaCodigo(QStringLiteral("PROVEEDORHABITUAL"), QStringLiteral("Código del proveedor habitual."),
                       QStringLiteral("PROVEEDORES"), noExiste),
            notaCodigo(QStringLiteral("GRUPOEMPRESAS"), QStringLiteral("Código del grupo de empresas."),
                       QStringLiteral("GRUPOSEMPRESAS"),
                       QStringLiteral("Se usa el grupo de empresas de la sesión.")),
            nota(QStringLiteral("AFECTASTOCK"),
                 QStringLiteral("Control de stock: 1 sí, 0 no (sin la columna, sí).")),
            nota(QStringLiteral("USOCOMPRA"),
                 QStringLiteral("Usar en compras: 1 sí, 0 no (sin la columna, sí).")),
            nota(QStringLiteral("USOVENTA"),
                 QStringLiteral("Usar en ventas: 1 sí, 0 no (sin la columna, sí).")),
            nota(QStringLiteral("PVP"), QStringLiteral("Precio de venta en la tarifa elegida.")),
            nota(QStringLiteral("PVPCONIVA"),
                 QStringLiteral("Precio de venta con IVA en la tarifa elegida.")),
            nota(QStringLiteral("STOCK"), QStringLiteral("Unidades en el almacén elegido.")),
            nota(QStringLiteral("UNIDADESCAJA"), QStringLiteral("Unidades por caja.")),
            nota(QStringLiteral("PESOUNIDAD"), QStringLiteral("Peso de una unidad.")),
            nota(QStringLiteral("PALET_EURO_CAJAS"), QStringLiteral("Cajas en un palé europeo.")),
            nota(QStringLiteral("PRECIOMEDIOCOSTEESTANDARD"),
                 QStringLiteral("Precio medio de coste estándar.")),
            nota(QStringLiteral("TOPE_INTERVALO1"),
                 QStringLiteral("Unidades hasta las que vale el primer intervalo de la tarifa.")),
            nota(QStringLiteral("TOPE_INTERVALO2"),
                 QStringLiteral("Unidades hasta las que vale el segundo intervalo de la tarifa.")),
            nota(QStringLiteral("PARTNUMBER"), QStringLiteral("Número de pieza del fabricante.")),
        });
    r.tablaRegistros = QStringLiteral("ARTICULOS");
    return r;
}

} // namespace qd
