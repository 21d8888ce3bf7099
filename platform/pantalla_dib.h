// The display image of a pixel store: an 8-bit indexed QImage with the
// store's colour table, rows top-down. Made once whenever the pixels change;
// painting draws it with a single (nearest-neighbour) scaled draw.
#pragma once

#include <QImage>

namespace korvis {

class TDib;

// Null image when the memory cannot be had.
QImage ImagenDePantalla(const TDib& dib);

}  // namespace korvis
