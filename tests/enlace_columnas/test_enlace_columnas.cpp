// The linking window: ">" links the selected title and field and takes both out of their lists,
// "<" gives them back, "<<" undoes every link; only "&Aceptar" accepts. After a link (or an undo)
// nothing is left selected where it took from, so a second press does nothing the user did not
// choose; the links read whole at 1366x768, a longer one elided with its whole text as a tip.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "TFormCrearEnlaceEntreColumnas.h"

namespace {

QStringList textos(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

void elegir(QListWidget* l, const QString& texto) {
    l->setCurrentItem(l->findItems(texto, Qt::MatchExactly).value(0));
}

TEST(EnlaceColumnas, EnlazarDeshacerYAceptar) {
    TFormCrearEnlaceEntreColumnas w(
        {QStringLiteral("REF"), QStringLiteral("PRECIO NETO"), QStringLiteral("PVP")});
    // Nothing selected: ">" does nothing.
    w.ListBoxExcel->clearSelection();
    w.ListBoxQuenda->clearSelection();
    w.ButtonPasaraVisualizar->click();
    EXPECT_TRUE(w.enlaces().isEmpty());

    elegir(w.ListBoxExcel, QStringLiteral("REF"));
    elegir(w.ListBoxQuenda, QStringLiteral("REFERENCIA_PROVEEDOR"));
    w.ButtonPasaraVisualizar->click();
    elegir(w.ListBoxExcel, QStringLiteral("PVP"));
    elegir(w.ListBoxQuenda, QStringLiteral("PRECIO"));
    w.ButtonPasaraVisualizar->click();
    EXPECT_EQ(w.enlaces(),
              (QStringList{QStringLiteral("REF<-->REFERENCIA_PROVEEDOR"), QStringLiteral("PVP<-->PRECIO")}));
    EXPECT_EQ(textos(w.ListBoxExcel), QStringList{QStringLiteral("PRECIO NETO")});
    EXPECT_EQ(w.ListBoxQuenda->count(), 6);

    // "<" gives the title and the field back at the end of their lists.
    w.ListBoxSeleccionados->setCurrentRow(1);
    w.ButtonPasaraDefecto->click();
    EXPECT_EQ(w.enlaces(), QStringList{QStringLiteral("REF<-->REFERENCIA_PROVEEDOR")});
    EXPECT_EQ(textos(w.ListBoxExcel).last(), QStringLiteral("PVP"));
    EXPECT_EQ(textos(w.ListBoxQuenda).last(), QStringLiteral("PRECIO"));

    // "<<" offers every title and all eight fields again.
    w.ButtonPasaraDefectoTodas->click();
    EXPECT_TRUE(w.enlaces().isEmpty());
    EXPECT_EQ(w.ListBoxExcel->count(), 3);
    EXPECT_EQ(w.ListBoxQuenda->count(), 8);

    w.BotonConfirmar->click();
    EXPECT_TRUE(w.AceptarSN);
    TFormCrearEnlaceEntreColumnas salir({QStringLiteral("REF")});
    salir.SpeedButtonCerrar->click();
    EXPECT_FALSE(salir.AceptarSN);
}

// A second ">" (or "<") right after the first links (or undoes) nothing: the neighbours that took
// the places of the items moved are not chosen for the user.
TEST(EnlaceColumnas, ASecondPressActsOnlyOnWhatTheUserPicks) {
    TFormCrearEnlaceEntreColumnas w(
        {QStringLiteral("REF"), QStringLiteral("PRECIO NETO"), QStringLiteral("PVP")});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    elegir(w.ListBoxExcel, QStringLiteral("REF"));
    elegir(w.ListBoxQuenda, QStringLiteral("REFERENCIA_PROVEEDOR"));
    w.ButtonPasaraVisualizar->click();
    EXPECT_TRUE(w.ListBoxExcel->selectedItems().isEmpty());
    EXPECT_TRUE(w.ListBoxQuenda->selectedItems().isEmpty());
    w.ButtonPasaraVisualizar->click();
    EXPECT_EQ(w.enlaces(), QStringList{QStringLiteral("REF<-->REFERENCIA_PROVEEDOR")});

    // Picking a title alone is not a pair either.
    elegir(w.ListBoxExcel, QStringLiteral("PVP"));
    w.ButtonPasaraVisualizar->click();
    EXPECT_EQ(w.enlaces().size(), 1);
    elegir(w.ListBoxQuenda, QStringLiteral("PRECIO"));
    w.ButtonPasaraVisualizar->click();
    ASSERT_EQ(w.enlaces().size(), 2);

    w.ListBoxSeleccionados->setCurrentRow(0);
    w.ButtonPasaraDefecto->click();
    EXPECT_TRUE(w.ListBoxSeleccionados->selectedItems().isEmpty());
    w.ButtonPasaraDefecto->click();
    EXPECT_EQ(w.enlaces(), QStringList{QStringLiteral("PVP<-->PRECIO")});
}

// At 1366x768 the window fits and a link of a usual title reads whole in "Enlace Generado"; a title
// longer than the list shows is elided, its whole text in the tip, as every item has.
TEST(EnlaceColumnas, LinksReadWholeOnTheScreen) {
    const QString largo =
        QStringLiteral("PRECIO DE VENTA RECOMENDADO AL PUBLICO SIN IVA NI DESCUENTOS ").repeated(4);
    TFormCrearEnlaceEntreColumnas w(
        {QStringLiteral("REFERENCIA DEL PROVEEDOR"), QStringLiteral("DESCRIPCION DEL ARTICULO"), largo});
    const QRect pantalla(0, 0, 1366, 728);
    w.resize(w.size().boundedTo(pantalla.size()));
    w.move(0, 0);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_LE(w.frameGeometry().width(), pantalla.width());
    EXPECT_LE(w.frameGeometry().height(), pantalla.height());
    for (const auto& [titulo, campo] :
         {std::pair{QStringLiteral("REFERENCIA DEL PROVEEDOR"), "REFERENCIA_PROVEEDOR"},
          std::pair{QStringLiteral("DESCRIPCION DEL ARTICULO"), "NOMBRE_ARTICULO"},
          std::pair{largo, "PRECIO"}}) {
        elegir(w.ListBoxExcel, titulo);
        elegir(w.ListBoxQuenda, QString::fromLatin1(campo));
        w.ButtonPasaraVisualizar->click();
    }
    QListWidget* l = w.ListBoxSeleccionados;
    ASSERT_EQ(l->count(), 3);
    ASSERT_TRUE(l->isVisible());
    EXPECT_TRUE(w.rect().contains(QRect(l->mapTo(&w, QPoint(0, 0)), l->size())));
    for (int i = 0; i < l->count(); ++i) {
        const QListWidgetItem* item = l->item(i);
        EXPECT_EQ(item->toolTip(), item->text());
        const QRect caja = l->visualItemRect(item);
        EXPECT_LE(caja.right(), l->viewport()->rect().right()) << "nothing runs off under the list's edge";
        const bool entero = l->fontMetrics().horizontalAdvance(item->text()) <= caja.width();
        EXPECT_EQ(entero, !item->text().startsWith(largo)) << item->text().toStdString();
    }
    EXPECT_EQ(l->textElideMode(), Qt::ElideMiddle);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
