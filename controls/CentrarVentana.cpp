#include "CentrarVentana.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qd::gui {

void centrarSobre(QWidget& dialogo, const QWidget* sobre) {
    const QWidget* ventana = sobre != nullptr ? sobre->window() : nullptr;
    if (ventana == &dialogo) ventana = nullptr;
    const bool sobreVentana = ventana != nullptr && ventana->isVisible() && !ventana->isMinimized();
    QScreen* pantalla = sobreVentana ? ventana->screen() : dialogo.screen();
    if (pantalla == nullptr) pantalla = QGuiApplication::primaryScreen();
    if (pantalla == nullptr) return;
    const QRect zona = pantalla->availableGeometry();
    // Before it is first shown a dialog has no frame yet: its size stands for it.
    QRect marco = dialogo.frameGeometry();
    if (marco.width() < dialogo.width() || marco.height() < dialogo.height()) marco.setSize(dialogo.size());
    marco.moveCenter(sobreVentana ? ventana->frameGeometry().center() : zona.center());
    // Inside the screen's area, the title bar first when it does not fit.
    if (marco.right() > zona.right()) marco.moveRight(zona.right());
    if (marco.bottom() > zona.bottom()) marco.moveBottom(zona.bottom());
    if (marco.left() < zona.left()) marco.moveLeft(zona.left());
    if (marco.top() < zona.top()) marco.moveTop(zona.top());
    dialogo.move(marco.topLeft());
}

} // namespace qd::gui
