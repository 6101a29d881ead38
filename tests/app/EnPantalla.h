#pragma once
// What a user sees of a control: shown, and nothing of it outside its window.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

// Why the user does not see `w` whole, or an empty text when it is shown and nothing of it lies
// outside its window or any of its ancestors.
inline QString noSeVe(QWidget* w) {
    if (w == nullptr) return QStringLiteral("missing");
    if (!w->isVisible()) return w->objectName() + QStringLiteral(" hidden");
    for (QWidget* a = w->parentWidget(); a != nullptr; a = a->parentWidget()) {
        const QRect enAncestro(w->mapTo(a, QPoint(0, 0)), w->size());
        if (!a->rect().contains(enAncestro))
            return QStringLiteral("%1 clipped by %2").arg(w->objectName(), a->objectName());
        if (a->isWindow()) break;
    }
    return {};
}
