#include "platform/iconos.h"

#include <QString>

namespace korvis {

// The icons live in the resource file under ":/iconos/<group>.xpm".
QPixmap PixmapIcono(int grupo) {
  return QPixmap(QStringLiteral(":/iconos/%1.xpm").arg(grupo));
}

QIcon Icono(int grupo) { return QIcon(PixmapIcono(grupo)); }

}  // namespace korvis
