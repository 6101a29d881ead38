// The engine options in the action bar, and "Simular": it runs the import through the page (its
// load's new masters included) and leaves nothing, and the rows stay staged for "Confirmar".

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "EntornoPrueba.h"
#include "ModuleFiles.h"
#include "PaginaArticulos.h"
#include "TJvFilenameEdit.h"

namespace {

TEST(MotorPagina, SimularDejaLaBaseComoEstaba) {
    QTemporaryDir modulo;
    qd::setModuleDirOverride(modulo.path());
    prueba::Entorno e;
    const QStringList tablas = {QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULOSALMACEN"),
                                QStringLiteral("TARIFASARTICULOS"), QStringLiteral("FAMILIASARTICULOS"),
                                QStringLiteral("MARCAS")};
    auto volcar = [&] {
        QStringList todo;
        for (const QString& t : tablas)
            todo += prueba::volcarTabla(e.db.path(), t, {QStringLiteral("FECHA")});
        return todo;
    };
    const QStringList antes = volcar();
    {
        QString nombreFichero;
        PaginaArticulos pagina(e.datos, nombreFichero);
        pagina.resize(1000, 700);
        pagina.show();
        pagina.ticksIniciales();
        for (const char* modo : {"kvBotonAlta", "kvBotonCostes"})
            pagina.findChild<QPushButton*>(QString::fromLatin1(modo))->click();
        auto* simular = pagina.findChild<QPushButton*>(QStringLiteral("kvBotonSimular"));
        auto* continuar = pagina.findChild<QCheckBox*>(QStringLiteral("chkContinuarTrasErrores"));
        auto* lote = pagina.findChild<QSpinBox*>(QStringLiteral("spinGuardarCadaFilas"));
        auto* confirmar = pagina.findChild<QPushButton*>(QStringLiteral("kvBotonConfirmar"));
        ASSERT_TRUE(simular && continuar && lote && confirmar);
        EXPECT_TRUE(simular->isVisible() && !simular->isEnabled()) << "in the bar, nothing to run yet";

        pagina.selector()->dialogo = [] { return QStringLiteral(QD_DATOS_ARTGUI "/articulos.csv"); };
        pagina.findChild<QPushButton*>(QStringLiteral("ButtonCargarXLSArticulos"))->click();
        ASSERT_TRUE(simular->isVisible() && simular->isEnabled());
        EXPECT_TRUE(continuar->isVisible() && lote->isVisible());
        continuar->setChecked(true);
        lote->setValue(2);
        simular->click();
        EXPECT_EQ(volcar(), antes);
        const QStringList resumen = e.canal.messages(qd::MessageKind::Information);
        ASSERT_EQ(resumen.size(), 1) << e.canal.log().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(resumen[0].startsWith(
            QStringLiteral("Simulación: no se ha guardado nada.\r\nProceso terminado.")))
            << resumen[0].toStdString();
        EXPECT_TRUE(resumen[0].contains(QStringLiteral("Nuevos: 3")));

        // The rows are still staged (with the masters their codes name made again) and
        // "Confirmar" follows at once.
        EXPECT_TRUE(pagina.cargado());
        EXPECT_EQ(pagina.importacion().kvRxMDArticulos.recordCount(), 5);
        EXPECT_TRUE(pagina.textoPanel().startsWith(QStringLiteral("5 filas cargadas")));
        EXPECT_TRUE(pagina.textoEstado().startsWith(QStringLiteral("Simulación terminada")))
            << pagina.textoEstado().toStdString();
        ASSERT_TRUE(confirmar->isVisible() && confirmar->isEnabled());
        e.canal.clear();
        confirmar->click();
        EXPECT_TRUE(e.canal.messages(qd::MessageKind::Error).isEmpty())
            << e.canal.log().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(e.canal.messages(qd::MessageKind::Information).size(), 1);
        EXPECT_TRUE(e.canal.messages(qd::MessageKind::Information)[0].contains(QStringLiteral("Nuevos: 3")));
        EXPECT_FALSE(pagina.cargado()) << "back to the configuration";
    }
    qd::setModuleDirOverride(QString());
    EXPECT_NE(volcar(), antes);
    // Every new article's family and brand are records that exist.
    EXPECT_EQ(
        e.valor(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS A WHERE (A.FAMILIA IS NOT NULL AND NOT "
                               "EXISTS (SELECT 1 FROM FAMILIASARTICULOS F WHERE F.IDFAMILIASARTICULOS = "
                               "A.FAMILIA)) OR (A.MARCA IS NOT NULL AND NOT EXISTS (SELECT 1 FROM MARCAS M "
                               "WHERE M.IDMARCAS = A.MARCA))"))
            .toInt(),
        0);
}

} // namespace
