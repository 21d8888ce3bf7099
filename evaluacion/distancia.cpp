#include "evaluacion/distancia.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>

#include "comun/hilos.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define KORVIS_AVX2 1
#endif

namespace korvis::evaluacion {
namespace {

constexpr uint32_t kSinFila = std::numeric_limits<uint32_t>::max();

// Columns per part of the column pass: whole words, so no two threads write
// next to each other.
constexpr uint32_t kColumnasPorParte = 512;

// The fewest rows a thread takes at a time in the row pass: below this the
// search of every column that starts a block costs more than the rows.
constexpr uint32_t kFilasMinimasBloque = 32;

bool HayFuente(const PlanoBits& f) {
  for (uint32_t y = 0; y < f.Alto(); ++y) {
    const uint64_t* w = f.Fila(y);
    for (size_t i = 0; i < f.Palabras(); ++i)
      if (w[i]) return true;
  }
  return false;
}

// Splits [0, n) in blocks of `bloque` and runs f(desde, hasta) over them on
// up to `hilos` threads.
template <class F>
void PorBloques(uint32_t n, uint32_t bloque, unsigned hilos, F&& f) {
  const uint32_t bloques = (n + bloque - 1) / bloque;
  ParaFilas(bloques, hilos, [&](uint32_t a, uint32_t b, unsigned) {
    f(a * bloque, std::min(n, b * bloque));
  });
}

// Down and up columns [c0, c1): g = the distance to the nearest source in the
// column; where the column has none, some value >= `infinito` (no more than
// infinito + alto), which the row pass treats as no source. Going down, g
// grows by one and a source clears it (g + 1 masked by "no source here"), so
// the loops over a row are plain arithmetic; with SSE2, four columns at a
// time for 32-bit distances.
template <class T>
void Columnas(const PlanoBits& fuentes, T* g, T infinito, uint32_t c0, uint32_t c1) {
  const uint32_t alto = fuentes.Alto(), ancho = fuentes.Ancho();
  const uint32_t n = c1 - c0;
  std::vector<T> libre(n);
  for (uint32_t y = 0; y < alto; ++y) {
    const uint64_t* f = fuentes.Fila(y);
    for (uint32_t x = c0; x < c1; x += 64) {  // c0 is a multiple of 64
      uint64_t w = ~f[x >> 6];
      for (uint32_t b = 0; b < 64 && x + b < c1; ++b, w >>= 1) libre[x - c0 + b] = T(0) - T(w & 1);
    }
    T* gy = g + size_t(y) * ancho + c0;
    const T* ga = y ? gy - ancho : nullptr;
    uint32_t i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(T) == 4) {
      const __m128i uno = _mm_set1_epi32(1), inf = _mm_set1_epi32(int32_t(infinito));
      for (; i + 4 <= n; i += 4) {
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(libre.data() + i));
        const __m128i v = ga ? _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ga + i)), uno) : inf;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(gy + i), _mm_and_si128(v, m));
      }
    }
#endif
    for (; i < n; ++i) gy[i] = (ga ? ga[i] + 1 : infinito) & libre[i];
  }
  for (uint32_t y = alto - 1; y-- > 0;) {
    T* gy = g + size_t(y) * ancho + c0;
    const T* gb = gy + ancho;
    uint32_t i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(T) == 4) {
      // The values stay below 2^31, so the signed comparison is right.
      const __m128i uno = _mm_set1_epi32(1);
      for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gy + i));
        const __m128i b = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gb + i)), uno);
        const __m128i menor = _mm_cmplt_epi32(b, a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(gy + i),
                         _mm_or_si128(_mm_and_si128(menor, b), _mm_andnot_si128(menor, a)));
      }
    }
#endif
    for (; i < n; ++i) gy[i] = std::min<T>(gy[i], gb[i] + 1);
  }
}

