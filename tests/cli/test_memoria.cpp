// korvis-cli when memory runs out for one file of several (KORVIS_MAX_MEMORY
// holds the large file's store but not the packed copy its method reads):
// that file is named with "Memoria insuficiente", the status is 1, and the
// other files are done.
#include <gtest/gtest.h>

#include <filesystem>

#include "image/documento.h"
#include "image/mensajes.h"
#include "tests/cli/proceso.h"
#include "tests/image/fixture_bmp.h"

namespace korvis {
namespace {

namespace fs = std::filesystem;

const std::pair<std::string, std::string> kTope{"KORVIS_MAX_MEMORY", "3M"};

class CliMemoria : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2047 wide: stored 2048 wide (2 MiB), so Otsu needs a packed copy.
    prueba::Escribir(grande, prueba::BmpGris(2047, 1024, [](int r, int c) { return (r + c) & 0xff; }).Bytes());
    prueba::Escribir(pequena, prueba::BmpGris(9, 4, [](int r, int c) { return r * 50 + c; }).Bytes());
  }
  prueba::Carpeta dir;
  const std::string grande = dir / "grande.bmp", pequena = dir / "pequena.bmp";
  const std::string aviso = grande + ": " + kMemoriaInsuficiente + "\n";
};

// A pair-matrix method: binarize counts a histogram method's levels while the
// file is read, with no packed copy to run out of.
TEST_F(CliMemoria, BinarizeNombraElArchivoYHaceLosDemas) {
  const std::string out = dir / "out";
  const prueba::Resultado r = prueba::Ejecutar(
      {.args = {"binarize", "--method", "Coocurrencia", "-j", "2", "-o", out, grande, pequena}, .entorno = {kTope}});
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.err, aviso);
  EXPECT_FALSE(fs::exists(out + "/grande.bin.bmp"));
  EXPECT_TRUE(Abrir(DividirRuta(out + "/pequena.bin.bmp"), TipoArchivo::Bmp).documento);
  // Without the cap the same file is done.
  const prueba::Resultado libre =
      prueba::Ejecutar({.args = {"binarize", "--method", "Otsu", "-o", out, grande, pequena}});
  EXPECT_EQ(libre.estado, 0) << libre.err;
  EXPECT_TRUE(fs::exists(out + "/grande.bin.bmp"));
}

TEST_F(CliMemoria, ThresholdsYThresholdSiguenConLosDemas) {
  const prueba::Resultado t = prueba::Ejecutar({.args = {"thresholds", "--json", grande, pequena}, .entorno = {kTope}});
  EXPECT_EQ(t.estado, 1);
  EXPECT_EQ(t.err, aviso);
  const std::string primera = t.out.substr(0, t.out.find('\n') + 1);
  EXPECT_EQ(primera, "{\"file\":\"" + grande + "\",\"error\":\"Memoria insuficiente\"}\n");
  EXPECT_NE(t.out.find("{\"file\":\"" + pequena + "\",\"width\":9,"), std::string::npos) << t.out;

  const prueba::Resultado u = prueba::Ejecutar({.args = {"threshold", "--method", "otsu", grande}, .entorno = {kTope}});
  EXPECT_EQ(u.estado, 1);
  EXPECT_EQ(u.err, aviso);
  EXPECT_EQ(u.out, "");
}

}  // namespace
}  // namespace korvis
