#include "MostrarIncidencias.h"

#include "Incidencias.h"
#include "TFormAyudaRapida.h"
#include "TFormFinImportacion.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

namespace qd::gui {

namespace {

// Empties the list on every way out.
struct ClearOnExit {
    QStringList& list;
    ~ClearOnExit() { list.clear(); }
};

bool sinVentana() {
    return qEnvironmentVariableIntValue("QD_MENSAJES_SIN_VENTANA") == 1;
}

// Writes the list to its file; the line that says where it went (or why it did not).
QString guardar(const QStringList& list, const QString& path) {
    const QString filePath = path.isEmpty() ? Incidencias::defaultPath() : path;
    const IncidenceFileResult written = Incidencias::write(list, filePath);
    if (written.ok)
        return QStringLiteral("Incidencias guardadas en el fichero: %1")
            .arg(QDir::toNativeSeparators(filePath));
    return QStringLiteral("No se ha podido guardar el fichero de incidencias %1: %2")
        .arg(QDir::toNativeSeparators(filePath), written.error);
}

void alFrente(QWidget* parent) {
    if (parent == nullptr) return;
    QWidget* window = parent->window();
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace

void showIncidences(QWidget* parent, QStringList& list, const QString& path, const QString& title) {
    ClearOnExit clearOnExit{list};
    alFrente(parent);
    const QString info = guardar(list, path);

    // Unattended (QD_MENSAJES_SIN_VENTANA=1): saved and logged, no window waits for anyone.
    if (sinVentana()) {
        for (const QString& line : std::as_const(list))
            std::fprintf(stderr, "[incidencia] %s\n", line.toLocal8Bit().constData());
        return;
    }

    TFormAyudaRapida form(parent);
    if (!title.isEmpty()) form.setWindowTitle(title);
    form.setInfoText(info);
    form.appendLines(list);
    form.exec();
}

void showEndOfRun(QWidget* parent, QStringList& list, const PaginaImportacion::FinImportacion& fin,
                  const QString& title, const std::function<void(const QString&, const QString&)>& log) {
    ClearOnExit clearOnExit{list};
    alFrente(parent);
    // The log keeps what the boxes of a run's end used to write.
    for (const QString& texto : fin.resumen)
        log(QStringLiteral("information"), texto);
    if (!fin.error.isEmpty()) log(QStringLiteral("error"), fin.error);
    const QString info = list.isEmpty() ? QString() : guardar(list, {});

    if (sinVentana()) {
        for (const QString& line : std::as_const(list))
            std::fprintf(stderr, "[incidencia] %s\n", line.toLocal8Bit().constData());
        return;
    }

    TFormFinImportacion ventana(title, parent);
    ventana.setResumen(fin.resumen);
    ventana.setError(fin.error);
    ventana.setIncidencias(list, info);
    ventana.setLibroErrores(fin.libroErrores, fin.filasNoEscritas, fin.abrir);
    ventana.exec();
}

} // namespace qd::gui
