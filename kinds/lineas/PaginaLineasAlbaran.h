#pragma once
// The "Líneas de Albarán" tab. Lines are imported into a delivery note that already exists in the
// suite, which opens the module with that note; the tab says so, and lets the user pick a sales or
// purchase note by its series/number (a lookup edit with its search window) and open the transfer
// window for it. "Traspasar Líneas" is enabled only while the box holds a confirmed note.

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class TDatos;
class TFormMensajeTraspasoLAVC;
class TkvDBEditLookup;
namespace qd {
class UserChannel;
}

class PaginaLineasAlbaran : public QWidget {
    Q_OBJECT
public:
    PaginaLineasAlbaran(TDatos& datos, qd::UserChannel& canal, QWidget* parent = nullptr);

    // Shows the incidences an import collected over the transfer window; unset: nothing.
    std::function<void(QWidget*)> mostrarIncidencias;
    // Runs the transfer window (modally). Tests replace it.
    std::function<void(TFormMensajeTraspasoLAVC& ventana)> abrirTraspaso;

    TkvDBEditLookup* lookupAlbaran() const { return albaran_; }
    QRadioButton* botonVenta() const { return venta_; }
    QRadioButton* botonCompra() const { return compra_; }
    QPushButton* botonTraspasar() const { return traspasar_; }
    QLabel* etiquetaDatosAlbaran() const { return datosAlbaran_; }
    // The note chosen (0: none).
    int idAlbaran() const { return idAlbaran_; }

    // "Traspasar Líneas": the transfer window for the chosen note.
    void pulsarTraspasar();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ponerLado();
    void sinAlbaran();

    TDatos& datos_;
    qd::UserChannel& canal_;
    int idAlbaran_ = 0;
    int almacen_ = 0;

    QRadioButton* venta_;
    QRadioButton* compra_;
    TkvDBEditLookup* albaran_;
    QLabel* etiquetaAlbaran_;
    QLabel* datosAlbaran_;
    QPushButton* traspasar_;
};
