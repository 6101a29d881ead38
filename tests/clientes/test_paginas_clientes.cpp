// The defaults window and the client pages, driven offscreen: the window's first choices, cancel,
// and one press of the page's load button against the same workbook through qdimport.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <QTemporaryDir>

#include "Conexion.h"
#include "ModuleFiles.h"
#include "PaginaBancos.h"
#include "PaginaClientes.h"
#include "PaginaContactos.h"
#include "PaginaDirecciones.h"
#include "PaginaProveedores.h"
#include "TFormConfiguracionDatosDefecto.h"
#include "TJvFilenameEdit.h"
#include "TkvDBEditLookup.h"
#include "TkvDBGrid.h"

namespace {

using prueba::Conexion;

QVariant Q(const char* s) {
    return QString::fromUtf8(s);
}

// The module's folder (its Excel.ini) for the length of a test.
struct ModuloTemporal {
    QTemporaryDir dir;
    ModuloTemporal() { qd::setModuleDirOverride(dir.path()); }
    ~ModuloTemporal() { qd::setModuleDirOverride(QString()); }
};

// Presses a button of the modal window that opens next.
void pulsarEnLaVentana(const char* boton) {
    QTimer::singleShot(0, [boton] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        modal->findChild<QPushButton*>(QString::fromLatin1(boton))->click();
    });
}

TEST(VentanaDatosDefecto, StartsOnTheLowestCodesWithTheirNames) {
    ModuloTemporal modulo;
    Conexion c;
    TFormConfiguracionDatosDefecto v(c.d);
    v.FormShow();
    EXPECT_EQ(v.valores(), (qd::DatosDefectoClientes{1, 3, 1, 3, 2, 1}));
    EXPECT_EQ(v.valores(), c.clientes.datosDefectoIniciales()) << "the window and qdimport start alike";
    EXPECT_EQ(v.lookup(3)->text().trimmed(), QStringLiteral("MAY"));
    EXPECT_EQ(v.nombre(3)->text(), QStringLiteral("TARIFA MAYORISTAS"));
    EXPECT_EQ(v.nombre(4)->text(), QStringLiteral("EURO"));
    // The first time Enter does not start the import, and what new clients get is said in words.
    EXPECT_TRUE(v.primeraVez());
    EXPECT_FALSE(v.botonIniciar()->isDefault());
    EXPECT_TRUE(v.resumen()->text().contains(QStringLiteral("Tarifa MAY (TARIFA MAYORISTAS)")))
        << v.resumen()->text().toStdString();
    EXPECT_TRUE(v.resumen()->text().contains(QStringLiteral("primera vez")));
    // Choosing another payment method takes its portfolio.
    v.lookup(2)->setText(QStringLiteral("R30"));
    v.lookup(2)->ConfirmarCambios();
    EXPECT_EQ(v.valores().FormaPago, 2);
    EXPECT_EQ(v.valores().Cartera, 2);

    pulsarEnLaVentana("kvBotonCancelar");
    EXPECT_FALSE(TFormConfiguracionDatosDefecto::pedir(c.d).has_value());
    pulsarEnLaVentana("kvBotonIniciarImportacion");
    EXPECT_EQ(TFormConfiguracionDatosDefecto::pedir(c.d), c.clientes.datosDefectoIniciales());
}

// The window shows each choice's name beside its code and its whole title; what the user accepts
// is where it starts the next time, for the same company group.
TEST(VentanaDatosDefecto, RemembersTheLastChoicesOfTheCompanyGroup) {
    ModuloTemporal modulo;
    Conexion c;
    {
        TFormConfiguracionDatosDefecto v(c.d);
        v.FormShow();
        v.show();
        QApplication::processEvents();
        EXPECT_GE(v.width(), v.fontMetrics().horizontalAdvance(v.windowTitle()) + 100) << "title cut";
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            QLabel* nombre = v.nombre(i);
            EXPECT_TRUE(nombre->isVisible());
            EXPECT_FALSE(nombre->text().isEmpty());
            EXPECT_GE(nombre->width(), nombre->fontMetrics().horizontalAdvance(nombre->text())) << "name cut";
        }
    }
    QTimer::singleShot(0, [] {
        auto* v = qobject_cast<TFormConfiguracionDatosDefecto*>(QApplication::activeModalWidget());
        ASSERT_NE(v, nullptr);
        for (const auto& [cual, codigo] : {std::pair{1, "GEN"}, std::pair{3, "PVP"}}) {
            v->lookup(cual)->setText(QString::fromLatin1(codigo));
            v->lookup(cual)->ConfirmarCambios();
        }
        v->botonIniciar()->click();
    });
    const std::optional<qd::DatosDefectoClientes> elegidos = TFormConfiguracionDatosDefecto::pedir(c.d);
    ASSERT_TRUE(elegidos.has_value());
    EXPECT_NE(*elegidos, c.clientes.datosDefectoIniciales());

    TFormConfiguracionDatosDefecto otra(c.d);
    otra.FormShow();
    EXPECT_EQ(otra.valores(), *elegidos);
    EXPECT_EQ(otra.lookup(1)->text().trimmed(), QStringLiteral("GEN"));
    EXPECT_EQ(otra.lookup(3)->text().trimmed(), QStringLiteral("PVP"));
    EXPECT_FALSE(otra.nombre(3)->text().isEmpty());
    EXPECT_FALSE(otra.primeraVez());
    EXPECT_TRUE(otra.botonIniciar()->isDefault()) << "choices the user accepted before";
    EXPECT_TRUE(otra.resumen()->text().contains(QStringLiteral("Tarifa PVP (")))
        << otra.resumen()->text().toStdString();
    EXPECT_FALSE(otra.resumen()->text().contains(QStringLiteral("primera vez")));

    // Another company group starts on the lowest codes.
    c.d.IdGrupoEmpresas = 2;
    TFormConfiguracionDatosDefecto deOtroGrupo(c.d);
    deOtroGrupo.FormShow();
    EXPECT_NE(deOtroGrupo.lookup(1)->text().trimmed(), QStringLiteral("GEN"));
}

