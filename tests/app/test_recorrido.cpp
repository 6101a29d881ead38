// Every import page driven as a new user drives it, in the real main window at 1366×768: the
// page's tab clicked, the workbook's path typed into the box, the help's "?" read, the load button
// pressed, the rows and their count looked at, "Simular" and then "Confirmar"; each run ends in one
// window titled with the import, which the user closes with "Cerrar". Every control used is on
// screen, not only enabled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

#include "EnPantalla.h"
#include "LibroPrueba.h"
#include "ModuleFiles.h"
#include "PaginaDatosClientes.h"
#include "PaginaImportacion.h"
#include "TDatos.h"
#include "TFormFinImportacion.h"
#include "TFormPrincipalExcell.h"
#include "TJvFilenameEdit.h"
#include "TempDatabase.h"
#include "TkvDBEditLookup.h"
#include "TkvDBGrid.h"
#include "Workbook.h"

namespace {

QVariant Q(const char* s) {
    return QString::fromUtf8(s);
}

// The user at the windows a run opens: an end-of-run window is read and closed with "Cerrar", a
// message box is read and answered with its default button, any other window is cancelled.
class Usuario : public QObject {
public:
    struct Fin {
        QString titulo, resumen, error, cerrarNoSeVe;
        std::optional<QString> abrirNoSeVe; // set when the window offers the rows not written
        int incidencias = 0;
    };
    Usuario() {
        connect(&reloj_, &QTimer::timeout, this, &Usuario::revisar);
        reloj_.start(5);
    }
    QList<Fin> fines;
    QStringList cajas; // texts of the message boxes
    QStringList otras; // object names of other windows
    void olvidar() {
        fines.clear();
        cajas.clear();
        otras.clear();
    }

private:
    void revisar() {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || !w->isVisible()) return;
        if (auto* fin = qobject_cast<TFormFinImportacion*>(w)) {
            Fin visto{fin->windowTitle(),
                      fin->resumen(),
                      fin->error(),
                      noSeVe(fin->botonCerrar()),
                      {},
                      fin->listaIncidencias()->count()};
            if (fin->botonAbrirLibro()->isVisibleTo(fin)) visto.abrirNoSeVe = noSeVe(fin->botonAbrirLibro());
            fines.append(visto);
            QTest::mouseClick(fin->botonCerrar(), Qt::LeftButton);
        } else if (auto* caja = qobject_cast<QMessageBox*>(w)) {
            cajas << caja->text();
            if (QAbstractButton* b = caja->defaultButton() ? caja->defaultButton() : caja->buttons().value(0))
                b->click();
        } else if (auto* dialogo = qobject_cast<QDialog*>(w)) {
            otras << dialogo->objectName();
            dialogo->reject();
        } else {
            w->close();
        }
    }
    QTimer reloj_;
};

class Recorrido : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(modulo.isValid());
        qd::setModuleDirOverride(modulo.path());
    }
    void TearDown() override { qd::setModuleDirOverride(QString()); }

    QString libro(const QString& nombre, const QList<QVariantList>& filas) {
        const QString ruta = libros.filePath(nombre);
        qd::test::escribirLibro(ruta, filas);
        return ruta;
    }

    QTemporaryDir modulo, libros;
};

