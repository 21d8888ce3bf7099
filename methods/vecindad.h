// The neighbourhood methods (co-occurrence, scatter plot, Deravi-Pal C and J)
// as "build the pair matrix" + "select from the matrix", so that one
// transition matrix can serve co-occurrence and both Deravi-Pal methods.
//
//   MatrizPares T;                       // may throw std::bad_alloc
//   ConstruirTransiciones(pixeles, alto, ancho, T);
//   uint8_t c = SeleccionDeraviPalC(T), j = SeleccionDeraviPalJ(T);
//   MatrizPares M;
//   SumarTraspuesta(T, M);
//   uint8_t co = SeleccionValle(M, kTransicionCoocurrencia);
//
// Every selection returns the first white level (pixels >= it become 255).
#pragma once

#include <cstdint>

#include "methods/matriz_pares.h"
#include "methods/valle.h"

namespace korvis {

// Deravi-Pal from the transition matrix T of ConstruirTransiciones.
uint8_t SeleccionDeraviPalC(const MatrizPares& T);
uint8_t SeleccionDeraviPalJ(const MatrizPares& T);

}  // namespace korvis