// The same, keeping the row of the nearest source (the upper one of two at
// the same distance) in `fila`; g as above.
void ColumnasConFila(const PlanoBits& fuentes, uint64_t* g, uint32_t* fila, uint64_t infinito,
                     uint32_t c0, uint32_t c1) {
  const uint32_t alto = fuentes.Alto(), ancho = fuentes.Ancho();
  for (uint32_t y = 0; y < alto; ++y) {  // the nearest source at or above y
    const uint64_t* f = fuentes.Fila(y);
    uint32_t* fy = fila + size_t(y) * ancho;
    const uint32_t* fa = y ? fy - ancho : nullptr;
    for (uint32_t x = c0; x < c1; ++x)
      fy[x] = (f[x >> 6] >> (x & 63) & 1) ? y : (fa ? fa[x] : kSinFila);
  }
  std::vector<uint32_t> abajo(c1 - c0, kSinFila);  // the nearest source below y
  for (uint32_t y = alto; y-- > 0;) {
    const uint64_t* f = fuentes.Fila(y);
    uint32_t* fy = fila + size_t(y) * ancho;
    uint64_t* gy = g + size_t(y) * ancho;
    for (uint32_t x = c0; x < c1; ++x) {
      uint32_t& b = abajo[x - c0];
      if (f[x >> 6] >> (x & 63) & 1) b = y;
      const uint32_t a = fy[x];
      const uint64_t da = a == kSinFila ? infinito : y - a;
      const uint64_t db = b == kSinFila ? infinito : b - y;
      if (db < da) fy[x] = b;
      gy[x] = std::min(da, db);
    }
  }
}

// One row: g holds the column distances of the row (`infinito` for columns
// without a source), replaced by the squared distances. The lower envelope
// of the parabolas p_u(x) = (x - u)^2 + g(u)^2, with no division: parabola
// v[k] is dropped when the next one crosses it no later than it crossed the
// one before it (their crossings compared as cross products).
template <class T, bool kCercano>
void Fila(T* g, uint32_t ancho, T infinito, std::vector<uint32_t>& v, std::vector<int64_t>& alt,
          const uint32_t* filaFuente, uint32_t* cercano) {
  // alt[k] = g(v[k])^2 + v[k]^2: p_a(x) <= p_b(x) exactly when
  // alt[a] - alt[b] <= 2 x (a - b).
  int k = -1;
  for (uint32_t u = 0; u < ancho; ++u) {
    if (g[u] >= infinito) continue;
    const int64_t au = int64_t(g[u]) * int64_t(g[u]) + int64_t(u) * u;
    while (k >= 1) {
      const int64_t n1 = alt[k] - alt[k - 1], d1 = int64_t(v[k]) - v[k - 1];
      const int64_t n2 = au - alt[k], d2 = int64_t(u) - v[k];
      if (n2 * d1 <= n1 * d2) --k;
      else break;
    }
    ++k;
    v[k] = u;
    alt[k] = au;
  }
  int j = 0;
  for (uint32_t x = 0; x < ancho; ++x) {
    // p_j(x) = alt[j] - 2 x v[j] + x^2: compare without the common x^2.
    while (j < k && alt[j + 1] - 2 * int64_t(x) * v[j + 1] <= alt[j] - 2 * int64_t(x) * v[j]) ++j;
    const int64_t dx = int64_t(x) - v[j];
    if constexpr (kCercano) cercano[x] = uint32_t(filaFuente[v[j]]) * ancho + v[j];
    g[x] = T(alt[j] - int64_t(v[j]) * v[j] + dx * dx);
  }
}

