#include "PaginaLineasAlbaran.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "TDatos.h"
#include "TFormMensajeTraspasoLAVC.h"
#include "TkvDBEditLookup.h"
#include "UserChannel.h"

namespace {

// The notes of one side, by series/number, newest first. The code column is "SERIE/NUMERO" so a
// user types what the suite prints on the note; the name column is the client or supplier.
QStringList sentenciaAlbaranes(bool venta) {
    if (venta)
        return {
            QStringLiteral("SELECT TRIM(SD.CODIGO) || '/' || AV.NUMERO AS DOCUMENTO,"),
            QStringLiteral("C.NOMBRE,"),
            QStringLiteral("AV.FECHAALBARAN, AV.IDALBARANESVENTA AS IDALBARAN, AV.ALMACEN"),
            QStringLiteral("FROM ALBARANESVENTA AV"),
            QStringLiteral("LEFT JOIN SERIESDOCUMENTOS SD ON (SD.IDSERIESDOCUMENTOS = AV.SERIEDOCUMENTO)"),
            QStringLiteral("LEFT JOIN CLIENTES C ON (C.IDCLIENTES = AV.CLIENTE)"),
            QStringLiteral("ORDER BY AV.FECHAALBARAN DESC")};
    return {QStringLiteral("SELECT TRIM(SD.CODIGO) || '/' || AC.NUMERO AS DOCUMENTO,"),
            QStringLiteral("P.NOMBRE,"),
            QStringLiteral("AC.FECHAALBARAN, AC.IDALBARANESCOMPRA AS IDALBARAN, AC.ALMACEN"),
            QStringLiteral("FROM ALBARANESCOMPRA AC"),
            QStringLiteral("LEFT JOIN SERIESDOCUMENTOS SD ON (SD.IDSERIESDOCUMENTOS = AC.SERIEDOCUMENTO)"),
            QStringLiteral("LEFT JOIN PROVEEDORES P ON (P.IDPROVEEDORES = AC.PROVEEDOR)"),
            QStringLiteral("ORDER BY AC.FECHAALBARAN DESC")};
}

} // namespace

