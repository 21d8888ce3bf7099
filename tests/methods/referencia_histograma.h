// A plain, direct reading of each histogram method, kept apart from the
// library: every class sum is re-summed from scratch for every candidate, the
// variables have the types the methods define (32-bit counts), and no step is
// shared with the library. The tests compare the library's selections with
// these on many small random histograms (sums far below 2^32).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace referencia {

using Histograma = std::array<uint32_t, 256>;

// `cuantos` random histograms of assorted shapes (a few sparse levels, dense
// noise, two bumps, tiny images full of ties, runs with gaps, large counts,
// mirror images whose candidates tie in exact arithmetic),
// each with at least one pixel and fewer than 2^24 in all. Same seed, same list.
std::vector<Histograma> Aleatorios(int cuantos, uint32_t semilla);
uint32_t Total(const Histograma& h);
// Histograms made of straight runs, where hull heights fall on or next to
// whole counts: runs of rational slope with small counts, or short runs of
// counts above 2^24 (beyond float's exact integers; fewer than 2^31 in all).
// These show whether the hull steps are evaluated as the method defines.
std::vector<Histograma> Rampas(int cuantos, uint32_t semilla, bool grandes);

uint8_t Ptile(const uint32_t histograma[256], uint32_t area, double porcentaje);
uint8_t Otsu(const uint32_t histograma[256], uint32_t area);
uint8_t VarianzaContinua(const uint32_t histograma[256], uint32_t area);
uint8_t Iterativo(const uint32_t histograma[256], uint32_t area);
uint8_t Concavidad(const uint32_t histograma[256], uint32_t area);
uint8_t ConcavModificada(const uint32_t histograma[256], uint32_t area);
uint8_t ErrorMinimo(const uint32_t histograma[256], uint32_t area);
uint8_t Momentos(const uint32_t histograma[256], uint32_t area);
// The entropy readings write their probabilities into `prob` (the array given).
uint8_t EntropiaPun1(const uint32_t histograma[256], uint32_t area, double prob[256]);
uint8_t EntropiaPun2(const uint32_t histograma[256], uint32_t area, double prob[256]);
uint8_t EntropiaKSW(const uint32_t histograma[256], uint32_t area, double prob[256]);
uint8_t EntropiaJB(const uint32_t histograma[256], uint32_t area, double prob[256]);

}  // namespace referencia
