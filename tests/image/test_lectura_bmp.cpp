// Which bitmap files are read and which are refused, with the messages the
// window shows; top-down and RLE8 files decoded into the bottom-up store.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>

#include "image/documento.h"
#include "image/mensajes.h"
#include "tests/image/fixture_bmp.h"

namespace korvis {
namespace {

using prueba::BmpFalso;
using prueba::BmpGris;

BmpFalso Base() { return BmpGris(5, 3, [](int r, int c) { return r * 10 + c; }); }

struct Caso {
  const char* nombre;
  std::function<std::vector<uint8_t>()> bytes;
  Mensajes esperado;  // empty: accepted
};

std::vector<uint8_t> Con(std::function<void(BmpFalso&)> cambio) {
  BmpFalso b = Base();
  cambio(b);
  return b.Bytes();
}

const Mensajes kAceptado{};
const Mensajes kNoBitmap{kNoEsBitmap};
const Mensajes kNo256{kNo256Grises};

TEST(LecturaBmp, TablaDeAceptadosYRechazados) {
  const std::vector<Caso> casos = {
      {"8 bits, tabla de 256", [] { return Base().Bytes(); }, kAceptado},
      {"cuenta de colores 256", [] { return Con([](BmpFalso& b) { b.usados = 256; }); }, kAceptado},
      {"tabla de color, no gris",
       [] { return Con([](BmpFalso& b) { for (auto& x : b.tabla) x = uint8_t(x * 7 + 3); }); },
       kAceptado},
      {"cabecera V4", [] { return Con([](BmpFalso& b) { b.tamCabecera = 108; }); }, kAceptado},
      {"cabecera V5", [] { return Con([](BmpFalso& b) { b.tamCabecera = 124; }); }, kAceptado},
      {"cabecera core de 12",
       [] {
         return Con([](BmpFalso& b) { b.tamCabecera = 12; b.tabla = prueba::RampaGris(256, 3); });
       },
       kAceptado},
      {"de arriba abajo", [] { return Con([](BmpFalso& b) { b.alto = -b.alto; }); }, kAceptado},
      {"1 bit", [] { return prueba::BmpProfundidad(1, 9, 2).Bytes(); }, kNo256},
      {"4 bits", [] { return prueba::BmpProfundidad(4, 5, 3).Bytes(); }, kNo256},
      {"16 bits", [] { return prueba::BmpProfundidad(16, 5, 3).Bytes(); }, kNo256},
      {"24 bits", [] { return prueba::BmpProfundidad(24, 5, 3).Bytes(); }, kNo256},
      {"32 bits", [] { return prueba::BmpProfundidad(32, 5, 3).Bytes(); }, kNo256},
      {"8 bits con 16 colores",
       [] { return Con([](BmpFalso& b) { b.usados = 16; b.tabla = prueba::RampaGris(16); }); },
       kNo256},
      {"firma errónea", [] { return Con([](BmpFalso& b) { b.firma[1] = 'A'; }); }, kNoBitmap},
      {"vacío", [] { return std::vector<uint8_t>(); }, kNoBitmap},
      {"cabecera cortada", [] { auto v = Base().Bytes(); v.resize(30); return v; }, kNoBitmap},
      {"tabla cortada", [] { auto v = Base().Bytes(); v.resize(14 + 40 + 500); return v; },
       kNoBitmap},
      {"píxeles cortados", [] { auto v = Base().Bytes(); v.pop_back(); return v; }, kNoBitmap},
      {"desplazamiento fuera del archivo",
       [] { return Con([](BmpFalso& b) { b.desplazamiento = 100000; b.pixeles.clear(); }); },
       kNoBitmap},
      {"desplazamiento dentro de la tabla",
       [] { return Con([](BmpFalso& b) { b.desplazamiento = 14 + 40 + 100; }); }, kNoBitmap},
      {"ancho 0", [] { return Con([](BmpFalso& b) { b.ancho = 0; }); }, kNoBitmap},
      {"alto 0", [] { return Con([](BmpFalso& b) { b.alto = 0; }); }, kNoBitmap},
      {"ancho negativo", [] { return Con([](BmpFalso& b) { b.ancho = -5; }); }, kNoBitmap},
      {"ancho 65536", [] { return Con([](BmpFalso& b) { b.ancho = 65536; }); }, kNoBitmap},
      {"alto INT_MIN", [] { return Con([](BmpFalso& b) { b.alto = INT_MIN; }); }, kNoBitmap},
      {"65535 x 65535 en 100 bytes",
       [] {
         return Con([](BmpFalso& b) { b.ancho = b.alto = 65535; b.pixeles.assign(100, 0); });
       },
       kNoBitmap},
      {"257 colores", [] { return Con([](BmpFalso& b) { b.usados = 257; }); }, kNoBitmap},
      {"cabecera de 41", [] { return Con([](BmpFalso& b) { b.tamCabecera = 41; }); }, kNoBitmap},
      {"cabecera absurda",
       [] {
         return Con([](BmpFalso& b) { b.tamCabecera = 0x7fffffff; b.desplazamiento = 1078; });
       },
       kNoBitmap},
      {"2 planos", [] { return Con([](BmpFalso& b) { b.planos = 2; }); }, kNoBitmap},
      {"compresión desconocida", [] { return Con([](BmpFalso& b) { b.compresion = 9; }); },
       kNoBitmap},
      {"8 bits con campos de bits", [] { return Con([](BmpFalso& b) { b.compresion = 3; }); },
       kNoBitmap},
      {"JPEG dentro", [] { return Con([](BmpFalso& b) { b.compresion = 4; }); }, kNoBitmap},
      {"3 bits", [] { return Con([](BmpFalso& b) { b.bits = 3; }); }, kNoBitmap},
  };
  prueba::Carpeta dir;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    prueba::Escribir(dir / "f.bmp", caso.bytes());
    ResultadoAbrir r = Abrir(DividirRuta(dir / "f.bmp"), TipoArchivo::Bmp);
    EXPECT_EQ(r.mensajes, caso.esperado);
    EXPECT_EQ(r.documento != nullptr, caso.esperado.empty());
    if (r.documento) {
      EXPECT_EQ(r.documento->Modo, 1);
      EXPECT_EQ(r.documento->Tamanox, 5);
      EXPECT_EQ(r.documento->Tamanoy, 3);
    }
  }
}

TEST(LecturaBmp, ArchivoQueNoExisteOCarpeta) {
  prueba::Carpeta dir;
  EXPECT_EQ(Abrir(DividirRuta(dir / "no.bmp"), TipoArchivo::Bmp).mensajes, kNoBitmap);
  EXPECT_EQ(Abrir(NombreArch{dir.Ruta(), ""}, TipoArchivo::Bmp).mensajes, kNoBitmap);
}

// A FIFO with no writer (and a terminal-like device) as the image: refused at
// once with the format's message, never waited on. Each load runs in a child
// that an alarm ends if the open blocks.
TEST(LecturaBmp, FifoODispositivoSeRechazanSinEsperar) {
  prueba::Carpeta dir;
  const std::string fifo = dir / "tubo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string ruta;
    TipoArchivo tipo;
    Mensajes esperado;
  } casos[] = {
      {fifo, TipoArchivo::Bmp, kNoBitmap},
      {fifo, TipoArchivo::Raw, {kNoSePuedeAbrir, kVerifiqueFormato}},
      {"/dev/zero", TipoArchivo::Bmp, kNoBitmap},
      {"/dev/zero", TipoArchivo::Raw, {kNoSePuedeAbrir, kVerifiqueFormato}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ruta + (c.tipo == TipoArchivo::Bmp ? " bmp" : " raw"));
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      alarm(5);
      _exit(Abrir(DividirRuta(c.ruta), c.tipo, 4, 4).mensajes == c.esperado ? 0 : 1);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    EXPECT_FALSE(WIFSIGNALED(estado)) << "the load waited on the file";
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "other messages";
  }
}

