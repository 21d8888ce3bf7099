#include "methods/suavizado.h"

#include "methods/cuentas.h"

namespace korvis {
namespace {

bool EsMaximo(const double y[kNivelesGris], int k) { return y[k - 1] < y[k] && y[k + 1] < y[k]; }

bool Bimodal(const double y[kNivelesGris]) {
  int modos = 0;
  for (int k = 1; k < kNivelesGris - 1; ++k)
    if (EsMaximo(y, k) && ++modos > 2) return false;
  return modos == 2;
}

}  // namespace

void MediaDeTres(double* y, int n) {
  if (n == 1) {
    y[0] /= 3;
    return;
  }
  double previo = y[0];
  y[0] = (y[0] + y[1]) / 3;
  for (int g = 1; g < n - 1; ++g) {
    const double actual = y[g];
    y[g] = (previo + actual + y[g + 1]) / 3;
    previo = actual;
  }
  y[n - 1] = (previo + y[n - 1]) / 3;
}

bool SuavizarHastaBimodalIJ(const uint64_t histograma[256], double y[256]) {
  for (int g = 0; g < kNivelesGris; ++g) y[g] = static_cast<double>(histograma[g]);
  for (int pasada = 0; !Bimodal(y); ++pasada) {
    if (pasada >= kPasadasSuavizadoIJ) return false;
    MediaDeTres(y, kNivelesGris);
  }
  return true;
}

}  // namespace korvis
