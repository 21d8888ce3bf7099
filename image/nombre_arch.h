// The name of an image file in two parts: the folder (with its trailing
// separator) and the file title. Both are kept whole, whatever their length.
#pragma once

#include <string>
#include <string_view>

namespace korvis {

struct NombreArch {
  std::string directorio;  // folder with its trailing '/', or empty for the current folder
  std::string titulo;      // last path component, extension included

  // The full path: directorio followed directly by titulo.
  std::string Ruta() const { return directorio + titulo; }
};

// Splits a path after its last '/': "/img/pieza.bmp" -> {"/img/", "pieza.bmp"},
// "pieza.bmp" -> {"", "pieza.bmp"}.
NombreArch DividirRuta(std::string_view ruta);

}  // namespace korvis