PaginaLineasAlbaran::PaginaLineasAlbaran(TDatos& datos, qd::UserChannel& canal, QWidget* parent)
    : QWidget(parent), datos_(datos), canal_(canal) {
    setObjectName(QStringLiteral("PaginaLineasAlbaran"));
    abrirTraspaso = [](TFormMensajeTraspasoLAVC& ventana) { ventana.exec(); };

    auto* explicacion = new QLabel(QStringLiteral(
        "<p><b>Importación de líneas a un albarán de Quenda SQL</b></p>"
        "<p>Las líneas de un fichero Excel se añaden a un albarán de venta o de compra que ya existe. "
        "Lo habitual es abrir este módulo desde el propio albarán en Quenda SQL: el módulo se abre "
        "entonces con ese albarán y muestra directamente la ventana de traspaso de líneas.</p>"
        "<p>También puede elegir aquí el albarán por su serie y número (por ejemplo A/1; F2, F4 o el "
        "botón del cuadro lo buscan) y abrir la ventana de traspaso para él.</p>"));
    explicacion->setObjectName(QStringLiteral("LabelExplicacionLineas"));
    explicacion->setWordWrap(true);
    explicacion->setTextFormat(Qt::RichText);

    auto* grupo = new QGroupBox(QStringLiteral(" Albarán "));
    grupo->setObjectName(QStringLiteral("GroupBoxAlbaran"));
    venta_ = new QRadioButton(QStringLiteral("Albarán de Venta"));
    venta_->setObjectName(QStringLiteral("rbAlbaranVenta"));
    compra_ = new QRadioButton(QStringLiteral("Albarán de Compra"));
    compra_->setObjectName(QStringLiteral("rbAlbaranCompra"));
    venta_->setChecked(true);
    auto* lados = new QButtonGroup(this);
    lados->addButton(venta_);
    lados->addButton(compra_);
    connect(lados, &QButtonGroup::buttonClicked, this, [this] { ponerLado(); });

    albaran_ = new TkvDBEditLookup;
    albaran_->setObjectName(QStringLiteral("kvDBEditLookupAlbaran"));
    albaran_->setDataBase(&datos_.IBDatabase, &datos_.IBTransaction1);
    albaran_->setOpcionesBusqueda(TkvDBEditLookup::TOpciones(TkvDBEditLookup::Filtrar_por_Empresa));
    albaran_->Etiqueta = true;
    albaran_->setMinimumWidth(albaran_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    etiquetaAlbaran_ = new QLabel(QStringLiteral("Serie/Número:"));
    etiquetaAlbaran_->setBuddy(albaran_);
    albaran_->setEtiqueta1(etiquetaAlbaran_);
    datosAlbaran_ = new QLabel;
    datosAlbaran_->setObjectName(QStringLiteral("LabelDatosAlbaran"));
    albaran_->OnConfirmarCambios = [this](TkvDBEditLookup& l) {
        TkvRxMemoryData& r = l.DataSetResultado();
        idAlbaran_ = r.value(QStringLiteral("IDALBARAN")).toInt();
        almacen_ = r.value(QStringLiteral("ALMACEN")).toInt();
        datosAlbaran_->setText(QStringLiteral("%1    %2")
                                   .arg(r.value(QStringLiteral("FECHAALBARAN"))
                                            .toDateTime()
                                            .toString(QStringLiteral("dd/MM/yyyy")),
                                        r.value(QStringLiteral("NOMBRE")).toString().trimmed()));
        traspasar_->setEnabled(idAlbaran_ > 0);
    };
    // A text that is no longer a confirmed note chooses none.
    connect(albaran_, &TkvDBEditLookup::resueltoCambiado, this, [this](bool resuelto) {
        if (!resuelto) sinAlbaran();
    });

    traspasar_ = new QPushButton(QStringLiteral("Traspasar Líneas"));
    traspasar_->setObjectName(QStringLiteral("BotonTraspasarLineas"));
    traspasar_->setEnabled(false);
    connect(traspasar_, &QPushButton::clicked, this, [this] { pulsarTraspasar(); });

    auto* filaLado = new QHBoxLayout;
    filaLado->addWidget(venta_);
    filaLado->addWidget(compra_);
    filaLado->addStretch(1);
    auto* filaAlbaran = new QHBoxLayout;
    filaAlbaran->addWidget(etiquetaAlbaran_);
    filaAlbaran->addWidget(albaran_);
    filaAlbaran->addWidget(datosAlbaran_, 1);
    filaAlbaran->addWidget(traspasar_);
    auto* capaGrupo = new QVBoxLayout(grupo);
    capaGrupo->addLayout(filaLado);
    capaGrupo->addLayout(filaAlbaran);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(explicacion);
    capa->addWidget(grupo);
    capa->addStretch(1);
    ponerLado();
}

void PaginaLineasAlbaran::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    albaran_->ValorGrupoEmpresas = datos_.IdEmpresa; // the notes of the launch company
}

void PaginaLineasAlbaran::ponerLado() {
    const bool venta = venta_->isChecked();
    albaran_->setSQL(sentenciaAlbaranes(venta));
    albaran_->FormatoCampos = {QStringLiteral("DOCUMENTO@12@Albarán"),
                               venta ? QStringLiteral("NOMBRE@40@Cliente")
                                     : QStringLiteral("NOMBRE@40@Proveedor"),
                               QStringLiteral("FECHAALBARAN@10@Fecha")};
    albaran_->Caption_Ventana =
        venta ? QStringLiteral("Albaranes de Venta") : QStringLiteral("Albaranes de Compra");
    // A number of the other side is another note.
    albaran_->clear();
    sinAlbaran();
}

void PaginaLineasAlbaran::sinAlbaran() {
    idAlbaran_ = 0;
    almacen_ = 0;
    datosAlbaran_->clear();
    traspasar_->setEnabled(false);
}

void PaginaLineasAlbaran::pulsarTraspasar() {
    if (idAlbaran_ <= 0) return;
    if (!datos_.IBDatabase.connected()) {
        canal_.message(qd::MessageKind::Error, TDatos::textoSinConexion());
        return;
    }
    const TFormMensajeTraspasoLAVC::Destino destino{
        venta_->isChecked() ? QStringLiteral("LAV") : QStringLiteral("LAC"), idAlbaran_, almacen_};
    TFormMensajeTraspasoLAVC ventana(datos_, canal_, destino, window());
    ventana.mostrarIncidencias = [this, &ventana] {
        if (mostrarIncidencias) mostrarIncidencias(&ventana);
    };
    abrirTraspaso(ventana);
}
