#include "image/formato_salida.h"

#include <cctype>
#include <vector>

#include "image/escritura.h"
#include "image/mensajes.h"
#include "image/png.h"
#include "image/pnm.h"
#include "image/raw.h"
#include "image/tiff.h"

namespace korvis {
namespace {

struct Nombre {
  std::string_view nombre;
  FormatoSalida formato;
};
constexpr Nombre kNombres[] = {
    {"bmp", FormatoSalida::Bmp}, {"raw", FormatoSalida::Raw}, {"pbm", FormatoSalida::Pbm},
    {"png", FormatoSalida::Png}, {"tif", FormatoSalida::Tiff},
};

}  // namespace

std::optional<FormatoSalida> FormatoSalidaDeNombre(std::string_view nombre) {
  for (const Nombre& n : kNombres)
    if (n.nombre == nombre) return n.formato;
  return std::nullopt;
}

FormatoSalida FormatoSalidaDeRuta(std::string_view ruta) {
  const size_t barra = ruta.rfind('/');
  const std::string_view titulo = barra == std::string_view::npos ? ruta : ruta.substr(barra + 1);
  const size_t punto = titulo.rfind('.');
  if (punto == std::string_view::npos || punto == 0) return FormatoSalida::Bmp;
  std::string extension;
  for (char c : titulo.substr(punto + 1)) extension += char(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "tiff") return FormatoSalida::Tiff;
  return FormatoSalidaDeNombre(extension).value_or(FormatoSalida::Bmp);
}

const char* ExtensionDe(FormatoSalida formato) {
  switch (formato) {
    case FormatoSalida::Bmp: return ".bmp";
    case FormatoSalida::Raw: return ".raw";
    case FormatoSalida::Pbm: return ".pbm";
    case FormatoSalida::Png: return ".png";
    case FormatoSalida::Tiff: return ".tif";
  }
  return ".bmp";
}

const char* FormatoNoDisponible(FormatoSalida formato) {
  if (formato == FormatoSalida::Png && !PngDisponible()) return kPngSinBiblioteca;
  if (formato == FormatoSalida::Tiff && !TiffDisponible()) return kTiffSinBiblioteca;
  return nullptr;
}

namespace {

// Hands the pieces of the file in `formato` to `escribir`: the bitmap and raw
// pieces point into the store, the 1-bit formats are encoded first.
template <class F>
bool ConPiezas(const TDib& dib, uint32_t columnas, uint32_t filas, FormatoSalida formato, F&& escribir) {
  std::vector<uint8_t> bytes;
  switch (formato) {
    case FormatoSalida::Bmp: {
      const std::vector<uint8_t> cab = dib.CabecerasBmp();
      const Pieza piezas[] = {Pieza(cab), Pieza(dib.Pixeles(), dib.TamanoPixeles())};
      return escribir(std::span<const Pieza>(piezas));
    }
    case FormatoSalida::Raw: return escribir(std::span<const Pieza>(PiezasRaw(dib, columnas, filas)));
    case FormatoSalida::Pbm: bytes = PbmBinario(dib, columnas, filas); break;
    case FormatoSalida::Png: bytes = PngBinario(dib, columnas, filas); break;
    case FormatoSalida::Tiff: bytes = TiffBinario(dib, columnas, filas); break;
  }
  if (bytes.empty()) return false;
  const Pieza piezas[] = {Pieza(bytes)};
  return escribir(std::span<const Pieza>(piezas));
}

}  // namespace

bool EscribirEnFormato(const std::string& ruta, const TDib& dib, uint32_t columnas, uint32_t filas,
                       FormatoSalida formato) {
  return ConPiezas(dib, columnas, filas, formato,
                   [&](std::span<const Pieza> p) { return EscribirArchivo(ruta, p); });
}

bool EscribirEnFormato(int fd, const TDib& dib, uint32_t columnas, uint32_t filas, FormatoSalida formato) {
  return ConPiezas(dib, columnas, filas, formato,
                   [&](std::span<const Pieza> p) { return EscribirDescriptor(fd, p); });
}

}  // namespace korvis