// Pixel (r from the top, c) of the store.
uint8_t Pixel(const TDib& d, int r, int c) { return d.Fila(d.Height() - 1 - r)[c]; }

TEST(LecturaBmp, DeArribaAbajoYCoreDanLosMismosPixeles) {
  BmpFalso abajo = Base();
  BmpFalso arriba = Base();
  arriba.alto = -3;
  // Top-down stores the top row first.
  for (int y = 0; y < 3; ++y)
    std::copy_n(abajo.pixeles.begin() + (2 - y) * 8, 8, arriba.pixeles.begin() + y * 8);
  BmpFalso core = Base();
  core.tamCabecera = 12;
  core.tabla = prueba::RampaGris(256, 3);
  for (const BmpFalso* b : {&abajo, &arriba, &core}) {
    const auto bytes = b->Bytes();
    EstadoLectura e;
    auto dib = TDib::DesdeBytes(bytes, &e);
    ASSERT_TRUE(dib);
    EXPECT_EQ(e, EstadoLectura::Bien);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c) EXPECT_EQ(Pixel(*dib, r, c), r * 10 + c) << r << "," << c;
    EXPECT_EQ(dib->Colores()[200], (RGBQuad{200, 200, 200, 0}));
  }
}

BmpFalso Rle(std::vector<uint8_t> flujo, int ancho = 6, int alto = 3) {
  BmpFalso b;
  b.ancho = ancho;
  b.alto = alto;
  b.compresion = 1;
  b.tabla = prueba::RampaGris();
  b.pixeles = std::move(flujo);
  return b;
}