// Presses a control the user sees.
void pulsar(QAbstractButton* b) {
    ASSERT_EQ(noSeVe(b).toStdString(), "") << "pressing " << (b ? b->objectName().toStdString() : "");
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

// One end-of-run window, titled with the import, whose "Cerrar" (and "Abrir libro de errores",
// when it offers the rows not written) was on screen. Counts the windows that offered them.
void unaVentanaDeFin(Usuario& usuario, const QString& importacion, const char* paso, int& conLibro) {
    SCOPED_TRACE(paso);
    ASSERT_EQ(usuario.fines.size(), 1) << "boxes: " << usuario.cajas.join('\n').toStdString();
    const Usuario::Fin& fin = usuario.fines.first();
    EXPECT_EQ(fin.titulo, QStringLiteral("Importación de ") + importacion);
    EXPECT_FALSE(fin.resumen.isEmpty()) << "the writer's summary is in the window";
    EXPECT_EQ(fin.cerrarNoSeVe.toStdString(), "");
    if (fin.abrirNoSeVe) {
        EXPECT_EQ(fin.abrirNoSeVe->toStdString(), "");
        ++conLibro;
    }
    EXPECT_TRUE(usuario.cajas.isEmpty()) << usuario.cajas.join('\n').toStdString();
    usuario.olvidar();
}

TEST_F(Recorrido, EveryPageFromTheTypedPathToTheEndOfItsRun) {
    qd::test::TempDatabase bd;
    TDatos datos;
    TFormPrincipalExcell ventana(datos,
                                 {"1", "1", bd.path(), "1", "SYSDBA", "masterkey", "", "ART", "0", "0"});
    ventana.setWindowState(Qt::WindowNoState);
    ventana.resize(1366, 768);
    ventana.show();
    QApplication::processEvents();
    Usuario usuario;

    struct Caso {
        int pestana;
        QString libro;
        std::function<void(PaginaImportacion&)> preparar;
    };
    const auto nada = [](PaginaImportacion&) {};
    const QList<Caso> casos{
        {0, QStringLiteral(QD_DATOS_ARTGUI "/articulos.csv"),
         [](PaginaImportacion& p) {
             QTest::mouseClick(p.findChild<QPushButton*>(QStringLiteral("kvBotonAlta")), Qt::LeftButton);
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
    const QRegularExpression cuenta(QStringLiteral("^\\d+ filas? cargadas? · \\d+ con incidencias$"));
    int conLibro = 0; // end windows that offered the rows not written (the delivery notes' lot is missing)
    for (const Caso& caso : casos) {
        const QString importacion = ventana.paginas()->tabText(caso.pestana);
        SCOPED_TRACE(importacion.toStdString());
        PaginaImportacion* pagina = ventana.paginaImportacion(caso.pestana);
        ASSERT_NE(pagina, nullptr);
        if (auto* clientes = qobject_cast<PaginaDatosClientes*>(pagina))
            clientes->pedirDatosDefecto = [] { return qd::DatosDefectoClientes{1, 3, 1, 3, 2, 1}; };
        QTabBar* pestanas = ventana.paginas()->tabBar();
        QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(caso.pestana).center());
        ASSERT_EQ(ventana.paginas()->currentIndex(), caso.pestana);
        EXPECT_TRUE(ventana.statusBar()->currentMessage().isEmpty()) << "another page's text stayed";
        caso.preparar(*pagina);

        // The path typed into the box.
        QLineEdit* caja = pagina->selector()->edit();
        ASSERT_EQ(noSeVe(caja).toStdString(), "");
        QTest::mouseClick(caja, Qt::LeftButton);
        QTest::keyClicks(caja, caso.libro);
        EXPECT_TRUE(pagina->textoEstado().contains(pagina->rotuloBotonCargar()))
            << pagina->textoEstado().toStdString();
        // The help's "?" asks to press the load button the page shows.
        for (QPushButton* ayuda : pagina->findChildren<QPushButton*>()) {
            if (ayuda->text() != QLatin1String("?") || !ayuda->isVisible()) continue;
            pulsar(ayuda);
            ASSERT_EQ(usuario.cajas.size(), 1);
            EXPECT_TRUE(usuario.cajas.first().endsWith(
                QStringLiteral("Pulse el Botón \"%1\"").arg(pagina->rotuloBotonCargar())))
                << usuario.cajas.first().toStdString();
            usuario.olvidar();
        }

        const auto filasALaVista = [&] {
            EXPECT_TRUE(pagina->cargado());
            EXPECT_EQ(noSeVe(pagina->grid()).toStdString(), "");
            EXPECT_GT(pagina->grid()->model()->rowCount(), 0);
            EXPECT_TRUE(cuenta.match(pagina->textoPanel()).hasMatch()) << pagina->textoPanel().toStdString();
            QLabel* etiqueta = nullptr;
            for (QLabel* l : pagina->panelBotones()->findChildren<QLabel*>())
                if (l->text() == pagina->textoPanel()) etiqueta = l;
            EXPECT_EQ(noSeVe(etiqueta).toStdString(), "");
        };

        if (pagina->botonConfirmar() == nullptr) {
            // One press loads and writes: "Simular" is ticked before it.
            pulsar(pagina->casillaSimular());
            ASSERT_TRUE(pagina->casillaSimular()->isChecked());
            pulsar(pagina->botonCargar());
            unaVentanaDeFin(usuario, importacion, "Simular", conLibro);
            filasALaVista();
            pulsar(pagina->casillaSimular());
            pulsar(pagina->botonCargar());
            unaVentanaDeFin(usuario, importacion, "Importar", conLibro);
            filasALaVista();
            // A load that fails ends the same way: one window, with what stopped it (the page's own
            // workbook with its first title written twice).
            QList<QVariantList> repetido(2);
            {
                const auto wb = qd::wb::Workbook::open(caso.libro);
                const qd::wb::Sheet& h = wb->activeSheet();
                for (int c = 1; c <= h.lastColumn(); ++c)
                    for (int r = 1; r <= 2; ++r)
                        repetido[r - 1] << h.text(r, c);
                for (QVariantList& f : repetido)
                    f << f.first();
            }
            caja->clear();
            QTest::keyClicks(caja, libro(QStringLiteral("repetido.xlsx"), repetido));
            pulsar(pagina->botonCargar());
            ASSERT_EQ(usuario.fines.size(), 1) << "boxes: " << usuario.cajas.join('\n').toStdString();
            EXPECT_EQ(usuario.fines.first().titulo, QStringLiteral("Importación de ") + importacion);
            EXPECT_FALSE(usuario.fines.first().error.isEmpty());
            EXPECT_EQ(usuario.fines.first().cerrarNoSeVe.toStdString(), "");
            EXPECT_TRUE(usuario.cajas.isEmpty()) << usuario.cajas.join('\n').toStdString();
            usuario.olvidar();
            continue;
        }
        pulsar(pagina->botonCargar());
        // Only the load's own incidences may show before the review (in their window).
        EXPECT_TRUE(usuario.fines.isEmpty());
        EXPECT_TRUE(usuario.cajas.isEmpty()) << usuario.cajas.join('\n').toStdString();
        usuario.olvidar();
        filasALaVista();

        pulsar(pagina->botonSimular());
        unaVentanaDeFin(usuario, importacion, "Simular", conLibro);
        filasALaVista(); // staged again for "Confirmar"

        pulsar(pagina->botonConfirmar());
        unaVentanaDeFin(usuario, importacion, "Confirmar", conLibro);
        EXPECT_FALSE(pagina->cargado()) << "the end of the run goes back to the configuration";
        EXPECT_EQ(noSeVe(pagina->botonCargar()).toStdString(), "");
    }
    EXPECT_GT(conLibro, 0);
}

} // namespace
