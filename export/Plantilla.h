#pragma once
// The workbook a user fills in for a kind: the first sheet has the kind's titles (frozen,
// formatted as a header, a comment on each saying what goes there) and one example row; a
// "Columnas" sheet lists every column the kind reads; coded columns offer the database's current
// codes in a drop-down list (from a hidden sheet); code columns are text, so leading zeros stay.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ColumnasLibro.h"

class TDatos;

namespace qd {

struct DatosPlantilla {
    QStringList titulos;                 // the first sheet's columns, in order
    QList<QVariantList> filas;           // the rows under the titles, a value per title (null: empty cell)
    QHash<QString, QStringList> codigos; // a coded title's current codes (none: no list)
};

// The titles of a template: every column the kind reads (`todos`), or the usual ones among
// those whose field-list entry is ticked (`marcados`; empty: every usual one), the required
// ones always and first, then the coded ones (in their own order where the kind reads by place);
// at most 50, the columns the loaders read.
QStringList titulosPlantilla(const DescripcionColumnas& d, bool todos, const QStringList& marcados = {});

// The example row (from the first record of the kind's table) and the codes of every coded
// column, read from the connected database; what cannot be read is left out.
DatosPlantilla leerDatosPlantilla(TDatos& datos, const DescripcionColumnas& d, const QStringList& titulos);

// Every record of the kind's table as rows of its template (codes in the coded columns): a
// workbook that imported again changes nothing.
DatosPlantilla leerRegistros(TDatos& datos, const DescripcionColumnas& d, const QStringList& titulos);

// Writes the template; an empty text when written, else why not (in Spanish).
QString escribirPlantilla(const QString& ruta, const DescripcionColumnas& d, const DatosPlantilla& datos);

} // namespace qd
