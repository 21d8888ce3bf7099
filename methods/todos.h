// Every method's level for one block, each kind of pass made once: the
// histogram for the twelve histogram methods, the transition matrix for
// co-occurrence (its matrix is the transitions plus their transpose) and both
// Deravi-Pal methods, and the scatter plot. The levels are exactly those the
// BIN_ functions return one by one.
#pragma once

#include <array>
#include <cstdint>

namespace korvis {

inline constexpr int kNumMetodos = 16;

// niveles[k] is the level of Catalogo()[k]; `porcentaje` reaches P-tile.
std::array<uint8_t, kNumMetodos> TodosLosUmbrales(const uint8_t* pixeles, uint16_t alto,
                                                  uint16_t ancho, double porcentaje);

}  // namespace korvis
