#include "methods/extremos.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
#if defined(__GNUC__) && !defined(__clang__)
// The running extremes kLanes bytes at a time, as segmented scans: within a
// vector, five steps that take the value 1, 2, 4, 8 and 16 places back (or
// ahead) where that place is in the same block, then the last running value
// of the vector before (or after) where the block began before it (or ends
// after it). The masks saying where (Mascaras) depend only on the
// positions, so they are made once. The cost per byte does not depend on
// the window's side. (Clang has no __builtin_shuffle: it builds the scalar
// loops below.)
//
// The helpers pass vectors by value but are always inlined into the loops'
// copies, so no call ever depends on the vector ABI (GCC warns at the end of
// the file, so the warning is off for all of it).
#pragma GCC diagnostic ignored "-Wpsabi"
constexpr size_t kLanes = 32;
constexpr unsigned kPasos = 5;  // 1, 2, 4, 8, 16: log2(kLanes)
constexpr size_t kMascaras = kPasos + 1;
using V = uint8_t __attribute__((vector_size(kLanes)));

template <size_t... I>
constexpr V Indices(size_t s, bool subir, std::index_sequence<I...>) {
  // Lane i takes lane i - s (subir) or i + s of the first operand, or from
  // the second (the neutral vector) where that lane does not exist.
  return V{uint8_t(subir ? (I >= s ? I - s : kLanes + I) : (I + s < kLanes ? I + s : kLanes + I))...};
}
template <size_t... I>
constexpr V Todos(uint8_t k, std::index_sequence<I...>) {
  return V{((void)I, k)...};
}
template <size_t s, bool kSubir>
[[gnu::always_inline]] inline V Desplazar(V v, V neutro) {
  constexpr V indices = Indices(s, kSubir, std::make_index_sequence<kLanes>{});
  return __builtin_shuffle(v, neutro, indices);
}
[[gnu::always_inline]] inline V Cargar(const uint8_t* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <bool kMax>
[[gnu::always_inline]] inline V MejorV(V a, V b) {
  if constexpr (kMax) return a > b ? a : b;
  else return a < b ? a : b;
}
// v where the mask is set, the neutral value elsewhere.
[[gnu::always_inline]] inline V Elegir(V mascara, V v, V neutro) { return (v & mascara) | (neutro & ~mascara); }

template <bool kMax, bool kSubir>
[[gnu::always_inline]] inline V Escanear(V v, const uint8_t* mascaras, size_t paso, size_t j, V neutro, V arrastre) {
  v = MejorV<kMax>(v, Elegir(Cargar(mascaras + 0 * paso + j), Desplazar<1, kSubir>(v, neutro), neutro));
  v = MejorV<kMax>(v, Elegir(Cargar(mascaras + 1 * paso + j), Desplazar<2, kSubir>(v, neutro), neutro));
  v = MejorV<kMax>(v, Elegir(Cargar(mascaras + 2 * paso + j), Desplazar<4, kSubir>(v, neutro), neutro));
  v = MejorV<kMax>(v, Elegir(Cargar(mascaras + 3 * paso + j), Desplazar<8, kSubir>(v, neutro), neutro));
  v = MejorV<kMax>(v, Elegir(Cargar(mascaras + 4 * paso + j), Desplazar<16, kSubir>(v, neutro), neutro));
  return MejorV<kMax>(v, Elegir(Cargar(mascaras + 5 * paso + j), arrastre, neutro));
}

// x, pre and suf hold `paso` bytes (extendida rounded up to kLanes, x
// neutral past extendida); `mascaras` the kMascaras masks from the block
// starts, then those from the block ends, paso bytes each.
template <bool kMax>
KORVIS_VARIANTES void VanHerk(const uint8_t* __restrict x, uint8_t* __restrict pre,
                              uint8_t* __restrict suf, const uint8_t* __restrict mascaras,
                              size_t paso, size_t lado, uint8_t* __restrict salida, size_t ancho) {
  V neutro;
  std::memset(&neutro, kMax ? kNeutroMax : kNeutroMin, sizeof neutro);
  constexpr V ultima = Todos(kLanes - 1, std::make_index_sequence<kLanes>{});
  constexpr V primera = Todos(0, std::make_index_sequence<kLanes>{});
  V arrastre = neutro;
  for (size_t j = 0; j < paso; j += kLanes) {
    const V v = Escanear<kMax, true>(Cargar(x + j), mascaras, paso, j, neutro, arrastre);
    std::memcpy(pre + j, &v, sizeof v);
    arrastre = __builtin_shuffle(v, ultima);
  }
  arrastre = neutro;
  const uint8_t* desdeFin = mascaras + kMascaras * paso;
  for (size_t j = paso; j > 0;) {
    j -= kLanes;
    const V v = Escanear<kMax, false>(Cargar(x + j), desdeFin, paso, j, neutro, arrastre);
    std::memcpy(suf + j, &v, sizeof v);
    arrastre = __builtin_shuffle(v, primera);
  }
  for (size_t c = 0; c < ancho; ++c) salida[c] = Mejor<kMax>(suf[c], pre[c + lado - 1]);
}

// The masks of VanHerk for blocks of `lado` along `extendida` bytes: from
// the block starts, where the place 1, 2, .. 16 back is in the block and
// where the block began before the vector; from the block ends, the same
// ahead.
std::vector<uint8_t> Mascaras(size_t extendida, size_t lado, size_t paso) {
  std::vector<uint8_t> m(2 * kMascaras * paso, 0);
  constexpr size_t kTope = 255;
  for (size_t j = 0; j < extendida; ++j) {
    const size_t b0 = j - j % lado, b1 = std::min(extendida, b0 + lado);
    const size_t desde = std::min(kTope, j - b0), hasta = std::min(kTope, b1 - 1 - j);
    const size_t i = j % kLanes;
    for (unsigned k = 0; k < kPasos; ++k) {
      m[k * paso + j] = desde >= (size_t(1) << k) ? 0xFF : 0;
      m[(kMascaras + k) * paso + j] = hasta >= (size_t(1) << k) ? 0xFF : 0;
    }
    m[kPasos * paso + j] = desde >= i + 1 ? 0xFF : 0;
    m[(kMascaras + kPasos) * paso + j] = hasta >= kLanes - i ? 0xFF : 0;
  }
  return m;
}
constexpr size_t Redondeo(size_t n) { return (n + kLanes - 1) / kLanes * kLanes; }
#else
template <bool kMax>
KORVIS_VARIANTES void VanHerk(const uint8_t* __restrict x, uint8_t* __restrict pre,
                              uint8_t* __restrict suf, const uint8_t*, size_t extendida,
                              size_t lado, uint8_t* __restrict salida, size_t ancho) {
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
std::vector<uint8_t> Mascaras(size_t, size_t, size_t) { return {}; }
constexpr size_t Redondeo(size_t n) { return n; }
#endif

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
  const size_t paso = Redondeo(extendida);
  extendida_.resize(paso);
  prefijo_.resize(paso);
  sufijo_.resize(paso);
  mascaras_ = Mascaras(extendida, 2 * size_t(hx_) + 1, paso);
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
  const size_t extendida = ancho + 2 * size_t(hx_);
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
  std::fill(x + extendida, x + extendida_.size(), neutro);
  (esMaximo ? VanHerk<true> : VanHerk<false>)(x, prefijo_.data(), sufijo_.data(), mascaras_.data(),
                                             extendida_.size(), 2 * size_t(hx_) + 1, salida, ancho);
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
