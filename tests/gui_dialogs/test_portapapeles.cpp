#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <memory>
#include <vector>

#include "image/dib.h"
#include "platform/portapapeles.h"

namespace korvis {
namespace {

// Stored rows of `dib`, bottom row first, without the padding.
std::vector<std::vector<uint8_t>> Filas(const TDib& dib) {
  std::vector<std::vector<uint8_t>> filas;
  for (uint32_t y = 0; y < dib.Height(); ++y)
    filas.emplace_back(dib.Fila(y), dib.Fila(y) + dib.Width());
  return filas;
}

std::vector<RGBQuad> Tabla(const TDib& dib) {
  return std::vector<RGBQuad>(dib.Colores(), dib.Colores() + dib.NumColores());
}

// 3 x 2 (stride 4): stored bottom row {0, 1, 2}, top row {200, 254, 255}, with
// a colour table that is not a grey ramp.
std::unique_ptr<TDib> Muestra() {
  auto dib = TDib::Crear(3, 2);
  for (uint32_t i = 0; i < 256; ++i) dib->SetColor(i, RGBQuad{uint8_t(i / 2), uint8_t(255 - i), uint8_t(i), 0});
  const uint8_t abajo[] = {0, 1, 2}, arriba[] = {200, 254, 255};
  std::memcpy(dib->Fila(0), abajo, 3);
  std::memcpy(dib->Fila(1), arriba, 3);
  return dib;
}

QByteArray Bytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

void EsRampaGris(const TDib& dib) {
  ASSERT_EQ(dib.NumColores(), 256u);
  for (uint32_t k = 0; k < 256; ++k) EXPECT_EQ(dib.Colores()[k], (RGBQuad{uint8_t(k), uint8_t(k), uint8_t(k), 0}));
}

TEST(Portapapeles, CopiaPoneLosCuatroFormatos) {
  auto dib = Muestra();
  std::unique_ptr<QMimeData> datos(DatosDeCopia(*dib));
  ASSERT_NE(datos, nullptr);
  EXPECT_EQ(datos->data(kMimeBmp), Bytes(dib->ArchivoBmp()));
  ASSERT_TRUE(datos->hasImage());
  const QImage imagen = qvariant_cast<QImage>(datos->imageData());
  EXPECT_EQ(imagen.size(), QSize(3, 2));
  EXPECT_EQ(imagen.pixel(1, 0), qRgb(254, 1, 127));  // top row, column 1: index 254
  EXPECT_TRUE(datos->hasFormat(kMimeSvg));
  const QByteArray paleta = datos->data(kMimePaleta);
  ASSERT_EQ(paleta.size(), 1024);
  // Entry 7: red 7, green 248, blue 3, flags 0.
  EXPECT_EQ(paleta.mid(7 * 4, 4), QByteArray("\x07\xf8\x03\x00", 4));
}

TEST(Portapapeles, CopiaYPegaDanLosMismosPixelesYColores) {
  auto dib = Muestra();
  std::unique_ptr<QMimeData> datos(DatosDeCopia(*dib));
  auto pegado = DibDePegado(datos.get(), QSize(640, 480));
  ASSERT_NE(pegado, nullptr);
  EXPECT_EQ(pegado->Width(), 3u);
  EXPECT_EQ(pegado->Height(), 2u);
  EXPECT_EQ(Filas(*pegado), Filas(*dib));
  EXPECT_EQ(Tabla(*pegado), Tabla(*dib));
}

TEST(Portapapeles, ElSvgDeLaCopiaDibujaLaImagen) {
  auto dib = TDib::Crear(5, 3);
  for (uint32_t k = 0; k < 256; ++k) dib->SetColor(k, RGBQuad{uint8_t(k), uint8_t(k), uint8_t(k), 0});
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 5; ++x) dib->Fila(y)[x] = uint8_t(50 * x + 7 * y);
  std::unique_ptr<QMimeData> todo(DatosDeCopia(*dib));
  QMimeData soloSvg;
  soloSvg.setData(kMimeSvg, todo->data(kMimeSvg));
  auto pegado = DibDePegado(&soloSvg, QSize(5, 3));
  ASSERT_NE(pegado, nullptr);
  EsRampaGris(*pegado);
  EXPECT_EQ(Filas(*pegado), Filas(*dib));
}

TEST(Portapapeles, SvgAjenoSeJuegaAUnPixelPorUnidadEnElAreaCliente) {
  QMimeData datos;
  datos.setData(kMimeSvg,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"2\">"
                "<rect x=\"0\" y=\"0\" width=\"2\" height=\"2\" fill=\"#000000\"/>"
                "<rect x=\"2\" y=\"0\" width=\"2\" height=\"2\" fill=\"#ff0000\"/></svg>");
  auto pegado = DibDePegado(&datos, QSize(6, 3));
  ASSERT_NE(pegado, nullptr);
  EsRampaGris(*pegado);
  // Stored bottom-up: the bottom row is outside the picture (white); red is
  // (299 * 255 + 500) / 1000 = 76.
  const std::vector<std::vector<uint8_t>> esperado = {{255, 255, 255, 255, 255, 255},
                                                      {0, 0, 76, 76, 255, 255},
                                                      {0, 0, 76, 76, 255, 255}};
  EXPECT_EQ(Filas(*pegado), esperado);
}

TEST(Portapapeles, SoloUnaImagen) {
  {  // indexed: indices and colours kept, the table padded with black
    QImage indexada(2, 2, QImage::Format_Indexed8);
    indexada.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 0), qRgb(1, 2, 3)});
    indexada.setPixel(0, 0, 2);
    indexada.setPixel(1, 0, 0);
    indexada.setPixel(0, 1, 1);
    indexada.setPixel(1, 1, 1);
    QMimeData datos;
    datos.setImageData(indexada);
    auto pegado = DibDePegado(&datos, QSize(100, 100));
    ASSERT_NE(pegado, nullptr);
    EXPECT_EQ(Filas(*pegado), (std::vector<std::vector<uint8_t>>{{1, 1}, {2, 0}}));
    ASSERT_EQ(pegado->NumColores(), 256u);
    EXPECT_EQ(pegado->Colores()[1], (RGBQuad{0, 100, 200, 0}));
    EXPECT_EQ(pegado->Colores()[2], (RGBQuad{3, 2, 1, 0}));
    EXPECT_EQ(pegado->Colores()[3], RGBQuad{});
  }
  {  // true colour: grey levels, transparency over white
    QImage color(4, 1, QImage::Format_ARGB32);
    color.setPixel(0, 0, qRgb(255, 0, 0));
    color.setPixel(1, 0, qRgb(0, 255, 0));
    color.setPixel(2, 0, qRgb(0, 0, 255));
    color.setPixel(3, 0, qRgba(0, 0, 0, 128));
    QMimeData datos;
    datos.setImageData(color);
    auto pegado = DibDePegado(&datos, QSize(100, 100));
    ASSERT_NE(pegado, nullptr);
    EsRampaGris(*pegado);
    // 76 = (299*255+500)/1000, 150 = (587*255+500)/1000, 29 = (114*255+500)/1000,
    // 127 = (255*127+127)/255: black at alpha 128 over white.
    EXPECT_EQ(Filas(*pegado), (std::vector<std::vector<uint8_t>>{{76, 150, 29, 127}}));
  }
}

