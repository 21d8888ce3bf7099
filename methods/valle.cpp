#include "methods/valle.h"

#include <cstdint>
#include <limits>

namespace korvis {
namespace {

constexpr unsigned kNiveles = kNivelesPar;
// Near-diagonal window of a row i: columns i - 2 ... i + 1 (four entries).
constexpr unsigned kVentanaAbajo = 2;
constexpr unsigned kVentanaArriba = 1;

// Depth below the hull, converted to a count. Rounding of the float slope can
// put the chord a little under a level, even by 1 or more on large counts; a
// depth is never negative, so such values become 0 (and the conversion stays
// defined).
uint32_t Profundidad(double valor) {
  if (!(valor > 0.0)) return 0;
  if (valor >= double(std::numeric_limits<uint32_t>::max())) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(valor);
}

// Slope from the hull vertex (x0, y0) to level k, evaluated in double from the
// count and the float values, stored as float.
float Pendiente(uint32_t cuenta, uint16_t k, float x0, float y0) {
  return static_cast<float>((double(cuenta) - double(y0)) / (double(k) - double(x0)));
}

}  // namespace

uint8_t SeleccionValle(const MatrizPares& matriz, unsigned D) {
  uint32_t histoa[kNiveles] = {};
  uint32_t histob[kNiveles] = {};
  uint32_t nuevohisto[kNiveles] = {};
  uint8_t inicio[kNiveles] = {};
  uint8_t maximos[kNiveles] = {};

  // Pair histograms by mean level: transitions (j - i >= D or i - j >= D + 1)
  // into histob, the near-diagonal window into histoa.
  for (unsigned i = 0; i < kNiveles; ++i) {
    const uint32_t* fila = matriz[i];
    for (unsigned j = i + D; j < kNiveles; ++j) histob[(i + j) / 2] += fila[j];
    if (i > D)
      for (unsigned j = 0; j + D < i; ++j) histob[(i + j) / 2] += fila[j];
    if (i >= kVentanaAbajo && i + kVentanaArriba < kNiveles)
      for (unsigned j = i - kVentanaAbajo; j <= i + kVentanaArriba; ++j)
        histoa[(i + j) / 2] += fila[j];
    else
      histoa[i] += fila[i];
  }

  // No near-diagonal pair at all: no hull to walk (see below for the range).
  bool vacio = true;
  uint16_t ultimo = 0;
  for (int k = kNiveles - 1; k >= 0; --k) {
    if (histoa[k] != 0) {
      ultimo = static_cast<uint16_t>(k);
      vacio = false;
      break;
    }
  }

  // Hull walk: from each vertex, the farthest level of steepest slope is the
  // next vertex; the levels in between get their depth under that chord.
  uint16_t tramo = 0;
  if (!vacio) {
    uint16_t i = 0;
    while (i < ultimo) {
      nuevohisto[i] = 0;
      if (histoa[i] == 0) {
        ++i;
        continue;
      }
      const float x0 = static_cast<float>(i);
      const float y0 = static_cast<float>(histoa[i]);
      float m_max = Pendiente(histoa[i + 1], i + 1, x0, y0);
      uint16_t j = i + 1;
      for (uint16_t k = i + 1; k <= ultimo; ++k) {
        const float m = Pendiente(histoa[k], k, x0, y0);
        if (m >= m_max) {
          m_max = m;
          j = k;
        }
      }
      inicio[tramo] = static_cast<uint8_t>(i);
      maximos[tramo] = static_cast<uint8_t>(i);
      for (uint16_t k = i + 1; k < j; ++k) {
        nuevohisto[k] = Profundidad((double(k) - double(x0)) * double(m_max) + double(y0) -
                                    double(histoa[k]));
        if (nuevohisto[k] > nuevohisto[maximos[tramo]]) maximos[tramo] = static_cast<uint8_t>(k);
      }
      i = j;
      ++tramo;
    }
    inicio[tramo] = static_cast<uint8_t>(ultimo);  // end of the last segment
  }

  // Deepest segment; the first among equals.
  uint16_t maximo = 0;
  for (uint16_t s = 0; s < tramo; ++s)
    if (nuevohisto[maximos[s]] > nuevohisto[maximos[maximo]]) maximo = s;

  // Search range: the chosen segment, ends included. With no segment (histoa
  // empty or at one level only) every level is searched, so the peak of the
  // transition pairs alone places the threshold.
  unsigned desde = 0, hasta = kNiveles - 1;
  if (tramo > 0) {
    desde = inicio[maximo];
    hasta = inicio[maximo + 1];
  }
  uint16_t umbral = 0;
  for (unsigned i = 0; i < kNiveles; ++i)
    if (desde <= i && i <= hasta && histob[i] > histob[umbral]) umbral = static_cast<uint16_t>(i);
  return static_cast<uint8_t>(umbral);
}

}  // namespace korvis
