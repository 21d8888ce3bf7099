#include "image/png.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "comun/biblioteca.h"
#include "image/gris.h"
#include "image/mensajes.h"

namespace korvis {
namespace {

// zlib's deflate turns at most 1032 bytes into one (a 258-byte match in two
// bits): image data larger than that times the file cannot be in it.
constexpr uint64_t kMaxExpansionDeflate = 1032;
// Ancillary chunks (text, profiles) are not needed; what libspng may keep of
// them is bounded.
constexpr size_t kMaxChunk = size_t(16) << 20;
constexpr size_t kMaxCacheChunks = size_t(32) << 20;
constexpr uint8_t kUmbralBlanco = 128;

// libspng is opened the first time a PNG is read or written (see
// comun/biblioteca.h), so that the runs that use none do not load it.
#define KORVIS_FUNCIONES_LIBSPNG(F) \
  F(spng_ctx_new) \
  F(spng_ctx_free) \
  F(spng_set_png_stream) \
  F(spng_set_image_limits) \
  F(spng_set_chunk_limits) \
  F(spng_get_ihdr) \
  F(spng_get_trns) \
  F(spng_decode_image) \
  F(spng_get_row_info) \
  F(spng_decode_row) \
  F(spng_set_option) \
  F(spng_set_ihdr) \
  F(spng_encode_image) \
  F(spng_encode_row) \
  F(spng_get_png_buffer)

// struct Libspng and CargarLibspng(): null where libspng cannot be opened.
KORVIS_BIBLIOTECA_DIFERIDA(Libspng, KORVIS_FUNCIONES_LIBSPNG, KORVIS_SONAME_SPNG)

// Only once LeerPng or PngGris found the library.
const Libspng& LP() { return *CargarLibspng(); }

struct BorrarCtx {
  void operator()(spng_ctx* c) const { LP().spng_ctx_free(c); }
};
using Ctx = std::unique_ptr<spng_ctx, BorrarCtx>;

struct Flujo {
  const FuenteBytes* fuente;
  uint64_t posicion = 0;
};

int LeerFlujo(spng_ctx*, void* usuario, void* destino, size_t n) {
  auto* f = static_cast<Flujo*>(usuario);
  if (f->posicion > f->fuente->Longitud() || n > f->fuente->Longitud() - f->posicion)
    return SPNG_IO_EOF;
  if (!f->fuente->Leer(f->posicion, destino, n)) return SPNG_IO_ERROR;
  f->posicion += n;
  return 0;
}

// Bytes of one filtered scanline: the filter byte and the packed samples.
uint64_t BytesLinea(uint64_t ancho, const spng_ihdr& h) {
  unsigned canales = 1;
  switch (h.color_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR: canales = 3; break;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: canales = 2; break;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: canales = 4; break;
    default: break;
  }
  return 1 + (ancho * canales * h.bit_depth + 7) / 8;
}

}  // namespace

bool PngDisponible() { return CargarLibspng() != nullptr; }

Lectura LeerPng(const FuenteBytes& fuente) {
  if (!CargarLibspng()) return {nullptr, kPngSinBiblioteca};
  Ctx ctx(LP().spng_ctx_new(0));
  if (!ctx) return {nullptr, kMemoriaInsuficiente};
  Flujo flujo{&fuente};
  LP().spng_set_png_stream(ctx.get(), LeerFlujo, &flujo);
  LP().spng_set_image_limits(ctx.get(), TDib::kMaxLado, TDib::kMaxLado);
  LP().spng_set_chunk_limits(ctx.get(), kMaxChunk, kMaxCacheChunks);

  spng_ihdr h{};
  const int e = LP().spng_get_ihdr(ctx.get(), &h);
  if (e == SPNG_EUSER_WIDTH || e == SPNG_EUSER_HEIGHT) return {nullptr, kDemasiadoGrande};
  if (e != 0) return {nullptr, kPngDanado};
  if (h.bit_depth == 16) return {nullptr, kPng16Bits};

  // The whole filtered image (all seven passes, when interlaced, take at most
  // one more line each) must be within what the file's length can inflate to.
  const uint64_t filtrado = (uint64_t(h.height) + 7) * BytesLinea(h.width, h);
  if (filtrado > kMaxExpansionDeflate * fuente.Longitud()) return {nullptr, kPngDanado};

  // Opaque grey is decoded straight to 8-bit grey (scaled from 1, 2 or 4
  // bits); everything else to RGBA with transparency applied.
  struct spng_trns trns {};
  const bool conTrns = LP().spng_get_trns(ctx.get(), &trns) == 0;
  const bool gris = h.color_type == SPNG_COLOR_TYPE_GRAYSCALE && !conTrns;
  const int formato = gris ? SPNG_FMT_G8 : SPNG_FMT_RGBA8;
  const size_t bytesPixel = gris ? 1 : 4;
  const size_t bytesFila = size_t(h.width) * bytesPixel;

  std::unique_ptr<TDib> dib = NuevoGris(h.width, h.height);
  if (!dib) return {nullptr, kMemoriaInsuficiente};
  if (LP().spng_decode_image(ctx.get(), nullptr, 0, formato, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
    return {nullptr, kPngDanado};

  // Rows arrive in file order, or pass by pass when interlaced; then every
  // pass writes its pixels into full rows, so an interlaced colour picture is
  // kept whole in RGBA until its last pass.
  const bool entrelazada = h.interlace_method != 0;
  std::vector<uint8_t> filas;
  if (!gris) {
    const size_t n = entrelazada ? bytesFila * h.height : bytesFila;
    try {
      filas.resize(n);
    } catch (const std::bad_alloc&) {
      return {nullptr, kMemoriaInsuficiente};
    }
  }
  int r = 0;
  for (;;) {
    spng_row_info info{};
    r = LP().spng_get_row_info(ctx.get(), &info);
    if (r != 0) break;
    if (info.row_num >= h.height) return {nullptr, kPngDanado};
    uint8_t* destino = gris ? FilaDesdeArriba(*dib, info.row_num)
                            : filas.data() + (entrelazada ? size_t(info.row_num) * bytesFila : 0);
    r = LP().spng_decode_row(ctx.get(), destino, bytesFila);
    if (r != 0 && r != SPNG_EOI) break;
    if (!gris && !entrelazada) {
      uint8_t* d = FilaDesdeArriba(*dib, info.row_num);
      for (uint32_t x = 0; x < h.width; ++x) {
        const uint8_t* p = destino + size_t(x) * 4;
        d[x] = GrisSobreBlanco(p[0], p[1], p[2], p[3]);
      }
    }
    if (r == SPNG_EOI) break;
  }
  if (r != SPNG_EOI) return {nullptr, kPngDanado};
  if (!gris && entrelazada) {
    for (uint32_t y = 0; y < h.height; ++y) {
      const uint8_t* o = filas.data() + size_t(y) * bytesFila;
      uint8_t* d = FilaDesdeArriba(*dib, y);
      for (uint32_t x = 0; x < h.width; ++x)
        d[x] = GrisSobreBlanco(o[4 * x], o[4 * x + 1], o[4 * x + 2], o[4 * x + 3]);
    }
  }
  return {std::move(dib), nullptr};
}

std::vector<uint8_t> PngGris(const uint8_t* arriba, ptrdiff_t paso, uint32_t columnas,
                             uint32_t filas, bool binario) {
  if (!CargarLibspng()) return {};
  Ctx ctx(LP().spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx || columnas == 0 || filas == 0) return {};
  LP().spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr h{};
  h.width = columnas;
  h.height = filas;
  h.bit_depth = binario ? 1 : 8;
  h.color_type = SPNG_COLOR_TYPE_GRAYSCALE;
  if (LP().spng_set_ihdr(ctx.get(), &h) != 0) return {};
  if (LP().spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                        SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0)
    return {};
  const size_t bytesLinea = binario ? (size_t(columnas) + 7) / 8 : columnas;
  std::vector<uint8_t> linea(bytesLinea);
  for (uint32_t r = 0; r < filas; ++r) {
    const uint8_t* o = arriba + ptrdiff_t(r) * paso;
    if (binario) {
      std::fill(linea.begin(), linea.end(), 0);
      for (uint32_t x = 0; x < columnas; ++x)
        if (o[x] >= kUmbralBlanco) linea[x >> 3] |= uint8_t(0x80u >> (x & 7));
    } else {
      std::copy(o, o + columnas, linea.begin());
    }
    const int e = LP().spng_encode_row(ctx.get(), linea.data(), linea.size());
    if (e != 0 && e != SPNG_EOI) return {};
  }
  int error = 0;
  size_t n = 0;
  void* png = LP().spng_get_png_buffer(ctx.get(), &n, &error);
  if (!png || error) {
    std::free(png);
    return {};
  }
  std::vector<uint8_t> v(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + n);
  std::free(png);
  return v;
}

std::vector<uint8_t> PngBinario(const TDib& dib, uint32_t columnas, uint32_t filas) {
  if (filas == 0) return {};
  return PngGris(dib.Fila(filas - 1), -ptrdiff_t(dib.Stride()), columnas, filas, true);
}

}  // namespace korvis
