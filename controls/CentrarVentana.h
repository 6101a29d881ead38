#pragma once
// Where a dialog opens: over the middle of the module's window, not at a corner of the screen.

class QWidget;

namespace qd::gui {

// Moves `dialogo` (sized already) so that its centre is the centre of the window `sobre` belongs
// to, kept inside that screen's available area. Without a visible window to go over, the centre
// of the screen. Called from the dialog's showEvent, before it reaches the screen.
void centrarSobre(QWidget& dialogo, const QWidget* sobre);

} // namespace qd::gui