TEST(LecturaBmp, Rle8DecodificadoYEscritoSinComprimir) {
  // Bottom row: runs 4 x 7, 1 x 1, 1 x 2, end of line; a delta (+1, +1)
  // skips row 1; row 2 from column 1: literal {9, 8, 5} (padded), end of bitmap.
  const BmpFalso bien = Rle({4, 7, 1, 1, 1, 2, 0, 0, 0, 2, 1, 1, 0, 3, 9, 8, 5, 0, 0, 1});
  auto dib = TDib::DesdeBytes(bien.Bytes());
  ASSERT_TRUE(dib);
  const std::vector<uint8_t> filas[] = {{7, 7, 7, 7, 1, 2}, {0, 0, 0, 0, 0, 0}, {0, 9, 8, 5, 0, 0}};
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(std::vector<uint8_t>(dib->Fila(y), dib->Fila(y) + 6), filas[y]) << y;

  // Written back: uncompressed, size field right, same pixels.
  const std::vector<uint8_t> archivo = dib->ArchivoBmp();
  const uint32_t compresion = archivo[30] | archivo[31] << 8;
  const uint32_t tamImagen = archivo[34] | archivo[35] << 8 | archivo[36] << 16;
  EXPECT_EQ(compresion, 0u);
  EXPECT_EQ(tamImagen, 8u * 3);
  EXPECT_EQ(archivo.size(), 14u + 40 + 1024 + 24);
  auto otra = TDib::DesdeBytes(archivo);
  ASSERT_TRUE(otra);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(std::vector<uint8_t>(otra->Fila(y), otra->Fila(y) + 6), filas[y]);
}

TEST(LecturaBmp, Rle8DanadoSeRechaza) {
  const std::vector<std::vector<uint8_t>> flujos = {
      {7, 1},                      // run past the end of the row
      {0, 2, 7, 0},                // delta past the end of the row
      {0, 2, 0, 4},                // delta past the last row
      {0, 5, 1, 2},                // literal longer than the stream
      {0, 0, 0, 0, 0, 0, 3, 3},    // fourth row of a 3-row bitmap
      {4, 7, 0, 3, 1, 2, 3, 0},    // literal past the end of the row
      {6, 1, 0, 0, 6, 2},          // stream ends before the last row
      {0, 2},                      // delta cut short
  };
  for (const auto& f : flujos) {
    EstadoLectura e = EstadoLectura::Bien;
    EXPECT_FALSE(TDib::DesdeBytes(Rle(f).Bytes(), &e)) << ::testing::PrintToString(f);
    EXPECT_EQ(e, EstadoLectura::NoEsBitmap);
  }
  // Every row reached without an end marker is complete.
  EXPECT_TRUE(TDib::DesdeBytes(Rle({6, 1, 0, 0, 6, 2, 0, 0, 6, 3}).Bytes()));
  // A 16-byte stream cannot fill 65535 x 65535 pixels: refused before allocating.
  BmpFalso enorme = Rle({0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, 65535, 65535);
  EXPECT_FALSE(TDib::DesdeBytes(enorme.Bytes()));
}

TEST(LecturaBmp, CabeceraGuardadaSeEscribeComo40) {
  BmpFalso b = Base();
  b.tamCabecera = 124;
  b.ppmX = 1234;
  b.ppmY = 4321;
  auto dib = TDib::DesdeBytes(b.Bytes());
  ASSERT_TRUE(dib);
  const std::vector<uint8_t> v = dib->ArchivoBmp();
  auto u32 = [&](size_t i) { return uint32_t(v[i] | v[i + 1] << 8 | v[i + 2] << 16 | v[i + 3] << 24); };
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(10), 14u + 40 + 1024);  // pixel offset
  EXPECT_EQ(u32(2), v.size());
  EXPECT_EQ(u32(38), 1234u);
  EXPECT_EQ(u32(42), 4321u);
  // Pixels are the file's pixel array byte for byte, padding included.
  EXPECT_EQ(std::vector<uint8_t>(v.begin() + 14 + 40 + 1024, v.end()), b.pixeles);
}

}  // namespace
}  // namespace korvis
