#pragma once
// Files the controls read besides the workbook (grid layouts, help texts) get the workbook's
// checks: a regular file (a FIFO would block the window, a device would never end) of a bounded
// size. A file that does not exist passes: there is nothing to read.

#include <QFileInfo>
#include <QString>

namespace qd {

inline bool ficheroLegible(const QString& ruta, qint64 maximo) {
    const QFileInfo info(ruta);
    if (!info.exists()) return true;
    return info.isFile() && info.size() <= maximo;
}

} // namespace qd
