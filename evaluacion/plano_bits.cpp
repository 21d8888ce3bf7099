#include "evaluacion/plano_bits.h"

#include <algorithm>
#include <new>

#include "comun/hilos.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvis::evaluacion {

PlanoBits::PlanoBits(uint32_t alto, uint32_t ancho, unsigned hilos)
    : alto_(alto), ancho_(ancho), palabras_((size_t(ancho) + 63) / 64), paso_(palabras_ + 2) {
  // One word more at the end: Cinco reads word Palabras() of the last margin row.
  const size_t filas = size_t(alto) + 2 * kMargenFilas, palabras = paso_ * filas + 1;
  bits_ = ReservarPixeles(palabras * sizeof(uint64_t));
  if (!bits_) throw std::bad_alloc();
  uint64_t* w = Datos();
  ParaFilas(uint32_t(filas), HilosPara(alto, ancho, hilos), [&](uint32_t a, uint32_t b, unsigned) {
    std::fill(w + size_t(a) * paso_, w + size_t(b) * paso_ + (b == filas ? 1 : 0), uint64_t(0));
  });
}

uint64_t TintaDe64(const uint8_t* fila, uint32_t x0, uint32_t ancho) {
  const uint32_t n = ancho - x0 < 64 ? ancho - x0 : 64;
  const uint8_t* p = fila + x0;
  if (n == 64) {
#if defined(__SSE2__)
    // The top bit of a byte is set exactly for paper (128 and above).
    const auto papel = [p](int k) {
      return uint64_t(uint32_t(_mm_movemask_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)))));
    };
    return ~(papel(0) | papel(1) << 16 | papel(2) << 32 | papel(3) << 48);
#endif
  }
  uint64_t m = 0;
  for (uint32_t i = 0; i < n; ++i) m |= uint64_t(EsTinta(p[i])) << i;
  return m;
}

unsigned HilosPara(uint32_t alto, uint32_t ancho, unsigned hilos) {
  // Fewer pixels than this are done quicker on one thread than on several.
  constexpr uint64_t kPixelesPorHilo = uint64_t(1) << 20;
  const uint64_t porPixeles = std::max<uint64_t>(1, uint64_t(alto) * ancho / kPixelesPorHilo);
  return unsigned(std::min<uint64_t>({std::max(1u, hilos), porPixeles, std::max(1u, alto)}));
}

void BitsDeTinta(const Plano& plano, PlanoBits& tinta, PlanoBits& papel, unsigned hilos) {
  tinta = PlanoBits(plano.alto, plano.ancho, hilos);
  papel = PlanoBits(plano.alto, plano.ancho, hilos);
  ParaFilas(plano.alto, HilosPara(plano.alto, plano.ancho, hilos), [&](uint32_t a, uint32_t b, unsigned) {
    for (uint32_t y = a; y < b; ++y) {
      const uint8_t* fila = plano.Fila(y);
      uint64_t* t = tinta.Fila(y);
      uint64_t* p = papel.Fila(y);
      for (size_t i = 0; i < tinta.Palabras(); ++i) {
        const uint64_t m = TintaDe64(fila, uint32_t(i * 64), plano.ancho);
        t[i] = m;
        p[i] = ~m & tinta.Validos(i);
      }
    }
  });
}

}  // namespace korvis::evaluacion
