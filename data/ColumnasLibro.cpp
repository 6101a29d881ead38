#include "ColumnasLibro.h"

#include "Sheet.h"
#include "TkvRxMemoryData.h"
#include "Workbook.h"

#include <QFileInfo>

#include <algorithm>

namespace qd {

namespace {

bool mismoTitulo(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The workbook's titles the kind reads, in the workbook's order.
QStringList leidos(const DescripcionColumnas& tipo, const QStringList& titulos) {
    QStringList r;
    for (const QString& t : titulos)
        if (tipo.columna(t) != nullptr) r << t.trimmed();
    return r;
}

QString lista(QStringList titulos) {
    if (titulos.size() > 6) titulos = titulos.mid(0, 6) << QStringLiteral("…");
    return titulos.join(QStringLiteral(", "));
}

} // namespace

const ColumnaLibro* DescripcionColumnas::columna(const QString& titulo) const {
    for (const ColumnaLibro& c : columnas)
        if (mismoTitulo(c.titulo, titulo)) return &c;
    return nullptr;
}

QStringList DescripcionColumnas::titulos() const {
    QStringList r;
    for (const ColumnaLibro& c : columnas)
        r << c.titulo;
    return r;
}

QString textoTipoColumna(TipoColumna tipo) {
    switch (tipo) {
    case TipoColumna::Numero:
        return QStringLiteral("número");
    case TipoColumna::Fecha:
        return QStringLiteral("fecha");
    case TipoColumna::Texto:
        break;
    }
    return QStringLiteral("texto");
}

QString ComprobacionTitulos::resumen() const {
    if (rechazado) return mensaje;
    QStringList r;
    if (!conocidos.isEmpty())
        r << QStringLiteral("Columnas que se leen: %1.").arg(conocidos.join(QStringLiteral(", ")));
    if (!desconocidos.isEmpty())
        r << QStringLiteral("Columnas que esta importación no conoce (se ignoran): %1.")
                 .arg(desconocidos.join(QStringLiteral(", ")));
    if (!faltan.isEmpty())
        r << QStringLiteral("Faltan columnas necesarias: %1.").arg(faltan.join(QStringLiteral(", ")));
    return r.join(QLatin1Char('\n'));
}

QString celdaVaciaGuarda() {
    return QStringLiteral("Deja el valor guardado; con «Las celdas vacías borran el valor», escribe un texto "
                          "vacío o 0.");
}

QString celdaVaciaCodigo() {
    return QStringLiteral("Deja el código guardado: un código nunca se borra con una celda vacía.");
}

DescripcionColumnas describirColumnas(const QString& tipo, const QString& nombre,
                                      const TkvRxMemoryData* tabla, const QList<ColumnaLibro>& notas) {
    DescripcionColumnas d;
    d.tipo = tipo;
    d.nombre = nombre;
    if (tabla != nullptr)
        for (const auto& def : tabla->fieldDefs()) {
            ColumnaLibro c;
            c.titulo = def.name;
            c.significado = def.label.trimmed();
            using F = TkvRxMemoryData::FieldType;
            c.tipo = def.type == F::String     ? TipoColumna::Texto
                     : def.type == F::DateTime ? TipoColumna::Fecha
                                               : TipoColumna::Numero;
            c.longitud = def.type == F::String ? def.size : 0;
            c.entero = def.type == F::Integer || def.type == F::SmallInt;
            c.habitual = def.visible;
            c.requerida = def.required;
            c.celdaVacia = celdaVaciaGuarda();
            d.columnas << c;
        }
    for (const ColumnaLibro& n : notas) {
        ColumnaLibro* c = nullptr;
        for (ColumnaLibro& e : d.columnas)
            if (mismoTitulo(e.titulo, n.titulo)) c = &e;
        if (c == nullptr) {
            d.columnas << n;
            if (d.columnas.last().celdaVacia.isEmpty())
                d.columnas.last().celdaVacia =
                    n.tablaCodigo.isEmpty() ? celdaVaciaGuarda() : celdaVaciaCodigo();
            continue;
        }
        if (!n.significado.isEmpty()) c->significado = n.significado;
        c->requerida = c->requerida || n.requerida;
        if (!n.tablaCodigo.isEmpty()) {
            c->tablaCodigo = n.tablaCodigo;
            c->tipo = TipoColumna::Texto;
            c->celdaVacia = celdaVaciaCodigo();
        }
        if (n.longitud > 0) c->longitud = n.longitud;
        if (!n.codigoDesconocido.isEmpty()) c->codigoDesconocido = n.codigoDesconocido;
        if (!n.celdaVacia.isEmpty()) c->celdaVacia = n.celdaVacia;
        if (!n.habitual) c->habitual = false;
        if (!n.campoLista.isEmpty()) c->campoLista = n.campoLista;
        if (!n.alternativas.isEmpty()) c->alternativas = n.alternativas;
    }
    return d;
}

ComprobacionTitulos comprobarTitulos(const DescripcionColumnas& tipo, const QStringList& titulos,
                                     const QList<DescripcionColumnas>& todas, const QString& libro) {
    ComprobacionTitulos r;
    QStringList presentes;
    for (const QString& t : titulos)
        if (!t.trimmed().isEmpty()) presentes << t.trimmed();
    if (tipo.lectura != DescripcionColumnas::Lectura::PorTitulo || presentes.isEmpty()) return r;
    for (const QString& t : presentes)
        (tipo.columna(t) ? r.conocidos : r.desconocidos) << t;
    for (const ColumnaLibro& c : tipo.columnas) {
        bool hay = presentes.contains(c.titulo, Qt::CaseInsensitive);
        for (const QString& otra : c.alternativas)
            hay = hay || presentes.contains(otra, Qt::CaseInsensitive);
        if (c.requerida && !hay)
            r.faltan << (c.alternativas.isEmpty()
                             ? c.titulo
                             : c.titulo + QStringLiteral(" (o ") + c.alternativas.join(QStringLiteral(", ")) +
                                   QLatin1Char(')'));
    }

    // The kind the workbook looks like: the one that reads most of its titles, when it reads all
    // this kind reads and at least as many others (one stray column of another kind is not enough).
    const DescripcionColumnas* otra = nullptr;
    QStringList deOtra;
    for (const DescripcionColumnas& d : todas) {
        if (d.tipo == tipo.tipo || d.lectura != DescripcionColumnas::Lectura::PorTitulo) continue;
        const QStringList suyos = leidos(d, presentes);
        bool cubre = suyos.size() - r.conocidos.size() >= std::max<qsizetype>(1, r.conocidos.size());
        for (const QString& t : r.conocidos)
            cubre = cubre && d.columna(t) != nullptr;
        if (cubre && suyos.size() > deOtra.size()) {
            otra = &d;
            deOtra = suyos;
        }
    }
    if (otra != nullptr) r.pareceDe = otra->nombre;
    const QString nombreLibro = QFileInfo(libro).fileName();
    const QString parece = otra ? QStringLiteral(": parece un libro de %1").arg(otra->nombre) : QString();
    const QString nada =
        QStringLiteral(" No se ha cargado nada: compruebe que es el libro de esta importación.");
    if (r.conocidos.isEmpty()) {
        r.rechazado = true;
        r.mensaje = QStringLiteral("El libro «%1» no tiene en su fila 1 ninguna columna de esta importación "
                                   "(como %2); sus títulos son %3%4.%5")
                        .arg(nombreLibro, lista(tipo.titulos()), lista(presentes), parece, nada);
    } else if (otra != nullptr) {
        QStringList soloOtra;
        for (const QString& t : deOtra)
            if (!r.conocidos.contains(t)) soloOtra << t;
        r.rechazado = true;
        r.mensaje = QStringLiteral("El libro «%1» parece un libro de %2: de sus títulos, esta importación "
                                   "solo lee %3, que también lee %2, y no lee %4.%5")
                        .arg(nombreLibro, otra->nombre, lista(r.conocidos), lista(soloOtra), nada);
    }
    return r;
}

QStringList titulosDelLibro(const QString& ruta) {
    const auto libro = wb::Workbook::open(ruta);
    const wb::Sheet& hoja = libro->activeSheet();
    QStringList r;
    for (int c = 1; c <= hoja.lastColumn(); ++c)
        r << hoja.text(1, c);
    return r;
}

} // namespace qd
