// The one list of the sixteen methods, in menu order. The command-line tool,
// the menu, the command table, the tests and the benchmarks all read it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace korvis {

// Uniform call: `porcentaje` reaches P-tile only; the others ignore it.
using FuncionMetodo = uint8_t (*)(const uint8_t* pixeles, uint16_t alto, uint16_t ancho,
                                  double porcentaje);

struct Metodo {
  std::string_view nombre;  // function name without BIN_: "Otsu"
  std::string_view menu;    // menu text: "Otsu"
  uint16_t id;              // command id of the menu item
  FuncionMetodo funcion;
  bool vecindad;            // reads pixel neighbourhoods (pair matrices), not only the histogram
};

// All sixteen, P-tile first, then the fifteen automatic methods as the
// "&Binarizar" menu lists them.
std::span<const Metodo> Catalogo();

// The method with this name (case-insensitive), or nullptr.
const Metodo* BuscarMetodo(std::string_view nombre);

// The method answering this command id, or nullptr.
const Metodo* MetodoPorId(uint16_t id);

}  // namespace korvis