template <class T, bool kCercano>
bool Transformada(const PlanoBits& fuentes, T* d2, uint32_t* cercano, unsigned hilos) {
  const uint32_t alto = fuentes.Alto(), ancho = fuentes.Ancho();
  if (alto == 0 || ancho == 0 || !HayFuente(fuentes)) return false;
  hilos = HilosPara(alto, ancho, hilos);
  const T infinito = T(alto) + T(ancho);
  PorBloques(ancho, kColumnasPorParte, hilos, [&](uint32_t c0, uint32_t c1) {
    if constexpr (kCercano) ColumnasConFila(fuentes, d2, cercano, infinito, c0, c1);
    else Columnas<T>(fuentes, d2, infinito, c0, c1);
  });
  ParaFilas(alto, hilos, [&](uint32_t a, uint32_t b, unsigned) {
    std::vector<uint32_t> v(ancho);
    std::vector<int64_t> alt(ancho);
    std::vector<uint32_t> filas(kCercano ? ancho : 0);
    for (uint32_t y = a; y < b; ++y) {
      T* g = d2 + size_t(y) * ancho;
      uint32_t* c = kCercano ? cercano + size_t(y) * ancho : nullptr;
      if constexpr (kCercano) std::copy(c, c + ancho, filas.begin());
      Fila<T, kCercano>(g, ancho, infinito, v, alt, filas.data(), c);
    }
  });
  return true;
}

// The 32-bit transform row by row. The nearest source above and below each
// column are kept as the rows go down (the next one below found in the
// transposed sources, a bit scan), so the column distances of a row are
// made when the row is reached and the only large array written is d2,
// once. Along the row, the distance of pixel x is the least k^2 + G(x +- k)
// over k, G the squared column distances: searched with k growing, a block
// of eight or sixteen pixels at a time, until k^2 reaches the largest of the
// block's current minima (every larger k gives more). A row where some pixel lies further
// than kAlcance along it from every column of a source near it falls back
// to the lower envelope. Both give the exact squared distances.

std::atomic<int> g_vectores{2};  // see LimitarVectores

// The farthest search along a row before the envelope is used instead.
constexpr uint32_t kAlcance = 96;
// Entries of G before the row (the search reads up to kAlcance + 3 either
// side of a block); after it there are as many and a block's width more.
constexpr uint32_t kBordeG = kAlcance + 4;
// Column distances are capped here before squaring: a capped square plus
// (kAlcance + 3)^2 stays below 2^31 and above every distance the search
// accepts (at most kAlcance^2), so the cap never changes a result.
constexpr int32_t kTopeColumna = 46340;
// The row of the nearest source above a column that has none above (-kLejos)
// or below one that has none below (alto + kLejos): the column distance is
// then at least kLejos, at or above the envelope's "no source" (alto + ancho).
constexpr int32_t kLejos = int32_t(1) << 24;
constexpr uint32_t kCarriles = 8;

// The 64 x 64 bit block a[] (bit c of a[r] is row r, column c) transposed in
// place: the off-diagonal halves swapped, then the quarters of each half, and
// so on down to single bits.
void Trasponer64(uint64_t* a) {
  uint64_t m = 0x00000000FFFFFFFFull;
  for (unsigned j = 32; j != 0; j >>= 1, m ^= m << j)
    for (unsigned k = 0; k < 64; k = ((k | j) + 1) & ~j) {
      const uint64_t t = (a[k] >> j ^ a[k | j]) & m;
      a[k] ^= t << j;
      a[k | j] ^= t;
    }
}

// Row x of the result is column x of `f`.
PlanoBits Traspuesta(const PlanoBits& f, unsigned hilos) {
  const uint32_t alto = f.Alto(), ancho = f.Ancho();
  PlanoBits t(ancho, alto, hilos);
  const uint32_t bloquesFila = uint32_t(f.Palabras()), bloquesColumna = (alto + 63) / 64;
  ParaFilas(bloquesFila, hilos, [&](uint32_t a, uint32_t b, unsigned) {
    uint64_t bloque[64];
    for (uint32_t bx = a; bx < b; ++bx)
      for (uint32_t by = 0; by < bloquesColumna; ++by) {
        uint64_t alguno = 0;
        for (uint32_t r = 0; r < 64; ++r) {
          const uint32_t y = by * 64 + r;
          bloque[r] = y < alto ? f.Fila(y)[bx] & f.Validos(bx) : 0;
          alguno |= bloque[r];
        }
        if (!alguno) continue;  // the new plane is all zeros
        Trasponer64(bloque);
        for (uint32_t c = 0; c < 64 && bx * 64 + c < ancho; ++c) t.Fila(bx * 64 + c)[by] = bloque[c];
      }
  });
  return t;
}

