// The columns of a supplier workbook: the staging table's fields by their titles, the coded
// columns (COD_…) and the account in one column.
#include "ColumnasLibro.h"
#include "ImportacionProveedores.h"
#include "TDatos.h"

#include <QHash>

namespace qd {

namespace {
// The page's field-list entry each coded column stands for.
const QHash<QString, QString> kCampoLista{
    {QStringLiteral("COD_TARIFA"), QStringLiteral("TARIFA")},
    {QStringLiteral("COD_FPAGO"), QStringLiteral("FORMAPAGO")},
    {QStringLiteral("COD_REGIMENIVA"), QStringLiteral("REGIMENIVA")},
    {QStringLiteral("COD_MONEDA"), QStringLiteral("MONEDA")},
    {QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("GRUPOEMPRESAS")}};
} // namespace

DescripcionColumnas columnas_proveedores() {
    TDatos d;
    const ImportacionProveedores k(d);
    const QString defecto =
        QStringLiteral("Se usa el valor por defecto elegido para los proveedores nuevos.");
    const QString id =
        QStringLiteral("Número interno; mejor su columna COD_. Un número que no existe deja la "
                       "fila sin cargar.");
    QList<ColumnaLibro> notas{
        nota(QStringLiteral("CODIGO"), QStringLiteral("Código del proveedor: con él se busca si ya existe.")),
        nota(QStringLiteral("NOMBRE"), QStringLiteral("Nombre comercial (sin él, la razón social).")),
        nota(QStringLiteral("CODIGOBANCO"), QStringLiteral("Cuenta: entidad (4 cifras).")),
        nota(QStringLiteral("CODIGOSUCURSAL"), QStringLiteral("Cuenta: oficina (4 cifras).")),
        nota(QStringLiteral("DC"),
             QStringLiteral("Cuenta: dígitos de control (2 cifras; «00» se calculan).")),
        nota(QStringLiteral("NUMEROCUENTA"), QStringLiteral("Cuenta: número (10 cifras).")),
        nota(QStringLiteral("FECHAALTA"), QStringLiteral("Fecha de alta.")),
        nota(QStringLiteral("FECHAMODIFICACION"), QStringLiteral("Fecha de la última modificación.")),
        notaCodigo(QStringLiteral("COD_TARIFA"), QStringLiteral("Código de la tarifa."),
                   QStringLiteral("TARIFAS"), defecto),
        notaCodigo(QStringLiteral("COD_FPAGO"), QStringLiteral("Código de la forma de pago."),
                   QStringLiteral("FORMASPAGO"), defecto),
        notaCodigo(QStringLiteral("COD_REGIMENIVA"), QStringLiteral("Código del régimen de IVA."),
                   QStringLiteral("REGIMENESIVA"), defecto),
        notaCodigo(QStringLiteral("COD_MONEDA"), QStringLiteral("Código de la moneda."),
                   QStringLiteral("MONEDAS"), defecto),
        notaCodigo(QStringLiteral("COD_GRUPOEMPRESA"), QStringLiteral("Código del grupo de empresas."),
                   QStringLiteral("GRUPOSEMPRESAS"), defecto),
        nota(QStringLiteral("CuentaBancoCCC"),
             QStringLiteral(
                 "Cuenta bancaria en una columna: 20 cifras (se ignoran blancos y guiones); «00» como "
                 "dígitos de control se calculan. Escriba el título exactamente así.")),
    };
    notas.last().longitud = 24;
    for (const char* campo : {"TARIFA", "FORMAPAGO", "CARTERA", "REGIMENIVA", "MONEDA", "GRUPOEMPRESAS"})
        notas << nota(QString::fromLatin1(campo), id);
    for (ColumnaLibro& n : notas) {
        if (n.significado == id) n.habitual = false;
        if (n.titulo == QLatin1String("CuentaBancoCCC")) n.campoLista = QStringLiteral("BANCOS");
        if (n.titulo.startsWith(QLatin1String("COD_"))) n.campoLista = kCampoLista.value(n.titulo);
    }
    // The fields of the supplier's card the staging table names without a label.
    const QList<std::pair<const char*, const char*>> ficha{
        {"LOCALIDAD", "Localidad."},
        {"PROVINCIA", "Provincia."},
        {"PAIS", "País."},
        {"FAX", "Fax."},
        {"EMAIL1", "Correo electrónico."},
        {"EMAIL2", "Segundo correo electrónico."},
        {"INCLUYEPORTES", "Incluye portes: 1 sí, 0 no."},
        {"PORCENTAJERAPPEL", "Porcentaje de rappel."},
        {"IMPORTERAPPEL", "Importe a partir del que se aplica el rappel."},
        {"PORCENTAJERETENCIONIRPF", "Porcentaje de retención de IRPF."},
        {"NOMBREBANCO", "Nombre del banco de la cuenta."},
        {"DIRECCIONBANCO", "Dirección del banco."},
        {"LOCALIDADBANCO", "Localidad del banco."},
        {"FORMAENVIO", "Forma de envío."},
        {"REPRESENTANTENOMBRE", "Representante: nombre."},
        {"REPRESENTANTEDIRECCION", "Representante: dirección."},
        {"REPRESENTANTELOCALIDAD", "Representante: localidad."},
        {"REPRESENTANTECODIGOPOSTAL", "Representante: código postal."},
        {"REPRESENTANTEPROVINCIA", "Representante: provincia."},
        {"REPRESENTANTEPAIS", "Representante: país."},
        {"REPRESENTANTETELEFONO1", "Representante: teléfono."},
        {"REPRESENTANTETELEFONO2", "Representante: segundo teléfono."},
        {"REPRESENTANTEFAX", "Representante: fax."},
        {"REPRESENTANTEEMAIL1", "Representante: correo electrónico."},
        {"REPRESENTANTEEMAIL2", "Representante: segundo correo electrónico."},
        {"REPRESENTANTEPAGINAWEB", "Representante: página web."},
        {"OBSERVACIONES", "Observaciones."},
        {"COPIASFACTURA", "Copias de cada factura."},
        {"CUENTACONTABLE", "Cuenta contable."},
        {"PROVEEDORX", "Marca de proveedor X: 1 sí, 0 no."},
        {"USUARIOALTA", "Número del usuario que lo dio de alta."},
        {"USUARIOMODIFICACION", "Número del usuario que lo modificó por última vez."},
        {"TIPORETENCIONIRPF", "Número del tipo de retención de IRPF."},
        {"BANCOPAGO", "Número del banco de pago."},
        {"NIF_CLAVE_IDENT_PAIS_RESI", "Clave de identificación en el país de residencia."},
        {"NIF_CODIGOPAIS", "País del NIF (2 letras)."},
        {"NIF_NUM_IDENT_PAIS_RESI", "Número de identificación en el país de residencia."},
        {"NIF_EXTRANJERO", "NIF extranjero: 1 sí, 0 no."},
        {"DIAFIJOPAGO1", "Primer día fijo de pago."},
        {"DIAFIJOPAGO2", "Segundo día fijo de pago."},
        {"DIAFIJOPAGO3", "Tercer día fijo de pago."},
        {"REGISTROSANITARIO", "Registro sanitario."},
        {"BLOQUEADO_SN", "Bloqueado: 1 sí, 0 no."},
    };
    for (const auto& [campo, significado] : ficha)
        notas << nota(QString::fromLatin1(campo), QString::fromUtf8(significado));
    auto r = describirColumnas(QStringLiteral("proveedores"), QStringLiteral("Proveedores"),
                               &k.kvRxMDProveedores, notas);
    // The columns a supplier workbook must have (a coded column or the number it stands for);
    // the staging table's other required fields are filled by the loader.
    const QHash<QString, QStringList> requeridas{
        {QStringLiteral("CODIGO"), {}},
        {QStringLiteral("NOMBRE"), {QStringLiteral("RAZONSOCIAL")}},
        {QStringLiteral("COD_GRUPOEMPRESA"), {QStringLiteral("GRUPOEMPRESAS")}},
        {QStringLiteral("COD_FPAGO"), {QStringLiteral("FORMAPAGO")}},
        {QStringLiteral("COD_REGIMENIVA"), {QStringLiteral("REGIMENIVA")}},
        {QStringLiteral("COD_MONEDA"), {QStringLiteral("MONEDA")}},
    };
    for (ColumnaLibro& c : r.columnas) {
        c.requerida = requeridas.contains(c.titulo);
        c.alternativas = requeridas.value(c.titulo);
    }
    r.tablaRegistros = QStringLiteral("PROVEEDORES");
    return r;
}

} // namespace qd
