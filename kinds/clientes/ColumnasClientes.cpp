// The columns of a client workbook: the staging table's fields by their titles, the coded
// columns (COD_…) and the account in one column.
#include "ColumnasLibro.h"
#include "ImportacionClientes.h"
#include "TDatos.h"

#include <QHash>

namespace qd {

namespace {
// The page's field-list entry each coded column stands for.
const QHash<QString, QString> kCampoLista{
    {QStringLiteral("COD_TARIFA"), QStringLiteral("TARIFA")},
    {QStringLiteral("COD_FPAGO"), QStringLiteral("FORMAPAGO")},
    {QStringLiteral("COD_REGIMENIVA"), QStringLiteral("REGIMENIVA")},
    {QStringLiteral("COD_TIPOCLIENTE"), QStringLiteral("TIPOCLIENTE")},
    {QStringLiteral("COD_GRUPOCADENA"), QStringLiteral("GRUPOCLIENTES")},
    {QStringLiteral("COD_MONEDA"), QStringLiteral("MONEDA")},
    {QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("GRUPOEMPRESAS")},
    {QStringLiteral("COD_ZONA"), QStringLiteral("ZONA")},
    {QStringLiteral("COD_RUTA"), QStringLiteral("RUTA")},
    {QStringLiteral("COD_AGENTEVENTA"), QStringLiteral("AGENTEVENTA")}};
} // namespace

DescripcionColumnas columnas_clientes() {
    TDatos d;
    const ImportacionClientes k(d);
    const QString defecto = QStringLiteral("Se usa el valor por defecto elegido para los clientes nuevos.");
    const QString creado = QStringLiteral("Se crea con ese código (y de nombre el código).");
    const QString id =
        QStringLiteral("Número interno; mejor su columna COD_. Un número que no existe deja la "
                       "fila sin cargar.");
    QList<ColumnaLibro> notas{
        nota(QStringLiteral("CODIGO"), QStringLiteral("Código del cliente: con él se busca si ya existe."),
             true),
        nota(QStringLiteral("NOMBRE"), QStringLiteral("Nombre comercial (sin él, la razón social).")),
        nota(QStringLiteral("RAZONSOCIAL"), QStringLiteral("Razón social.")),
        nota(QStringLiteral("CODIGOBANCO"), QStringLiteral("Cuenta: entidad (4 cifras).")),
        nota(QStringLiteral("CODIGOSUCURSAL"), QStringLiteral("Cuenta: oficina (4 cifras).")),
        nota(QStringLiteral("DC"), QStringLiteral("Cuenta: dígitos de control (2 cifras).")),
        nota(QStringLiteral("NUMEROCUENTA"), QStringLiteral("Cuenta: número (10 cifras).")),
        notaCodigo(QStringLiteral("COD_TARIFA"), QStringLiteral("Código de la tarifa de venta."),
                   QStringLiteral("TARIFAS"), defecto),
        notaCodigo(QStringLiteral("COD_FPAGO"), QStringLiteral("Código de la forma de pago."),
                   QStringLiteral("FORMASPAGO"), defecto),
        notaCodigo(QStringLiteral("COD_REGIMENIVA"), QStringLiteral("Código del régimen de IVA."),
                   QStringLiteral("REGIMENESIVA"), defecto),
        notaCodigo(QStringLiteral("COD_TIPOCLIENTE"), QStringLiteral("Código del tipo de cliente."),
                   QStringLiteral("TIPOSCLIENTES"), QStringLiteral("Queda vacío.")),
        notaCodigo(QStringLiteral("COD_GRUPOCADENA"), QStringLiteral("Código del grupo de clientes."),
                   QStringLiteral("GRUPOSCLIENTES"), QStringLiteral("Queda vacío.")),
        notaCodigo(QStringLiteral("COD_MONEDA"), QStringLiteral("Código de la moneda."),
                   QStringLiteral("MONEDAS"), defecto),
        notaCodigo(QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Código del grupo de empresas."),
                   QStringLiteral("GRUPOSEMPRESAS"), defecto),
        notaCodigo(QStringLiteral("COD_ZONA"), QStringLiteral("Código de la zona."), QStringLiteral("ZONAS"),
                   creado),
        notaCodigo(QStringLiteral("COD_RUTA"), QStringLiteral("Código de la ruta."), QStringLiteral("RUTAS"),
                   creado),
        notaCodigo(QStringLiteral("COD_AGENTEVENTA"), QStringLiteral("Código del agente de venta."),
                   QStringLiteral("AGENTESVENTA"), creado),
        nota(QStringLiteral("CuentaBancoCCC"),
             QStringLiteral("Cuenta bancaria en una columna: 20 cifras (se ignoran blancos y guiones). "
                            "Escriba el título exactamente así.")),
    };
    notas.last().longitud = 24;
    for (const char* campo : {"TARIFA", "FORMAPAGO", "CARTERA", "REGIMENIVA", "TIPOCLIENTE", "GRUPOCLIENTES",
                              "MONEDA", "GRUPOEMPRESAS", "AGENTEVENTA", "ZONA", "RUTA"})
        notas << nota(QString::fromLatin1(campo), id);
    for (ColumnaLibro& n : notas) {
        if (n.significado == id) n.habitual = false;
        if (n.titulo == QLatin1String("CuentaBancoCCC")) n.campoLista = QStringLiteral("BANCOS");
        if (n.titulo.startsWith(QLatin1String("COD_"))) n.campoLista = kCampoLista.value(n.titulo);
    }
    auto r =
        describirColumnas(QStringLiteral("clientes"), QStringLiteral("Clientes"), &k.kvRxMDClientes, notas);
    r.tablaRegistros = QStringLiteral("CLIENTES");
    return r;
}

} // namespace qd