TEST(PaginaClientes, CancellingTheDefaultsLoadsNothing) {
    Conexion c;
    QString fichero;
    PaginaClientes pagina(c.d, fichero);
    pagina.alMostrarPrimeraVez();
    pagina.selector()->setText(c.libro(QStringLiteral("c.xlsx"), {{Q("CODIGO")}, {Q("NUEVO")}}));
    pulsarEnLaVentana("kvBotonCancelar");
    pagina.botonCargar()->click();
    EXPECT_EQ(pagina.importacion().kvRxMDClientes.recordCount(), 0);
    EXPECT_EQ(c.valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE CODIGO = 'NUEVO'")).toInt(), 0);
}

// One press of "4º Paso : Cargar XLS" writes the workbook; qdimport with the same options leaves the
// same database.
TEST(PaginaClientes, PageAndHeadlessImporterLeaveTheSameDatabase) {
    ModuloTemporal modulo;
    const QList<QVariantList> filas{
        {Q("CODIGO"), Q("NOMBRE"), Q("NIF"), Q("COD_FPAGO"), Q("COD_TARIFA"), Q("COD_REGIMENIVA"),
         Q("LOCALIDAD")},
        {Q("PG1"), Q("Uno"), Q("B1"), Q("R30"), Q("PVP"), Q("GEN"), Q("Alcoy")},
        {Q("PG2"), Q("Dos"), Q("B2"), Q("NOEXISTE"), QVariant(), QVariant(), Q("Elda")},
        {Q("1001"), Q("Cambiado"), Q("B3"), QVariant(), QVariant(), QVariant(), Q("Gandía")},
    };
    Conexion gui;
    const QString libro = gui.libro(QStringLiteral("clientes.xlsx"), filas);
    {
        QString fichero;
        PaginaClientes pagina(gui.d, fichero);
        pagina.resize(1000, 700);
        pagina.show();
        pagina.alMostrarPrimeraVez();
        pagina.casillaSoloNuevos()->setChecked(false);
        pagina.selector()->setText(libro);
        pulsarEnLaVentana("kvBotonIniciarImportacion");
        pagina.botonCargar()->click();
        EXPECT_TRUE(pagina.textoEstado().startsWith(QStringLiteral("Importación terminada. Para seguir")))
            << pagina.textoEstado().toStdString();
        EXPECT_EQ(pagina.textoPanel(), QStringLiteral("3 filas cargadas · 1 con incidencias"));
        EXPECT_FALSE(pagina.ocupado());
        auto* grid = pagina.findChild<TkvDBGrid*>(QStringLiteral("kvDBGridClientes"));
        EXPECT_TRUE(grid->isVisible()) << "the grid shows the rows loaded";
        EXPECT_EQ(grid->model()->rowCount(), 3);
    }
    const QStringList informacion = gui.canal.messages(qd::MessageKind::Information);
    ASSERT_EQ(informacion.size(), 1) << gui.canal.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(informacion.first().contains(QStringLiteral("Nuevos: 2\r\nActualizados: 1")))
        << informacion.first().toStdString();

    qd::test::TempDatabase cli; // not attached here: the embedded engine keeps a file to one process
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(QD_QDIMPORT), {QStringLiteral("--database"), cli.path(), QStringLiteral("--kind"),
                                          QStringLiteral("clientes"), libro});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString salida = QString::fromUtf8(p.readAll());
    ASSERT_EQ(p.exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("Nuevos: 2"))) << salida.toStdString();
    EXPECT_EQ(qd::test::volcarTabla(gui.db.path(), QStringLiteral("CLIENTES"), {"FECHAALTA"}),
              qd::test::volcarTabla(cli.path(), QStringLiteral("CLIENTES"), {"FECHAALTA"}));
}

} // namespace
