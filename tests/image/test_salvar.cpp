// Saving: the overwrite question, bitmap round trip, and failures that never
// destroy the file that was there.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "image/documento.h"
#include "image/mensajes.h"
#include "tests/image/fixture_bmp.h"

namespace korvis {
namespace {

std::unique_ptr<DocumentoImagen> Cargar(const prueba::Carpeta& dir, int w, int h) {
  prueba::BmpFalso b = prueba::BmpGris(w, h, [](int r, int c) { return (r * 7 + c * 3) & 0xff; }, 5);
  b.ppmX = 3780;
  for (size_t i = 0; i < b.tabla.size(); i += 4) b.tabla[i] = uint8_t(255 - i / 4);  // not grey
  prueba::Escribir(dir / "fuente.bmp", b.Bytes());
  return Abrir(DividirRuta(dir / "fuente.bmp"), TipoArchivo::Bmp).documento;
}

TEST(Salvar, PreguntaSoloSiExisteYCancelarNoEscribe) {
  prueba::Carpeta dir;
  auto doc = Cargar(dir, 5, 4);
  ASSERT_TRUE(doc);
  const std::vector<uint8_t> viejo = {'v', 'i', 'e', 'j', 'o'};
  prueba::Escribir(dir / "existe.bmp", viejo);
  for (unsigned long ind : {0ul, 1ul}) {
    int preguntas = 0;
    const NombreArch existe = DividirRuta(dir / "existe.bmp");
    ResultadoSalvar r = doc->SalvarDib(&existe, ind, [&] { ++preguntas; return false; });
    EXPECT_TRUE(r.cancelado);
    EXPECT_TRUE(r.mensajes.empty());
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(prueba::Leer(dir / "existe.bmp"), viejo);
    EXPECT_EQ(doc->Nombre.titulo, "existe.bmp");  // the name was taken before the question

    const NombreArch nuevo = DividirRuta(dir / ("nuevo" + std::to_string(ind)));
    r = doc->SalvarDib(&nuevo, ind, [&] { ++preguntas; return false; });
    EXPECT_TRUE(r.Bien());
    EXPECT_EQ(preguntas, 1);
  }
  EXPECT_EQ(dir.Entradas(), 4u);  // no temporary file left behind
}

TEST(Salvar, BitmapIdaYVuelta) {
  prueba::Carpeta dir;
  auto doc = Cargar(dir, 5, 4);
  ASSERT_TRUE(doc);
  // Over its own file, after saying yes.
  ASSERT_TRUE(doc->SalvarDib(nullptr, 0, [] { return true; }).Bien());
  auto otra = Abrir(doc->Nombre, TipoArchivo::Bmp).documento;
  ASSERT_TRUE(otra);
  EXPECT_TRUE(std::equal(doc->Dib->Pixeles(), doc->Dib->Pixeles() + doc->Dib->TamanoPixeles(),
                         otra->Dib->Pixeles()));
  EXPECT_TRUE(std::equal(doc->Dib->Colores(), doc->Dib->Colores() + 256, otra->Dib->Colores()));
  EXPECT_EQ(otra->Dib->Cabecera().pixelesPorMetroX, 3780);
}

TEST(Salvar, CarpetaQueNoExiste) {
  prueba::Carpeta dir;
  auto doc = Cargar(dir, 5, 4);
  ASSERT_TRUE(doc);
  for (unsigned long ind : {0ul, 1ul}) {
    const NombreArch n = DividirRuta(dir / "no/hay/f.bmp");
    const ResultadoSalvar r = doc->SalvarDib(&n, ind, [] { return true; });
    EXPECT_FALSE(r.cancelado);
    EXPECT_EQ(r.mensajes, Mensajes{kErrorEscribiendo});
  }
}

// Saves a large image over an existing file in a child process whose file
// size limit stops the write half-way: the old file must survive byte for byte.
TEST(Salvar, FalloAMitadDejaElArchivoViejoIntacto) {
  prueba::Carpeta dir;
  auto doc = Cargar(dir, 1000, 600);  // 600 KB of pixels
  ASSERT_TRUE(doc);
  std::vector<uint8_t> viejo(20000);
  for (size_t i = 0; i < viejo.size(); ++i) viejo[i] = uint8_t(i * 13);
  for (unsigned long ind : {0ul, 1ul}) {
    SCOPED_TRACE(ind);
    prueba::Escribir(dir / "viejo", viejo);
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
      const rlimit limite{64 * 1024, 64 * 1024};
      setrlimit(RLIMIT_FSIZE, &limite);
      const NombreArch n = DividirRuta(dir / "viejo");
      const ResultadoSalvar r = doc->SalvarDib(&n, ind, [] { return true; });
      _exit(!r.cancelado && r.mensajes == Mensajes{kErrorEscribiendo} ? 0 : 1);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << "the child did not report the write error";
    EXPECT_EQ(prueba::Leer(dir / "viejo"), viejo);
    EXPECT_EQ(dir.Entradas(), 2u);  // fuente.bmp and viejo: the temporary file is gone
  }
}

}  // namespace
}  // namespace korvis
