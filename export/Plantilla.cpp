#include "Plantilla.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <climits>

#include <xlsxwriter.h>

#include "FbStatement.h"
#include "TDatos.h"

namespace qd {

namespace {

// The columns the loaders read at most.
constexpr int kMaxColumnas = 50;

// More codes than a list can offer: the column gets no list (it would refuse the others).
constexpr int kMaxCodigos = 1000;

QByteArray utf8(const QString& s) {
    return s.toUtf8();
}

QString textoColumna(int c) {
    QString r;
    for (++c; c > 0; c = (c - 1) / 26)
        r.prepend(QChar(u'A' + (c - 1) % 26));
    return r;
}

QString comentario(const ColumnaLibro& c) {
    QStringList r{c.significado};
    if (c.requerida) r << QStringLiteral("Obligatoria.");
    if (!c.tablaCodigo.isEmpty())
        r << QStringLiteral("Código de %1; si no existe: %2").arg(c.tablaCodigo, c.codigoDesconocido);
    else if (c.tipo == TipoColumna::Texto && c.longitud > 0)
        r << QStringLiteral("Texto de hasta %1 caracteres.").arg(c.longitud);
    else if (c.tipo != TipoColumna::Texto)
        r << QStringLiteral("Tipo: %1.").arg(textoTipoColumna(c.tipo));
    return r.join(QLatin1Char(' '));
}

QList<QVariantList> consultar(TDatos& datos, const QString& sql, int maximo) {
    qd::fb::Transaction t(&datos.IBDatabase);
    qd::fb::Statement s(&datos.IBDatabase, &t);
    s.setSql(sql);
    s.execute();
    QList<QVariantList> filas;
    while (s.fieldCount() > 0 && !s.eof() && filas.size() < maximo) {
        QVariantList fila;
        for (int c = 0; c < s.fieldCount(); ++c)
            fila << s.field(c).asVariant();
        filas << fila;
        s.next();
    }
    s.close();
    t.commit();
    return filas;
}

} // namespace

QStringList titulosPlantilla(const DescripcionColumnas& d, bool todos, const QStringList& marcados) {
    // Most loaders read no column past the 50th: the required ones go first, then the coded ones,
    // and no more than 50 (a kind read by place keeps its order).
    const bool porPosicion = d.lectura == DescripcionColumnas::Lectura::PorPosicion;
    QStringList requeridas, codigos, otras;
    for (const ColumnaLibro& c : d.columnas) {
        const QString entrada = c.campoLista.isEmpty() ? c.titulo : c.campoLista;
        const bool marcado = marcados.isEmpty() || marcados.contains(entrada, Qt::CaseInsensitive);
        if (!todos && !c.requerida && !(c.habitual && marcado)) continue;
        if (porPosicion)
            otras << c.titulo;
        else
            (c.requerida ? requeridas : !c.tablaCodigo.isEmpty() ? codigos : otras) << c.titulo;
    }
    return (requeridas + codigos + otras).mid(0, kMaxColumnas);
}

DatosPlantilla leerDatosPlantilla(TDatos& datos, const DescripcionColumnas& d, const QStringList& titulos) {
    DatosPlantilla r;
    r.titulos = titulos;
    QVariantList ejemplo;
    for (int i = 0; i < titulos.size(); ++i)
        ejemplo << QVariant();
    if (!datos.IBDatabase.connected()) {
        r.filas << ejemplo;
        return r;
    }
    // The codes of each look-up table (table names come from the kinds' descriptions).
    for (const QString& t : titulos) {
        const ColumnaLibro* c = d.columna(t);
        if (c == nullptr || c->tablaCodigo.isEmpty()) continue;
        try {
            const QList<QVariantList> filas =
                consultar(datos, QStringLiteral("SELECT CODIGO FROM %1 ORDER BY CODIGO").arg(c->tablaCodigo),
                          kMaxCodigos + 1);
            QStringList codigos;
            for (const QVariantList& f : filas)
                if (!f.value(0).toString().trimmed().isEmpty()) codigos << f.value(0).toString().trimmed();
            if (!codigos.isEmpty() && filas.size() <= kMaxCodigos) r.codigos.insert(t, codigos);
        } catch (const std::exception&) {
            // A table without codes: no list.
        }
    }
    // The example: the kind's first record, its columns of the same title; a code column takes a
    // code of its table.
    QHash<QString, QVariant> registro;
    if (!d.tablaRegistros.isEmpty()) {
        try {
            qd::fb::Transaction tr(&datos.IBDatabase);
            qd::fb::Statement s(&datos.IBDatabase, &tr);
            s.setSql(QStringLiteral("SELECT FIRST 1 * FROM %1 ORDER BY 1").arg(d.tablaRegistros));
            s.execute();
            if (!s.eof())
                for (int i = 0; i < s.fieldCount(); ++i)
                    registro.insert(s.field(i).name().toUpper(), s.field(i).asVariant());
            s.close();
            tr.commit();
        } catch (const std::exception&) {
        }
    }
    for (int i = 0; i < titulos.size(); ++i) {
        const ColumnaLibro* c = d.columna(titulos[i]);
        if (c == nullptr) continue;
        if (!c->tablaCodigo.isEmpty() && c->tablaCodigo != d.tablaRegistros) {
            if (!r.codigos.value(titulos[i]).isEmpty()) ejemplo[i] = r.codigos.value(titulos[i]).first();
        } else {
            ejemplo[i] = registro.value(titulos[i].toUpper());
        }
    }
    r.filas << ejemplo;
    return r;
}

DatosPlantilla leerRegistros(TDatos& datos, const DescripcionColumnas& d, const QStringList& titulos) {
    DatosPlantilla r;
    r.titulos = titulos;
    if (d.tablaRegistros.isEmpty()) return r;
    // A coded column holds the code of the number the record keeps (in its own column, or in the
    // field-list entry's it stands for).
    QHash<QString, QHash<QString, QString>> codigoDe; // title → (ID → code)
    for (const QString& t : titulos) {
        const ColumnaLibro* c = d.columna(t);
        if (c == nullptr || c->tablaCodigo.isEmpty() || c->tablaCodigo == d.tablaRegistros) continue;
        try {
            QHash<QString, QString> codigos;
            for (const QVariantList& f :
                 consultar(datos, QStringLiteral("SELECT ID%1, CODIGO FROM %1").arg(c->tablaCodigo), INT_MAX))
                codigos.insert(f.value(0).toString(), f.value(1).toString().trimmed());
            codigoDe.insert(t, codigos);
        } catch (const std::exception&) {
            // A table not named after its key: the column stays empty.
        }
    }
    qd::fb::Transaction tr(&datos.IBDatabase);
    qd::fb::Statement s(&datos.IBDatabase, &tr);
    s.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(d.tablaRegistros));
    s.execute();
    QList<int> campos;
    for (const QString& t : titulos) {
        const ColumnaLibro* c = d.columna(t);
        const QString campo = c && !c->campoLista.isEmpty() ? c->campoLista : t;
        campos << s.fieldIndex(campo.toUpper());
    }
    while (s.fieldCount() > 0 && !s.eof()) {
        QVariantList fila;
        for (int i = 0; i < titulos.size(); ++i) {
            QVariant v = campos[i] >= 0 ? s.field(campos[i]).asVariant() : QVariant();
            if (codigoDe.contains(titulos[i]) && !v.isNull())
                v = codigoDe[titulos[i]].value(v.toString());
            else if (const ColumnaLibro* c = d.columna(titulos[i]);
                     c && !c->tablaCodigo.isEmpty() && c->tablaCodigo != d.tablaRegistros)
                v = QVariant(); // a code the export could not read is left out, never written as a number
            fila << v;
        }
        r.filas << fila;
        s.next();
    }
    s.close();
    tr.commit();
    return r;
}

