// The delivery-note line kind's registration: the LAV and LAC launch codes open its transfer
// window instead of the main window's pages; its tab says where lines come from and opens the
// transfer window for a note the user picks.
#include "PaginaLineasAlbaran.h"
#include "Paginas.h"
#include "TFormMensajeTraspasoLAVC.h"

namespace {

// The tab of the delivery-note lines in the main window.
constexpr int kPestanaLineas = 2;

VentanaLanzamiento traspaso(const QString& opcion, bool tamanoFijo) {
    VentanaLanzamiento v;
    v.opciones = {opcion};
    v.tamanoFijo = tamanoFijo;
    v.abrir = [](TDatos& datos, qd::UserChannel& canal, std::function<void(QWidget*)> mostrarIncidencias) {
        TFormMensajeTraspasoLAVC ventana(datos, canal, nullptr);
        ventana.mostrarIncidencias = [&ventana, mostrarIncidencias] { mostrarIncidencias(&ventana); };
        ventana.exec(); // a note that does not exist is refused before the window shows
    };
    return v;
}

} // namespace

RegistroPaginas paginas_lineas() {
    RegistroPaginas r;
    // Resize requests are refused in the sales transfer.
    r.ventanas = {traspaso(QStringLiteral("LAV"), true), traspaso(QStringLiteral("LAC"), false)};
    r.pestanas = [](TDatos& datos, qd::UserChannel& canal, std::function<void(QWidget*)> mostrarIncidencias) {
        auto* pagina = new PaginaLineasAlbaran(datos, canal);
        pagina->mostrarIncidencias = std::move(mostrarIncidencias);
        return QList<PestanaRegistrada>{{kPestanaLineas, pagina}};
    };
    return r;
}
