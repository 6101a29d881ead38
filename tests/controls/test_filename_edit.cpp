#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include "TJvFilenameEdit.h"

namespace {

void crear(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CODIGO;NOMBRE\r\n");
}

} // namespace

// Whatever was chosen before in the dialog, the file to load is the one the box shows.
TEST(SelectorFichero, TheFileToLoadIsThePathInTheBox) {
    QTemporaryDir dir;
    const QString libro = dir.filePath("libro.xlsx");
    const QString anterior = dir.filePath("anterior.csv");
    crear(libro);
    crear(anterior);
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", dir.path().toUtf8());
    struct Caso {
        QString escrito, cargar, error;
    } casos[] = {
        {libro, libro, ""},
        {"  " + libro + " ", libro, ""},
        {"~/libro.xlsx", libro, ""},
        {"\"" + libro + "\"", libro, ""}, // copied with its quotes
        {dir.filePath("falta.xlsx"), "", "No existe el fichero «" + dir.filePath("falta.xlsx") + "»"},
        {dir.path(), "", "«" + dir.path() + "» no es un fichero"},
        {"", "", ""}, // the caller opens the dialog
    };
    for (const Caso& c : casos) {
        TJvFilenameEdit selector;
        selector.dialogo = [&] { return anterior; };
        selector.boton()->click();
        ASSERT_EQ(selector.text(), anterior);
        QSignalSpy elegido(&selector, &TJvFilenameEdit::ficheroElegido);
        selector.edit()->setText(c.escrito);
        QString error = "sin tocar";
        EXPECT_EQ(selector.ficheroParaCargar(&error), c.cargar) << c.escrito.toStdString();
        EXPECT_EQ(error, c.error) << c.escrito.toStdString();
        // A file handed out for loading is reported too, so a shared path follows it.
        EXPECT_EQ(elegido.count(), c.cargar.isEmpty() ? 0 : 1) << c.escrito.toStdString();
    }
    qputenv("HOME", home);
}

// A path typed into the box is reported when the edit is finished, once; one shown through
// setText or chosen in the dialog is not reported again by a finished edit.
TEST(SelectorFichero, AFinishedEditReportsTheTypedPathOnce) {
    TJvFilenameEdit selector;
    QSignalSpy elegido(&selector, &TJvFilenameEdit::ficheroElegido);
    QTest::keyClicks(selector.edit(), "/tmp/escrito.xls");
    EXPECT_EQ(elegido.count(), 0); // still typing
    QTest::keyClick(selector.edit(), Qt::Key_Return);
    QTest::keyClick(selector.edit(), Qt::Key_Return);
    ASSERT_EQ(elegido.count(), 1);
    EXPECT_EQ(elegido.at(0).at(0).toString(), "/tmp/escrito.xls");

    selector.edit()->clear(); // emptying the box empties the shared path too
    emit selector.edit()->editingFinished();
    ASSERT_EQ(elegido.count(), 2);
    EXPECT_EQ(elegido.at(1).at(0).toString(), "");

    selector.setText("/tmp/mostrado.xls");
    emit selector.edit()->editingFinished();
    selector.dialogo = [] { return QString("/tmp/elegido.ods"); };
    selector.boton()->click();
    emit selector.edit()->editingFinished();
    ASSERT_EQ(elegido.count(), 3);
    EXPECT_EQ(elegido.at(2).at(0).toString(), "/tmp/elegido.ods");
}

TEST(SelectorFichero, TheFirstFilterTakesEveryType) {
    const QStringList filtros = TJvFilenameEdit::filtros().split(";;");
    ASSERT_GE(filtros.size(), 5);
    for (const QString tipo : {"*.xls", "*.xlsx", "*.ods", "*.csv"}) {
        EXPECT_TRUE(
            filtros.first().contains(QRegularExpression("[( ]" + QRegularExpression::escape(tipo) + "[ )]")))
            << tipo.toStdString();
        EXPECT_EQ(filtros.filter("(" + tipo + ")").size(), 1) << tipo.toStdString();
    }
}

// The dialog opens in the folder a workbook was last chosen or loaded from (also in a new
// selector: it is remembered), over the middle of the window, wide enough that its name, size,
// type and date columns are all on screen.
TEST(SelectorFichero, TheDialogOpensInTheLastFolderUsedShowingItsColumns) {
    QTemporaryDir primera, segunda;
    crear(primera.filePath("uno.xlsx"));
    crear(segunda.filePath("dos.csv"));
    QMainWindow ventana;
    ventana.resize(700, 500);
    ventana.move(30, 20);
    auto* elegido = new TJvFilenameEdit;
    ventana.setCentralWidget(elegido);
    ventana.show();
    elegido->dialogo = [&] { return primera.filePath("uno.xlsx"); };
    elegido->abrirDialogo(); // chosen in the dialog
    EXPECT_EQ(QDir(TJvFilenameEdit::ultimaCarpeta()), QDir(primera.path()));
    elegido->edit()->setText(segunda.filePath("dos.csv"));
    ASSERT_FALSE(elegido->ficheroParaCargar().isEmpty()); // typed and loaded
    EXPECT_EQ(QDir(TJvFilenameEdit::ultimaCarpeta()), QDir(segunda.path()));

    auto* nuevo = new TJvFilenameEdit; // another page, its box empty
    ventana.setCentralWidget(nuevo);
    QString carpeta, sinVer;
    QRect marco;
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        carpeta = d->directory().absolutePath();
        marco = d->frameGeometry();
        auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(vista, nullptr);
        EXPECT_TRUE(vista->isVisible()) << "the details view";
        QHeaderView* cabecera = vista->header();
        for (int c = 0; c < cabecera->count(); ++c)
            if (!cabecera->isSectionHidden(c) &&
                (cabecera->sectionSize(c) < 60 ||
                 cabecera->sectionViewportPosition(c) + cabecera->sectionSize(c) >
                     vista->viewport()->width()))
                sinVer += QStringLiteral(" %1").arg(c);
        d->reject();
    });
    nuevo->abrirDialogo();
    EXPECT_EQ(QDir(carpeta), QDir(segunda.path()));
    EXPECT_TRUE(sinVer.isEmpty()) << "columns cut:" << sinVer.toStdString();
    const QRect pantalla = QApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(marco.width(), qMin(900, pantalla.width() * 8 / 10));
    EXPECT_TRUE(pantalla.contains(marco));
    EXPECT_TRUE(nuevo->text().isEmpty()) << "cancelled: nothing chosen";
}
