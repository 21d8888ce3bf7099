// Exact Euclidean distances to a set of pixels, squared (whole numbers).
// A. Meijster, J. B. T. M. Roerdink, W. H. Hesselink, "A general algorithm for
// computing distance transforms in linear time", Mathematical Morphology and
// its Applications to Image and Signal Processing, 2000.
// Two passes: down and up every column, the distance to the nearest source
// pixel of that column; then along every row, the lower envelope of the
// parabolas (x - u)^2 + g(u)^2 of its columns. Only pixels inside the picture
// count: nothing outside it is a source. In 32 bits the same distances come
// row by row: the column distances of a row from the nearest sources above
// and below each column, kept as the rows go down, then a vector search of
// min over k of k^2 + g(x +- k)^2 along the row, the envelope only for rows
// where that search would be long (see distancia.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "evaluacion/plano_bits.h"

namespace korvis::evaluacion {

// d2[y * ancho + x] = the squared distance from (x, y) to the nearest pixel
// set in `fuentes`. False (d2 untouched) when no pixel is set. T is uint32_t
// when (alto - 1)^2 + (ancho - 1)^2 + alto + ancho fits in it, else uint64_t
// (see CabeEn32). Rows are split over `hilos` threads; the result does not
// depend on their number.
template <class T>
bool DistanciaCuadrada(const PlanoBits& fuentes, T* d2, unsigned hilos);

// The same in 32 bits, and *suma = the sum of the distances (square roots),
// added as SumaRaices adds each row, the rows' sums then added from the top:
// one value whatever the thread count.
bool DistanciaCuadradaYSuma(const PlanoBits& fuentes, uint32_t* d2, unsigned hilos, double* suma);

// The same, and cercano[y * ancho + x] = the index y' * ancho + x' of the
// nearest source pixel (of several at the same distance, one chosen the same
// way whatever the thread count).
bool DistanciaCuadradaConCercano(const PlanoBits& fuentes, uint64_t* d2, uint32_t* cercano,
                                 unsigned hilos);

// The sum of the square roots of d2[0 .. n), in eight interleaved partial
// sums (value i into sum i % 8, the sums then added in order).
template <class T>
double SumaRaices(const T* d2, size_t n);

// The widest vector instructions the 32-bit transform may use: 0 none, 1
// AVX2, 2 AVX-512 (the default: the widest the processor has). Every choice
// gives the same distances and sums; the tests hold them against each other.
void LimitarVectores(int nivel);

// Whether the squared distances of a picture this size fit in 32 bits.
bool CabeEn32(uint32_t alto, uint32_t ancho);

}  // namespace korvis::evaluacion
