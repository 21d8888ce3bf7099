#include "methods/todos.h"

#include <new>
#include <string_view>

#include "methods/catalogo.h"
#include "methods/histograma.h"
#include "methods/seleccion.h"
#include "methods/vecindad.h"

namespace korvis {
namespace {

using SeleccionHisto = uint8_t (*)(const uint32_t[256], uint32_t);

struct PorHistograma {
  std::string_view nombre;
  SeleccionHisto seleccion;
};

constexpr PorHistograma kPorHistograma[] = {
    {"Otsu", &SeleccionOtsu},
    {"VarianzaContinua", &SeleccionVarianzaContinua},
    {"Iterativo", &SeleccionIterativo},
    {"Concavidad", &SeleccionConcavidad},
    {"ConcavModificada", &SeleccionConcavModificada},
    {"ErrorMinimo", &SeleccionErrorMinimo},
    {"Momentos", &SeleccionMomentos},
    {"EntropiaPun1", &SeleccionEntropiaPun1},
    {"EntropiaPun2", &SeleccionEntropiaPun2},
    {"EntropiaKSW", &SeleccionEntropiaKSW},
    {"EntropiaJB", &SeleccionEntropiaJB},
};

// The pair-matrix levels, each pass once; 0 for each when the matrices cannot
// be had, as the one-method functions answer then.
void PorVecindad(const uint8_t* pixeles, uint16_t alto, uint16_t ancho, uint8_t& cooc,
                 uint8_t& dispersion, uint8_t& deraviC, uint8_t& deraviJ) {
  cooc = dispersion = deraviC = deraviJ = 0;
  try {
    MatrizPares T;
    ConstruirTransiciones(pixeles, alto, ancho, T);
    deraviC = SeleccionDeraviPalC(T);
    deraviJ = SeleccionDeraviPalJ(T);
    {
      MatrizPares M;
      SumarTraspuesta(T, M);
      cooc = SeleccionValle(M, kTransicionCoocurrencia);
    }
    ConstruirDispersion(pixeles, alto, ancho, T);  // the matrix is reused for S
    dispersion = SeleccionValle(T, kTransicionDispersion);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

std::array<uint8_t, kNumMetodos> TodosLosUmbrales(const uint8_t* pixeles, uint16_t alto,
                                                  uint16_t ancho, double porcentaje) {
  std::array<uint8_t, kNumMetodos> niveles{};
  const auto catalogo = Catalogo();
  // A block without pixels: the one-method functions read nothing and are cheap.
  if (alto == 0 || ancho == 0) {
    for (size_t k = 0; k < catalogo.size(); ++k)
      niveles[k] = catalogo[k].funcion(pixeles, alto, ancho, porcentaje);
    return niveles;
  }

  uint32_t histograma[256];
  ConstruirHistograma(pixeles, alto, ancho, histograma);
  const uint32_t area = Area(alto, ancho);
  uint8_t cooc, dispersion, deraviC, deraviJ;
  PorVecindad(pixeles, alto, ancho, cooc, dispersion, deraviC, deraviJ);

  for (size_t k = 0; k < catalogo.size(); ++k) {
    const std::string_view nombre = catalogo[k].nombre;
    if (nombre == "Ptile") niveles[k] = SeleccionPtile(histograma, area, porcentaje);
    else if (nombre == "Coocurrencia") niveles[k] = cooc;
    else if (nombre == "ScatterPlot") niveles[k] = dispersion;
    else if (nombre == "DeraviPalC") niveles[k] = deraviC;
    else if (nombre == "DeraviPalJ") niveles[k] = deraviJ;
    else
      for (const PorHistograma& p : kPorHistograma)
        if (p.nombre == nombre) niveles[k] = p.seleccion(histograma, area);
  }
  return niveles;
}

}  // namespace korvis
