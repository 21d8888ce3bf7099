// The smoothing of a histogram until it has two modes, as ImageJ's Minimum
// and Intermodes smooth it (J. M. S. Prewitt, M. L. Mendelsohn, "The analysis
// of cell images", Annals of the New York Academy of Sciences 128(3), 1966).
#pragma once

#include <cstdint>

namespace korvis {

// ImageJ gives up after this many smoothing passes.
inline constexpr int kPasadasSuavizadoIJ = 10000;

// One pass of the running mean of three from y[0..n−1] into z (another
// array): z[g] = (y[g−1] + y[g] + y[g+1]) / 3, added in that order; the ends
// average what they have over three, as if the levels beyond were empty.
void MediaDeTres(const double* y, double* z, int n);

// How many of y[1..n−2] are strict local maxima (above both neighbours).
int MaximosEstrictos(const double* y, int n);

// Smooths y (the counts, in double) with MediaDeTres over all 256 levels
// until exactly two levels are strict local maxima (1..254). False when that
// takes more than kPasadasSuavizadoIJ passes (y then holds the last pass).
// Counts already bimodal are taken as they are.
bool SuavizarHastaBimodalIJ(const uint64_t histograma[256], double y[256]);

}  // namespace korvis