TEST(Portapapeles, UnPngSinImagenDeQtSeDescodifica) {
  QImage indexada(3, 1, QImage::Format_Indexed8);
  indexada.setColorTable({qRgb(0, 0, 0), qRgb(90, 90, 90), qRgb(255, 255, 255)});
  indexada.setPixel(0, 0, 2);
  indexada.setPixel(1, 0, 1);
  indexada.setPixel(2, 0, 0);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(indexada.save(&buffer, "PNG"));
  QMimeData datos;
  datos.setData(QStringLiteral("image/png"), png);
  auto pegado = DibDePegado(&datos, QSize(10, 10));
  ASSERT_NE(pegado, nullptr);
  EXPECT_EQ(Filas(*pegado), (std::vector<std::vector<uint8_t>>{{2, 1, 0}}));
  EXPECT_EQ(pegado->Colores()[1], (RGBQuad{90, 90, 90, 0}));
}

TEST(Portapapeles, SinFormatoDeImagenNoHayNada) {
  QMimeData texto;
  texto.setText(QStringLiteral("hola"));
  EXPECT_EQ(DibDePegado(&texto, QSize(10, 10)), nullptr);
  auto dib = Muestra();
  QMimeData soloPaleta;
  soloPaleta.setData(kMimePaleta, PaletaDe(*dib));
  EXPECT_EQ(DibDePegado(&soloPaleta, QSize(10, 10)), nullptr);
  EXPECT_EQ(DibDePegado(nullptr, QSize(10, 10)), nullptr);
}

