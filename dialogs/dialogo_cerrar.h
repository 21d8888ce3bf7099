// DialogoCerrar: the file-save dialog on a settings record; GetIndice tells
// which file type (bitmap or raw bytes) was selected.
#pragma once

#include "dialogs/dialogo_archivo.h"

namespace korvis {

class DialogoCerrar : public DialogoArchivo {
  Q_OBJECT
 public:
  DialogoCerrar(QWidget* padre, TOpenSaveData& dato) : DialogoArchivo(padre, dato, AcceptSave) {}
};

}  // namespace korvis
