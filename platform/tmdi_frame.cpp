#include "platform/tmdi_frame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "platform/enrutador.h"
#include "platform/estilo_barra.h"
#include "platform/iconos.h"
#include "platform/tmdi_client.h"

namespace korvis {

TMDIFrame::TMDIFrame(const QString& titulo, std::span<const EntradaMenu> menu,
                     TMDIClient* cliente)
    : cliente_(cliente) {
  setWindowTitle(titulo);
  setCentralWidget(cliente_);
  QMenuBar* barra = menuBar();
  barra->setNativeMenuBar(false);
  InstalaEstiloBarra(*barra);
  ConstruyeMenu(*barra, menu);
  for (QAction* a : barra->actions()) {
    QMenu* popup = a->menu();
    if (popup == nullptr) continue;
    connect(popup, &QMenu::aboutToShow, this, [this, popup] { ActualizaMenu(*popup); });
    connect(popup, &QMenu::triggered, this, [this](QAction* item) {
      if (item->data().isValid()) EjecutaComando(*cliente_, uint16_t(item->data().toInt()));
    });
  }
  // The frame takes the platform's default size: three quarters of the screen.
  if (QScreen* pantalla = screen()) resize(pantalla->availableSize() * 3 / 4);
}

void TMDIFrame::SetIcon(int grupo) { setWindowIcon(Icono(grupo)); }

void TMDIFrame::ActualizaMenu(QMenu& popup) {
  for (QAction* a : popup.actions()) {
    if (!a->data().isValid()) continue;
    const TCommandEnabler ce = ConsultaComando(*cliente_, uint16_t(a->data().toInt()));
    a->setEnabled(ce.Habilitado());
    // Only a checked item is checkable, so an unchecked one shows no box.
    a->setCheckable(ce.Marcado());
    a->setChecked(ce.Marcado());
  }
}

}  // namespace korvis
