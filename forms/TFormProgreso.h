#pragma once
// The progress window of the long imports: a label with the current item and a bar.
//
// The caller sets the maximum, shows the window (it does not block), runs step() for each item
// and closes it at the end. The window stays on top and has no system buttons; the main window
// stays usable underneath. Its text wraps, never cut. Under the bar it counts the rows done out of
// the rows of the run (when the loop gives them, setFilas) and, while the running loop can be
// cancelled, says how, beside a "Cancelar" button that calls `cancelar`.

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormProgreso : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgreso(QWidget* parent = nullptr);

    void setMaximum(int maximum);
    // Shows the window: bar at 0, "0%", repainted, pending messages processed.
    void showProgress();
    // One item: the label takes its text, the bar moves one position, the window repaints and
    // pending messages are processed.
    void step(const QString& label);

    // Shows (true) or hides the cancel hint, and "Cancelar" when `cancelar` is set.
    void setAvisoCancelar(bool on);
    std::function<void()> cancelar;
    // The rows done out of the rows of the run, under the bar.
    void setFilas(int hechas, int total);
    // The bar is full.
    bool terminado() const;

    // "Pulse Ctrl+Alt+C para cancelar el proceso en curso".
    static QString textoCancelar();

    QLabel* labelMensaje() const { return LabelMensaje; }
    QLabel* labelFilas() const { return LabelFilas; }
    QLabel* labelCancelar() const { return LabelCancelar; }
    QPushButton* botonCancelar() const { return BotonCancelar; }
    QProgressBar* progressBar() const { return QProgressBar_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void contarFilas();

    QLabel* LabelMensaje;
    QLabel* LabelFilas;
    QLabel* LabelCancelar;
    QProgressBar* QProgressBar_;
    QPushButton* BotonCancelar;
    int filasHechas_ = 0;
    int filasTotal_ = -1; // none given
};
