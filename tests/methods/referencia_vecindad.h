// Plain, slow readings of the neighbourhood methods' definitions, kept to
// check the fast builders and selections against: a 256-row matrix filled
// pixel by pixel, the four neighbour cases, the 3 x 3 window loop, and block
// sums taken afresh from the whole matrix for every t.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace referencia {

using Matriz = std::vector<std::array<uint32_t, 256>>;  // 256 rows

Matriz Coocurrencia(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
Matriz Transiciones(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);
Matriz Dispersion(const uint8_t* pixeles, uint16_t alto, uint16_t ancho);

uint8_t Valle(const Matriz& M, unsigned D);
// Both Deravi-Pal levels (C and J) from one set of block sums per t.
struct DeraviPal {
  uint8_t c, j;
};
DeraviPal DeraviPalCJ(const Matriz& T);

}  // namespace referencia
