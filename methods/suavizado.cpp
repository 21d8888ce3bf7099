// The pass and the count of maxima are the loop of both methods, thousands of
// times for some histograms: each is written as one expression a level, with
// no branch and no value carried from level to level, so that it runs four or
// eight levels a step. Every copy does the same IEEE operations per level
// (variantes.h), so the values are the same bits as a plain loop's.
#include "methods/suavizado.h"

#include <cstring>

#include "methods/cuentas.h"
#include "methods/variantes.h"

namespace korvis {

KORVIS_VARIANTES void MediaDeTres(const double* __restrict y, double* __restrict z, int n) {
  if (n == 1) {
    z[0] = y[0] / 3;
    return;
  }
  z[0] = (y[0] + y[1]) / 3;
  for (int g = 1; g < n - 1; ++g) z[g] = (y[g - 1] + y[g] + y[g + 1]) / 3;
  z[n - 1] = (y[n - 2] + y[n - 1]) / 3;
}

KORVIS_VARIANTES int MaximosEstrictos(const double* y, int n) {
  int cuantos = 0;
  for (int k = 1; k < n - 1; ++k) cuantos += (y[k - 1] < y[k]) & (y[k + 1] < y[k]);
  return cuantos;
}

bool SuavizarHastaBimodalIJ(const uint64_t histograma[256], double y[256]) {
  for (int g = 0; g < kNivelesGris; ++g) y[g] = static_cast<double>(histograma[g]);
  double z[kNivelesGris];
  for (int pasada = 0; MaximosEstrictos(y, kNivelesGris) != 2; ++pasada) {
    if (pasada >= kPasadasSuavizadoIJ) return false;
    MediaDeTres(y, z, kNivelesGris);
    std::memcpy(y, z, sizeof z);
  }
  return true;
}

}  // namespace korvis
