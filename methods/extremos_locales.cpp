// The local methods read from the window's largest and smallest values:
// Bernsen, the contrast rule, the local mid-grey and WAN (which adds the
// window's mean and deviation). Each band of rows has its own max/min filter
// (extremos.h), and for WAN its own window sums, row by row together.
#include <algorithm>
#include <cmath>
#include <vector>

#include "methods/extremos.h"
#include "methods/locales.h"
#include "methods/umbrales_locales.h"
#include "methods/variantes.h"
#include "methods/ventana.h"

namespace korvis {
namespace {

// One row: the threshold of every pixel from its value and its window's
// max and min, and the pixel decided against it (Binaria) or the threshold
// kept (Superficie).
template <class Regla>
KORVIS_VARIANTES void FilaBinaria(const uint8_t* __restrict p, const uint8_t* __restrict mx,
                                  const uint8_t* __restrict mn, uint8_t* __restrict o,
                                  size_t ancho, const Regla regla) {
  for (size_t c = 0; c < ancho; ++c) {
    const double v = p[c];
    o[c] = Decidir(v, regla(v, double(mx[c]), double(mn[c])));
  }
}
template <class Regla>
KORVIS_VARIANTES void FilaSuperficie(const uint8_t* __restrict p, const uint8_t* __restrict mx,
                                     const uint8_t* __restrict mn, double* __restrict u,
                                     size_t ancho, const Regla regla) {
  for (size_t c = 0; c < ancho; ++c) u[c] = regla(double(p[c]), double(mx[c]), double(mn[c]));
}

// Every row with its window maxima and minima, band by band, handed to
// anotar(fila, pixels, maxima, minima).
template <class Anotar>
bool Recorrer(const VistaGris& e, double w, Borde borde, const Anotar& anotar) {
  return PorBandas(e.alto, e.ancho, [&](uint32_t primera, uint32_t ultima) {
    ExtremosVentana extremos(e, w, borde, true, true);
    std::vector<uint8_t> mx(e.ancho), mn(e.ancho);
    extremos.Empezar(primera, ultima);
    for (uint32_t f = primera; f < ultima; ++f) {
      if (f > primera) extremos.Avanzar();
      extremos.Extremos(mx.data(), mn.data());
      anotar(f, e.pixeles + size_t(f) * e.paso, mx.data(), mn.data());
    }
  });
}

template <class Regla>
bool Binarizar(const VistaGris& e, double w, Borde borde, const Regla& regla,
               const VistaBinaria& s) {
  return Recorrer(e, w, borde,
                  [&](uint32_t f, const uint8_t* p, const uint8_t* mx, const uint8_t* mn) {
                    FilaBinaria(p, mx, mn, s.pixeles + size_t(f) * s.paso, e.ancho, regla);
                  });
}

template <class Regla>
bool Superficie(const VistaGris& e, double w, Borde borde, const Regla& regla, double* u,
                size_t paso) {
  return Recorrer(e, w, borde,
                  [&](uint32_t f, const uint8_t* p, const uint8_t* mx, const uint8_t* mn) {
                    FilaSuperficie(p, mx, mn, u + size_t(f) * paso, e.ancho, regla);
                  });
}

auto ReglaBernsen(const double* p) {
  const double L = p[p_bernsen::L], global = p[p_bernsen::global];
  return [L, global](double, double mx, double mn) { return UmbralBernsen(mx, mn, L, global); };
}
auto ReglaContraste() {
  return [](double, double mx, double mn) { return UmbralContraste(mx, mn); };
}
auto ReglaGrisMedio(const double* p) {
  const double C = p[p_desplazado::C];
  return [C](double, double mx, double mn) { return GrisMedio(mx, mn) - C; };
}

}  // namespace

bool Bernsen(const VistaGris& e, const double* p, const VistaBinaria& s) {
  return Binarizar(e, p[p_bernsen::w], BordeDe(p[p_bernsen::borde]), ReglaBernsen(p), s);
}
bool Contraste(const VistaGris& e, const double* p, const VistaBinaria& s) {
  return Binarizar(e, p[p_contraste::w], BordeDe(p[p_contraste::borde]), ReglaContraste(), s);
}
bool GrisMedioLocal(const VistaGris& e, const double* p, const VistaBinaria& s) {
  return Binarizar(e, p[p_desplazado::w], BordeDe(p[p_desplazado::borde]), ReglaGrisMedio(p),
                   s);
}
bool SuperficieGrisMedioLocal(const VistaGris& e, const double* p, double* u, size_t paso) {
  return Superficie(e, p[p_desplazado::w], BordeDe(p[p_desplazado::borde]), ReglaGrisMedio(p),
                    u, paso);
}

// WAN: the window's maximum from the max filter, its mean and deviation from
// the window sums, row by row together.
namespace {

// One row of WAN's thresholds from the window maxima, means and variances.
KORVIS_VARIANTES void UmbralesWAN(const uint8_t* __restrict mx, const double* __restrict media,
                                  const double* __restrict varianza, double k, double inversaR,
                                  double* __restrict u, size_t ancho) {
  for (size_t c = 0; c < ancho; ++c)
    u[c] = UmbralWAN(double(mx[c]), media[c], std::sqrt(varianza[c]), k, inversaR);
}
KORVIS_VARIANTES void DecidirFila(const uint8_t* __restrict p, const double* __restrict u,
                                  uint8_t* __restrict o, size_t ancho) {
  for (size_t c = 0; c < ancho; ++c) o[c] = Decidir(double(p[c]), u[c]);
}

// Every row's thresholds, band by band, handed to anotar(fila, pixels,
// thresholds).
template <class Anotar>
bool RecorrerWAN(const VistaGris& e, const double* p, const Anotar& anotar) {
  const double w = p[p_wan::w];
  const Borde borde = BordeDe(p[p_wan::borde]);
  const double k = p[p_wan::k], inversaR = 1 / p[p_wan::R];
  return PorBandas(e.alto, e.ancho, [&](uint32_t primera, uint32_t ultima) {
    ExtremosVentana extremos(e, w, borde, true, false);
    SumasVentana sumas(e, w, borde);
    std::vector<uint8_t> mx(e.ancho);
    std::vector<double> media(e.ancho), varianza(e.ancho), umbral(e.ancho);
    extremos.Empezar(primera, ultima);
    sumas.Empezar(primera);
    for (uint32_t f = primera; f < ultima; ++f) {
      if (f > primera) {
        sumas.Avanzar();
        extremos.Avanzar();
      }
      sumas.MediaVarianza(media.data(), varianza.data());
      extremos.Extremos(mx.data(), nullptr);
      UmbralesWAN(mx.data(), media.data(), varianza.data(), k, inversaR, umbral.data(), e.ancho);
      anotar(f, e.pixeles + size_t(f) * e.paso, umbral.data());
    }
  });
}

}  // namespace

bool WAN(const VistaGris& e, const double* p, const VistaBinaria& s) {
  return RecorrerWAN(e, p, [&](uint32_t f, const uint8_t* fila, const double* umbral) {
    DecidirFila(fila, umbral, s.pixeles + size_t(f) * s.paso, e.ancho);
  });
}
bool SuperficieWAN(const VistaGris& e, const double* p, double* u, size_t paso) {
  return RecorrerWAN(e, p, [&](uint32_t f, const uint8_t*, const double* umbral) {
    std::copy(umbral, umbral + e.ancho, u + size_t(f) * paso);
  });
}

}  // namespace korvis
