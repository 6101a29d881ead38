// "Historial de importaciones" as a user meets it in the main window at 1366×768: the runs newest
// first, filtered by kind, a run's detail; "Deshacer importación" disabled, with the reason as its
// tip, for a dry run; a real run undone from the window puts the database back as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "ConsultasPrueba.h"
#include "DialogoHistorial.h"
#include "EnPantalla.h"
#include "LibroPrueba.h"
#include "ModuleFiles.h"
#include "TDatos.h"
#include "TFormPrincipalExcell.h"
#include "TempDatabase.h"

namespace {

QVariant Q(const char* s) {
    return QString::fromUtf8(s);
}

TEST(VentanaHistorial, ListsTheRunsSaysWhyOneCannotBeUndoneAndUndoesAnother) {
    qd::test::TempDatabase bd;
    QTemporaryDir modulo;
    ASSERT_TRUE(modulo.isValid());
    const QString libro = modulo.filePath(QStringLiteral("articulos.xlsx"));
    qd::test::escribirLibro(
        libro, {{Q("CODIGO"), Q("NOMBRE")}, {Q("10001"), Q("Renombrado")}, {Q("ZH1"), Q("Nuevo")}});
    const auto qdimport = [&](QStringList argumentos) {
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QD_MODULE_DIR"), modulo.path());
        p.setProcessEnvironment(entorno);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(QD_BIN_DIR "/qdimport"),
                QStringList{QStringLiteral("--database"), bd.path(), QStringLiteral("--kind"),
                            QStringLiteral("articulos"), QStringLiteral("--create"),
                            QStringLiteral("--update")} +
                        argumentos
                    << libro);
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    };
    const auto nombre = [&](const char* codigo) {
        auto a = bd.attach();
        const auto f = qd::test::consultar(
            *a,
            QStringLiteral("SELECT NOMBRE FROM ARTICULOS WHERE CODIGO = '%1'").arg(QLatin1String(codigo)));
        return f.isEmpty() ? QString() : f[0][0].toString().trimmed();
    };
    const QString antes = nombre("10001");
    qdimport({QStringLiteral("--simular")});
    qdimport({});
    ASSERT_EQ(nombre("10001"), QStringLiteral("Renombrado"));

    qd::setModuleDirOverride(modulo.path());
    {
        TDatos datos;
        TFormPrincipalExcell ventana(datos,
                                     {"1", "1", bd.path(), "1", "SYSDBA", "masterkey", "", "ART", "0", "0"});
        ventana.setWindowState(Qt::WindowNoState);
        ventana.resize(1366, 768);
        ventana.show();
        DialogoHistorial historial(datos, &ventana);
        historial.show();
        QApplication::processEvents();
        QTableWidget* tabla = historial.tabla();
        ASSERT_EQ(tabla->rowCount(), 2);
        EXPECT_GT(tabla->item(0, 0)->text().toInt(), tabla->item(1, 0)->text().toInt()) << "newest first";
        EXPECT_TRUE(tabla->item(1, 4)->text().contains(QStringLiteral("(simulación)")));

        // The kind's filter offers the kinds in the history.
        const int articulos = historial.filtroTipo()->findData(QStringLiteral("articulos"));
        ASSERT_GE(articulos, 0);
        historial.filtroTipo()->setCurrentIndex(articulos);
        EXPECT_EQ(tabla->rowCount(), 2);

        // The dry run: nothing to undo, and the button's tip says why.
        tabla->selectRow(1);
        EXPECT_FALSE(historial.botonDeshacer()->isEnabled());
        EXPECT_TRUE(historial.botonDeshacer()->toolTip().contains(QStringLiteral("simulación")));
        EXPECT_TRUE(historial.detalle()->toPlainText().contains(QStringLiteral("No se puede deshacer")));

        // The real run, undone: asked, then told.
        tabla->selectRow(0);
        EXPECT_EQ(noSeVe(historial.botonDeshacer()).toStdString(), "");
        ASSERT_TRUE(historial.botonDeshacer()->isEnabled());
        QStringList cajas; // each box read, and answered «Sí» (or its default)
        QTimer usuario;
        QObject::connect(&usuario, &QTimer::timeout, [&cajas] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (caja == nullptr || !caja->isVisible()) return;
            cajas << caja->text();
            QAbstractButton* si = caja->button(QMessageBox::Yes);
            if (si == nullptr) si = caja->defaultButton() ? caja->defaultButton() : caja->buttons().value(0);
            si->click();
        });
        usuario.start(5);
        historial.botonDeshacer()->click();
        usuario.stop();
        ASSERT_GE(cajas.size(), 2) << cajas.join('\n').toStdString();
        EXPECT_TRUE(cajas.first().startsWith(QStringLiteral("¿Deshacer la importación")));
        EXPECT_TRUE(tabla->item(0, 4)->text().contains(QStringLiteral("(deshecha)")) ||
                    tabla->item(1, 4)->text().contains(QStringLiteral("(deshecha)")));
    }
    qd::setModuleDirOverride(QString());
    EXPECT_EQ(nombre("10001"), antes);
    EXPECT_TRUE(nombre("ZH1").isEmpty()) << "the article the run created is gone";
}

} // namespace
