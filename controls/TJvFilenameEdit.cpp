#include "TJvFilenameEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>

#include "CentrarVentana.h"
#include "ExcelIni.h"
#include "ModuleFiles.h"

namespace {

const QString kSeccion = QStringLiteral("Ventana");
const QString kClaveCarpeta = QStringLiteral("UltimaCarpeta");

QString ficheroIni() {
    return qd::moduleFilePath(QStringLiteral("Excel.ini"));
}

// The file dialog over the middle of the window, at a size that shows its columns.
class DialogoLibro : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void showEvent(QShowEvent* event) override {
        QFileDialog::showEvent(event);
        qd::gui::centrarSobre(*this, parentWidget());
    }
};

} // namespace

TJvFilenameEdit::TJvFilenameEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), boton_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit_->setObjectName(QStringLiteral("edit"));
    boton_->setObjectName(QStringLiteral("boton"));
    boton_->setText(QStringLiteral("..."));
    boton_->setToolTip(QStringLiteral("Seleccione el fichero Excel a importar"));
    layout->addWidget(edit_, 1);
    layout->addWidget(boton_);
    connect(boton_, &QToolButton::clicked, this, &TJvFilenameEdit::abrirDialogo);
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (rutaEscrita() != informado_) informar(rutaEscrita());
    });
}

QString TJvFilenameEdit::filtros() {
    return QStringLiteral("Libros admitidos (*.xls *.xlsx *.ods *.csv);;Libros Excel 97-2003 (*.xls);;"
                          "Libros Excel 2007 o posterior (*.xlsx);;Hojas de cálculo OpenDocument (*.ods);;"
                          "Texto separado por comas (*.csv);;Todos los ficheros (*)");
}

QString TJvFilenameEdit::text() const {
    return edit_->text();
}

void TJvFilenameEdit::setText(const QString& text) {
    edit_->setText(text);
    informado_ = rutaEscrita();
}

QString TJvFilenameEdit::rutaEscrita() const {
    // A path copied from a file manager often comes in double quotes: they are not part of it.
    const QString ruta = QString(edit_->text()).remove(QLatin1Char('"')).trimmed();
    if (ruta == QLatin1String("~")) return QDir::homePath();
    if (ruta.startsWith(QLatin1String("~/"))) return QDir::homePath() + ruta.mid(1);
    return ruta;
}

void TJvFilenameEdit::informar(const QString& path) {
    informado_ = path;
    emit ficheroElegido(path);
}

QString TJvFilenameEdit::ficheroParaCargar(QString* error) {
    if (error != nullptr) error->clear();
    const QString ruta = rutaEscrita();
    if (ruta.isEmpty()) return {};
    const QFileInfo info(ruta);
    if (!info.exists() || !info.isFile()) {
        if (error != nullptr) {
            const QString escrita = edit_->text().trimmed();
            *error = info.exists() ? QStringLiteral("«%1» no es un fichero").arg(escrita)
                                   : QStringLiteral("No existe el fichero «%1»").arg(escrita);
        }
        return {};
    }
    informar(ruta);
    recordarCarpeta(info.absolutePath());
    return ruta;
}

QString TJvFilenameEdit::ultimaCarpeta() {
    const QString carpeta = qd::ExcelIni::read(ficheroIni(), kSeccion, kClaveCarpeta).value_or(QString());
    if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir()) return carpeta;
    return QDir::homePath();
}

void TJvFilenameEdit::recordarCarpeta(const QString& carpeta) {
    if (carpeta.isEmpty()) return;
    const QString ini = ficheroIni();
    if (qd::ExcelIni::read(ini, kSeccion, kClaveCarpeta).value_or(QString()) == carpeta) return;
    qd::ExcelIni::saveValues(ini, kSeccion, {kClaveCarpeta}, {carpeta});
}

void TJvFilenameEdit::abrirDialogo() {
    QString elegido;
    if (dialogo) {
        elegido = dialogo();
    } else {
        // The path in the box first (its folder, the file selected), then the last folder used.
        const QFileInfo escrita(rutaEscrita());
        QString carpeta = ultimaCarpeta();
        if (!rutaEscrita().isEmpty() && escrita.isDir())
            carpeta = escrita.absoluteFilePath();
        else if (!rutaEscrita().isEmpty() && escrita.absoluteDir().exists())
            carpeta = escrita.absolutePath();
        DialogoLibro d(window(), boton_->toolTip(), carpeta, filtros());
        d.setObjectName(QStringLiteral("DialogoLibro"));
        d.setOption(QFileDialog::DontUseNativeDialog); // its size and view are ours to set
        d.setFileMode(QFileDialog::ExistingFile);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setViewMode(QFileDialog::Detail);
        if (escrita.isFile()) d.selectFile(escrita.absoluteFilePath());
        QSize tamano(960, 600);
        if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen())
            tamano = tamano.boundedTo(pantalla->availableGeometry().size() * 0.9);
        d.resize(tamano);
        // The name column takes what the others leave; size, type and date stay readable.
        if (auto* vista = d.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* cabecera = vista->header();
            cabecera->setStretchLastSection(false);
            cabecera->setSectionResizeMode(0, QHeaderView::Stretch);
            const int anchos[] = {0, 110, 150, 160};
            for (int c = 1; c < cabecera->count() && c < 4; ++c)
                cabecera->resizeSection(c, anchos[c]);
        }
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
            elegido = d.selectedFiles().constFirst();
    }
    if (elegido.isEmpty()) return;
    recordarCarpeta(QFileInfo(elegido).absolutePath());
    edit_->setText(elegido);
    informar(elegido);
}