// The first set bit at or after `desde` of a row of `palabras` words, or
// `ninguno`.
int32_t Siguiente(const uint64_t* fila, size_t palabras, uint32_t desde, int32_t ninguno) {
  size_t i = desde >> 6;
  if (i >= palabras) return ninguno;
  uint64_t w = fila[i] & (~uint64_t(0) << (desde & 63));
  while (!w) {
    if (++i == palabras) return ninguno;
    w = fila[i];
  }
  return int32_t(i * 64 + unsigned(std::countr_zero(w)));
}

// The last set bit at or before `hasta`, or `ninguno`.
int32_t Anterior(const uint64_t* fila, uint32_t hasta, int32_t ninguno) {
  size_t i = hasta >> 6;
  uint64_t w = fila[i] & (~uint64_t(0) >> (63 - (hasta & 63)));
  while (!w) {
    if (i-- == 0) return ninguno;
    w = fila[i];
  }
  return int32_t(i * 64 + 63 - unsigned(std::countl_zero(w)));
}

// The sum of the square roots of a row as SumaRaices adds it, from the eight
// partial sums of its whole groups of eight and the last n < 8 values.
double TotalDeFila(const double* parcial, const uint32_t* resto, unsigned n) {
  double p[kCarriles];
  std::copy(parcial, parcial + kCarriles, p);
  for (unsigned k = 0; k < n; ++k) p[k] += std::sqrt(double(resto[k]));
  double s = 0;
  for (double v : p) s += v;
  return s;
}

// G of row `fila` from the rows of the nearest sources above and below each
// column (see kTopeColumna). Inlined into each search below, so compiled for
// its instruction set.
inline void Cuadrados(const int32_t* __restrict arriba, const int32_t* __restrict abajo, int32_t fila,
                      uint32_t ancho, uint32_t* __restrict g2) {
  for (uint32_t x = 0; x < ancho; ++x) {
    const int32_t g = std::min(std::min(fila - arriba[x], abajo[x] - fila), kTopeColumna);
    g2[x] = uint32_t(g * g);
  }
}

// The search of one row on any processor: G made into g2 (which has kBordeG
// entries of margin each side), d2 the row's squared distances; *suma their
// square roots' sum when kSuma. False when some pixel needs a longer search
// (d2 then partly written).
template <bool kSuma>
bool BuscarFila(const int32_t* arriba, const int32_t* abajo, int32_t fila, uint32_t* g2, uint32_t ancho,
                uint32_t* d2, double* suma) {
  Cuadrados(arriba, abajo, fila, ancho, g2);
  double parcial[kCarriles] = {};
  uint32_t mejor[kCarriles];
  for (uint32_t x = 0; x < ancho; x += kCarriles) {
    const unsigned n = unsigned(std::min<uint32_t>(kCarriles, ancho - x));
    for (unsigned j = 0; j < kCarriles; ++j) mejor[j] = g2[x + j];
    for (uint32_t k = 1;; ++k) {
      const uint32_t kk = k * k;
      uint32_t mayor = 0;
      for (unsigned j = 0; j < n; ++j) mayor = std::max(mayor, mejor[j]);
      if (mayor <= kk) break;
      if (k > kAlcance) return false;
      for (unsigned j = 0; j < kCarriles; ++j)
        mejor[j] = std::min({mejor[j], kk + g2[ptrdiff_t(x + j) - ptrdiff_t(k)], kk + g2[x + j + k]});
    }
    std::copy(mejor, mejor + n, d2 + x);
    if (kSuma && n == kCarriles)
      for (unsigned j = 0; j < kCarriles; ++j) parcial[j] += std::sqrt(double(mejor[j]));
  }
  if (kSuma) *suma = TotalDeFila(parcial, d2 + (ancho & ~(kCarriles - 1)), ancho % kCarriles);
  return true;
}

