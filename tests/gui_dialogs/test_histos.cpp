#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "captura.h"
#include "ventanas/histos.h"
#include "platform/tmdi_child.h"
#include "platform/tmdi_client.h"

namespace korvis {
namespace {

using Cuentas = std::array<uint32_t, 256>;

// Black pixels of each column of the plot area (rows above the button), as
// the window paints them: column x -> the painted rows.
std::map<int, std::vector<int>> Lineas(Histos& h) {
  const QImage img = h.grab().toImage();
  std::map<int, std::vector<int>> lineas;
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < 168; ++y)
      if (img.pixel(x, y) == qRgb(0, 0, 0)) lineas[x].push_back(y);
  return lineas;
}

// The rows a line of length `largo` standing on the baseline 160 covers.
std::vector<int> Filas(int largo) {
  std::vector<int> filas;
  for (int y = 161 - largo; y <= 160; ++y) filas.push_back(y);
  return filas;
}

struct CasoHisto {
  const char* nombre;
  std::vector<std::pair<int, uint32_t>> cuentas;  // (level, count)
  std::map<int, int> esperado;                     // x -> line length
};

TEST(Histos, PintaUnaLineaPorNivelEscaladaAlMayor) {
  const std::vector<CasoHisto> casos = {
      {"nivel 10 x100", {{10, 100}}, {{12, 150}}},
      {"0 x100 y 255 x50", {{0, 100}, {255, 50}}, {{2, 150}, {257, 75}}},
      {"mayor 7", {{40, 7}}, {{42, 149}}},
      {"mayor 13", {{41, 13}}, {{43, 149}}},
      {"mayor 1000 y un nivel bajo 1 pixel", {{100, 1000}, {3, 6}, {4, 7}}, {{102, 149}, {6, 1}}},
      {"todo 0", {}, {}},
  };
  for (const CasoHisto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Cuentas cuentas{};
    for (auto [nivel, n] : caso.cuentas) cuentas[nivel] = n;
    Histos h(cuentas.data());
    std::map<int, std::vector<int>> esperado;
    for (auto [x, largo] : caso.esperado) esperado[x] = Filas(largo);
    EXPECT_EQ(Lineas(h), esperado);
  }
}

TEST(Histos, GuardaSuPropiaCopiaDeLasCuentas) {
  Cuentas cuentas{};
  cuentas[10] = 100;
  cuentas[20] = 50;
  Histos h(cuentas.data());
  cuentas.fill(0);  // the image changes (a binarization) after the window was opened
  cuentas[200] = 7;
  const std::map<int, std::vector<int>> esperado = {{12, Filas(150)}, {22, Filas(75)}};
  EXPECT_EQ(Lineas(h), esperado);
}

TEST(Histos, BotonOkYTamanoFijo) {
  Cuentas cuentas{};
  Histos h(cuentas.data());
  EXPECT_EQ(h.size(), QSize(260, 200));
  EXPECT_EQ(h.minimumSize(), h.maximumSize());
  auto* ok = h.findChild<QPushButton*>(QStringLiteral("id_156"));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_EQ(ok->geometry(), QRect(105, 170, 50, 25));
  EXPECT_FALSE(ok->isDefault());
}

// Drags the bottom-right corner of `marco` by (dx, dy).
void ArrastraEsquina(QMdiSubWindow* marco, int dx, int dy) {
  const QPoint esquina(marco->width() - 2, marco->height() - 2);
  // The frame picks its operation (move, resize) from where the pointer hovers.
  QMouseEvent encima(QEvent::MouseMove, QPointF(esquina), QPointF(marco->mapToGlobal(esquina)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(marco, &encima);
  QTest::mousePress(marco, Qt::LeftButton, Qt::NoModifier, esquina);
  QMouseEvent mover(QEvent::MouseMove, QPointF(esquina + QPoint(dx, dy)),
                    QPointF(marco->mapToGlobal(esquina + QPoint(dx, dy))), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(marco, &mover);
  QTest::mouseRelease(marco, Qt::LeftButton, Qt::NoModifier, esquina + QPoint(dx, dy));
}

TEST(Histos, MarcoQueSeMueveYMinimizaPeroNoCambiaDeTamano) {
  TMDIClient area;
  area.resize(800, 600);
  area.show();
  // Two peaks, for the screenshot.
  Cuentas cuentas{};
  for (int g = 0; g < 256; ++g)
    cuentas[g] = uint32_t(1000 * std::exp(-(g - 70) * (g - 70) / 300.0) +
                          600 * std::exp(-(g - 180) * (g - 180) / 500.0));

  // An ordinary frame, to show that the drag below does resize a frame.
  auto* normal = area.addSubWindow(new QWidget);
  normal->resize(300, 250);
  normal->show();
  const QSize antesNormal = normal->size();
  ArrastraEsquina(normal, 60, 40);
  ASSERT_NE(normal->size(), antesNormal);

  // As the histogram command makes it: a child frame sized to its client.
  auto* histos = new Histos(cuentas.data());
  auto* marco = new TMDIChild(area, QStringLiteral("Histograma: PIEZA.BMP"), histos, true);
  Histos::ConfiguraMarco(marco);
  marco->Create();
  const QSize tamano = marco->size();
  // The whole window shows inside the frame.
  EXPECT_EQ(marco->contentsRect().size(), QSize(260, 200));

  const Qt::WindowFlags flags = marco->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);

  ArrastraEsquina(marco, 60, 40);
  EXPECT_EQ(marco->size(), tamano);
  marco->resize(tamano + QSize(100, 100));
  EXPECT_EQ(marco->size(), tamano);
  marco->showMaximized();
  EXPECT_EQ(marco->size(), tamano);
  EXPECT_EQ(histos->size(), QSize(260, 200));
  marco->showNormal();

  marco->move(40, 30);
  EXPECT_EQ(marco->pos(), QPoint(40, 30));
  marco->showMinimized();
  EXPECT_TRUE(marco->isMinimized());
  EXPECT_LT(marco->height(), tamano.height());
  marco->showNormal();
  EXPECT_EQ(marco->size(), tamano);
  EXPECT_EQ(marco->contentsRect().size(), QSize(260, 200));
  GuardaCaptura(*marco, QStringLiteral("histograma.png"));

  // OK closes the histogram window together with its frame.
  QPointer<QMdiSubWindow> vigilado(marco);
  QTest::mouseClick(histos->findChild<QPushButton*>(QStringLiteral("id_156")), Qt::LeftButton);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(vigilado.isNull());
}

}  // namespace
}  // namespace korvis
