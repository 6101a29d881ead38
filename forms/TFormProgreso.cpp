#include "TFormProgreso.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TFormProgreso::TFormProgreso(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TFormProgreso"));
    setWindowTitle(QStringLiteral("  Importación de Excel"));
    setModal(false);

    LabelMensaje = new QLabel(this);
    LabelMensaje->setObjectName(QStringLiteral("LabelMensaje"));
    LabelMensaje->setAlignment(Qt::AlignCenter);
    LabelMensaje->setWordWrap(true); // the whole text, on as many lines as it needs
    LabelMensaje->setMinimumWidth(420);

    QProgressBar_ = new QProgressBar(this);
    QProgressBar_->setObjectName(QStringLiteral("QProgressBar"));
    QProgressBar_->setRange(0, 100);
    QProgressBar_->setValue(0);
    QProgressBar_->setFormat(QStringLiteral("%p%"));
    QProgressBar_->setTextVisible(true);

    LabelFilas = new QLabel(this);
    LabelFilas->setObjectName(QStringLiteral("LabelFilas"));
    LabelFilas->setAlignment(Qt::AlignCenter);

    LabelCancelar = new QLabel(textoCancelar(), this);
    LabelCancelar->setObjectName(QStringLiteral("LabelCancelar"));
    LabelCancelar->setWordWrap(true);
    BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
    BotonCancelar->setAutoDefault(false);
    connect(BotonCancelar, &QPushButton::clicked, this, [this] {
        if (cancelar) cancelar();
        BotonCancelar->setEnabled(false);
        LabelCancelar->setText(QStringLiteral("Cancelando: el proceso se detiene tras la fila en curso."));
    });
    auto* filaCancelar = new QHBoxLayout;
    filaCancelar->addWidget(LabelCancelar, 1);
    filaCancelar->addWidget(BotonCancelar);
    LabelCancelar->setVisible(false);
    BotonCancelar->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelMensaje);
    layout->addWidget(QProgressBar_);
    layout->addWidget(LabelFilas);
    layout->addLayout(filaCancelar);
    layout->setSizeConstraint(QLayout::SetMinimumSize); // grows with a longer text, never cuts it
    contarFilas();
}

QString TFormProgreso::textoCancelar() {
    return QStringLiteral("Pulse Cancelar o Ctrl+Alt+C para cancelar el proceso en curso");
}

void TFormProgreso::setAvisoCancelar(bool on) {
    LabelCancelar->setVisible(on);
    BotonCancelar->setVisible(on && cancelar != nullptr);
    adjustSize();
}

void TFormProgreso::setFilas(int hechas, int total) {
    filasHechas_ = hechas;
    filasTotal_ = total;
    contarFilas();
}

bool TFormProgreso::terminado() const {
    return QProgressBar_->maximum() > 0 && QProgressBar_->value() >= QProgressBar_->maximum();
}

void TFormProgreso::contarFilas() {
    // The rows of the run as the loop counts them; without them the bar's percentage says it all.
    const QLocale local;
    LabelFilas->setVisible(filasTotal_ >= 0);
    if (filasTotal_ >= 0)
        LabelFilas->setText(
            (filasTotal_ == 1 ? QStringLiteral("%1 de %2 fila") : QStringLiteral("%1 de %2 filas"))
                .arg(local.toString(filasHechas_), local.toString(filasTotal_)));
}

void TFormProgreso::setMaximum(int maximum) {
    QProgressBar_->setRange(0, std::max(maximum, 0));
    contarFilas();
}

void TFormProgreso::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QProgressBar_->setValue(0);
    QProgressBar_->setVisible(true);
    contarFilas();
    // Centred on the desktop.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TFormProgreso::showProgress() {
    show();
    QProgressBar_->setValue(0);
    contarFilas();
    repaint();
    QCoreApplication::processEvents();
}

void TFormProgreso::step(const QString& label) {
    LabelMensaje->setText(label);
    // A text longer than the lines it has: the window grows to show it whole.
    if (LabelMensaje->heightForWidth(LabelMensaje->width()) > LabelMensaje->height()) adjustSize();
    if (QProgressBar_->value() < QProgressBar_->maximum())
        QProgressBar_->setValue(QProgressBar_->value() + 1);
    contarFilas();
    repaint();
    QCoreApplication::processEvents();
}
