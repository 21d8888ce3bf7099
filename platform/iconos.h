// The program's icon groups, by resource number (1: main frame and About box,
// 110: every MDI child frame).
#pragma once

#include <QIcon>
#include <QPixmap>

namespace korvis {

QIcon Icono(int grupo);
QPixmap PixmapIcono(int grupo);  // the 32 x 32 picture of the group

}  // namespace korvis
