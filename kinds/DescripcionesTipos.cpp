// Every kind's folder defines one description, `qd::DescripcionColumnas columnas_<kind>()`.
#include "DescripcionesTipos.h"

namespace qd {

#define QD_TIPO(nombre) DescripcionColumnas columnas_##nombre();
#include "TiposRegistrados.h"
#undef QD_TIPO

const QList<DescripcionColumnas>& descripcionesColumnas() {
    static const QList<DescripcionColumnas> todas = [] {
        QList<DescripcionColumnas> r;
#define QD_TIPO(nombre) r << columnas_##nombre();
#include "TiposRegistrados.h"
#undef QD_TIPO
        return r;
    }();
    return todas;
}

const DescripcionColumnas* descripcionColumnas(const QString& tipo) {
    for (const DescripcionColumnas& d : descripcionesColumnas())
        if (d.tipo == tipo) return &d;
    return nullptr;
}

} // namespace qd
