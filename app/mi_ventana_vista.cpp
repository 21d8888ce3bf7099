// The view, window, help and exit commands of the client window.
#include "app/mi_ventana.h"

#include <QMdiSubWindow>

#include "dialogs/acerca.h"
#include "platform/ids.h"

namespace korvis {

void MiniUna(QWidget* p, void*) { p->showMinimized(); }

void MiVentana::CmMiniTodos() {
  for (QMdiSubWindow* hija : subWindowList()) MiniUna(hija, nullptr);
}

void MiVentana::CeMiniTodos(TCommandEnabler& ce) { CeAlgunaHija(ce); }

void MiVentana::CmAcerca() {
  Acerca dlg(this);
  dlg.exec();
}

void MiVentana::CmSalir() {
  CloseChildren();
  // Closing the frame around this client ends the program.
  window()->close();
}

MiVentana::Tabla MiVentana::TablaVista() {
  using V = MiVentana;
  static const Respuesta<V> tabla[] = {
      {CM_MINITODOS, &V::CmMiniTodos, &V::CeMiniTodos},
      {CM_ACERCA, &V::CmAcerca},
      {CM_SALIR, &V::CmSalir},
  };
  return tabla;
}

}  // namespace korvis
