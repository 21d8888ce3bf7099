// One bit a pixel, bit x of a row in word x / 64 at position x % 64. Each row
// has one zero word before and after it, and there are two zero rows above
// and below the picture, so a 5 x 5 neighbourhood read around any pixel stays
// inside the store and finds zeros outside the picture.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "comun/reserva_pixeles.h"
#include "evaluacion/plano.h"

namespace korvis::evaluacion {

class PlanoBits {
 public:
  static constexpr int kMargenFilas = 2;

  PlanoBits() = default;
  // All zeros, the rows cleared by up to `hilos` threads: a large plane is
  // then first touched by many threads rather than by one (its store comes
  // from ReservarPixeles, so a plane of the size of one just released takes
  // its pages back without a fault). Throws std::bad_alloc when memory is
  // short.
  PlanoBits(uint32_t alto, uint32_t ancho, unsigned hilos = 1);

  uint32_t Alto() const { return alto_; }
  uint32_t Ancho() const { return ancho_; }
  size_t Palabras() const { return palabras_; }  // words holding a row's ancho bits

  // Row y, for y in [-kMargenFilas, alto + kMargenFilas): its word 0 holds
  // pixels 0..63; words -1 and Palabras() are zero.
  uint64_t* Fila(int64_t y) { return Datos() + Inicio(y); }
  const uint64_t* Fila(int64_t y) const { return Datos() + Inicio(y); }

  bool Bit(int64_t y, int64_t x) const { return Fila(y)[x >> 6] >> (x & 63) & 1; }
  void Poner(int64_t y, int64_t x) { Fila(y)[x >> 6] |= uint64_t(1) << (x & 63); }

  // Bits x - 2 .. x + 2 of row y as bits 0..4 (x may be 0 or ancho - 1).
  unsigned Cinco(int64_t y, int64_t x) const {
    const uint64_t* f = Fila(y);
    const int64_t b = x - 2 + 64;  // counted from the start of word -1
    const uint64_t* w = f - 1 + (b >> 6);
    const unsigned d = unsigned(b & 63);
    const uint64_t v = d ? (w[0] >> d) | (w[1] << (64 - d)) : w[0];
    return unsigned(v & 31);
  }

  // The mask of the valid bits of word i of a row.
  uint64_t Validos(size_t i) const {
    const uint64_t resto = ancho_ - uint64_t(i) * 64;
    return resto >= 64 ? ~uint64_t(0) : (uint64_t(1) << resto) - 1;
  }

 private:
  size_t Inicio(int64_t y) const { return size_t(y + kMargenFilas) * paso_ + 1; }
  uint64_t* Datos() const { return reinterpret_cast<uint64_t*>(bits_.get()); }

  uint32_t alto_ = 0;
  uint32_t ancho_ = 0;
  size_t palabras_ = 0;
  size_t paso_ = 0;  // words from one row to the next: palabras_ + 2
  PixelesPropios bits_;  // the words, 8-byte aligned (heap or mapping)
};

// The ink (and the paper) of a plane as bits: ink where the byte is below
// 128; paper bits are the other pixels of the picture, zero outside it. Rows
// split over up to `hilos` threads.
void BitsDeTinta(const Plano& plano, PlanoBits& tinta, PlanoBits& papel, unsigned hilos = 1);

// Threads worth starting for a pass over alto x ancho pixels: at most
// `hilos`, about one per megapixel, at least one.
unsigned HilosPara(uint32_t alto, uint32_t ancho, unsigned hilos);

// The 64 ink bits of row y starting at column x0 (x0 a multiple of 64):
// bit i for pixel x0 + i, zero past the row's end.
uint64_t TintaDe64(const uint8_t* fila, uint32_t x0, uint32_t ancho);

// Runs f(b) for every set bit b of m, lowest first.
template <class F>
inline void PorBit(uint64_t m, F&& f) {
  while (m) {
    f(unsigned(std::countr_zero(m)));
    m &= m - 1;
  }
}

}  // namespace korvis::evaluacion
