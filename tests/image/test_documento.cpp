// Raw files, the histogram, binarization and its rename, packed rows, the
// copy and the method command's core.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "image/documento.h"
#include "image/mensajes.h"
#include "image/metodo.h"
#include "methods/registro.h"
#include "tests/image/fixture_bmp.h"

namespace korvis {
namespace {

std::vector<uint8_t> BytesRaw(int w, int h) {
  std::vector<uint8_t> v(size_t(w) * h);
  for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i * 37 + 11);
  return v;
}

TEST(Raw, LongitudYLadosDecidenLaCarga) {
  struct Caso {
    const char* nombre;
    unsigned w, h;
    size_t bytes;
    Mensajes esperado;
  };
  const Caso casos[] = {
      {"exacto", 7, 3, 21, {}},
      {"un byte de más", 7, 3, 22, {}},
      {"un byte de menos", 7, 3, 20, {kTamanoIncorrecto, kVerifiqueFormato}},
      {"vacío", 7, 3, 0, {kTamanoIncorrecto, kVerifiqueFormato}},
      {"ancho 0", 0, 3, 21, {kTamanoIncorrecto, kVerifiqueFormato}},
      {"alto 0", 7, 0, 21, {kTamanoIncorrecto, kVerifiqueFormato}},
      // 65535 x 65535 against 100 bytes: refused on the length, no 4 GB store.
      {"enorme", 65535, 65535, 100, {kTamanoIncorrecto, kVerifiqueFormato}},
  };
  prueba::Carpeta dir;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::vector<uint8_t> v = BytesRaw(7, 4);
    v.resize(c.bytes);
    prueba::Escribir(dir / "f.raw", v);
    ResultadoAbrir r = Abrir(DividirRuta(dir / "f.raw"), TipoArchivo::Raw, uint16_t(c.w), uint16_t(c.h));
    EXPECT_EQ(r.mensajes, c.esperado);
    ASSERT_EQ(r.documento != nullptr, c.esperado.empty());
    if (r.documento) {
      EXPECT_EQ(r.documento->Modo, 2);
      EXPECT_EQ(r.documento->Nombre.titulo, "f.raw");
    }
  }
  EXPECT_EQ(Abrir(DividirRuta(dir / "no.raw"), TipoArchivo::Raw, 4, 4).mensajes,
            (Mensajes{kNoSePuedeAbrir, kVerifiqueFormato}));
  EXPECT_EQ(Abrir(NombreArch{dir.Ruta(), ""}, TipoArchivo::Raw, 4, 4).mensajes,
            (Mensajes{kNoSePuedeAbrir, kVerifiqueFormato}));
}

TEST(Raw, SieteDeAnchoGuardadoOcho) {
  prueba::Carpeta dir;
  const std::vector<uint8_t> bytes = BytesRaw(7, 3);
  prueba::Escribir(dir / "f.raw", bytes);
  auto doc = Abrir(DividirRuta(dir / "f.raw"), TipoArchivo::Raw, 7, 3).documento;
  ASSERT_TRUE(doc);
  const TDib& d = *doc->Dib;
  EXPECT_EQ(d.Width(), 8u);
  EXPECT_EQ(d.Stride(), 8u);
  for (int r = 0; r < 3; ++r) {  // file row r (top first) is stored row 2 - r; column 7 black
    EXPECT_TRUE(std::equal(bytes.begin() + r * 7, bytes.begin() + r * 7 + 7, d.Fila(2 - r)));
    EXPECT_EQ(d.Fila(2 - r)[7], 0);
  }
  EXPECT_EQ(d.Colores()[77], (RGBQuad{77, 77, 77, 0}));

  uint32_t h[256];
  doc->GetHisto(h);
  EXPECT_EQ(std::accumulate(h, h + 256, 0u), 21u);
  EXPECT_EQ(h[0], uint32_t(std::count(bytes.begin(), bytes.end(), 0)));

  const FilasEmpaquetadas p = doc->Empaquetadas();
  EXPECT_NE(p.Datos(), d.Pixeles());  // stride 8, width 7: a packed copy
  EXPECT_EQ(p.Ancho(), 7);
  EXPECT_EQ(p.Alto(), 3);
  for (int y = 0; y < 3; ++y)  // bottom row of the picture first
    EXPECT_TRUE(std::equal(p.Datos() + y * 7, p.Datos() + y * 7 + 7, bytes.begin() + (2 - y) * 7));

  // Raw save: 7 bytes a row, the same bytes (round trip); bitmap save: 8 wide.
  const NombreArch comoRaw = DividirRuta(dir / "otra.raw");
  ASSERT_TRUE(doc->SalvarDib(&comoRaw, 1, [] { return true; }).Bien());
  EXPECT_EQ(prueba::Leer(dir / "otra.raw"), bytes);
  const NombreArch comoBmp = DividirRuta(dir / "otra.bmp");
  ASSERT_TRUE(doc->SalvarDib(&comoBmp, 0, [] { return true; }).Bien());
  auto bmp = Abrir(comoBmp, TipoArchivo::Bmp).documento;
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->Tamanox, 8);
  EXPECT_EQ(prueba::Leer(dir / "otra.bmp").size(), 14u + 40 + 1024 + 8 * 3);
  EXPECT_TRUE(std::equal(d.Pixeles(), d.Pixeles() + 24, bmp->Dib->Pixeles()));
  EXPECT_EQ(doc->Modo, 2);  // saving never changes Modo
}

