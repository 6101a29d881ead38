// What a user sees of the import pages in the real main window at 1366×768: after a load every
// page shows its rows, their count and the road's buttons on screen; the help folds away; a page
// loads the workbook its own box shows, never one chosen on another page, and refuses a workbook
// of another import.
//
// With QD_CAPTURAS set to a folder, the first test also saves a screenshot of every page there
// (tools/capturas.sh runs it under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>

#include <functional>

#include "EnPantalla.h"
#include "FbStatement.h"
#include "LibroPrueba.h"
#include "ModalCloser.h"
#include "ModuleFiles.h"
#include "PaginaDatosClientes.h"
#include "PaginaImportacion.h"
#include "TDatos.h"
#include "TFormPrincipalExcell.h"
#include "TJvFilenameEdit.h"
#include "TempDatabase.h"
#include "TkvDBEditLookup.h"
#include "TkvDBGrid.h"

namespace {

QVariant Q(const char* s) {
    return QString::fromUtf8(s);
}

QStringList parametros(const QString& bd) {
    return {"1", "1", bd, "1", "SYSDBA", "masterkey", "", "ART", "0", "0"};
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

class Paginas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(modulo.isValid());
        qd::setModuleDirOverride(modulo.path()); // Excel.ini of this test
    }
    void TearDown() override { qd::setModuleDirOverride(QString()); }

    QString libro(const QString& nombre, const QList<QVariantList>& filas) {
        const QString ruta = libros.filePath(nombre);
        qd::test::escribirLibro(ruta, filas);
        return ruta;
    }

    QTemporaryDir modulo, libros;
};

