#include "TFormFinImportacion.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "CentrarVentana.h"

namespace {

QString sinRetornos(QString texto) {
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QLabel* etiqueta(const char* objeto, QWidget* padre) {
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(objeto));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->hide();
    return l;
}

} // namespace

TFormFinImportacion::TFormFinImportacion(const QString& titulo, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormFinImportacion"));
    setWindowTitle(titulo);

    icono_ = new QLabel(this);
    icono_->setObjectName(QStringLiteral("LabelIcono"));
    ponerIcono(QStyle::SP_MessageBoxInformation);
    resumen_ = etiqueta("LabelResumen", this);
    error_ = etiqueta("LabelError", this);
    error_->setStyleSheet(QStringLiteral("color: #b00020;"));
    auto* textos = new QVBoxLayout;
    textos->addWidget(resumen_);
    textos->addWidget(error_);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(icono_, 0, Qt::AlignTop);
    cabecera->addLayout(textos, 1);

    tituloIncidencias_ = etiqueta("LabelIncidencias", this);
    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("ListaIncidencias"));
    lista_->setWordWrap(true);
    lista_->setAlternatingRowColors(true);
    lista_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lista_->hide();
    ficheroIncidencias_ = etiqueta("LabelFicheroIncidencias", this);

    libro_ = etiqueta("LabelLibroErrores", this);
    botonAbrir_ = new QPushButton(QStringLiteral("Abrir libro de errores"), this);
    botonAbrir_->setObjectName(QStringLiteral("BotonAbrirLibroErrores"));
    botonAbrir_->setAutoDefault(false);
    botonAbrir_->hide();
    connect(botonAbrir_, &QPushButton::clicked, this, &TFormFinImportacion::abrirLibro);
    botonCerrar_ = new QPushButton(QStringLiteral("Cerrar"), this);
    botonCerrar_->setObjectName(QStringLiteral("BotonCerrar"));
    botonCerrar_->setDefault(true);
    connect(botonCerrar_, &QPushButton::clicked, this, &QDialog::accept);
    auto* botones = new QHBoxLayout;
    botones->addWidget(botonAbrir_);
    botones->addStretch(1);
    botones->addWidget(botonCerrar_);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(cabecera);
    capa->addWidget(tituloIncidencias_);
    capa->addWidget(lista_, 1);
    capa->addWidget(ficheroIncidencias_);
    capa->addWidget(libro_);
    capa->addLayout(botones);
}

void TFormFinImportacion::setResumen(const QStringList& textos) {
    QStringList limpios;
    for (const QString& t : textos)
        if (!t.trimmed().isEmpty()) limpios << sinRetornos(t).trimmed();
    resumen_->setText(limpios.join(QStringLiteral("\n\n")));
    resumen_->setVisible(!limpios.isEmpty());
}

void TFormFinImportacion::setError(const QString& texto) {
    error_->setText(sinRetornos(texto).trimmed());
    error_->setVisible(!texto.trimmed().isEmpty());
    // A run stopped by an error does not look like one that ended well.
    ponerIcono(texto.trimmed().isEmpty() ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxCritical);
}

void TFormFinImportacion::ponerIcono(int icono) {
    const int lado = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icono_->setPixmap(
        style()->standardIcon(static_cast<QStyle::StandardPixmap>(icono), nullptr, this).pixmap(lado, lado));
}

void TFormFinImportacion::setIncidencias(const QStringList& lineas, const QString& fichero) {
    lista_->clear();
    lista_->addItems(lineas);
    tituloIncidencias_->setText(lineas.size() == 1 ? QStringLiteral("1 incidencia:")
                                                   : QStringLiteral("%1 incidencias:").arg(lineas.size()));
    tituloIncidencias_->setVisible(!lineas.isEmpty());
    lista_->setVisible(!lineas.isEmpty());
    ficheroIncidencias_->setText(fichero);
    ficheroIncidencias_->setVisible(!lineas.isEmpty() && !fichero.isEmpty());
}

void TFormFinImportacion::setLibroErrores(const QString& ruta, int filas,
                                          std::function<bool(const QString&)> abrir) {
    ruta_ = ruta;
    abrir_ = std::move(abrir);
    libro_->setText(filas == 1
                        ? QStringLiteral("La fila que no se ha escrito está en «%1», con su motivo en la "
                                         "columna Error.")
                              .arg(QDir::toNativeSeparators(ruta))
                        : QStringLiteral("Las filas que no se han escrito están en «%1», con su motivo en "
                                         "la columna Error.")
                              .arg(QDir::toNativeSeparators(ruta)));
    libro_->setVisible(!ruta.isEmpty());
    botonAbrir_->setVisible(!ruta.isEmpty());
    botonAbrir_->setEnabled(true);
}

void TFormFinImportacion::abrirLibro() {
    if (ruta_.isEmpty()) return;
    if (abrir_ && abrir_(ruta_)) return;
    // Nothing opened it: the window keeps saying where the file is.
    libro_->setText(sinRetornos(textoSinPrograma(ruta_)));
    botonAbrir_->setEnabled(false);
}

QString TFormFinImportacion::textoSinPrograma(const QString& ruta) {
    return QStringLiteral("No hay ningún programa que abra el libro. Está en:\r\n%1")
        .arg(QDir::toNativeSeparators(ruta));
}

QString TFormFinImportacion::resumen() const {
    return resumen_->text();
}

QString TFormFinImportacion::error() const {
    return error_->text();
}

QString TFormFinImportacion::textoFicheroIncidencias() const {
    return ficheroIncidencias_->text();
}

QString TFormFinImportacion::textoLibro() const {
    return libro_->text();
}

void TFormFinImportacion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Wide enough for an incidence on one line, never beyond the window it ends.
    QSize tamano = sizeHint().expandedTo(QSize(560, lista_->isVisible() ? 420 : 0));
    if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size() * 0.9);
    if (parentWidget() != nullptr && parentWidget()->window()->isVisible())
        tamano = tamano.boundedTo(parentWidget()->window()->size());
    resize(tamano.expandedTo(minimumSizeHint()));
    qd::gui::centrarSobre(*this, parentWidget());
    botonCerrar_->setFocus();
}
