#pragma once
// The one window that ends a run of an import page: titled with the import ("Importación de
// Clientes"), it shows the run's closing texts as the writer worded them (the summary with its
// counts, the error that stopped the run), the incidences (each line naming its workbook row) with
// where they were saved, and, when the rows not written were saved to a workbook, where it is and
// "Abrir libro de errores". When no program opens that workbook the window says so and where the
// file is. "Cerrar" (the default, and Esc) closes it. It opens over the middle of its parent's
// window.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

class TFormFinImportacion : public QDialog {
    Q_OBJECT
public:
    explicit TFormFinImportacion(const QString& titulo, QWidget* parent = nullptr);

    // The closing texts, one paragraph each, shown as they are.
    void setResumen(const QStringList& textos);
    // The error that stopped the run; empty: none.
    void setError(const QString& texto);
    // The incidence lines, and the line that says where they were saved (empty: not shown).
    void setIncidencias(const QStringList& lineas, const QString& fichero);
    // The workbook of the rows not written (`filas` of them); empty: the part is hidden. `abrir`
    // opens it with the desktop's program and answers whether one did.
    void setLibroErrores(const QString& ruta, int filas, std::function<bool(const QString&)> abrir);

    QString resumen() const;
    QString error() const;
    QListWidget* listaIncidencias() const { return lista_; }
    QString textoFicheroIncidencias() const;
    QString textoLibro() const;
    QPushButton* botonAbrirLibro() const { return botonAbrir_; }
    QPushButton* botonCerrar() const { return botonCerrar_; }

    // "No hay ningún programa que abra el libro. Está en: …"
    static QString textoSinPrograma(const QString& ruta);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void abrirLibro();
    void ponerIcono(int icono); // a QStyle::StandardPixmap

    QLabel* icono_ = nullptr;
    QLabel* resumen_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* tituloIncidencias_ = nullptr;
    QListWidget* lista_ = nullptr;
    QLabel* ficheroIncidencias_ = nullptr;
    QLabel* libro_ = nullptr;
    QPushButton* botonAbrir_ = nullptr;
    QPushButton* botonCerrar_ = nullptr;
    QString ruta_;
    std::function<bool(const QString&)> abrir_;
};
