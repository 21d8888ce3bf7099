// genimagen W H OUT.bmp [SEED]: writes the benchmarks' natural test picture
// (bench/imagen_natural.h) as an 8-bit grey bitmap of W x H pixels.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/imagen_natural.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "uso: genimagen ANCHO ALTO SALIDA.bmp [SEMILLA]\n");
    return 2;
  }
  const long ancho = std::strtol(argv[1], nullptr, 10);
  const long alto = std::strtol(argv[2], nullptr, 10);
  if (ancho < 1 || ancho > 65535 || alto < 1 || alto > 65535) {
    std::fprintf(stderr, "genimagen: ANCHO y ALTO van de 1 a 65535\n");
    return 2;
  }
  const uint64_t semilla = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 1;
  const auto pixeles = korvis::bench::ImagenNatural(uint32_t(ancho), uint32_t(alto), semilla);
  if (!korvis::bench::EscribirBmpGris(argv[3], pixeles.data(), uint32_t(ancho), uint32_t(alto))) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
