// The valley selection shared by the co-occurrence and scatter-plot methods:
// from a grey-level pair matrix, the histogram of near-diagonal pairs, the
// deepest concavity of its upper convex hull, and the peak of the transition
// pairs inside that concavity.
#pragma once

#include <cstdint>

#include "methods/matriz_pares.h"

namespace korvis {

// Transition distance D of each method: pairs at least D levels apart (on
// one side of the diagonal, D + 1 on the other) count as transitions.
inline constexpr unsigned kTransicionCoocurrencia = 25;
inline constexpr unsigned kTransicionDispersion = 20;

// Returns the first white level chosen from `matriz` with distance D.
uint8_t SeleccionValle(const MatrizPares& matriz, unsigned D);

}  // namespace korvis
