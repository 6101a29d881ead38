#pragma once
// The defaults of new clients, asked before the client, address and contact imports load a
// workbook: company group, VAT regime, payment method (with its portfolio), sales price list and
// currency. Each lookup starts on the code last accepted for the company group the module was
// launched for (kept in Excel.ini) or, the first time, on the lowest code of its table (the
// company group on the launch one, price lists of that company group), and shows the chosen
// record's name beside its code, and says in words what new clients get. "&Iniciar Importación"
// accepts (and keeps the choices; the first time it is not the default button, so Enter does not
// accept choices the user has not read), "Cancelar" cancels the import.

#include <QDialog>
#include <optional>

#include "OpcionesClientes.h"

class QLabel;
class QPushButton;
class QWidget;
class TDatos;
class TkvDBEditLookup;

class TFormConfiguracionDatosDefecto : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfiguracionDatosDefecto(TDatos& datos, QWidget* parent = nullptr);

    // Loads the five lookups without their search window and confirms their first record, then
    // the codes last accepted for the launch company group.
    void FormShow();
    // Keeps the codes chosen for the next time (Excel.ini, per launch company group).
    void recordar() const;
    // The chosen IDs (0 until a record is confirmed; a payment method without portfolio gives 0).
    qd::DatosDefectoClientes valores() const;

    // Shows the window modally: the chosen defaults, or nothing when it was cancelled.
    static std::optional<qd::DatosDefectoClientes> pedir(TDatos& datos, QWidget* parent = nullptr);

    TkvDBEditLookup* lookup(int cual) const; // 0 group, 1 VAT regime, 2 payment, 3 price list, 4 currency
    QLabel* nombre(int cual) const;
    QPushButton* botonIniciar() const { return botonIniciar_; }
    QPushButton* botonCancelar() const { return botonCancelar_; }
    QWidget* pnlOpciones() const { return pnlOpciones_; }
    // What new clients get, in words; the first time for the company group, a call to check it.
    QLabel* resumen() const { return resumen_; }
    // No choice kept for the company group yet (known after FormShow()).
    bool primeraVez() const { return primeraVez_; }

private:
    void actualizarResumen();

    TDatos& datos_;
    int IDGrupoEmpresas = 0, IDRegimenIVA = 0, IDFormaPago = 0, IDCartera = 0, IDTarifa = 0, IDMoneda = 0;
    TkvDBEditLookup* lookups_[5] = {};
    QLabel* nombres_[5] = {};
    QWidget* pnlOpciones_ = nullptr;
    QPushButton* botonIniciar_ = nullptr;
    QPushButton* botonCancelar_ = nullptr;
    QLabel* resumen_ = nullptr;
    bool primeraVez_ = true;
};
