#pragma once
// Under a page's workbook box: what the kind makes of the chosen workbook's titles (the columns
// it reads, those it ignores, the required ones missing), and the refusal of a workbook that is
// not the kind's, before a row is read.

#include <QDateTime>
#include <QLabel>
#include <QStringList>

#include <functional>

#include "ColumnasLibro.h"

namespace qd {
class UserChannel;
}

class ComprobacionLibro : public QLabel {
    Q_OBJECT
public:
    // `tipo`: the page's kind code (asked when needed: the page is built before it knows it).
    explicit ComprobacionLibro(std::function<QString()> tipo, QWidget* parent = nullptr);

    // Reads the workbook's row 1 and shows what the kind makes of it (nothing for an empty path,
    // a kind that does not read by title or a workbook that cannot be read: the load says why).
    qd::ComprobacionTitulos comprobar(const QString& fichero);
    // Before a load: false, after telling the user why, when the workbook is refused.
    bool aceptar(const QString& fichero, qd::UserChannel& canal);

private:
    std::function<QString()> tipo_;
    // Row 1 of the workbook last read, kept while the file stays the same.
    QString fichero_;
    QDateTime modificado_;
    qint64 tamano_ = -1;
    QStringList titulos_;
};
