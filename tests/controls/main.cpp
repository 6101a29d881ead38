#include <QApplication>
#include <QTemporaryDir>

#include "ModuleFiles.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The tests drive real widgets without a display (also while CTest lists them).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The choices the controls remember (Excel.ini) stay out of the program's folder.
    QTemporaryDir modulo;
    qd::setModuleDirOverride(modulo.path());
    const int fallos = RUN_ALL_TESTS();
    qd::setModuleDirOverride(QString());
    return fallos;
}
