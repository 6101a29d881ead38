#pragma once
// Every registered kind's description of its workbook columns (see ColumnasLibro.h), in the
// order of the kinds in kinds/CMakeLists.txt.

#include "ColumnasLibro.h"

namespace qd {

const QList<DescripcionColumnas>& descripcionesColumnas();
// The description of the kind with that code (qdimport --kind); nullptr when none.
const DescripcionColumnas* descripcionColumnas(const QString& tipo);

} // namespace qd