#if defined(KORVIS_AVX2)
// The same with AVX2: the same minima, and the same partial sums in the
// same order (lanes 0..3 and 4..7 of the groups of eight).
template <bool kSuma>
__attribute__((target("avx2"))) bool BuscarFilaAvx2(const int32_t* arriba, const int32_t* abajo, int32_t fila,
                                                   uint32_t* g2, uint32_t ancho, uint32_t* d2, double* suma) {
  Cuadrados(arriba, abajo, fila, ancho, g2);
  __m256d s0 = _mm256_setzero_pd(), s1 = s0;
  for (uint32_t x = 0; x < ancho; x += kCarriles) {
    const unsigned n = unsigned(std::min<uint32_t>(kCarriles, ancho - x));
    const int validos = (1 << n) - 1;
    __m256i mejor = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g2 + x));
    for (uint32_t k = 1;; ++k) {
      // The values stay below 2^31, so the signed comparison is right.
      const __m256i kk = _mm256_set1_epi32(int32_t(k * k));
      if (!(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(mejor, kk))) & validos)) break;
      if (k > kAlcance) return false;
      const __m256i izquierda = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g2 + ptrdiff_t(x) - ptrdiff_t(k)));
      const __m256i derecha = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g2 + x + k));
      mejor = _mm256_min_epu32(mejor, _mm256_add_epi32(izquierda, kk));
      mejor = _mm256_min_epu32(mejor, _mm256_add_epi32(derecha, kk));
    }
    if (n == kCarriles) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d2 + x), mejor);
      if (kSuma) {
        s0 = _mm256_add_pd(s0, _mm256_sqrt_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(mejor))));
        s1 = _mm256_add_pd(s1, _mm256_sqrt_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(mejor, 1))));
      }
    } else {
      alignas(32) uint32_t resto[kCarriles];
      _mm256_store_si256(reinterpret_cast<__m256i*>(resto), mejor);
      std::copy(resto, resto + n, d2 + x);
    }
  }
  if (kSuma) {
    double parcial[kCarriles];
    _mm256_storeu_pd(parcial, s0);
    _mm256_storeu_pd(parcial + 4, s1);
    *suma = TotalDeFila(parcial, d2 + (ancho & ~(kCarriles - 1)), ancho % kCarriles);
  }
  return true;
}

// GCC 12 warns of the undefined pass-through values of its own AVX-512
// intrinsics (all lanes are written); clang has no such warning.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// With AVX-512: sixteen pixels at a time, four values of k between checks
// (steps beyond the needed ones change no minimum), the same partial sums in
// the same order (the first eight of the sixteen, then the other eight).
template <bool kSuma>
__attribute__((target("avx512f"))) bool BuscarFilaAvx512(const int32_t* arriba, const int32_t* abajo,
                                                        int32_t fila, uint32_t* g2, uint32_t ancho,
                                                        uint32_t* d2, double* suma) {
  Cuadrados(arriba, abajo, fila, ancho, g2);
  constexpr uint32_t kAncho = 2 * kCarriles;
  __m512d s = _mm512_setzero_pd();
  uint32_t x = 0;
  for (; x < ancho; x += kAncho) {
    const unsigned n = unsigned(std::min<uint32_t>(kAncho, ancho - x));
    const __mmask16 validos = __mmask16((1u << n) - 1);
    __m512i mejor = _mm512_loadu_si512(g2 + x);
    const ptrdiff_t i = ptrdiff_t(x);
    const auto paso = [g2, i](uint32_t k) __attribute__((always_inline, target("avx512f"))) {
      const __m512i kk = _mm512_set1_epi32(int32_t(k * k));
      return _mm512_min_epu32(_mm512_add_epi32(_mm512_loadu_si512(g2 + i - k), kk),
                              _mm512_add_epi32(_mm512_loadu_si512(g2 + i + k), kk));
    };
    for (uint32_t k = 1;; k += 4) {
      const __m512i kk = _mm512_set1_epi32(int32_t(k * k));
      if (!_mm512_mask_cmpgt_epu32_mask(validos, mejor, kk)) break;
      if (k > kAlcance) return false;
      mejor = _mm512_min_epu32(mejor, _mm512_min_epu32(_mm512_min_epu32(paso(k), paso(k + 1)),
                                                       _mm512_min_epu32(paso(k + 2), paso(k + 3))));
    }
    _mm512_mask_storeu_epi32(d2 + x, validos, mejor);
    if (kSuma) {
      if (n >= kCarriles) s = _mm512_add_pd(s, _mm512_sqrt_pd(_mm512_cvtepu32_pd(_mm512_castsi512_si256(mejor))));
      if (n == kAncho) s = _mm512_add_pd(s, _mm512_sqrt_pd(_mm512_cvtepu32_pd(_mm512_extracti64x4_epi64(mejor, 1))));
    }
  }
  if (kSuma) {
    double parcial[kCarriles];
    _mm512_storeu_pd(parcial, s);
    *suma = TotalDeFila(parcial, d2 + (ancho & ~(kCarriles - 1)), ancho % kCarriles);
  }
  return true;
}
#pragma GCC diagnostic pop
#endif

