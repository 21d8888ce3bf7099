#include "methods/catalogo.h"

#include <array>
#include <cctype>

#include "methods/librewin.h"

namespace korvis {
namespace {

template <uint8_t (*F)(const uint8_t*, uint16_t, uint16_t)>
uint8_t SinPorcentaje(const uint8_t* pixeles, uint16_t alto, uint16_t ancho, double) {
  return F(pixeles, alto, ancho);
}

constexpr std::array<Metodo, 16> kCatalogo{{
    {"Ptile", "P-tile", 104, &BIN_Ptile, false},
    {"Otsu", "Otsu", 103, &SinPorcentaje<BIN_Otsu>, false},
    {"VarianzaContinua", "Varianza Cont.", 106, &SinPorcentaje<BIN_VarianzaContinua>, false},
    {"Iterativo", "Iterativo", 107, &SinPorcentaje<BIN_Iterativo>, false},
    {"Concavidad", "Concavidad", 108, &SinPorcentaje<BIN_Concavidad>, false},
    {"ConcavModificada", "Concav. Mod.", 109, &SinPorcentaje<BIN_ConcavModificada>, false},
    {"ErrorMinimo", "Error Min.", 110, &SinPorcentaje<BIN_ErrorMinimo>, false},
    {"Momentos", "Momentos", 111, &SinPorcentaje<BIN_Momentos>, false},
    {"EntropiaPun1", "Entropia Pun 1", 112, &SinPorcentaje<BIN_EntropiaPun1>, false},
    {"EntropiaPun2", "Entropia Pun 2", 113, &SinPorcentaje<BIN_EntropiaPun2>, false},
    {"EntropiaKSW", "Entropia KSW", 114, &SinPorcentaje<BIN_EntropiaKSW>, false},
    {"EntropiaJB", "Entropia JB", 115, &SinPorcentaje<BIN_EntropiaJB>, false},
    {"Coocurrencia", "Coocurrencia", 116, &SinPorcentaje<BIN_Coocurrencia>, true},
    {"ScatterPlot", "Scatter Plot", 117, &SinPorcentaje<BIN_ScatterPlot>, true},
    {"DeraviPalC", "Deravi Pal C", 118, &SinPorcentaje<BIN_DeraviPalC>, true},
    {"DeraviPalJ", "Deravi Pal J", 119, &SinPorcentaje<BIN_DeraviPalJ>, true},
}};

bool MismoNombre(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::span<const Metodo> Catalogo() { return kCatalogo; }

const Metodo* BuscarMetodo(std::string_view nombre) {
  for (const Metodo& m : kCatalogo)
    if (MismoNombre(m.nombre, nombre)) return &m;
  return nullptr;
}

const Metodo* MetodoPorId(uint16_t id) {
  for (const Metodo& m : kCatalogo)
    if (m.id == id) return &m;
  return nullptr;
}

}  // namespace korvis
