#pragma once
// «Descargar plantilla» beside a page's workbook box: writes the kind's template (the page's
// ticked columns, an example from the database, the explanation of every column and the lists of
// codes) where the user says.

#include <QPushButton>
#include <QStringList>

#include <functional>

class TDatos;

class BotonPlantilla : public QPushButton {
    Q_OBJECT
public:
    // `tipo`: the page's kind code; `marcados`: the field-list entries ticked (empty: the usual
    // columns). Both asked at each press.
    BotonPlantilla(TDatos& datos, std::function<QString()> tipo, std::function<QStringList()> marcados,
                   QWidget* parent = nullptr);

    // Where to write it; the save dialog unless a test sets it (empty: cancelled).
    std::function<QString(const QString& propuesta)> pedirRuta;
    // Writes the template to `ruta` and tells the user; false when it could not be written.
    bool escribir(const QString& ruta);

private:
    void pulsar();
    TDatos& datos_;
    std::function<QString()> tipo_;
    std::function<QStringList()> marcados_;
};
