#pragma once
// Showing and saving the incidence list of the main window (Mostrar_Incidencias).

#include <QString>
#include <QStringList>

#include <functional>

#include "PaginaImportacion.h"

class QWidget;

namespace qd::gui {

// Brings the application to the front, writes `list` to the incidence file (replacing any
// earlier one), shows the lines modally in a TFormAyudaRapida whose information line says
// where the file was written, and empties `list` when the window closes (also when something
// failed). When the file cannot be written the window still shows the incidences, and its
// information line gives the path and the reason instead. The caller checks and resets
// HayIncidenciasFichero. `path` empty: Incidencias::defaultPath(). `title`: the window's title,
// naming the import the incidences come from (empty: the delivery-note transfer's title).
void showIncidences(QWidget* parent, QStringList& list, const QString& path = {}, const QString& title = {});

// The end of a page's run in one TFormFinImportacion titled `title`: the closing texts, the
// error that stopped it, the incidences of `list` (written to the incidence file as above; `list`
// is emptied) and the workbook of the rows not written. Unattended (QD_MENSAJES_SIN_VENTANA=1) the
// texts go to the log only. `log(tag, text)` writes one log line.
void showEndOfRun(QWidget* parent, QStringList& list, const PaginaImportacion::FinImportacion& fin,
                  const QString& title, const std::function<void(const QString&, const QString&)>& log);

} // namespace qd::gui
