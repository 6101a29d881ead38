#include "ComprobacionLibro.h"

#include <QFileInfo>

#include "DescripcionesTipos.h"
#include "UserChannel.h"
#include "WorkbookError.h"

ComprobacionLibro::ComprobacionLibro(std::function<QString()> tipo, QWidget* parent)
    : QLabel(parent), tipo_(std::move(tipo)) {
    setObjectName(QStringLiteral("LabelComprobacionLibro"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    hide();
}

qd::ComprobacionTitulos ComprobacionLibro::comprobar(const QString& fichero) {
    qd::ComprobacionTitulos r;
    const qd::DescripcionColumnas* columnas = qd::descripcionColumnas(tipo_());
    const QFileInfo info(fichero);
    if (columnas == nullptr || fichero.isEmpty() || !info.isFile()) {
        clear();
        hide();
        return r;
    }
    // A 1,048,575-row workbook takes seconds to read: read once while it does not change.
    if (fichero != fichero_ || info.lastModified() != modificado_ || info.size() != tamano_) {
        titulos_.clear();
        fichero_.clear();
        try {
            titulos_ = qd::titulosDelLibro(fichero);
            fichero_ = fichero;
            modificado_ = info.lastModified();
            tamano_ = info.size();
        } catch (const qd::wb::Error&) {
            // Unreadable: the load says so in its own words.
        }
    }
    r = qd::comprobarTitulos(*columnas, titulos_, qd::descripcionesColumnas(), fichero);
    setText(r.resumen());
    setStyleSheet(r.rechazado ? QStringLiteral("color: #b00000;") : QString());
    setVisible(!text().isEmpty());
    return r;
}

bool ComprobacionLibro::aceptar(const QString& fichero, qd::UserChannel& canal) {
    const qd::ComprobacionTitulos r = comprobar(fichero);
    if (!r.rechazado) return true;
    canal.message(qd::MessageKind::Error, r.mensaje);
    return false;
}
