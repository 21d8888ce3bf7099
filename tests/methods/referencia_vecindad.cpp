#include "referencia_vecindad.h"

namespace referencia {
namespace {

uint8_t Gris(const uint8_t* pixeles, uint16_t ancho, uint32_t a, uint32_t b) {
  return pixeles[a * uint32_t(ancho) + b];
}

Matriz Vacia() { return Matriz(256, std::array<uint32_t, 256>{}); }

}  // namespace

Matriz Coocurrencia(const uint8_t* pixeles, uint16_t alto, uint16_t ancho) {
  Matriz M = Vacia();
  for (uint32_t a = 0; a < alto; ++a)
    for (uint32_t b = 0; b < ancho; ++b) {
      const uint8_t i = Gris(pixeles, ancho, a, b);
      if (b + 1 < ancho) ++M[i][Gris(pixeles, ancho, a, b + 1)];
      if (a >= 1) ++M[i][Gris(pixeles, ancho, a - 1, b)];
      if (b >= 1) ++M[i][Gris(pixeles, ancho, a, b - 1)];
      if (a + 1 < alto) ++M[i][Gris(pixeles, ancho, a + 1, b)];
    }
  return M;
}

Matriz Transiciones(const uint8_t* pixeles, uint16_t alto, uint16_t ancho) {
  Matriz T = Vacia();
  for (uint32_t r = 0; r < alto; ++r)
    for (uint32_t s = 0; s < ancho; ++s) {
      const uint8_t i = Gris(pixeles, ancho, r, s);
      if (s != ancho - 1u) ++T[i][Gris(pixeles, ancho, r, s + 1)];
      if (r != alto - 1u) ++T[i][Gris(pixeles, ancho, r + 1, s)];
    }
  return T;
}

Matriz Dispersion(const uint8_t* pixeles, uint16_t alto, uint16_t ancho) {
  Matriz S = Vacia();
  for (int a = 0; a < alto; ++a)
    for (int b = 0; b < ancho; ++b) {
      unsigned suma = 0, cuenta = 0;
      for (int da = -1; da <= 1; ++da)
        for (int db = -1; db <= 1; ++db) {
          const int y = a + da, x = b + db;
          if (y < 0 || y >= alto || x < 0 || x >= ancho) continue;
          suma += Gris(pixeles, ancho, uint32_t(y), uint32_t(x));
          ++cuenta;
        }
      ++S[suma / cuenta][Gris(pixeles, ancho, uint32_t(a), uint32_t(b))];
    }
  return S;
}

uint8_t Valle(const Matriz& M, unsigned D) {
  uint32_t histoa[256] = {}, histob[256] = {}, nuevohisto[256] = {};
  uint8_t inicio[256] = {}, maximos[256] = {};
  for (unsigned i = 0; i <= 255; ++i) {
    for (unsigned j = i + D; j <= 255; ++j) histob[(i + j) / 2] += M[i][j];
    if (i > D)
      for (unsigned j = 0; j <= i - D - 1; ++j) histob[(i + j) / 2] += M[i][j];
    if (2 <= i && i <= 254)
      for (unsigned j = i - 2; j <= i + 1; ++j) histoa[(i + j) / 2] += M[i][j];
    else
      histoa[i] += M[i][i];
  }
  int ultimo = 255;
  while (ultimo >= 0 && histoa[ultimo] == 0) --ultimo;

  uint16_t tramo = 0;
  if (ultimo >= 0) {
    uint16_t i = 0, j = 0;
    while (i < ultimo) {
      nuevohisto[i] = 0;
      if (histoa[i] == 0) {
        i = i + 1;
        continue;
      }
      float x0 = float(i), y0 = float(histoa[i]);
      float m_max = float((double(histoa[i + 1]) - double(y0)) / (double(i + 1) - double(x0)));
      for (uint16_t k = i + 1; k <= ultimo; ++k) {
        float m = float((double(histoa[k]) - double(y0)) / (double(k) - double(x0)));
        if (m >= m_max) {
          m_max = m;
          j = k;
        }
      }
      inicio[tramo] = uint8_t(i);
      maximos[tramo] = uint8_t(i);
      for (uint16_t k = i + 1; k <= j - 1; ++k) {
        double h = (double(k) - double(x0)) * double(m_max) + double(y0) - double(histoa[k]);
        nuevohisto[k] = h < 0.0 ? 0u : uint32_t(h);
        if (nuevohisto[k] > nuevohisto[maximos[tramo]]) maximos[tramo] = uint8_t(k);
      }
      i = j;
      tramo = tramo + 1;
    }
    for (int k = ultimo; k <= 255; ++k) nuevohisto[k] = 0;
    inicio[tramo] = uint8_t(ultimo);
  }
  uint16_t maximo = 0;
  for (uint16_t s = 0; s < tramo; ++s)
    if (nuevohisto[maximos[s]] > nuevohisto[maximos[maximo]]) maximo = s;
  // Without a segment the whole level range is searched.
  unsigned desde = tramo ? inicio[maximo] : 0, hasta = tramo ? inicio[maximo + 1] : 255;
  uint16_t umbral = 0;
  for (unsigned i = 0; i <= 255; ++i)
    if (desde <= i && i <= hasta && histob[i] > histob[umbral]) umbral = uint16_t(i);
  return uint8_t(umbral);
}

namespace {

struct Bloques {
  double a = 0, b = 0, c = 0, d = 0;
};

double Suma(const Matriz& T, unsigned i0, unsigned i1, unsigned j0, unsigned j1) {
  uint64_t s = 0;
  for (unsigned i = i0; i <= i1 && i <= 255; ++i) {
    const uint32_t* fila = T[i].data();
    for (unsigned j = j0; j <= j1 && j <= 255; ++j) s += fila[j];
  }
  return double(s);
}

// The four blocks of the split after t, each summed afresh from T.
Bloques Sumas(const Matriz& T, unsigned t) {
  Bloques s;
  s.a = Suma(T, 0, t, 0, t);
  s.b = Suma(T, t + 1, 255, t + 1, 255);
  s.c = Suma(T, 0, t, t + 1, 255);
  s.d = Suma(T, t + 1, 255, 0, t);
  return s;
}

}  // namespace

DeraviPal DeraviPalCJ(const Matriz& T) {
  double Pc[256], Pj[256];
  uint16_t minc = 0, maxj = 0;
  for (unsigned t = 0; t <= 255; ++t) {
    const Bloques s = Sumas(T, t);
    if (s.a + s.c == 0 || s.b + s.d == 0)
      Pc[t] = 1.0;
    else
      Pc[t] = (s.c / (s.a + s.c) + s.d / (s.b + s.d)) * 0.5;
    if (Pc[t] < Pc[minc]) minc = uint16_t(t);
    const double N = s.a + s.b + s.c + s.d;
    Pj[t] = N == 0 ? 0.0 : (s.c + s.d) / N;  // no step at all: level 0
    if (Pj[t] > Pj[maxj]) maxj = uint16_t(t);
  }
  return {uint8_t(minc), uint8_t(maxj)};
}

}  // namespace referencia
