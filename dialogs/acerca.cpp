#include "dialogs/acerca.h"

#include "dialogs/plantilla.h"
#include "platform/iconos.h"
#include "platform/ids.h"
#include "ui_dlg11.h"

namespace korvis {

Acerca::Acerca(QWidget* padre) : QDialog(padre), ui_(new Ui::Dlg11) {
  ui_->setupUi(this);
  ConviertePlantilla(this);
  // An icon control always shows the whole 32 x 32 icon at its position.
  ui_->icono->setPixmap(PixmapIcono(kIconoPrincipal));
  ui_->icono->resize(ui_->icono->pixmap().size());
}

Acerca::~Acerca() { delete ui_; }

}  // namespace korvis
