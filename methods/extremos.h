// The largest and the smallest value of every w x w window, in O(1) per
// pixel and window side whatever w (M. van Herk, "A fast algorithm for local
// minimum and maximum filters on rectangular and octagonal kernels", Pattern
// Recognition Letters 13(7), 1992; J. Gil, M. Werman, "Computing 2-D min,
// median, and max filters", IEEE Trans. PAMI 15(5), 1993): along a line cut
// into blocks of w, a window is the tail of one block and the head of the
// next, so it is the larger of a running maximum from the block's end and one
// from the next block's start. The filter is separable: down the columns,
// then along the row.
//
// One object serves one band of rows, as SumasVentana does: the column
// extremes are made a block of w rows at a time, from the band's first row,
// and each row of them is finished along the row when it is asked for. No
// store of the whole image's size is made, so every band's memory is its
// own and stays in its core's caches for small windows. The extremes are
// exact whatever the blocks, so the result does not depend on the bands.
#pragma once

#include <cstdint>
#include <vector>

#include "methods/registro.h"
#include "methods/ventana.h"

namespace korvis {

class ExtremosVentana {
 public:
  // May throw std::bad_alloc (the working rows).
  ExtremosVentana(const VistaGris& imagen, double w, Borde borde, bool maximos, bool minimos);

  // Rows [primera, ultima) are to come, one after the other (Avanzar).
  void Empezar(uint32_t primera, uint32_t ultima);
  void Avanzar();
  uint32_t Fila() const { return fila_; }

  // The max and the min of the window of every pixel of the current row (a
  // null output is skipped; so is one not asked for at construction).
  void Extremos(uint8_t* maximos, uint8_t* minimos);

 private:
  void Bloque();
  const uint8_t* FilaExtendida(uint32_t j) const;
  void Lineal(const uint8_t* columna, uint8_t* salida, bool esMaximo);

  VistaGris imagen_;
  uint32_t hy_, hx_, lado_;
  bool maximos_, minimos_;
  std::vector<int32_t> filas_, columnas_;  // EjeExtendido of both axes
  uint32_t fila_ = 0, ultima_ = 0;
  uint32_t b0_ = 0;        // the current block: output rows [b0, b0 + lado)
  uint32_t guardadas_ = 0;  // rows of the block whose column extremes are kept
  // Column extremes of the block from each row to its end (`guardadas_` rows
  // of ancho), the running extremes of the next block from its start, and
  // the current row's column extremes; maxima and minima apart.
  std::vector<uint8_t> sufMax_, sufMin_, cabezaMax_, cabezaMin_, colMax_, colMin_;
  std::vector<uint8_t> extendida_, prefijo_, sufijo_;  // the pass along the row
  std::vector<uint8_t> mascaras_;  // where its running extremes reach, by place
};

}  // namespace korvis
