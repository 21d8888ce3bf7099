// DialogoAbrir: the file-open dialog on a settings record; GetIndice tells
// which file type was selected.
#pragma once

#include "dialogs/dialogo_archivo.h"

namespace korvis {

class DialogoAbrir : public DialogoArchivo {
  Q_OBJECT
 public:
  DialogoAbrir(QWidget* padre, TOpenSaveData& dato) : DialogoArchivo(padre, dato, AcceptOpen) {}
};

}  // namespace korvis
