// Test fixtures made on the spot: BMP files with chosen header fields
// (broken ones included), raw files, and a scratch folder per test.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace korvis::prueba {

// A BMP file described field by field. Bytes() lays it out as written here,
// without fixing anything up, so any field can be made wrong.
struct BmpFalso {
  char firma[2] = {'B', 'M'};
  uint32_t tamCabecera = 40;
  int32_t ancho = 0;
  int32_t alto = 0;
  uint16_t planos = 1;
  uint16_t bits = 8;
  uint32_t compresion = 0;
  uint32_t usados = 0;
  int32_t ppmX = 2835, ppmY = 2835;
  std::vector<uint8_t> tabla;    // colour table bytes as stored (4 per entry, 3 for a core header)
  std::vector<uint8_t> pixeles;  // pixel array bytes as stored
  std::optional<uint32_t> desplazamiento;  // default: right after the table

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b;
    auto p16 = [&](uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto p32 = [&](uint32_t v) { p16(v & 0xffff); p16(v >> 16); };
    const uint32_t off = desplazamiento.value_or(14 + tamCabecera + uint32_t(tabla.size()));
    b.push_back(uint8_t(firma[0]));
    b.push_back(uint8_t(firma[1]));
    p32(off + uint32_t(pixeles.size()));
    p32(0);
    p32(off);
    p32(tamCabecera);
    if (tamCabecera == 12) {
      p16(uint32_t(ancho));
      p16(uint32_t(alto));
      p16(planos);
      p16(bits);
    } else {
      p32(uint32_t(ancho));
      p32(uint32_t(alto));
      p16(planos);
      p16(bits);
      p32(compresion);
      p32(uint32_t(pixeles.size()));
      p32(uint32_t(ppmX));
      p32(uint32_t(ppmY));
      p32(usados);
      p32(0);
      if (tamCabecera <= 124) b.resize(14 + tamCabecera, 0);  // V4/V5 extra fields left 0
    }
    b.insert(b.end(), tabla.begin(), tabla.end());
    if (b.size() < off) b.resize(off, 0);
    b.insert(b.end(), pixeles.begin(), pixeles.end());
    return b;
  }
};

inline std::vector<uint8_t> RampaGris(int entradas = 256, int bytesEntrada = 4) {
  std::vector<uint8_t> t;
  for (int k = 0; k < entradas; ++k) {
    for (int c = 0; c < 3; ++c) t.push_back(uint8_t(k));
    if (bytesEntrada == 4) t.push_back(0);
  }
  return t;
}

// An 8-bit bottom-up bitmap whose picture pixel (row r from the top, column c)
// is valor(r, c); padding bytes are `relleno`.
template <class F>
BmpFalso BmpGris(int ancho, int alto, F valor, uint8_t relleno = 0) {
  BmpFalso b;
  b.ancho = ancho;
  b.alto = alto;
  b.tabla = RampaGris();
  const int stride = (ancho + 3) / 4 * 4;
  b.pixeles.assign(size_t(stride) * alto, relleno);
  for (int y = 0; y < alto; ++y)  // stored row y is picture row alto-1-y
    for (int c = 0; c < ancho; ++c) b.pixeles[size_t(y) * stride + c] = uint8_t(valor(alto - 1 - y, c));
  return b;
}

// A well-formed bitmap of another depth: its rows are `bits` bits a pixel.
inline BmpFalso BmpProfundidad(uint16_t bits, int ancho, int alto) {
  BmpFalso b;
  b.ancho = ancho;
  b.alto = alto;
  b.bits = bits;
  if (bits <= 8) b.tabla = RampaGris(1 << bits);
  if (bits == 16 || bits == 32) {
    b.compresion = 3;  // bit fields: three masks after the 40-byte header
    const uint32_t m16[] = {0xF800, 0x07E0, 0x001F}, m32[] = {0xFF0000, 0xFF00, 0xFF};
    for (uint32_t m : bits == 16 ? m16 : m32)
      for (int k = 0; k < 4; ++k) b.tabla.push_back(uint8_t(m >> (8 * k)));
  }
  const int bytesFila = (ancho * bits + 31) / 32 * 4;
  b.pixeles.assign(size_t(bytesFila) * alto, 0x11);
  return b;
}

inline void Escribir(const std::string& ruta, const std::vector<uint8_t>& bytes) {
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> Leer(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A fresh folder (with trailing '/') removed at the end of the test.
class Carpeta {
 public:
  Carpeta() : Carpeta(std::filesystem::temp_directory_path().string()) {}
  // Inside `dentro` (empty Ruta() if it cannot be made there).
  explicit Carpeta(const std::string& dentro) {
    std::string plantilla = dentro + "/korvis-XXXXXX";
    ruta_ = mkdtemp(plantilla.data()) ? plantilla + "/" : std::string();
  }
  ~Carpeta() {
    std::error_code ec;
    if (!ruta_.empty()) std::filesystem::remove_all(ruta_, ec);
  }
  const std::string& Ruta() const { return ruta_; }
  std::string operator/(const std::string& nombre) const { return ruta_ + nombre; }
  size_t Entradas() const {
    return size_t(std::distance(std::filesystem::directory_iterator(ruta_),
                                std::filesystem::directory_iterator()));
  }

 private:
  std::string ruta_;
};

// Whether `carpeta` is on a file system in memory (tmpfs, ramfs).
inline bool EnMemoria(const std::string& carpeta) {
  struct statfs f;
  return statfs(carpeta.c_str(), &f) == 0 && (f.f_type == 0x01021994 /* TMPFS_MAGIC */ ||
                                               f.f_type == 0x858458f6 /* RAMFS_MAGIC */);
}

// A fresh folder in /dev/shm where that is a tmpfs (empty Ruta() if not).
class CarpetaEnMemoria : public Carpeta {
 public:
  CarpetaEnMemoria() : Carpeta(EnMemoria("/dev/shm") ? "/dev/shm" : "/nonexistent") {}
};

}  // namespace korvis::prueba