TEST_F(Paginas, EveryPageAfterALoadShowsItsRowsTheirCountAndItsButtons) {
    qd::test::TempDatabase bd;
    ModalCloser cerrar; // the summaries and incidence windows
    TDatos datos;
    TFormPrincipalExcell ventana(datos, parametros(bd.path()));
    ventana.setWindowState(Qt::WindowNoState);
    ventana.resize(1366, 768);
    ventana.show();
    QApplication::processEvents();

    struct Caso {
        int pestana;
        QString libro; // empty: the page is only looked at
        std::function<void(PaginaImportacion&)> preparar;
    };
    const auto nada = [](PaginaImportacion&) {};
    const QList<Caso> casos{
        {0, QStringLiteral(QD_DATOS_ARTGUI "/articulos.csv"),
         [](PaginaImportacion& p) {
             // Every mode on: the most options the page has.
             for (const char* modo : {"kvBotonAlta", "kvBotonCostes", "kvBotonPVP", "kvBotonStock"})
                 p.findChild<QPushButton*>(QString::fromLatin1(modo))->click();
             auto* tarifa = p.findChild<TkvDBEditLookup*>(QStringLiteral("kvDBEditLookupTarifas"));
             tarifa->setText(QStringLiteral("MAY"));
             tarifa->ConfirmarCambios();
         }},
        {1,
         libro("clientes.xlsx", {{Q("CODIGO"), Q("NOMBRE"), Q("NIF")},
                                 {Q("PG1"), Q("Uno"), Q("B1")},
                                 {Q("PG2"), Q("Dos"), Q("B2")}}),
         nada},
        {3,
         libro("direcciones.xlsx",
               {{Q("COD_CLIENTE"), Q("NOMBRE_ENVIO"), Q("DIRECCION"), Q("LOCALIDAD"), Q("PROVINCIA")},
                {Q("1001"), Q("Almacén"), Q("Calle Uno 1"), Q("Alcoy"), Q("Alicante")}}),
         nada},
        {4,
         libro("contactos.xlsx", {{Q("COD_CLIENTE"), Q("GRUPOEMPRESAS"), Q("NOMBRE"), Q("CARGO")},
                                  {Q("1001"), 1, Q("Ana"), Q("Compras")}}),
         nada},
        {5,
         libro("proveedores.xlsx", {{Q("CODIGO"), Q("NOMBRE"), Q("COD_FPAGO"), Q("COD_REGIMENIVA"),
                                     Q("COD_MONEDA"), Q("COD_GRUPOEMPRESA")},
                                    {Q("PR1"), Q("Proveedor uno"), Q("R30"), Q("GEN"), Q("EUR"), Q("G01")}}),
         nada},
        {6,
         libro("bancos.xlsx", {{Q("Codigo"), Q("Pais"), Q("CuentaBancoCCC"), Q("NombreBanco")},
                               {Q("1001"), Q("portugal"), Q("21000418450200051332"), Q("Caixa")}}),
         nada},
        {7, QString(), nada},
        {8,
         libro("dlr.xlsx",
               {{Q("Pedido"), Q("Línea"), Q("Código"), Q("Und. Preps"), Q("Lote"), Q("Fecha de caducidad")},
                {Q("A2"), 1, Q("10006"), 4.0, Q("L1"), QVariant()}}),
         nada},
        {9,
         libro("tarifas.xlsx", {{Q("CODIGO"), Q("NOMBRE"), Q("P1")},
                                {QVariant(), QVariant(), Q("General")},
                                {Q("10001"), Q("Aceite"), 10.0},
                                {Q("10002"), Q("Arroz"), 5.0}}),
         nada},
    };
    const QString capturas = qEnvironmentVariable("QD_CAPTURAS");
    const QRegularExpression cuenta(QStringLiteral("^\\d+ filas? cargadas? · \\d+ con incidencias$"));
    for (const Caso& caso : casos) {
        const QString pestana = ventana.paginas()->tabText(caso.pestana);
        SCOPED_TRACE(pestana.toStdString());
        PaginaImportacion* pagina = ventana.paginaImportacion(caso.pestana);
        ASSERT_NE(pagina, nullptr);
        ventana.paginas()->setCurrentIndex(caso.pestana);
        if (auto* clientes = qobject_cast<PaginaDatosClientes*>(pagina))
            clientes->pedirDatosDefecto = [] { return qd::DatosDefectoClientes{1, 3, 1, 3, 2, 1}; };
        caso.preparar(*pagina);
        QApplication::processEvents();
        // Before a load the status line says what to press.
        EXPECT_FALSE(pagina->textoEstado().isEmpty());
        EXPECT_EQ(noSeVe(pagina->botonCargar()).toStdString(), "");

        if (!caso.libro.isEmpty()) {
            pagina->selector()->setText(caso.libro);
            pagina->botonCargar()->click();
            QApplication::processEvents();
            EXPECT_TRUE(pagina->cargado()) << cerrar.textos.join('\n').toStdString();
            // The rows staged, on screen, and how many.
            TkvDBGrid* grid = pagina->grid();
            EXPECT_GT(grid->model()->rowCount(), 0);
            EXPECT_EQ(noSeVe(grid).toStdString(), "");
            EXPECT_GE(grid->height(), 150) << "the grid is not behind a folded bar";
            EXPECT_EQ(pagina->filasCargadas(), grid->model()->rowCount());
            EXPECT_TRUE(cuenta.match(pagina->textoPanel()).hasMatch()) << pagina->textoPanel().toStdString();
            QLabel* etiquetaCuenta = nullptr;
            for (QLabel* l : pagina->panelBotones()->findChildren<QLabel*>())
                if (l->text() == pagina->textoPanel()) etiquetaCuenta = l;
            EXPECT_EQ(noSeVe(etiquetaCuenta).toStdString(), "");
            EXPECT_FALSE(pagina->textoEstado().isEmpty());
            EXPECT_FALSE(pagina->textoEstado().startsWith(QStringLiteral("Incorporando")))
                << pagina->textoEstado().toStdString();
        }
        // The road's buttons, on screen.
        EXPECT_EQ(noSeVe(pagina->botonCargar()).toStdString(), "");
        if (pagina->botonConfirmar()) {
            for (QPushButton* b : {pagina->botonAtras(), pagina->botonSimular(), pagina->botonConfirmar()}) {
                EXPECT_EQ(noSeVe(b).toStdString(), "");
                EXPECT_EQ(b->isEnabled(), pagina->cargado()) << b->objectName().toStdString();
            }
        } else {
            EXPECT_EQ(noSeVe(pagina->casillaSimular()).toStdString(), "");
        }
        if (!capturas.isEmpty()) {
            const QString nombre = QStringLiteral("%1_%2.png")
                                       .arg(caso.pestana, 2, 10, QLatin1Char('0'))
                                       .arg(QString(pestana).replace(QLatin1Char(' '), QLatin1Char('_')));
            EXPECT_TRUE(ventana.grab().save(QDir(capturas).filePath(nombre)));
        }
        // Back, so that the next page is not locked by this one's review.
        if (pagina->botonAtras() && pagina->cargado()) pagina->botonAtras()->click();
    }
}

