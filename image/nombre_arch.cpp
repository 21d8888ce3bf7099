#include "image/nombre_arch.h"

namespace korvis {

NombreArch DividirRuta(std::string_view ruta) {
  const size_t corte = ruta.rfind('/');
  if (corte == std::string_view::npos) return {std::string(), std::string(ruta)};
  return {std::string(ruta.substr(0, corte + 1)), std::string(ruta.substr(corte + 1))};
}

}  // namespace korvis
