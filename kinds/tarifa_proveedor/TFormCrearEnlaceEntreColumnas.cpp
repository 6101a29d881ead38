#include "TFormCrearEnlaceEntreColumnas.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "OpcionesTarifaProveedor.h"

namespace {

const QString kSeparador = QStringLiteral("<-->");

QListWidget* lista(QWidget* padre, const char* nombre) {
    auto* l = new QListWidget(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    return b;
}

// Items as wide as the list shows, so a longer text is elided (as the list says) instead of
// running off under a scroll bar.
class DelegadoAjustado : public QStyledItemDelegate {
public:
    explicit DelegadoAjustado(QListWidget* lista) : QStyledItemDelegate(lista), lista_(lista) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setWidth(qMin(s.width(), lista_->viewport()->width()));
        return s;
    }

private:
    QListWidget* lista_;
};

QListWidget* ajustada(QListWidget* l) {
    l->setItemDelegate(new DelegadoAjustado(l));
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setResizeMode(QListView::Adjust);
    l->setTextElideMode(Qt::ElideMiddle);
    return l;
}

// No item current or selected: ">" and "<" then act only on what the user picks next.
void sinSeleccion(QListWidget* l) {
    l->clearSelection();
    l->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
}

// Items carry their whole text as a tip: a long workbook title may still be elided.
void anadir(QListWidget* l, const QString& texto) {
    l->addItem(texto);
    l->item(l->count() - 1)->setToolTip(texto);
}

// The width that shows the widest of `textos` whole, within [minimo, maximo].
int anchoPara(const QListWidget* l, const QStringList& textos, int minimo, int maximo) {
    int ancho = 0;
    for (const QString& t : textos)
        ancho = std::max(ancho, l->fontMetrics().horizontalAdvance(t));
    return std::clamp(ancho + 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16,
                      minimo, maximo);
}

} // namespace