TEST(Raw, OchoDeAnchoEsVistaSinCopia) {
  prueba::Carpeta dir;
  prueba::Escribir(dir / "f.raw", BytesRaw(8, 2));
  auto doc = Abrir(DividirRuta(dir / "f.raw"), TipoArchivo::Raw, 8, 2).documento;
  ASSERT_TRUE(doc);
  const FilasEmpaquetadas p = doc->Empaquetadas();
  EXPECT_EQ(p.Datos(), doc->Dib->Pixeles());  // the store itself, no copy
}

std::unique_ptr<DocumentoImagen> CargaBmp(const prueba::Carpeta& dir, const prueba::BmpFalso& b,
                                          const std::string& titulo = "f.bmp") {
  prueba::Escribir(dir / titulo, b.Bytes());
  return Abrir(DividirRuta(dir / titulo), TipoArchivo::Bmp).documento;
}

TEST(Documento, TresDeAnchoConStrideCuatro) {
  prueba::Carpeta dir;
  // All pixels 10, padding 77: the padding must not be counted.
  auto doc = CargaBmp(dir, prueba::BmpGris(3, 5, [](int, int) { return 10; }, 77));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Dib->Stride(), 4u);
  EXPECT_EQ(doc->Dib->Fila(1) - doc->Dib->Fila(0), 4);
  uint32_t h[256];
  doc->GetHisto(h);
  EXPECT_EQ(h[10], 15u);
  EXPECT_EQ(std::accumulate(h, h + 256, 0u), 15u);
}

// All 256 levels, 3 columns wide so every row has one padding byte (set to 77).
prueba::BmpFalso TodosLosNiveles() {
  return prueba::BmpGris(3, 86, [](int r, int c) { return std::min(255, r * 3 + c); }, 77);
}

TEST(Documento, BinarizaEnCeroY255SinTocarRelleno) {
  prueba::Carpeta dir;
  // Levels 0..254 once each and 255 three times: white counts by hand.
  for (auto [umbral, blancos] : {std::pair{0, 258u}, {128, 130u}, {255, 3u}}) {
    SCOPED_TRACE(umbral);
    auto doc = CargaBmp(dir, TodosLosNiveles());
    ASSERT_TRUE(doc);
    const TDib antes(*doc->Dib);
    auto copia = doc->CopiaBinarizada(umbral);
    doc->Binariza(umbral);
    for (const DocumentoImagen* d : {doc.get(), copia.get()}) {
      for (uint32_t y = 0; y < 86; ++y) {
        for (uint32_t c = 0; c < 3; ++c)
          ASSERT_EQ(d->Dib->Fila(y)[c], antes.Fila(y)[c] >= umbral ? 255 : 0);
        ASSERT_EQ(d->Dib->Fila(y)[3], 77);
      }
    }
    uint32_t h[256];
    doc->GetHisto(h);
    EXPECT_EQ(h[255], blancos);
    EXPECT_EQ(h[0], 258u - blancos);
  }
}

TEST(Documento, RenombraSinFormatear) {
  const std::pair<std::string, std::string> casos[] = {
      {"PIEZA.BMP", "PIEZA.BMP.Bin: 97"},
      {"a%s%n%d.bmp", "a%s%n%d.bmp.Bin: 97"},
      {std::string(240, 'x') + ".bmp", std::string(240, 'x') + ".bmp.Bin: 97"},
  };
  prueba::Carpeta dir;
  for (const auto& [titulo, esperado] : casos) {
    auto doc = CargaBmp(dir, TodosLosNiveles(), titulo);
    ASSERT_TRUE(doc) << titulo;
    EXPECT_EQ(doc->Nombre.titulo, titulo);
    EXPECT_EQ(doc->CopiaBinarizada(97)->Nombre.titulo, esperado);
    doc->Binariza(97);
    EXPECT_EQ(doc->Nombre.titulo, esperado);
    EXPECT_EQ(doc->Nombre.directorio, dir.Ruta());
  }
}

