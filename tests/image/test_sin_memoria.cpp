// Memory that runs out in the document core is a message, never an abort:
// with KORVIS_MAX_MEMORY capping KORVIS's stores at a chosen point, every
// step that needs a pixel-sized block (the store of a load, the packed rows
// a method reads, the binarized copy, the whole file made in memory) reports "Memoria insuficiente", and
// the same steps succeed once the cap is lifted.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "image/documento.h"
#include "image/mensajes.h"
#include "image/metodo.h"
#include "tests/image/fixture_bmp.h"

namespace korvis {
namespace {

// The cap for the life of one test.
class Tope {
 public:
  explicit Tope(const char* valor) { setenv("KORVIS_MAX_MEMORY", valor, 1); }
  ~Tope() { unsetenv("KORVIS_MAX_MEMORY"); }
};

// 2047 x 1024: stored 2048 wide (2 MiB), so a method needs a packed copy of
// 2047 x 1024 (2 MiB less 1 KiB). A cap of 3 MiB holds the store, not both.
constexpr int kAncho = 2047, kAlto = 1024;
constexpr char kTopeUnaImagen[] = "3M";
constexpr char kTopeNinguna[] = "1M";

int Valor(int r, int c) { return (r * 3 + c * 7) & 0xff; }

TEST(SinMemoria, MetodoYCopiaDicenMemoriaInsuficienteYSinTopeFuncionan) {
  prueba::Carpeta dir;
  prueba::Escribir(dir / "a.bmp", prueba::BmpGris(kAncho, kAlto, Valor).Bytes());
  std::vector<uint8_t> raw(size_t(kAncho) * kAlto);
  for (int r = 0; r < kAlto; ++r)
    for (int c = 0; c < kAncho; ++c) raw[size_t(r) * kAncho + c] = uint8_t(Valor(r, c));
  prueba::Escribir(dir / "a.raw", raw);
  const Metodo& otsu = *BuscarMetodo("Otsu");
  const struct {
    const char* nombre;
    TipoArchivo tipo;
  } casos[] = {{"a.bmp", TipoArchivo::Bmp}, {"a.raw", TipoArchivo::Raw}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto doc = Abrir(DividirRuta(dir / c.nombre), c.tipo, kAncho, kAlto).documento;
    ASSERT_TRUE(doc);
    ASSERT_NE(doc->Dib->Stride(), kAncho);
    const std::optional<Nivel> libre = UmbralDe(*doc, otsu);
    ASSERT_TRUE(libre);
    {
      Tope tope(kTopeUnaImagen);
      EXPECT_TRUE(doc->Empaquetadas().SinMemoria());
      EXPECT_EQ(UmbralDe(*doc, otsu), std::nullopt);
      const ResultadoMetodo r = AplicarMetodo(*doc, otsu);
      EXPECT_FALSE(r.copia);
      EXPECT_EQ(r.mensajes, Mensajes{kMemoriaInsuficiente});
      EXPECT_FALSE(doc->CopiaBinarizada(*libre));
      EXPECT_TRUE(doc->Dib->ArchivoBmp().empty());  // the whole file in memory, as a copy takes it
    }
    EXPECT_EQ(doc->Dib->ArchivoBmp().size(), doc->Dib->CabecerasBmp().size() + doc->Dib->TamanoPixeles());
    const ResultadoMetodo r = AplicarMetodo(*doc, otsu);
    ASSERT_TRUE(r.copia);
    EXPECT_EQ(r.umbral, *libre);
    EXPECT_EQ(r.mensajes, Mensajes{});
  }
}

TEST(SinMemoria, CargaMayorQueElTopeDiceMemoriaInsuficiente) {
  prueba::Carpeta dir;
  prueba::Escribir(dir / "a.bmp", prueba::BmpGris(kAncho, kAlto, Valor).Bytes());
  prueba::Escribir(dir / "a.raw", std::vector<uint8_t>(size_t(kAncho) * kAlto, 7));
  Tope tope(kTopeNinguna);
  EXPECT_EQ(Abrir(DividirRuta(dir / "a.bmp"), TipoArchivo::Bmp).mensajes, Mensajes{kMemoriaInsuficiente});
  EXPECT_EQ(Abrir(DividirRuta(dir / "a.bmp"), TipoArchivo::PorContenido).mensajes,
            Mensajes{kMemoriaInsuficiente});
  EXPECT_EQ(Abrir(DividirRuta(dir / "a.raw"), TipoArchivo::Raw, kAncho, kAlto).mensajes,
            (Mensajes{kMemoriaInsuficiente, kVerifiqueFormato}));
}

}  // namespace
}  // namespace korvis