TEST(Portapapeles, BmpMalFormadoSeRechazaSinPeligro) {
  const QByteArray bueno = Bytes(Muestra()->ArchivoBmp());
  QByteArray gigante = bueno;
  // Width and height fields (offsets 18 and 22) claiming 60000 x 60000 in a tiny file.
  const char lado[] = {char(0x60), char(0xEA), 0, 0};
  gigante.replace(18, 4, lado, 4);
  gigante.replace(22, 4, lado, 4);
  QByteArray desplazado = bueno;
  desplazado[10] = char(0xFF);  // pixel data offset past the end
  desplazado[11] = char(0xFF);
  const std::vector<QByteArray> malos = {
      QByteArray(), QByteArray("BM"), bueno.left(bueno.size() - 3), bueno.left(40),
      gigante, desplazado, QByteArray(4096, 'B')};
  QImage respaldo(1, 1, QImage::Format_RGB32);
  respaldo.fill(qRgb(255, 255, 255));
  for (size_t i = 0; i < malos.size(); ++i) {
    SCOPED_TRACE(i);
    QMimeData solo;
    solo.setData(kMimeBmp, malos[i]);
    EXPECT_EQ(DibDePegado(&solo, QSize(10, 10)), nullptr);
    // With another picture offered, paste falls through to it.
    QMimeData conImagen;
    conImagen.setData(kMimeBmp, malos[i]);
    conImagen.setImageData(respaldo);
    auto pegado = DibDePegado(&conImagen, QSize(10, 10));
    ASSERT_NE(pegado, nullptr);
    EXPECT_EQ(Filas(*pegado), (std::vector<std::vector<uint8_t>>{{255}}));
  }
}

TEST(Portapapeles, BmpDeOtraProfundidadYTablaCorta) {
  {  // a 24-bit bitmap from another program: its grey levels
    QImage rgb(2, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(0, 255, 0));
    rgb.setPixel(1, 0, qRgb(100, 100, 100));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(rgb.save(&buffer, "BMP"));
    QMimeData datos;
    datos.setData(kMimeBmp, bmp);
    auto pegado = DibDePegado(&datos, QSize(10, 10));
    ASSERT_NE(pegado, nullptr);
    EsRampaGris(*pegado);
    EXPECT_EQ(Filas(*pegado), (std::vector<std::vector<uint8_t>>{{150, 100}}));
  }
  {  // an 8-bit bitmap with a 16-entry table: indices kept, table padded with black
    auto corta = TDib::Crear(2, 1, 16);
    for (uint32_t i = 0; i < 16; ++i) corta->SetColor(i, RGBQuad{uint8_t(16 * i), 0, 0, 0});
    corta->Fila(0)[0] = 15;
    corta->Fila(0)[1] = 3;
    QMimeData datos;
    datos.setData(kMimeBmp, Bytes(corta->ArchivoBmp()));
    auto pegado = DibDePegado(&datos, QSize(10, 10));
    ASSERT_NE(pegado, nullptr);
    EXPECT_EQ(Filas(*pegado), Filas(*corta));
    ASSERT_EQ(pegado->NumColores(), 256u);
    EXPECT_EQ(pegado->Colores()[15], (RGBQuad{240, 0, 0, 0}));
    EXPECT_EQ(pegado->Colores()[16], RGBQuad{});
  }
}

}  // namespace
}  // namespace korvis
