// J. M. S. Prewitt, M. L. Mendelsohn, "The analysis of cell images", Annals
// of the New York Academy of Sciences 128(3), 1966.
// The histogram is smoothed by running means of three until it has exactly
// two local maxima; the threshold is the midpoint between the two.
// ImageJ's Intermodes levels are reproduced with these conventions:
// - only the occupied range, lowest to highest level with a count, is
//   smoothed: the levels beyond it are not part of the histogram, so the
//   range's ends average what they have over three and are never a maximum;
// - the counts are looked at as they are first, then after each pass (in
//   double, each pass made from the values of the one before);
// - a maximum is strict, above both its neighbours: a plateau is none;
// - t = ⌊(m1 + m2) / 2⌋, and t joins the dark class.
// Where there are never exactly two maxima (no pixels, one or two occupied
// levels, or not two within 10000 passes) ImageJ logs that it found no
// threshold and answers t = 0 (an exception on no pixels): here level 1.
#include "methods/cuentas.h"
#include "methods/globales.h"
#include "methods/suavizado.h"

namespace korvis {
namespace {

// The strict maxima of y[0..n−1] (never an end): how many, and the sum of
// their positions once there are at most two.
struct Maximos {
  int cuantos = 0;
  int suma = 0;
};
Maximos BuscarMaximos(const double* y, int n) {
  Maximos m;
  for (int k = 1; k < n - 1; ++k)
    if (y[k - 1] < y[k] && y[k + 1] < y[k]) {
      if (++m.cuantos > 2) return m;
      m.suma += k;
    }
  return m;
}

// Rises to one top and falls from it (equal neighbours allowed). A running
// mean of three keeps such a sequence so, so it can never show two strict
// maxima again: the search may stop there with the answer of all the passes.
bool Unimodal(const double* y, int n) {
  int k = 0;
  while (k + 1 < n && y[k] <= y[k + 1]) ++k;
  while (k + 1 < n && y[k] >= y[k + 1]) ++k;
  return k + 1 >= n;
}

}  // namespace

Nivel SeleccionIntermodos(const uint64_t histograma[256]) {
  const Nivel sinUmbral = ConvertirNivel(ReglaNivel::UltimoOscuro, 0);
  const Ocupacion o = Ocupados(histograma);
  if (o.Vacio()) return sinUmbral;
  const int n = o.ultimo - o.primero + 1;
  double y[kNivelesGris];
  for (int i = 0; i < n; ++i) y[i] = static_cast<double>(histograma[o.primero + i]);
  for (int pasada = 0;; ++pasada) {
    const Maximos m = BuscarMaximos(y, n);
    if (m.cuantos == 2) return ConvertirNivel(ReglaNivel::UltimoOscuro, o.primero + m.suma / 2);
    if (pasada >= kPasadasSuavizadoIJ || Unimodal(y, n)) return sinUmbral;
    MediaDeTres(y, n);
  }
}

}  // namespace korvis
