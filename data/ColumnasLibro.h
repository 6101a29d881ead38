#pragma once
// What a kind reads from a workbook, column by column, written once in the kind's folder: the
// page's check of a chosen workbook, qdimport's check and the help on the columns all read it.
// The titles are compared without regard to case or blanks around them, as the loaders do.

#include <QList>
#include <QString>
#include <QStringList>

class TkvRxMemoryData;

namespace qd {

enum class TipoColumna { Texto, Numero, Fecha };

struct ColumnaLibro {
    QString titulo;      // as the loader reads it in row 1
    QString significado; // what goes in it, for the user
    TipoColumna tipo = TipoColumna::Texto;
    int longitud = 0; // a text's maximum characters; 0: no limit of its own
    bool requerida = false;
    QString tablaCodigo;       // the table a code is looked up in; empty: not a code
    QString codigoDesconocido; // what a code the table does not have does
    QString celdaVacia;        // what an empty cell does when a record is updated
    bool entero = false;       // a number without decimals
    bool habitual = true;      // in a template of the usual columns (not an internal number)
    QString campoLista;        // the page's field-list entry it stands for; empty: its own title
    QStringList alternativas;  // titles that stand for a required column (RAZONSOCIAL for NOMBRE)
};

struct DescripcionColumnas {
    // How the loader finds its columns: by their titles in row 1, by their place (titles are
    // free), or by the links the user makes between titles and fields.
    enum class Lectura { PorTitulo, PorPosicion, PorEnlace };

    QString tipo;   // the kind's code (qdimport --kind)
    QString nombre; // the kind as the user knows it: "Artículos"
    Lectura lectura = Lectura::PorTitulo;
    QList<ColumnaLibro> columnas;
    QString tablaRegistros; // the table of the records it writes, for a template's example row

    // nullptr when the kind reads no column of that title.
    const ColumnaLibro* columna(const QString& titulo) const;
    QStringList titulos() const;
};

QString textoTipoColumna(TipoColumna tipo);

// The notes a kind's folder writes of its columns (see describirColumnas).
inline ColumnaLibro nota(const QString& titulo, const QString& significado, bool requerida = false) {
    ColumnaLibro c;
    c.tipo = TipoColumna::Texto;
    c.titulo = titulo;
    c.significado = significado;
    c.requerida = requerida;
    return c;
}
inline ColumnaLibro notaCodigo(const QString& titulo, const QString& significado, const QString& tabla,
                               const QString& desconocido, bool requerida = false) {
    ColumnaLibro c = nota(titulo, significado, requerida);
    c.tipo = TipoColumna::Texto;
    c.tablaCodigo = tabla;
    c.codigoDesconocido = desconocido;
    return c;
}

// What an empty cell does on update in most columns, and in a code column.
QString celdaVaciaGuarda();
QString celdaVaciaCodigo();

// A kind's description from what its loader reads: every field of its staging table (when given)
// is a column of that title, with the field's type, length and label; `notas` complete the
// columns of the same title (meaning, required, look-up; a column with a look-up table is a text
// of codes) and add the titles the loader reads besides its fields.
DescripcionColumnas describirColumnas(const QString& tipo, const QString& nombre,
                                      const TkvRxMemoryData* tabla, const QList<ColumnaLibro>& notas);

// What row 1 of a workbook is to a kind: the titles it reads, those it ignores, the required ones
// it lacks, and whether it is refused before a row is read (with the message that says why).
struct ComprobacionTitulos {
    QStringList conocidos, desconocidos, faltan;
    QString pareceDe; // the kind the workbook looks like instead; empty: none
    bool rechazado = false;
    QString mensaje;
    // The lines the page shows under the workbook's box.
    QString resumen() const;
};

// `titulos`: row 1 as read (empty cells left out or not: they are skipped). `todas`: every kind's
// description, to name the one the workbook looks like. `libro`: the file name for the message.
// A workbook is refused when it has titles but none this kind reads, or when another kind reads
// every title this one reads and at least as many others: it is that kind's workbook. Kinds that do not read
// by title never refuse.
ComprobacionTitulos comprobarTitulos(const DescripcionColumnas& tipo, const QStringList& titulos,
                                     const QList<DescripcionColumnas>& todas, const QString& libro);

// Row 1 of a workbook's active sheet (up to its last column). Throws qd::wb::Error.
QStringList titulosDelLibro(const QString& ruta);

} // namespace qd
