#include "platform/pantalla_dib.h"

#include <cstring>

#include "image/dib.h"

namespace korvis {

QImage ImagenDePantalla(const TDib& dib) {
  QImage img(int(dib.Width()), int(dib.Height()), QImage::Format_Indexed8);
  if (img.isNull()) return img;
  // Every byte value gets an entry: indices past a shorter table show black
  // instead of reading outside the table.
  QList<QRgb> tabla(256, qRgb(0, 0, 0));
  for (uint32_t i = 0; i < dib.NumColores(); ++i) {
    const RGBQuad c = dib.Colores()[i];
    tabla[qsizetype(i)] = qRgb(c.rojo, c.verde, c.azul);
  }
  img.setColorTable(tabla);
  const uint32_t alto = dib.Height();
  for (uint32_t y = 0; y < alto; ++y)  // stored row 0 is the bottom row
    std::memcpy(img.scanLine(int(alto - 1 - y)), dib.Fila(y), dib.Width());
  return img;
}

}  // namespace korvis
