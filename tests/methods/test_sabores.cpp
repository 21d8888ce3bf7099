// The flavoured global methods against the reference table: for every
// histogram of referencias/niveles.tsv, each method gives the level that
// ImageJ or scikit-image gave (as a first white level). The table was
// written by referencias/generar.py; the suite never runs those tools.
// Cells: a number is the level to equal; "xN" is a reference that gave up
// with a message yet answered N (equal it too); "x" a reference that gave up
// without a level, "o" one whose 32-bit arithmetic overflowed, "-" none:
// those rows are checked by the give-up table and the scale test instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "methods/registro.h"
#include "methods/umbrales.h"

namespace korvis {
namespace {

using Cuentas = std::vector<uint64_t>;

struct Fila {
  std::string nombre;
  Cuentas cuentas;
  std::map<std::string, std::string> celdas;  // method name -> cell
};

std::vector<std::string> Partir(const std::string& linea, char sep) {
  std::vector<std::string> campos;
  std::stringstream ss(linea);
  std::string campo;
  while (std::getline(ss, campo, sep)) campos.push_back(campo);
  return campos;
}

// "1,0*3,7" -> 1 0 0 0 7.
Cuentas Descomprimir(const std::string& texto) {
  Cuentas h;
  for (const std::string& parte : Partir(texto, ',')) {
    const size_t estrella = parte.find('*');
    if (estrella == std::string::npos)
      h.push_back(std::stoull(parte));
    else
      h.insert(h.end(), std::stoul(parte.substr(estrella + 1)), std::stoull(parte.substr(0, estrella)));
  }
  return h;
}

std::vector<Fila> LeerTabla() {
  std::ifstream f(KORVIS_SOURCE_DIR "/tests/methods/referencias/niveles.tsv");
  std::vector<Fila> filas;
  std::vector<std::string> cabecera;
  std::string linea;
  while (std::getline(f, linea)) {
    if (linea.empty() || linea[0] == '#') continue;
    const auto campos = Partir(linea, '\t');
    if (cabecera.empty()) {
      cabecera = campos;
      continue;
    }
    Fila fila{campos.at(0), Descomprimir(campos.at(1)), {}};
    for (size_t k = 2; k < campos.size(); ++k) fila.celdas[cabecera.at(k)] = campos[k];
    filas.push_back(std::move(fila));
  }
  return filas;
}

Nivel NivelDe(const Metodo& m, const Cuentas& h) {
  Pasadas p;
  p.histograma64 = h.data();
  for (uint64_t c : h) p.area += c;
  Ajustes ajustes;
  return m.global(p, ajustes.De(m));
}

const std::vector<Fila>& Tabla() {
  static const std::vector<Fila> tabla = LeerTabla();
  return tabla;
}

TEST(Sabores, LaTablaCubreCadaSabor) {
  ASSERT_GE(Tabla().size(), 300u);
  for (const Fila& f : Tabla()) ASSERT_EQ(f.cuentas.size(), 256u) << f.nombre;
  int sabores = 0;
  for (const Metodo& m : Registro()) {
    if (m.sabor.empty() || !m.EsGlobal()) continue;
    ++sabores;
    EXPECT_TRUE(Tabla().front().celdas.count(std::string(m.nombre))) << m.nombre;
  }
  EXPECT_EQ(sabores, 21);
}

// Every flavoured method equals its reference on every row that has a level.
TEST(Sabores, CadaMetodoIgualaASuReferencia) {
  for (const Metodo& m : Registro()) {
    if (m.sabor.empty() || !m.EsGlobal()) continue;
    const std::string nombre(m.nombre);
    int iguales = 0, filas = 0;
    for (const Fila& f : Tabla()) {
      std::string celda = f.celdas.at(nombre);
      if (celda.size() > 1 && celda[0] == 'x') celda = celda.substr(1);
      if (celda == "x" || celda == "o" || celda == "-") continue;
      ++filas;
      const Nivel nivel = NivelDe(m, f.cuentas);
      if (std::to_string(nivel) == celda)
        ++iguales;
      else
        ADD_FAILURE() << nombre << " en " << f.nombre << ": " << nivel << ", referencia " << celda;
    }
    EXPECT_EQ(iguales, filas) << nombre;
    EXPECT_GT(filas, 200) << nombre;
  }
}

// ImageJ's Mean and scikit-image's threshold_mean are the same reading: Media
// equals both, wherever scikit-image has a level. (Their Yen differ on one
// and two levels and on tied splits; Yen follows ImageJ.)
TEST(Sabores, MediaIgualaTambienAScikitImage) {
  const Metodo& media = *BuscarMetodo("Media");
  int filas = 0;
  for (const Fila& f : Tabla()) {
    const std::string& celda = f.celdas.at("Media/scikit-image");
    if (celda == "x" || celda == "-") continue;
    ++filas;
    EXPECT_EQ(std::to_string(NivelDe(media, f.cuentas)), celda) << f.nombre;
  }
  EXPECT_GT(filas, 300);
}

// Where a reference gives no level at all (it raises, or returns NaN), the
// level each method gives instead: one row per case, the histogram named as
// in the reference table.
struct Rendicion {
  const char* metodo;
  const char* histograma;
  Nivel nivel;
  const char* porque;
};
constexpr Rendicion kRendiciones[] = {
    // No pixels: 0 for every flavour of scikit-image (it raises or gives NaN).
    {"OtsuSK", "vacio", 0, "IndexError"},
    {"IsoDataSK", "vacio", 0, "ValueError"},
    {"LiSK", "vacio", 0, "NaN"},
    {"MinimoSK", "vacio", 0, "ValueError"},
    {"TrianguloSK", "vacio", 0, "ValueError"},
    // No pixels: ImageJ's Intermodes raises; 1, the level it answers (t = 0)
    // wherever else it finds no two maxima.
    {"Intermodos", "vacio", 1, "ArrayIndexOutOfBoundsException"},
    // One level: that level dark (level + 1), as threshold_otsu answers it.
    {"MinimoSK", "uno_0x1", 1, "RuntimeError: two maxima"},
    {"MinimoSK", "uno_128x3", 129, "RuntimeError: two maxima"},
    {"MinimoSK", "uno_255x1000", 256, "RuntimeError: two maxima"},
    {"TrianguloSK", "uno_0x1000", 1, "ValueError: argmax"},
    {"TrianguloSK", "uno_100x1", 101, "ValueError: argmax"},
    {"TrianguloSK", "uno_255x3", 256, "ValueError: argmax"},
    {"TrianguloSK", "enorme_uno_200_base", 201, "ValueError: argmax"},
    // Never two maxima: Otsu SK's level, which parts two levels.
    {"MinimoSK", "dos_0x5_255x5", 1, "RuntimeError: two maxima"},
    {"MinimoSK", "dos_10x1_200x1000", 11, "RuntimeError: two maxima"},
    {"MinimoSK", "dos_254x1000_255x1", 255, "RuntimeError: two maxima"},
    {"MinimoSK", "uniforme_40", 128, "RuntimeError: two maxima"},
};

const Fila& FilaLlamada(const std::string& nombre) {
  for (const Fila& f : Tabla())
    if (f.nombre == nombre) return f;
  throw std::runtime_error("no hay fila " + nombre);
}

TEST(Sabores, DondeLaReferenciaSeRinde) {
  for (const Rendicion& r : kRendiciones) {
    SCOPED_TRACE(std::string(r.metodo) + " en " + r.histograma);
    const Fila& f = FilaLlamada(r.histograma);
    EXPECT_EQ(f.celdas.at(r.metodo), "x") << "la referencia no se rinde aquí";
    const Metodo* m = BuscarMetodo(r.metodo);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(NivelDe(*m, f.cuentas), r.nivel) << r.porque;
  }
  // Every row where a reference gives no level is in the table above or is
  // a case of the same kind (no pixels, one level, never two maxima).
  for (const Fila& f : Tabla())
    for (const auto& [metodo, celda] : f.celdas) {
      if (celda != "x") continue;
      const Metodo* m = BuscarMetodo(metodo);
      if (m == nullptr) continue;  // a column of a method not in the registry yet
      const Nivel nivel = NivelDe(*m, f.cuentas);
      EXPECT_LE(nivel, kNivelTodoNegro) << metodo << " en " << f.nombre;
      if (metodo == "MinimoSK" && f.nombre.rfind("uno_", 0) != 0 && f.nombre != "vacio") {
        EXPECT_EQ(nivel, NivelDe(*BuscarMetodo("OtsuSK"), f.cuentas)) << f.nombre;
      }
    }
}

// The methods whose level depends on ratios of counts only: the same level
// for a histogram and for it with every count doubled as often as an image
// of 65535 x 65535 pixels allows (sums beyond 32 bits). Every method gives a
// level in 0..256 there. The triangle methods
// measure counts against levels, so scaling the counts moves their line.
bool LibreDeEscala(std::string_view nombre) {
  return nombre != "Triangulo" && nombre != "TrianguloSK";
}

TEST(Sabores, CuentasHasta65535Al2SinDesbordar) {
  constexpr uint64_t kMaximoPixeles = uint64_t{65535} * 65535;
  for (const Metodo& m : Registro()) {
    if (m.sabor.empty() || !m.EsGlobal()) continue;
    SCOPED_TRACE(std::string(m.nombre));
    for (const Fila& f : Tabla()) {
      uint64_t total = 0;
      for (uint64_t c : f.cuentas) total += c;
      if (total == 0) continue;
      // Doubled k times: the most that stays within 65535² pixels.
      int k = 0;
      while ((total << (k + 1)) <= kMaximoPixeles) ++k;
      Cuentas h = f.cuentas;
      for (uint64_t& c : h) c <<= k;
      const Nivel nivel = NivelDe(m, h);
      EXPECT_LE(nivel, kNivelTodoNegro) << f.nombre;
      if (LibreDeEscala(m.nombre)) {
        EXPECT_EQ(nivel, NivelDe(m, f.cuentas)) << f.nombre;
      }
    }
  }
}

}  // namespace
}  // namespace korvis
