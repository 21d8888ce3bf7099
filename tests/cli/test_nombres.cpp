// File names that are not plain text: bytes that are not UTF-8 come back
// whole from the JSON "file" value (Python's surrogateescape), and a
// control character in a name cannot forge a line of the text output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "image/mensajes.h"
#include "tests/cli/proceso.h"
#include "tests/image/fixture_bmp.h"

namespace korvis {
namespace {

using prueba::Ejecutar;

std::vector<std::string> Lineas(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::vector<uint8_t> Bitmap() {
  return prueba::BmpGris(9, 4, [](int r, int c) { return (r * 61 + c * 29) % 256; }).Bytes();
}

TEST(CliNombres, JsonDevuelveLosBytesDelNombre) {
  prueba::Carpeta dir;
  // "\xff" alone is not UTF-8; "ÿ" is its Latin-1 reading, encoded. Then a
  // cut sequence, an encoded surrogate and an overlong slash.
  const std::string crudo = dir / "\xff.bmp", latino = dir / "ÿ.bmp", cortado = dir / "\xe2\x82.bmp",
                    sustituto = dir / "\xed\xa0\x80.bmp", largo = dir / "\xc0\xaf.bmp";
  for (const std::string& r : {crudo, latino, cortado, sustituto, largo}) prueba::Escribir(r, Bitmap());
  const prueba::Resultado r = Ejecutar({.args = {"thresholds", "--json", crudo, latino, cortado, sustituto, largo}});
  ASSERT_EQ(r.estado, 0) << r.err;
  const std::vector<std::string> l = Lineas(r.out);
  ASSERT_EQ(l.size(), 5u);
  const std::string base = "{\"file\":\"" + dir.Ruta();
  EXPECT_EQ(l[0].rfind(base + "\\uDCFF.bmp\",", 0), 0u) << l[0];
  EXPECT_EQ(l[1].rfind(base + "ÿ.bmp\",", 0), 0u) << l[1];
  EXPECT_EQ(l[2].rfind(base + "\\uDCE2\\uDC82.bmp\",", 0), 0u) << l[2];
  EXPECT_EQ(l[3].rfind(base + "\\uDCED\\uDCA0\\uDC80.bmp\",", 0), 0u) << l[3];
  EXPECT_EQ(l[4].rfind(base + "\\uDCC0\\uDCAF.bmp\",", 0), 0u) << l[4];

  // Read back as a Python user would: the bytes of every name, exactly.
  if (access("/usr/bin/python3", X_OK) != 0) {
    std::printf("python3 not found: the round trip through json.loads was not run\n");
    return;
  }
  const std::string lineas = dir / "lineas";
  prueba::Escribir(lineas, std::vector<uint8_t>(r.out.begin(), r.out.end()));
  const std::string orden =
      "/usr/bin/python3 -c 'import json, os, sys\n"
      "for linea in open(sys.argv[1], \"rb\"):\n"
      "    sys.stdout.buffer.write(os.fsencode(json.loads(linea)[\"file\"]) + b\"\\0\")' " + lineas;
  FILE* p = popen(orden.c_str(), "r");
  ASSERT_TRUE(p);
  std::string vuelta;
  char b[4096];
  for (size_t n; (n = fread(b, 1, sizeof b, p)) > 0;) vuelta.append(b, n);
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(vuelta, crudo + '\0' + latino + '\0' + cortado + '\0' + sustituto + '\0' + largo + '\0');
}

TEST(CliNombres, ControlesEscapadosEnLaSalidaDeTexto) {
  prueba::Carpeta dir;
  const std::string conSalto = dir / "a\nPtile 0\nb.bmp";  // would read as a level line
  const std::string conEscape = dir / "c\x1b[2Jd\\e.bmp";
  prueba::Escribir(conSalto, Bitmap());
  prueba::Escribir(conEscape, {'X'});
  const prueba::Resultado r = Ejecutar({.args = {"thresholds", conSalto, conEscape}});
  EXPECT_EQ(r.estado, 1);
  const std::vector<std::string> l = Lineas(r.out);
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], dir.Ruta() + "a\\nPtile 0\\nb.bmp:");
  for (size_t i = 1; i < l.size(); ++i) EXPECT_NE(l[i], "Ptile 0");
  EXPECT_EQ(r.err, dir.Ruta() + "c\\x1b[2Jd\\\\e.bmp: " + kNoEsBitmap + "\n");
}

TEST(CliNombres, EvaluateEscapaElNombreComoThresholds) {
  prueba::Carpeta dir;
  const std::string verdad = dir / "verdad.bmp", conSalto = dir / "r\nfmeasure 7\n.bmp";
  prueba::Escribir(verdad, Bitmap());
  prueba::Escribir(conSalto, Bitmap());
  const prueba::Resultado r = Ejecutar({.args = {"evaluate", "--truth", verdad, verdad, conSalto}});
  EXPECT_EQ(r.estado, 0) << r.err;
  const std::vector<std::string> l = Lineas(r.out);
  EXPECT_NE(std::find(l.begin(), l.end(), dir.Ruta() + "r\\nfmeasure 7\\n.bmp:"), l.end()) << r.out;
  EXPECT_EQ(std::find(l.begin(), l.end(), "fmeasure 7"), l.end()) << r.out;
}

}  // namespace
}  // namespace korvis
