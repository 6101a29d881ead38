#include "BotonPlantilla.h"

#include <QDir>
#include <QFileDialog>

#include "DescripcionesTipos.h"
#include "Plantilla.h"
#include "TDatos.h"
#include "UserChannel.h"

BotonPlantilla::BotonPlantilla(TDatos& datos, std::function<QString()> tipo,
                               std::function<QStringList()> marcados, QWidget* parent)
    : QPushButton(QStringLiteral("Descargar plantilla"), parent), datos_(datos), tipo_(std::move(tipo)),
      marcados_(std::move(marcados)) {
    setObjectName(QStringLiteral("BotonDescargarPlantilla"));
    setToolTip(
        QStringLiteral("Un libro con las columnas de esta importación, un ejemplo y la explicación de cada "
                       "columna, para rellenarlo."));
    connect(this, &QPushButton::clicked, this, &BotonPlantilla::pulsar);
}

void BotonPlantilla::pulsar() {
    const qd::DescripcionColumnas* d = qd::descripcionColumnas(tipo_());
    if (d == nullptr) return;
    const QString propuesta = QDir::home().filePath(QStringLiteral("Plantilla %1.xlsx").arg(d->nombre));
    const QString ruta = pedirRuta ? pedirRuta(propuesta)
                                   : QFileDialog::getSaveFileName(this, text(), propuesta,
                                                                  QStringLiteral("Libro de Excel (*.xlsx)"));
    if (!ruta.isEmpty()) escribir(ruta);
}

bool BotonPlantilla::escribir(const QString& ruta) {
    const qd::DescripcionColumnas* d = qd::descripcionColumnas(tipo_());
    if (d == nullptr) return false;
    QString problema;
    try {
        const QStringList titulos = qd::titulosPlantilla(*d, false, marcados_ ? marcados_() : QStringList());
        problema = qd::escribirPlantilla(ruta, *d, qd::leerDatosPlantilla(datos_, *d, titulos));
    } catch (const std::exception& e) {
        problema = TDatos::Texto_Error(e);
    }
    if (!problema.isEmpty()) {
        datos_.canal().message(qd::MessageKind::Error, problema);
        return false;
    }
    datos_.canal().message(
        qd::MessageKind::Information,
        QStringLiteral("Plantilla de %1 escrita en «%2». Rellénela desde la fila 2 (la fila 2 "
                       "es un ejemplo: cámbiela o bórrela); la hoja «Columnas» explica cada "
                       "columna.")
            .arg(d->nombre, QDir::toNativeSeparators(ruta)));
    return true;
}
