// Each kind's description of its workbook columns says exactly what its loader reads, and a
// workbook of another kind is refused before a row is read: on the page and in qdimport.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

#include "BotonPlantilla.h"
#include "ComprobacionLibro.h"
#include "ConsultasPrueba.h"
#include "DescripcionesTipos.h"
#include "FbStatement.h"
#include "ImportacionArticulos.h"
#include "ImportacionBancos.h"
#include "ImportacionClientes.h"
#include "ImportacionContactos.h"
#include "ImportacionDLR.h"
#include "ImportacionDirecciones.h"
#include "ImportacionLineas.h"
#include "ImportacionProveedores.h"
#include "ImportacionTarifas.h"
#include "LibroPrueba.h"
#include "ModalCloser.h"
#include "ModuleFiles.h"
#include "OpcionesTarifaProveedor.h"
#include "PaginaDatosClientes.h"
#include "PaginaImportacion.h"
#include "Plantilla.h"
#include "RecordingChannel.h"
#include "TDatos.h"
#include "TFormPrincipalExcell.h"
#include "TJvFilenameEdit.h"
#include "TempDatabase.h"
#include "Workbook.h"

namespace {

using qd::DescripcionColumnas;

QStringList campos(const TkvRxMemoryData& t) {
    QStringList r;
    for (const auto& def : t.fieldDefs())
        r << def.name;
    return r;
}

// The titles as a loader compares them, once each.
std::string ordenados(QStringList l) {
    for (QString& s : l)
        s = s.trimmed().toUpper();
    l.removeDuplicates();
    l.sort();
    return l.join(", ").toStdString();
}

TEST(Columnas, EveryKindDescribesExactlyTheTitlesItsLoaderReads) {
    TDatos d;
    // The titles each loader reads, from the loader's own table and lists.
    const QList<std::pair<QString, std::function<QStringList()>>> leidos{
        {"articulos", [&] { return campos(ImportacionArticulos(d).kvRxMDArticulos); }},
        {"clientes",
         [&] {
             return campos(ImportacionClientes(d).kvRxMDClientes) +
                    ComunClientes::Titulos_Codificados(ImportacionClientes::kCodificadas);
         }},
        {"direcciones",
         [&] {
             return campos(ImportacionDirecciones(d).kvRxMDDireccionesCli) +
                    ImportacionDirecciones::Titulos_Propios();
         }},
        {"contactos",
         [&] {
             return campos(ImportacionContactos(d).kvRxMDContactosCli) +
                    ImportacionContactos::Titulos_Propios();
         }},
        {"proveedores",
         [&] {
             return campos(ImportacionProveedores(d).kvRxMDProveedores) +
                    ComunClientes::Titulos_Codificados(ImportacionProveedores::kCodificadas);
         }},
        {"bancos", [] { return ImportacionBancos::Cabeceras(); }},
        {"tarifas", [&] { return campos(ImportacionTarifas(d).kvRxTarifas); }},
        {"dlr", [] { return ImportacionDLR::Cabeceras(); }},
        {"lineas", [&] { return campos(ImportacionLineas(d).kvRxMDLAV); }},
        {"tarifa-proveedor", [] { return qd::OpcionesTarifaProveedor::camposEnlazables(); }},
    };
    ASSERT_EQ(qd::descripcionesColumnas().size(), leidos.size()) << "a kind without its row here";
    for (const auto& [tipo, titulos] : leidos) {
        SCOPED_TRACE(tipo.toStdString());
        const DescripcionColumnas* desc = qd::descripcionColumnas(tipo);
        ASSERT_NE(desc, nullptr);
        EXPECT_FALSE(desc->nombre.isEmpty());
        EXPECT_EQ(ordenados(desc->titulos()), ordenados(titulos()));
        for (const qd::ColumnaLibro& c : desc->columnas) {
            SCOPED_TRACE(c.titulo.toStdString());
            EXPECT_FALSE(c.significado.isEmpty()) << "every column says what goes in it";
            EXPECT_FALSE(c.celdaVacia.isEmpty());
            EXPECT_EQ(c.tablaCodigo.isEmpty(), c.codigoDesconocido.isEmpty())
                << "a code column says what an unknown code does";
            if (!c.tablaCodigo.isEmpty()) {
                EXPECT_EQ(c.tipo, qd::TipoColumna::Texto) << "codes are text";
            }
        }
    }
    // Only kinds read by title refuse a workbook by its titles.
    EXPECT_EQ(qd::descripcionColumnas("tarifas")->lectura, DescripcionColumnas::Lectura::PorPosicion);
    EXPECT_EQ(qd::descripcionColumnas("tarifa-proveedor")->lectura, DescripcionColumnas::Lectura::PorEnlace);
}

TEST(Columnas, TheCheckTellsWhatTheKindReadsIgnoresAndMissesAndNamesTheKindAWorkbookLooksLike) {
    const auto& todas = qd::descripcionesColumnas();
    const DescripcionColumnas& clientes = *qd::descripcionColumnas("clientes");
    struct Caso {
        const char* que;
        QStringList titulos;
        const char* tipo;
        bool rechazado;
        QString pareceDe;
    };
    const QList<Caso> casos{
        {"a client workbook with a stray column",
         {"codigo", " NOMBRE ", "NIF", "Notas"},
         "clientes",
         false,
         {}},
        {"an article workbook sharing CODIGO and NOMBRE with clients",
         {"CODIGO", "NOMBRE", "PVP", "FAMILIA", "IVA"},
         "clientes",
         true,
         "Artículos"},
        {"no title the kind reads", {"REFERENCIAPROVEEDOR", "PVPCONIVA"}, "clientes", true, "Artículos"},
        {"titles of no kind", {"Foo", "Bar"}, "clientes", true, {}},
        {"as many titles of both kinds: not refused", {"CODIGO", "NOMBRE"}, "articulos", false, {}},
        {"a supplier workbook with one column of clients",
         {"CODIGO", "NOMBRE", "COD_FPAGO", "COD_MONEDA", "COD_TIPOCLIENTE"},
         "proveedores",
         false,
         {}},
        {"an empty row 1: the load tells", {"", ""}, "clientes", false, {}},
        {"titles are free by place", {"Foo"}, "tarifas", false, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        const auto r =
            qd::comprobarTitulos(*qd::descripcionColumnas(c.tipo), c.titulos, todas, "/t/libro.xlsx");
        EXPECT_EQ(r.rechazado, c.rechazado) << r.mensaje.toStdString();
        EXPECT_EQ(r.pareceDe, c.pareceDe);
        if (r.rechazado) {
            EXPECT_TRUE(r.mensaje.contains("«libro.xlsx»")) << r.mensaje.toStdString();
            if (!c.pareceDe.isEmpty()) {
                EXPECT_TRUE(r.mensaje.contains("parece un libro de " + c.pareceDe))
                    << r.mensaje.toStdString();
            }
        }
    }
    const auto r = qd::comprobarTitulos(clientes, {"codigo", "NIF", "Notas"}, todas, "c.xlsx");
    EXPECT_EQ(r.conocidos, (QStringList{"codigo", "NIF"}));
    EXPECT_EQ(r.desconocidos, QStringList{"Notas"});
    EXPECT_TRUE(r.faltan.isEmpty());
    const auto sinCodigo = qd::comprobarTitulos(clientes, {"NOMBRE", "NIF"}, todas, "c.xlsx");
    EXPECT_EQ(sinCodigo.faltan, QStringList{"CODIGO"});
    EXPECT_TRUE(sinCodigo.resumen().contains("Faltan columnas necesarias: CODIGO"));
}

// Why the user does not see `w` whole, or an empty text when it is shown and nothing of it lies
// outside its window or any of its ancestors.
QString noSeVe(QWidget* w) {
    if (w == nullptr) return QStringLiteral("missing");
    if (!w->isVisible()) return w->objectName() + QStringLiteral(" hidden");
    for (QWidget* a = w->parentWidget(); a != nullptr; a = a->parentWidget()) {
        if (!a->rect().contains(QRect(w->mapTo(a, QPoint(0, 0)), w->size())))
            return QStringLiteral("%1 clipped by %2").arg(w->objectName(), a->objectName());
        if (a->isWindow()) break;
    }
    return {};
}

qint64 contar(const QString& bd, const QString& sql) {
    qd::fb::Attachment db(bd, {"USER_NAME=SYSDBA", "PASSWORD=masterkey", "lc_ctype=ISO8859_1"});
    db.open();
    qd::fb::Transaction tr(&db);
    qd::fb::Statement st(&db, &tr);
    st.setSql(sql);
    st.execute();
    return st.field(0).asInt();
}

TEST(Columnas, AnArticleWorkbookIsRefusedOnTheClientPageAndInQdimportBeforeARowIsRead) {
    QTemporaryDir modulo, libros;
    qd::setModuleDirOverride(modulo.path());
    qd::test::TempDatabase bd;
    const QString clientes = QStringLiteral("SELECT COUNT(*) FROM CLIENTES");
    const qint64 antes = contar(bd.path(), clientes);
    // An article workbook: its CODIGO and NOMBRE are also a client's.
    const QString articulos = libros.filePath("articulos.xlsx");
    QList<QVariantList> filas{{"CODIGO", "NOMBRE", "PVP", "FAMILIA", "IVA"}};
    for (int i = 0; i < 50; ++i)
        filas << QVariantList{QStringLiteral("A%1").arg(i), QStringLiteral("Artículo %1").arg(i), 1.5 + i,
                              "F1", "1"};
    qd::test::escribirLibro(articulos, filas);
    {
        ModalCloser cerrar;
        TDatos datos;
        TFormPrincipalExcell ventana(datos,
                                     {"1", "1", bd.path(), "1", "SYSDBA", "masterkey", "", "ART", "0", "0"});
        ventana.resize(1366, 768);
        ventana.show();
        auto* pagina = qobject_cast<PaginaDatosClientes*>(ventana.paginaImportacion(1));
        ASSERT_NE(pagina, nullptr);
        ventana.paginas()->setCurrentIndex(1);
        int defectos = 0;
        pagina->pedirDatosDefecto = [&defectos] {
            ++defectos;
            return qd::DatosDefectoClientes{1, 3, 1, 3, 2, 1};
        };
        // Chosen in the box: the page tells at once, under it, on screen.
        pagina->selector()->dialogo = [&articulos] { return articulos; };
        pagina->selector()->abrirDialogo();
        QApplication::processEvents();
        ComprobacionLibro* aviso = pagina->comprobacionLibro();
        EXPECT_TRUE(aviso->text().contains("parece un libro de Artículos")) << aviso->text().toStdString();
        EXPECT_EQ(noSeVe(aviso), QString());
        // Loading it is refused with that message, before the defaults are asked.
        pagina->botonCargar()->click();
        ASSERT_EQ(cerrar.textos.size(), 1) << cerrar.textos.join('\n').toStdString();
        EXPECT_TRUE(cerrar.textos[0].contains("parece un libro de Artículos"))
            << cerrar.textos[0].toStdString();
        EXPECT_TRUE(cerrar.textos[0].contains("articulos.xlsx"));
        EXPECT_EQ(defectos, 0);
        EXPECT_FALSE(pagina->cargado());

        // A client workbook is shown what is read and what is ignored, and loads.
        const QString buenos = libros.filePath("clientes.xlsx");
        qd::test::escribirLibro(buenos, {{"CODIGO", "NOMBRE", "Notas"}, {"PGX1", "Uno", "x"}});
        pagina->selector()->dialogo = [&buenos] { return buenos; };
        pagina->selector()->abrirDialogo();
        EXPECT_TRUE(aviso->text().contains("no conoce (se ignoran): Notas")) << aviso->text().toStdString();
        EXPECT_TRUE(aviso->text().contains("se leen: CODIGO, NOMBRE")) << aviso->text().toStdString();

        // «Descargar plantilla» is on screen on every page, and writes the page's template.
        for (int i = 0; i < ventana.paginas()->count(); ++i) {
            PaginaImportacion* p = ventana.paginaImportacion(i);
            if (p == nullptr) continue;
            ventana.paginas()->setCurrentIndex(i);
            QApplication::processEvents();
            QPushButton* boton = p->findChild<QPushButton*>("BotonDescargarPlantilla");
            ASSERT_NE(boton, nullptr);
            EXPECT_EQ(noSeVe(boton), QString()) << i;
        }
        ventana.paginas()->setCurrentIndex(1);
        const QString plantilla = libros.filePath("plantilla.xlsx");
        auto* boton = pagina->findChild<BotonPlantilla*>("BotonDescargarPlantilla");
        boton->pedirRuta = [&plantilla](const QString&) { return plantilla; };
        cerrar.textos.clear();
        boton->click();
        ASSERT_EQ(cerrar.textos.size(), 1);
        EXPECT_TRUE(cerrar.textos[0].contains("plantilla.xlsx")) << cerrar.textos[0].toStdString();
        const auto libro = qd::wb::Workbook::open(plantilla);
        EXPECT_EQ(libro->activeSheet().text(1, 1), "CODIGO");
        EXPECT_EQ(libro->sheet(1).text(1, 1), "Título");
    }
    qd::setModuleDirOverride(QString());
    EXPECT_EQ(contar(bd.path(), clientes), antes);

    QProcess p;
    p.start(QStringLiteral(QD_QDIMPORT), {"--database", bd.path(), "--kind", "clientes", articulos});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString salida = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 2) << salida.toStdString();
    EXPECT_TRUE(salida.contains("parece un libro de Artículos")) << salida.toStdString();
    EXPECT_EQ(contar(bd.path(), clientes), antes);
}

QString ejecutar(const QStringList& argumentos, int* salida) {
    QProcess p;
    p.start(QStringLiteral(QD_QDIMPORT), argumentos);
    if (!p.waitForFinished(120000)) return QStringLiteral("sin terminar");
    *salida = p.exitCode();
    return QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
}

// A kind's template, from qdimport and filled in with a new row, imports that row.
TEST(Columnas, EveryKindsTemplateFilledInWithANewRowImportsIt) {
    QTemporaryDir modulo, libros;
    qd::setModuleDirOverride(modulo.path());
    qd::test::TempDatabase bd;
    struct Caso {
        const char* tipo;
        QHash<QString, QVariant> fila; // the new row, by title; a code column left out takes a current code
        QStringList opciones;
        QString comprobar; // counts the new record
    };
    const QList<Caso> casos{
        {"articulos",
         {{"CODIGO", "007PLT"}, {"NOMBRE", "Artículo de plantilla"}, {"PVP", 12.5}},
         {"--create"},
         "SELECT COUNT(*) FROM ARTICULOS WHERE CODIGO = '007PLT' AND NOMBRE = 'Artículo de plantilla'"},
        {"clientes",
         {{"CODIGO", "0077"}, {"NOMBRE", "Cliente de plantilla"}, {"CuentaBancoCCC", QVariant()}},
         {},
         "SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = '0077' AND NOMBRE = 'Cliente de plantilla'"},
        {"proveedores",
         {{"CODIGO", "0078"}, {"NOMBRE", "Proveedor de plantilla"}, {"CuentaBancoCCC", QVariant()}},
         {},
         "SELECT COUNT(*) FROM PROVEEDORES WHERE CODIGO = '0078' AND NOMBRE = 'Proveedor de plantilla'"},
        {"direcciones",
         {{"NOMBRE", "Almacén plantilla"},
          {"DIRECCION", "Calle 1"},
          {"LOCALIDAD", "Alcoy"},
          {"PROVINCIA", "Alicante"}},
         {},
         "SELECT COUNT(*) FROM DIRECCIONESENVIO WHERE NOMBRE = 'Almacén plantilla'"},
        {"contactos",
         {{"NOMBRE", "Ana Plantilla"}, {"GRUPOEMPRESAS", 1}},
         {},
         "SELECT COUNT(*) FROM PERSONASCONTACTO WHERE NOMBRE = 'Ana Plantilla'"},
        {"bancos",
         {{"CuentaBancoCCC", "21000418450200051332"}, {"NombreBanco", "Banco plantilla"}},
         {},
         "SELECT COUNT(*) FROM DOMICILIOSCOBRO WHERE NOMBRE = 'Banco plantilla'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        const qd::DescripcionColumnas& desc = *qd::descripcionColumnas(c.tipo);
        // qdimport writes it with an example from the database.
        const QString plantilla = libros.filePath(QStringLiteral("plantilla_%1.xlsx").arg(c.tipo));
        int salida = -1;
        QString texto = ejecutar({"--plantilla", c.tipo, "--database", bd.path(), plantilla}, &salida);
        ASSERT_EQ(salida, 0) << texto.toStdString();
        const auto libro = qd::wb::Workbook::open(plantilla);
        ASSERT_GE(libro->sheetCount(), 2);
        const qd::wb::Sheet& hoja = libro->sheet(0);
        const QStringList titulos = qd::titulosPlantilla(desc, false);
        for (int i = 0; i < titulos.size(); ++i)
            EXPECT_EQ(hoja.text(1, i + 1), titulos[i]);
        for (const qd::ColumnaLibro& col : desc.columnas)
            if (col.requerida) {
                EXPECT_TRUE(titulos.contains(col.titulo)) << col.titulo.toStdString();
            }
        EXPECT_EQ(libro->sheet(1).lastRow(), desc.columnas.size() + 1) << "«Columnas» lists every column";
        EXPECT_EQ(libro->sheet(1).text(2, 1), desc.columnas.first().titulo);

        // Filled in with the new row (current codes where the row gives none) and imported.
        qd::DatosPlantilla datos;
        {
            // The embedded database is one process's at a time: closed before qdimport runs.
            qd::RecordingChannel canal;
            TDatos d;
            d.setCanal(&canal);
            d.Iniciar(1, 1, bd.path(), 1, "SYSDBA", "masterkey", QString(), "ART", 0, 0);
            ASSERT_TRUE(d.Conectar());
            datos = qd::leerDatosPlantilla(d, desc, titulos);
            d.setCanal(nullptr);
        }
        for (int i = 0; i < titulos.size(); ++i) {
            const QStringList codigos = datos.codigos.value(titulos[i]);
            datos.filas[0][i] = c.fila.contains(titulos[i]) ? c.fila.value(titulos[i])
                                : !codigos.isEmpty()        ? QVariant(codigos.first())
                                                            : QVariant();
        }
        const QString relleno = libros.filePath(QStringLiteral("relleno_%1.xlsx").arg(c.tipo));
        ASSERT_TRUE(qd::escribirPlantilla(relleno, desc, datos).isEmpty());
        EXPECT_EQ(contar(bd.path(), c.comprobar), 0);
        texto = ejecutar(QStringList{"--database", bd.path(), "--kind", c.tipo} + c.opciones +
                             QStringList{relleno},
                         &salida);
        EXPECT_EQ(salida, 0) << texto.toStdString();
        EXPECT_EQ(contar(bd.path(), c.comprobar), 1) << texto.toStdString();
    }
    qd::setModuleDirOverride(QString());
}

// Every article exported and imported again with --update: the articles are as they were.
TEST(Columnas, ArticlesExportedAndImportedAgainStayAsTheyWere) {
    QTemporaryDir modulo, libros;
    qd::setModuleDirOverride(modulo.path());
    qd::test::TempDatabase bd;
    const QString fichas =
        "SELECT CODIGO, NOMBRE, CODIGOEAN, FAMILIA, IVA, MARCA, GAMA, FABRICANTE, PROVEEDORHABITUAL, "
        "PRECIOMEDIOCOSTE, PRECIOULTIMACOMPRA, REFERENCIAPROVEEDOR, OBSERVACIONES, AFECTASTOCK, USOCOMPRA, "
        "USOVENTA, UNIDADESCAJA, PESOUNIDAD, PARTNUMBER FROM ARTICULOS ORDER BY IDARTICULOS";
    auto leer = [&] {
        auto a = bd.attach();
        return qd::test::consultar(*a, fichas);
    };
    const QList<QVariantList> antes = leer();
    ASSERT_FALSE(antes.isEmpty());
    const QString libro = libros.filePath("articulos.xlsx");
    int salida = -1;
    QString texto = ejecutar({"--exportar", "articulos", "--database", bd.path(), libro}, &salida);
    ASSERT_EQ(salida, 0) << texto.toStdString();
    const auto exportado = qd::wb::Workbook::open(libro);
    EXPECT_EQ(exportado->activeSheet().lastRow(), antes.size() + 1) << "a row per article";
    texto = ejecutar({"--database", bd.path(), "--kind", "articulos", "--update", libro}, &salida);
    EXPECT_EQ(salida, 0) << texto.toStdString();
    EXPECT_EQ(leer(), antes);
    qd::setModuleDirOverride(QString());
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