TEST_F(Paginas, TheHelpFoldsAwayAndStartsFoldedOnceAnImportHasRun) {
    qd::test::TempDatabase bd;
    ModalCloser cerrar;
    auto abierta = [](TFormPrincipalExcell& v) {
        QTextBrowser* ayuda = v.panelAyuda(0);
        return ayuda != nullptr && ayuda->isVisible();
    };
    {
        TDatos datos;
        TFormPrincipalExcell ventana(datos, parametros(bd.path()));
        ventana.show();
        QApplication::processEvents();
        EXPECT_TRUE(abierta(ventana)) << "a first user sees the help";
        // An import runs (a loop that can be cancelled starts and ends).
        ventana.bucleEnCurso(true);
        ventana.bucleEnCurso(false);
        EXPECT_TRUE(abierta(ventana)) << "nothing moves under the user's eyes";
    }
    {
        TDatos datos;
        TFormPrincipalExcell ventana(datos, parametros(bd.path()));
        ventana.show();
        QApplication::processEvents();
        EXPECT_FALSE(abierta(ventana)) << "once an import has run it starts folded";
        auto* boton = ventana.pagina(0)->findChild<QToolButton*>(QStringLiteral("BotonPlegarAyuda"));
        ASSERT_NE(boton, nullptr);
        EXPECT_EQ(noSeVe(boton).toStdString(), "");
        boton->click();
        EXPECT_TRUE(abierta(ventana));
        // The same on every page.
        ventana.paginas()->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_TRUE(ventana.panelAyuda(1)->isVisible());
    }
    {
        TDatos datos;
        TFormPrincipalExcell ventana(datos, parametros(bd.path()));
        ventana.show();
        QApplication::processEvents();
        EXPECT_TRUE(abierta(ventana)) << "the user's own choice is remembered";
    }
}

TEST_F(Paginas, APageLoadsOnlyWhatItsOwnBoxShowsAndRefusesAnotherImportsWorkbook) {
    qd::test::TempDatabase bd;
    ModalCloser cerrar;
    const QString clientes = QStringLiteral("SELECT COUNT(*) FROM CLIENTES");
    // Columns of articles only: none is a client's.
    const QString articulos =
        libro("articulos.xlsx", {{Q("REFERENCIAPROVEEDOR"), Q("PVPCONIVA"), Q("PARTNUMBER")},
                                 {Q("R1"), 12.1, Q("P1")},
                                 {Q("R2"), 13.1, Q("P2")}});
    qint64 antes = 0;
    {
        TDatos datos;
        TFormPrincipalExcell ventana(datos, parametros(bd.path()));
        ventana.show();
        antes = contar(bd.path(), clientes);
        // A workbook chosen on "Artículos"...
        PaginaImportacion* paginaArticulos = ventana.paginaImportacion(0);
        paginaArticulos->selector()->dialogo = [&articulos] { return articulos; };
        paginaArticulos->selector()->abrirDialogo();
        ASSERT_EQ(ventana.Nombre_Fichero, articulos);

        // ...is not what "Clientes" loads: its box is empty, so it asks.
        auto* pagina = qobject_cast<PaginaDatosClientes*>(ventana.paginaImportacion(1));
        ASSERT_NE(pagina, nullptr);
        ventana.paginas()->setCurrentIndex(1);
        int preguntas = 0;
        pagina->pedirDatosDefecto = [] { return qd::DatosDefectoClientes{1, 3, 1, 3, 2, 1}; };
        pagina->selector()->dialogo = [&preguntas] {
            ++preguntas;
            return QString();
        };
        EXPECT_TRUE(pagina->selector()->text().isEmpty());
        pagina->botonCargar()->click();
        EXPECT_EQ(preguntas, 1);
        EXPECT_FALSE(pagina->cargado());
        EXPECT_TRUE(cerrar.textos.isEmpty()) << cerrar.textos.join('\n').toStdString();

        // Put in its box, the article workbook is refused before a row is read, with a message.
        pagina->selector()->setText(articulos);
        pagina->botonCargar()->click();
        ASSERT_EQ(cerrar.textos.size(), 1) << cerrar.textos.join('\n').toStdString();
        EXPECT_TRUE(cerrar.textos[0].contains(QStringLiteral("ninguna columna de esta importación")))
            << cerrar.textos[0].toStdString();
        EXPECT_TRUE(cerrar.textos[0].contains(QStringLiteral("articulos.xlsx")));
        EXPECT_FALSE(pagina->cargado());
    }
    EXPECT_EQ(contar(bd.path(), clientes), antes);

    // The headless importer refuses it in the same check: it failed (2), nothing written.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(QStringLiteral(QD_BIN_DIR)).filePath(QStringLiteral("qdimport")),
            {QStringLiteral("--database"), bd.path(), QStringLiteral("--kind"), QStringLiteral("clientes"),
             articulos});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString salida = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 2) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("ninguna columna de esta importación")))
        << salida.toStdString();
    EXPECT_EQ(contar(bd.path(), clientes), antes);
}

} // namespace
