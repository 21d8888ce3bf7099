// Reading Windows bitmap (BMP) files into a TDib. Every header field is
// checked against the file's real length before anything is allocated.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "image/dib.h"

namespace korvis {

// Where the bytes of a BMP come from: a file (pread) or memory.
class FuenteBytes {
 public:
  virtual ~FuenteBytes() = default;
  virtual uint64_t Longitud() const = 0;
  // Copies n bytes at `desde` into `destino`; false on a read error or past the end.
  virtual bool Leer(uint64_t desde, void* destino, size_t n) const = 0;
};

class LectorBmp {
 public:
  static std::unique_ptr<TDib> Leer(const FuenteBytes& fuente, EstadoLectura* estado);
};

}  // namespace korvis