template <bool kSuma>
bool TransformadaPorFilas(const PlanoBits& fuentes, uint32_t* d2, unsigned hilos, double* suma) {
  const uint32_t alto = fuentes.Alto(), ancho = fuentes.Ancho();
  if (alto == 0 || ancho == 0 || !HayFuente(fuentes)) return false;
  hilos = HilosPara(alto, ancho, hilos);
  const PlanoBits columnas = Traspuesta(fuentes, hilos);
  const size_t palabrasColumna = columnas.Palabras();
  const int32_t sinAbajo = int32_t(alto) + kLejos;
  const uint32_t infinito = alto + ancho;
  auto buscar = BuscarFila<kSuma>;
#if defined(KORVIS_AVX2)
  const int nivel = g_vectores.load(std::memory_order_relaxed);
  if (nivel >= 2 && __builtin_cpu_supports("avx512f")) buscar = BuscarFilaAvx512<kSuma>;
  else if (nivel >= 1 && __builtin_cpu_supports("avx2")) buscar = BuscarFilaAvx2<kSuma>;
#endif
  std::vector<double> filas(kSuma ? alto : 0);
  // Rows far from every source (a page's blank margins, a picture's plain
  // areas) take several times longer than rows through text, and they come
  // in bands: the rows go out in blocks, each starting with its own search
  // of every column (some 15 ns a column). Every row is the same whoever
  // makes it.
  ParaBloquesDeFilas(alto, hilos, kFilasMinimasBloque, [&](uint32_t a, uint32_t b, unsigned) {
    std::vector<int32_t> arriba(ancho), abajo(ancho);
    std::vector<uint32_t> margen(ancho + 2 * kBordeG + 2 * kCarriles, uint32_t(kTopeColumna) * kTopeColumna);
    uint32_t* g2 = margen.data() + kBordeG;
    std::vector<uint32_t> v;  // the envelope's, made at its first use
    std::vector<int64_t> alt;
    // The rows of the nearest source at or above / at or below the row, by column.
    for (uint32_t x = 0; x < ancho; ++x) {
      arriba[x] = Anterior(columnas.Fila(x), a, -kLejos);
      abajo[x] = Siguiente(columnas.Fila(x), palabrasColumna, a, sinAbajo);
    }
    for (uint32_t y = a; y < b; ++y) {
      if (y > a) {
        const uint64_t *antes = fuentes.Fila(int64_t(y) - 1), *ahora = fuentes.Fila(y);
        for (size_t i = 0; i < fuentes.Palabras(); ++i) {
          PorBit(antes[i], [&](unsigned k) {
            const uint32_t x = uint32_t(i * 64 + k);
            abajo[x] = Siguiente(columnas.Fila(x), palabrasColumna, y, sinAbajo);
          });
          PorBit(ahora[i], [&](unsigned k) { arriba[i * 64 + k] = int32_t(y); });
        }
      }
      const int32_t fila = int32_t(y);
      uint32_t* d = d2 + size_t(y) * ancho;
      double* s = kSuma ? &filas[y] : nullptr;
      if (buscar(arriba.data(), abajo.data(), fila, g2, ancho, d, s)) continue;
      // The column distances, kLejos or more (no source: at least infinito)
      // where the column has none, then the envelope.
      for (uint32_t x = 0; x < ancho; ++x) d[x] = uint32_t(std::min(fila - arriba[x], abajo[x] - fila));
      if (v.empty()) v.resize(ancho), alt.resize(ancho);
      Fila<uint32_t, false>(d, ancho, infinito, v, alt, nullptr, nullptr);
      if (kSuma) *s = SumaRaices(d, ancho);
    }
  });
  if (kSuma) {
    double total = 0;
    for (double f : filas) total += f;
    *suma = total;
  }
  return true;
}

}  // namespace