TFormCrearEnlaceEntreColumnas::TFormCrearEnlaceEntreColumnas(const QStringList& titulos, QWidget* parent)
    : QDialog(parent), titulosIniciales_(titulos) {
    setObjectName(QStringLiteral("FormCrearEnlaceEntreColumnas"));
    setWindowTitle(QStringLiteral("  Crear Enlace entre Columnas"));
    setModal(true);

    ListBoxExcel = ajustada(lista(this, "ListBoxExcel"));
    ListBoxQuenda = ajustada(lista(this, "ListBoxQuenda"));
    ListBoxSeleccionados = ajustada(lista(this, "ListBoxSeleccionados"));
    for (const QString& t : titulos)
        anadir(ListBoxExcel, t);
    const QStringList campos = qd::OpcionesTarifaProveedor::camposEnlazables();
    for (const QString& c : campos)
        anadir(ListBoxQuenda, c);
    // A link shows whole for titles of common length; a longer one is cut in its middle, so both
    // the title's start and the field stay readable (the tip has it all).
    QString campoLargo;
    for (const QString& c : campos)
        if (c.size() > campoLargo.size()) campoLargo = c;
    QStringList enlacesLargos;
    for (const QString& t : titulos)
        enlacesLargos << t + kSeparador + campoLargo;
    ListBoxExcel->setMinimumWidth(anchoPara(ListBoxExcel, titulos, 140, 300));
    ListBoxQuenda->setMinimumWidth(anchoPara(ListBoxQuenda, campos, 140, 300));
    ListBoxSeleccionados->setMinimumWidth(anchoPara(ListBoxSeleccionados, enlacesLargos, 260, 460));

    ButtonPasaraVisualizar = boton(this, "ButtonPasaraVisualizar", QStringLiteral(">"));
    ButtonPasaraDefecto = boton(this, "ButtonPasaraDefecto", QStringLiteral("<"));
    ButtonPasaraDefectoTodas = boton(this, "ButtonPasaraDefectoTodas", QStringLiteral("<<"));
    BotonConfirmar = boton(this, "BotonConfirmar", QStringLiteral("&Aceptar"));
    SpeedButtonCerrar = boton(this, "SpeedButtonCerrar", QStringLiteral("&Salir"));
    SpeedButtonCerrar->setToolTip(QStringLiteral("Cerrar ventana"));

    auto* titulo = new QLabel(QStringLiteral("Crear Enlace entre Columnas"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);

    auto* rejilla = new QGridLayout;
    rejilla->addWidget(new QLabel(QStringLiteral("Columnas Fichero Excel"), this), 0, 0);
    rejilla->addWidget(new QLabel(QStringLiteral("Columnas Quenda SQL"), this), 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Enlace Generado"), this), 0, 3);
    rejilla->addWidget(ListBoxExcel, 1, 0);
    rejilla->addWidget(ListBoxQuenda, 1, 1);
    auto* medio = new QVBoxLayout;
    medio->addStretch();
    medio->addWidget(ButtonPasaraVisualizar);
    medio->addWidget(ButtonPasaraDefecto);
    medio->addWidget(ButtonPasaraDefectoTodas);
    medio->addStretch();
    rejilla->addLayout(medio, 1, 2);
    rejilla->addWidget(ListBoxSeleccionados, 1, 3);
    rejilla->setColumnStretch(0, 2);
    rejilla->setColumnStretch(1, 2);
    rejilla->setColumnStretch(3, 3);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(BotonConfirmar);
    abajo->addWidget(SpeedButtonCerrar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(titulo);
    todo->addLayout(rejilla);
    todo->addLayout(abajo);

    connect(ButtonPasaraVisualizar, &QPushButton::clicked, this, [this] { pasarAVisualizar(); });
    connect(ButtonPasaraDefecto, &QPushButton::clicked, this, [this] { pasarADefecto(); });
    connect(ButtonPasaraDefectoTodas, &QPushButton::clicked, this, [this] { pasarADefectoTodas(); });
    connect(BotonConfirmar, &QPushButton::clicked, this, [this] {
        AceptarSN = true;
        accept();
    });
    connect(SpeedButtonCerrar, &QPushButton::clicked, this, [this] {
        AceptarSN = false;
        reject();
    });

    // Wide enough for its lists, never wider than the screen.
    QSize tamano = sizeHint().expandedTo(QSize(0, 420));
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        tamano = tamano.boundedTo(pantalla->availableGeometry().size());
    resize(tamano);
}

QStringList TFormCrearEnlaceEntreColumnas::enlaces() const {
    QStringList r;
    for (int i = 0; i < ListBoxSeleccionados->count(); ++i)
        r << ListBoxSeleccionados->item(i)->text();
    return r;
}

void TFormCrearEnlaceEntreColumnas::pasarAVisualizar() {
    const int t = ListBoxExcel->currentRow(), c = ListBoxQuenda->currentRow();
    if (t < 0 || c < 0 || !ListBoxExcel->currentItem()->isSelected() ||
        !ListBoxQuenda->currentItem()->isSelected())
        return;
    anadir(ListBoxSeleccionados, ListBoxExcel->item(t)->text() + kSeparador + ListBoxQuenda->item(c)->text());
    delete ListBoxExcel->takeItem(t);
    delete ListBoxQuenda->takeItem(c);
    // Taking an item out makes its neighbour current: left so, a second ">" would link a pair
    // the user never chose.
    sinSeleccion(ListBoxExcel);
    sinSeleccion(ListBoxQuenda);
    ListBoxExcel->setFocus();
}

void TFormCrearEnlaceEntreColumnas::pasarADefecto() {
    const int e = ListBoxSeleccionados->currentRow();
    if (e < 0 || !ListBoxSeleccionados->currentItem()->isSelected()) return;
    const QString enlace = ListBoxSeleccionados->item(e)->text();
    const int sep = enlace.indexOf(kSeparador);
    anadir(ListBoxExcel, enlace.left(sep));
    anadir(ListBoxQuenda, enlace.mid(sep + kSeparador.size()));
    delete ListBoxSeleccionados->takeItem(e);
    sinSeleccion(ListBoxSeleccionados); // a second "<" undoes only a link the user picks
}

void TFormCrearEnlaceEntreColumnas::pasarADefectoTodas() {
    if (ListBoxSeleccionados->count() == 0) return;
    // Every link is undone: the titles and all the fields are offered again, in their order.
    ListBoxSeleccionados->clear();
    ListBoxExcel->clear();
    ListBoxQuenda->clear();
    for (const QString& t : std::as_const(titulosIniciales_))
        anadir(ListBoxExcel, t);
    for (const QString& c : qd::OpcionesTarifaProveedor::camposEnlazables())
        anadir(ListBoxQuenda, c);
}
