// The window-free core of a threshold command: run a method on a document's
// packed rows, copy the document and binarize the copy at the level found.
#pragma once

#include <cstdint>
#include <memory>

#include "image/documento.h"
#include "methods/catalogo.h"

namespace korvis {

// The level `metodo` picks for the document's packed pixel rows (Tamanoy
// rows of Tamanox bytes, bottom row first). `porcentaje` (0..1) reaches
// P-tile only. The document must hold an image.
uint8_t UmbralDe(const DocumentoImagen& fuente, const Metodo& metodo, double porcentaje = 0.5);

struct ResultadoMetodo {
  std::unique_ptr<DocumentoImagen> copia;  // Modo 0, titulo "<titulo>.Bin: <umbral>"
  uint8_t umbral = 0;
};

// UmbralDe, then a binarized copy of `fuente` at that level; `fuente` is not touched.
ResultadoMetodo AplicarMetodo(const DocumentoImagen& fuente, const Metodo& metodo,
                              double porcentaje = 0.5);

}  // namespace korvis