void LimitarVectores(int nivel) { g_vectores.store(nivel, std::memory_order_relaxed); }

bool CabeEn32(uint32_t alto, uint32_t ancho) {
  // The column pass also holds values up to 2 alto + ancho, below 2^31.
  const uint64_t a = alto ? alto - 1 : 0, b = ancho ? ancho - 1 : 0;
  return a * a + b * b <= std::numeric_limits<uint32_t>::max();
}

template <class T>
double SumaRaices(const T* d2, size_t n) {
  constexpr size_t kCarriles = 8;
  double parcial[kCarriles] = {};
  size_t i = 0;
#if defined(__SSE2__)
  // The same order with or without SSE2, so the same total.
  __m128d a0 = _mm_setzero_pd(), a1 = a0, a2 = a0, a3 = a0;
  const auto par = [d2](size_t k) { return _mm_sqrt_pd(_mm_set_pd(double(d2[k + 1]), double(d2[k]))); };
  for (; i + kCarriles <= n; i += kCarriles) {
    a0 = _mm_add_pd(a0, par(i));
    a1 = _mm_add_pd(a1, par(i + 2));
    a2 = _mm_add_pd(a2, par(i + 4));
    a3 = _mm_add_pd(a3, par(i + 6));
  }
  _mm_storeu_pd(parcial, a0);
  _mm_storeu_pd(parcial + 2, a1);
  _mm_storeu_pd(parcial + 4, a2);
  _mm_storeu_pd(parcial + 6, a3);
#else
  for (; i + kCarriles <= n; i += kCarriles)
    for (size_t k = 0; k < kCarriles; ++k) parcial[k] += std::sqrt(double(d2[i + k]));
#endif
  for (size_t k = 0; i < n; ++i, ++k) parcial[k] += std::sqrt(double(d2[i]));
  double s = 0;
  for (double p : parcial) s += p;
  return s;
}
template double SumaRaices<uint32_t>(const uint32_t*, size_t);
template double SumaRaices<uint64_t>(const uint64_t*, size_t);

template <class T>
bool DistanciaCuadrada(const PlanoBits& fuentes, T* d2, unsigned hilos) {
  if constexpr (sizeof(T) == 4) return TransformadaPorFilas<false>(fuentes, d2, hilos, nullptr);
  else return Transformada<T, false>(fuentes, d2, nullptr, hilos);
}
template bool DistanciaCuadrada<uint32_t>(const PlanoBits&, uint32_t*, unsigned);
template bool DistanciaCuadrada<uint64_t>(const PlanoBits&, uint64_t*, unsigned);

bool DistanciaCuadradaYSuma(const PlanoBits& fuentes, uint32_t* d2, unsigned hilos, double* suma) {
  return TransformadaPorFilas<true>(fuentes, d2, hilos, suma);
}

bool DistanciaCuadradaConCercano(const PlanoBits& fuentes, uint64_t* d2, uint32_t* cercano,
                                 unsigned hilos) {
  return Transformada<uint64_t, true>(fuentes, d2, cercano, hilos);
}

}  // namespace korvis::evaluacion