TEST(Documento, CopiaTieneModoCeroYNoComparte) {
  prueba::Carpeta dir;
  prueba::Escribir(dir / "f.raw", BytesRaw(7, 3));
  auto raw = Abrir(DividirRuta(dir / "f.raw"), TipoArchivo::Raw, 7, 3).documento;
  auto bmp = CargaBmp(dir, TodosLosNiveles());
  ASSERT_TRUE(raw && bmp);
  for (DocumentoImagen* fuente : {raw.get(), bmp.get()}) {
    DocumentoImagen copia(*fuente);
    EXPECT_EQ(copia.Modo, 0);
    EXPECT_EQ(copia.Tamanox, fuente->Tamanox);
    EXPECT_EQ(copia.Nombre.titulo, fuente->Nombre.titulo);
    EXPECT_NE(copia.Dib->Pixeles(), fuente->Dib->Pixeles());
    const uint8_t original = fuente->Dib->Pixeles()[0];
    copia.Dib->Pixeles()[0] = uint8_t(original + 1);
    EXPECT_EQ(fuente->Dib->Pixeles()[0], original);
    EXPECT_EQ(fuente->CopiaBinarizada(5)->Modo, 0);
  }
}

TEST(Metodo, AplicaSobreFilasEmpaquetadasYBinarizaUnaCopia) {
  prueba::Carpeta dir;
  // 7 x 3, not square, rows of different content: swapping rows and columns
  // or passing padded rows would give the neighbourhood methods other pairs.
  const std::vector<uint8_t> bytes = BytesRaw(7, 3);
  prueba::Escribir(dir / "f.raw", bytes);
  auto doc = Abrir(DividirRuta(dir / "f.raw"), TipoArchivo::Raw, 7, 3).documento;
  ASSERT_TRUE(doc);
  std::vector<uint8_t> empaquetado;  // bottom row first, by hand
  for (int r = 2; r >= 0; --r) empaquetado.insert(empaquetado.end(), bytes.begin() + r * 7, bytes.begin() + r * 7 + 7);
  const TDib antes(*doc->Dib);
  for (const Metodo& m : MetodosDelMenu()) {
    SCOPED_TRACE(std::string(m.nombre));
    const uint8_t esperado = m.bin(empaquetado.data(), 3, 7, 0.3);
    ResultadoMetodo r = AplicarMetodo(*doc, m, 0.3);
    EXPECT_EQ(r.umbral, esperado);
    ASSERT_TRUE(r.copia);
    EXPECT_EQ(r.copia->Modo, 0);
    EXPECT_EQ(r.copia->Nombre.titulo, "f.raw.Bin: " + std::to_string(esperado));
    for (int y = 0; y < 3; ++y)
      for (int c = 0; c < 7; ++c)
        ASSERT_EQ(r.copia->Dib->Fila(y)[c], empaquetado[y * 7 + c] >= esperado ? 255 : 0);
  }
  EXPECT_TRUE(std::equal(antes.Pixeles(), antes.Pixeles() + antes.TamanoPixeles(), doc->Dib->Pixeles()));
  EXPECT_EQ(doc->Nombre.titulo, "f.raw");
}

TEST(NombreArch, DividirRutaYRuta) {
  const std::string largo = "/" + std::string(200, 'd') + "/" + std::string(250, 't');
  const struct {
    std::string ruta, directorio, titulo;
  } casos[] = {
      {"/img/pieza.bmp", "/img/", "pieza.bmp"},
      {"pieza.bmp", "", "pieza.bmp"},
      {"/pieza.bmp", "/", "pieza.bmp"},
      {"a/b/", "a/b/", ""},
      {largo, "/" + std::string(200, 'd') + "/", std::string(250, 't')},
  };
  for (const auto& c : casos) {
    const NombreArch n = DividirRuta(c.ruta);
    EXPECT_EQ(n.directorio, c.directorio);
    EXPECT_EQ(n.titulo, c.titulo);
    EXPECT_EQ(n.Ruta(), c.ruta);
  }
}

}  // namespace
}  // namespace korvis