QString escribirPlantilla(const QString& ruta, const DescripcionColumnas& d, const DatosPlantilla& datos) {
    const QByteArray rutaLocal = QFile::encodeName(QDir::toNativeSeparators(ruta));
    lxw_workbook* libro = workbook_new(rutaLocal.constData());
    if (libro == nullptr) return QStringLiteral("No se puede crear «%1».").arg(ruta);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Datos");
    lxw_worksheet* columnas = workbook_add_worksheet(libro, "Columnas");
    lxw_worksheet* codigos = workbook_add_worksheet(libro, "Codigos");

    lxw_format* cabecera = workbook_add_format(libro);
    format_set_bold(cabecera);
    format_set_bg_color(cabecera, 0xDDEBF7);
    format_set_border(cabecera, LXW_BORDER_THIN);
    lxw_format* texto = workbook_add_format(libro);
    format_set_num_format(texto, "@");
    lxw_format* entero = workbook_add_format(libro);
    format_set_num_format(entero, "0");
    lxw_format* decimal = workbook_add_format(libro);
    format_set_num_format(decimal, "#,##0.00");
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");

    lxw_error e = LXW_NO_ERROR;
    auto hecho = [&e](lxw_error r) {
        if (e == LXW_NO_ERROR) e = r;
    };
    int columnaCodigos = 0;
    for (int i = 0; i < datos.titulos.size(); ++i) {
        const ColumnaLibro* c = d.columna(datos.titulos[i]);
        const auto col = lxw_col_t(i);
        lxw_format* formato = texto;
        if (c != nullptr && c->tablaCodigo.isEmpty() && c->tipo == TipoColumna::Numero)
            formato = c->entero ? entero : decimal;
        else if (c != nullptr && c->tablaCodigo.isEmpty() && c->tipo == TipoColumna::Fecha)
            formato = fecha;
        hecho(worksheet_set_column(hoja, col, col, std::max(12.0, datos.titulos[i].size() + 4.0), formato));
        hecho(worksheet_write_string(hoja, 0, col, utf8(datos.titulos[i]).constData(), cabecera));
        if (c != nullptr) hecho(worksheet_write_comment(hoja, 0, col, utf8(comentario(*c)).constData()));
        for (int f = 0; f < datos.filas.size(); ++f) {
            const QVariant v = datos.filas[f].value(i);
            const auto fila = lxw_row_t(f + 1);
            if (v.isNull() || v.toString().isEmpty()) continue;
            if (formato == entero || formato == decimal) {
                hecho(worksheet_write_number(hoja, fila, col, v.toDouble(), formato));
            } else if (formato == fecha && v.toDateTime().isValid()) {
                const QDate dia = v.toDateTime().date();
                lxw_datetime dt{dia.year(), dia.month(), dia.day(), 0, 0, 0};
                hecho(worksheet_write_datetime(hoja, fila, col, &dt, fecha));
            } else {
                hecho(
                    worksheet_write_string(hoja, fila, col, utf8(v.toString().trimmed()).constData(), texto));
            }
        }
        // The table's codes in a column of the hidden sheet, offered as a list (a warning, not a
        // refusal: an unknown code has its own meaning).
        const QStringList lista = datos.codigos.value(datos.titulos[i]);
        if (lista.isEmpty()) continue;
        const auto cc = lxw_col_t(columnaCodigos++);
        hecho(worksheet_write_string(codigos, 0, cc, utf8(datos.titulos[i]).constData(), nullptr));
        for (int k = 0; k < lista.size(); ++k)
            hecho(worksheet_write_string(codigos, lxw_row_t(k + 1), cc, utf8(lista[k]).constData(), nullptr));
        const QByteArray formula =
            utf8(QStringLiteral("=Codigos!$%1$2:$%1$%2").arg(textoColumna(int(cc))).arg(lista.size() + 1));
        lxw_data_validation validacion{};
        validacion.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
        validacion.value_formula = const_cast<char*>(formula.constData());
        validacion.error_type = LXW_VALIDATION_ERROR_TYPE_WARNING;
        hecho(worksheet_data_validation_range(hoja, 1, col, 1048575, col, &validacion));
    }
    worksheet_freeze_panes(hoja, 1, 0);

    const QStringList encabezados{QStringLiteral("Título"),
                                  QStringLiteral("Significado"),
                                  QStringLiteral("Tipo"),
                                  QStringLiteral("Longitud máxima"),
                                  QStringLiteral("Obligatoria"),
                                  QStringLiteral("Tabla de códigos"),
                                  QStringLiteral("Código desconocido"),
                                  QStringLiteral("Celda vacía al actualizar")};
    for (int k = 0; k < encabezados.size(); ++k)
        hecho(worksheet_write_string(columnas, 0, lxw_col_t(k), utf8(encabezados[k]).constData(), cabecera));
    hecho(worksheet_set_column(columnas, 0, 0, 24, nullptr));
    hecho(worksheet_set_column(columnas, 1, 1, 60, nullptr));
    hecho(worksheet_set_column(columnas, 5, 7, 40, nullptr));
    for (int f = 0; f < d.columnas.size(); ++f) {
        const ColumnaLibro& c = d.columnas[f];
        const auto fila = lxw_row_t(f + 1);
        const QStringList valores{c.titulo,
                                  c.significado,
                                  textoTipoColumna(c.tipo),
                                  c.longitud > 0 ? QString::number(c.longitud) : QString(),
                                  c.requerida ? QStringLiteral("Sí") : QStringLiteral("No"),
                                  c.tablaCodigo,
                                  c.codigoDesconocido,
                                  c.celdaVacia};
        for (int k = 0; k < valores.size(); ++k)
            if (!valores[k].isEmpty())
                hecho(worksheet_write_string(columnas, fila, lxw_col_t(k), utf8(valores[k]).constData(),
                                             nullptr));
    }
    worksheet_freeze_panes(columnas, 1, 0);
    worksheet_hide(codigos);
    worksheet_activate(hoja);

    const lxw_error cierre = workbook_close(libro);
    if (e == LXW_NO_ERROR) e = cierre;
    if (e == LXW_NO_ERROR) return {};
    return QStringLiteral("No se ha podido escribir la plantilla «%1»: %2")
        .arg(QFileInfo(ruta).fileName(), QString::fromUtf8(lxw_strerror(e)));
}

} // namespace qd
