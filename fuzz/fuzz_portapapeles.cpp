// The clipboard paste decoder on arbitrary bytes.
//
// Input: byte 0 picks the format offered (low two bits: 0 image/bmp, 1
// image/svg+xml, 2 image/png, 3 a decoded image as the device bitmap); bytes
// 1-2 and 3-4 are the window's client width and height (little-endian, 0 to
// 2047, an empty client included); the rest is the clipboard data.
// Whatever is offered, paste gives either nothing or a sane 8-bit store with
// 256 table entries; image/bmp bytes of an 8-bit bitmap keep their exact
// pixels, and an SVG fills the client size.
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSize>

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "fuzz/temporal.h"
#include "image/dib.h"
#include "platform/portapapeles.h"

using korvis::fuzz::Falla;

namespace {

constexpr size_t kCabecera = 5;
constexpr int kMaxCliente = 0x7FF;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Fonts and the SVG renderer need a GUI application; it lives for the run.
  new QGuiApplication(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvis;
  if (size < kCabecera) return 0;
  const int formato = data[0] & 3;
  const QSize cliente(Le16(data + 1) & kMaxCliente, Le16(data + 3) & kMaxCliente);
  const QByteArray bytes(reinterpret_cast<const char*>(data + kCabecera),
                         static_cast<qsizetype>(size - kCabecera));

  QMimeData mime;
  switch (formato) {
    case 0: mime.setData(QString::fromLatin1(kMimeBmp), bytes); break;
    case 1: mime.setData(QString::fromLatin1(kMimeSvg), bytes); break;
    case 2: mime.setData(QStringLiteral("image/png"), bytes); break;
    case 3: {
      const QImage imagen = QImage::fromData(bytes);
      if (imagen.isNull()) return 0;
      mime.setImageData(imagen);
      break;
    }
  }
  std::unique_ptr<TDib> dib = DibDePegado(&mime, cliente);
  if (!dib) return 0;

  if (dib->Width() < 1 || dib->Width() > TDib::kMaxLado || dib->Height() < 1 ||
      dib->Height() > TDib::kMaxLado)
    Falla("pasted size within 1..65535");
  if (dib->NumColores() != TDib::kMaxColores) Falla("pasted store has 256 table entries");
  if (dib->Stride() != ((dib->Width() + 3) & ~3u)) Falla("pasted stride is the width rounded up to 4");
  // Every stored byte is read, so a store shorter than its size is reported.
  uint64_t suma = 0;
  for (uint32_t y = 0; y < dib->Height(); ++y)
    for (uint32_t x = 0; x < dib->Stride(); ++x) suma += dib->Fila(y)[x];
  (void)suma;

  if (formato == 0) {
    EstadoLectura estado = EstadoLectura::NoEsBitmap;
    std::unique_ptr<TDib> leido = TDib::DesdeBytes(
        std::span<const uint8_t>(data + kCabecera, size - kCabecera), &estado);
    if (leido) {
      if (leido->Width() != dib->Width() || leido->Height() != dib->Height())
        Falla("image/bmp: the pasted size is the bitmap's");
      for (uint32_t y = 0; y < dib->Height(); ++y)
        if (std::memcmp(leido->Fila(y), dib->Fila(y), dib->Width()) != 0)
          Falla("image/bmp: exact pixels");
      for (uint32_t k = 0; k < leido->NumColores(); ++k)
        if (!(leido->Colores()[k] == dib->Colores()[k])) Falla("image/bmp: exact colour table");
    }
  }
  if (formato == 1 && !cliente.isEmpty() &&
      (dib->Width() != uint32_t(cliente.width()) || dib->Height() != uint32_t(cliente.height())))
    Falla("svg: played into a bitmap of the client size");
  return 0;
}
