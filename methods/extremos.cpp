#include "methods/extremos.h"

#include <algorithm>
#include <cstring>

#include "methods/variantes.h"

namespace korvis {
namespace {

// What a missing pixel (outside the image, under `recorte`) counts as.
constexpr uint8_t kNeutroMax = 0;
constexpr uint8_t kNeutroMin = 255;

template <bool kMax>
inline uint8_t Mejor(uint8_t a, uint8_t b) {
  return kMax ? std::max(a, b) : std::min(a, b);
}

// o = the better of a and b, element by element, over a row of n bytes (o
// may be a or b). A null row is neutral: then o is a copy of the other, or
// the neutral value when both are null.
template <bool kMax>
KORVIS_VARIANTES void Combinar(uint8_t* o, const uint8_t* a, const uint8_t* b, size_t n) {
  if (a && b) {
    for (size_t i = 0; i < n; ++i) o[i] = Mejor<kMax>(a[i], b[i]);
  } else if (a || b) {
    const uint8_t* x = a ? a : b;
    if (x != o) std::memcpy(o, x, n);
  } else {
    std::memset(o, kMax ? kNeutroMax : kNeutroMin, n);
  }
}

// The window extremes along one extended row x of `extendida` bytes, blocks
// of `lado`: running extremes within each block from its start (pre) and
// from its end (suf), then window c is the better of suf[c] and
// pre[c + lado - 1].
template <bool kMax>
KORVIS_VARIANTES void VanHerk(const uint8_t* __restrict x, uint8_t* __restrict pre,
                              uint8_t* __restrict suf, size_t extendida, size_t lado,
                              uint8_t* __restrict salida, size_t ancho) {
  for (size_t b0 = 0; b0 < extendida; b0 += lado) {
    const size_t b1 = std::min(extendida, b0 + lado);
    uint8_t p = x[b0], s = x[b1 - 1];
    pre[b0] = p;
    suf[b1 - 1] = s;
    // Both running extremes in one loop: two chains that do not wait on
    // each other.
    for (size_t i = 1; i < b1 - b0; ++i) {
      p = Mejor<kMax>(p, x[b0 + i]);
      s = Mejor<kMax>(s, x[b1 - 1 - i]);
      pre[b0 + i] = p;
      suf[b1 - 1 - i] = s;
    }
  }
  for (size_t c = 0; c < ancho; ++c) salida[c] = Mejor<kMax>(suf[c], pre[c + lado - 1]);
}

}  // namespace

ExtremosVentana::ExtremosVentana(const VistaGris& imagen, double w, Borde borde, bool maximos,
                                 bool minimos)
    : imagen_(imagen),
      hy_(Semilado(w, imagen.alto)),
      hx_(Semilado(w, imagen.ancho)),
      lado_(2 * hy_ + 1),
      maximos_(maximos),
      minimos_(minimos),
      filas_(EjeExtendido(imagen.alto, hy_, borde)),
      columnas_(EjeExtendido(imagen.ancho, hx_, borde)) {
  const size_t ancho = imagen.ancho;
  const size_t extendida = ancho + 2 * size_t(hx_);
  if (maximos) {
    cabezaMax_.resize(ancho);
    colMax_.resize(ancho);
  }
  if (minimos) {
    cabezaMin_.resize(ancho);
    colMin_.resize(ancho);
  }
  extendida_.resize(extendida);
  prefijo_.resize(extendida);
  sufijo_.resize(extendida);
}

// Extended row j (image row j - hy, mirrored), or null where it stands for
// nothing or lies past the extended axis.
const uint8_t* ExtremosVentana::FilaExtendida(uint32_t j) const {
  if (j >= filas_.size()) return nullptr;
  const int32_t f = filas_[j];
  return f < 0 ? nullptr : imagen_.pixeles + size_t(f) * imagen_.paso;
}

void ExtremosVentana::Empezar(uint32_t primera, uint32_t ultima) {
  fila_ = primera;
  ultima_ = std::min(ultima, imagen_.alto);
  if (fila_ >= ultima_) return;
  b0_ = primera;
  Bloque();
}

// The block of output rows [b0, b0 + lado): output row b0 + t has the
// window of extended rows b0 + t .. b0 + t + lado - 1, the tail t.. of the
// block's extended rows [b0, b0 + lado) and the head ..t - 1 of the next.
// Only the tails of the rows still to come in the band are kept; the others
// are run through colMax_ / colMin_.
void ExtremosVentana::Bloque() {
  const size_t ancho = imagen_.ancho;
  guardadas_ = std::min(lado_, ultima_ - b0_);
  auto colas = [&](std::vector<uint8_t>& suf, std::vector<uint8_t>& col, auto combinar) {
    suf.resize(size_t(guardadas_) * ancho);
    const uint8_t* previa = nullptr;  // the tail from the next row: none yet
    bool hay = false;
    for (uint32_t t = lado_; t-- > 0;) {
      uint8_t* destino = t < guardadas_ ? suf.data() + size_t(t) * ancho : col.data();
      combinar(destino, FilaExtendida(b0_ + t), hay ? previa : nullptr, ancho);
      previa = destino;
      hay = true;
    }
  };
  if (maximos_) colas(sufMax_, colMax_, Combinar<true>);
  if (minimos_) colas(sufMin_, colMin_, Combinar<false>);
}

void ExtremosVentana::Avanzar() {
  const uint32_t t = fila_ - b0_;
  const uint8_t* entra = FilaExtendida(b0_ + lado_ + t);
  // The head of the next block grows by one row: t rows before this one.
  if (maximos_) Combinar<true>(cabezaMax_.data(), entra, t ? cabezaMax_.data() : nullptr, imagen_.ancho);
  if (minimos_) Combinar<false>(cabezaMin_.data(), entra, t ? cabezaMin_.data() : nullptr, imagen_.ancho);
  ++fila_;
  if (fila_ < ultima_ && fila_ == b0_ + lado_) {
    b0_ = fila_;
    Bloque();
  }
}

void ExtremosVentana::Lineal(const uint8_t* columna, uint8_t* salida, bool esMaximo) {
  const size_t ancho = imagen_.ancho;
  const size_t extendida = extendida_.size();
  uint8_t* x = extendida_.data();
  const uint8_t neutro = esMaximo ? kNeutroMax : kNeutroMin;
  // The image's own columns in one copy; the mirrored or missing ones around.
  auto borde = [&](size_t desde, size_t hasta) {
    for (size_t j = desde; j < hasta; ++j) {
      const int32_t c = columnas_[j];
      x[j] = c < 0 ? neutro : columna[c];
    }
  };
  borde(0, hx_);
  std::memcpy(x + hx_, columna, ancho);
  borde(hx_ + ancho, extendida);
  (esMaximo ? VanHerk<true> : VanHerk<false>)(x, prefijo_.data(), sufijo_.data(), extendida,
                                             2 * size_t(hx_) + 1, salida, ancho);
}

void ExtremosVentana::Extremos(uint8_t* maximos, uint8_t* minimos) {
  const size_t ancho = imagen_.ancho;
  const uint32_t t = fila_ - b0_;
  if (maximos && maximos_) {
    const uint8_t* cola = sufMax_.data() + size_t(t) * ancho;
    if (t) Combinar<true>(colMax_.data(), cola, cabezaMax_.data(), ancho);
    Lineal(t ? colMax_.data() : cola, maximos, true);
  }
  if (minimos && minimos_) {
    const uint8_t* cola = sufMin_.data() + size_t(t) * ancho;
    if (t) Combinar<false>(colMin_.data(), cola, cabezaMin_.data(), ancho);
    Lineal(t ? colMin_.data() : cola, minimos, false);
  }
}

}  // namespace korvis
