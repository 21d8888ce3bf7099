// A deterministic "natural" test picture for the benchmarks and the
// whole-process comparison: a smooth dark background (two gradients), a few
// dozen bright soft-edged blobs and seeded noise. Its histogram has two broad
// modes (background about 55..120, objects about 165..225), so every method
// chooses a meaningful level and the binarized result is not trivial.
// Same size and seed give the same bytes on every machine.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace korvis::bench {

// splitmix64: small, fast, good enough for picture noise.
inline uint64_t Mezcla(uint64_t& estado) {
  uint64_t z = (estado += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// `alto` rows of `ancho` bytes, row 0 first, nothing between rows.
inline std::vector<uint8_t> ImagenNatural(uint32_t ancho, uint32_t alto, uint64_t semilla = 1) {
  std::vector<uint8_t> pixeles(size_t(ancho) * alto);
  if (pixeles.empty()) return pixeles;

  struct Mancha {
    double cx, cy, radio, nivel;
  };
  uint64_t estado = semilla;
  const double lado = std::min(ancho, alto);
  std::vector<Mancha> manchas(32);
  for (Mancha& m : manchas) {
    m.cx = double(Mezcla(estado) % ancho);
    m.cy = double(Mezcla(estado) % alto);
    m.radio = lado * (0.03 + 0.09 * double(Mezcla(estado) % 1000) / 1000.0);
    m.nivel = 180.0 + double(Mezcla(estado) % 30);
  }

  // Background: 60 at the top left, rising 35 to the right and 20 downwards.
  std::vector<double> gx(ancho);
  for (uint32_t x = 0; x < ancho; ++x) gx[x] = 60.0 + 35.0 * x / ancho;

  std::vector<double> fila(ancho);
  for (uint32_t y = 0; y < alto; ++y) {
    const double fondo_y = 20.0 * y / alto;
    for (uint32_t x = 0; x < ancho; ++x) fila[x] = gx[x] + fondo_y;
    // Each blob covers a disc; its edge fades over the outer fifth of the radius.
    for (const Mancha& m : manchas) {
      const double dy = y - m.cy;
      if (std::fabs(dy) >= m.radio) continue;
      const double media_cuerda = std::sqrt(m.radio * m.radio - dy * dy);
      const uint32_t x0 = uint32_t(std::max(0.0, std::ceil(m.cx - media_cuerda)));
      const uint32_t x1 = uint32_t(std::min(double(ancho), std::floor(m.cx + media_cuerda) + 1));
      for (uint32_t x = x0; x < x1; ++x) {
        const double dx = x - m.cx;
        const double r = std::sqrt(dx * dx + dy * dy) / m.radio;
        const double peso = r < 0.8 ? 1.0 : std::max(0.0, (1.0 - r) / 0.2);
        fila[x] = fila[x] + peso * (m.nivel - fila[x]);
      }
    }
    // Noise: sum of two uniform values in [0, 15], centred: -15..15, triangular.
    uint8_t* salida = pixeles.data() + size_t(y) * ancho;
    uint64_t bits = 0;
    int quedan = 0;
    for (uint32_t x = 0; x < ancho; ++x) {
      if (quedan == 0) {
        bits = Mezcla(estado);
        quedan = 8;
      }
      const int ruido = int(bits & 15) + int((bits >> 4) & 15) - 15;
      bits >>= 8;
      --quedan;
      const int v = int(std::lround(fila[x])) + ruido;
      salida[x] = uint8_t(std::clamp(v, 0, 255));
    }
  }
  return pixeles;
}

// Writes `alto` rows of `ancho` bytes (row 0 = top of the picture) as an
// 8-bit bitmap with a grey-ramp colour table: 14-byte file header, 40-byte
// information header, 256 table entries, rows bottom-up padded to 4 bytes.
inline bool EscribirBmpGris(const std::string& ruta, const uint8_t* pixeles, uint32_t ancho,
                            uint32_t alto) {
  const uint32_t paso = (ancho + 3) & ~3u;
  const uint32_t desplazamiento = 14 + 40 + 1024;
  const uint64_t datos = uint64_t(paso) * alto;
  std::vector<uint8_t> cabecera(desplazamiento, 0);
  auto pon16 = [&](size_t at, uint32_t v) {
    cabecera[at] = uint8_t(v);
    cabecera[at + 1] = uint8_t(v >> 8);
  };
  auto pon32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) cabecera[at + i] = uint8_t(v >> (8 * i));
  };
  cabecera[0] = 'B';
  cabecera[1] = 'M';
  pon32(2, uint32_t(desplazamiento + datos));
  pon32(10, desplazamiento);
  pon32(14, 40);
  pon32(18, ancho);
  pon32(22, alto);
  pon16(26, 1);                  // planes
  pon16(28, 8);                  // bits per pixel
  pon32(34, uint32_t(datos));    // image size
  pon32(38, 2835);               // 72 dpi
  pon32(42, 2835);
  pon32(46, 256);                // colours used
  for (uint32_t i = 0; i < 256; ++i) {
    uint8_t* e = &cabecera[54 + 4 * i];
    e[0] = e[1] = e[2] = uint8_t(i);
  }
  FILE* f = std::fopen(ruta.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(cabecera.data(), 1, cabecera.size(), f) == cabecera.size();
  std::vector<uint8_t> fila(paso, 0);
  for (uint32_t y = alto; ok && y-- > 0;) {
    std::copy_n(pixeles + size_t(y) * ancho, ancho, fila.begin());
    ok = std::fwrite(fila.data(), 1, paso, f) == paso;
  }
  return std::fclose(f) == 0 && ok;
}

}  // namespace korvis::bench
