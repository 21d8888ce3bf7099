#include "platform/tmdi_child.h"

#include "platform/iconos.h"
#include "platform/tmdi_client.h"

namespace korvis {

TMDIChild::TMDIChild(TMDIClient& padre, const QString& titulo, QWidget* cliente,
                     bool ajustaACliente)
    : padre_(padre), ajustaACliente_(ajustaACliente) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(cliente);
  setWindowTitle(titulo);
}

void TMDIChild::SetIcon(int grupo) { setWindowIcon(Icono(grupo)); }

void TMDIChild::Create() {
  const QRect marco = padre_.SiguienteMarco();
  padre_.addSubWindow(this);
  if (ajustaACliente_) {
    adjustSize();
    move(marco.topLeft());
  } else {
    setGeometry(marco);
  }
  if (auto* cliente = dynamic_cast<VentanaCliente*>(widget())) cliente->SetupWindow();
  show();
  padre_.setActiveSubWindow(this);
}

}  // namespace korvis
