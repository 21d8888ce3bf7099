#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

#include "captura.h"
#include "dialogs/dlg_abrir.h"
#include "dialogs/dlg_umb_man.h"
#include "platform/ids.h"

namespace korvis {
namespace {

constexpr auto kArriba = QAbstractSlider::SliderSingleStepSub;  // the upper arrow of a vertical bar
constexpr auto kAbajo = QAbstractSlider::SliderSingleStepAdd;
constexpr auto kPagina = QAbstractSlider::SliderPageStepAdd;

Ficha FichaDe(const char* val, int16_t alto, int16_t posicion) {
  Ficha f;
  std::strncpy(f.val, val, sizeof f.val - 1);
  f.barra = {0, alto, posicion};
  return f;
}

Fichabrir FichabrirDe(const char* x, const char* y) {
  Fichabrir f;
  f.bmp = 0;
  f.raw = 1;
  std::strncpy(f.valx, x, sizeof f.valx - 1);
  std::strncpy(f.valy, y, sizeof f.valy - 1);
  f.barrax = {0, 1024, 0};
  f.barray = {0, 1024, 0};
  return f;
}

QPushButton* Boton(QWidget& dlg, int id) {
  return dlg.findChild<QPushButton*>(QStringLiteral("id_%1").arg(id));
}

struct Paso {
  QAbstractSlider::SliderAction accion;
  const char* texto;  // the edit box after the action
};

struct CasoGiro {
  const char* dialogo;  // "umbral", "ancho" or "alto"
  int16_t alto;         // top of the range
  const char* escrito;
  std::vector<Paso> pasos;
};

TEST(Giro, LasFlechasFijanElTextoEnElRangoYLuegoDanUnPaso) {
  const std::vector<CasoGiro> casos = {
      {"umbral", 255, "250", {{kArriba, "251"}, {kArriba, "252"}, {kArriba, "253"},
                              {kArriba, "254"}, {kArriba, "255"}, {kArriba, "255"}}},
      {"umbral", 255, "0", {{kAbajo, "0"}}},
      {"umbral", 255, "300", {{kArriba, "255"}}},
      {"umbral", 255, "-5", {{kArriba, "1"}}},
      {"umbral", 255, "abc", {{kPagina, "0"}, {kArriba, "1"}}},
      {"umbral", 255, "007", {{kArriba, "8"}}},
      {"umbral", 255, " 42x", {{kAbajo, "41"}}},
      {"umbral", 100, "150", {{kArriba, "100"}, {kAbajo, "99"}}},
      {"ancho", 1024, "1023", {{kArriba, "1024"}, {kArriba, "1024"}}},
      {"ancho", 1024, "1024", {{kAbajo, "1023"}}},
      {"alto", 1024, "2000", {{kAbajo, "1023"}}},
      {"alto", 1024, "", {{kArriba, "1"}}},
  };
  for (const CasoGiro& caso : casos) {
    SCOPED_TRACE(std::string(caso.dialogo) + " \"" + caso.escrito + "\"");
    Ficha ficha = FichaDe("0", caso.alto, 0);
    Fichabrir fichabrir = FichabrirDe("0", "0");
    fichabrir.barrax.HighValue = fichabrir.barray.HighValue = caso.alto;
    DlgUmbMan umbral(nullptr, ficha);
    DlgAbrir abrir(nullptr, fichabrir);
    QLineEdit* valor = umbral.Valor;
    QScrollBar* barra = umbral.Barra;
    QDialog* dlg = &umbral;
    if (std::string(caso.dialogo) == "ancho") {
      valor = abrir.ValorX, barra = abrir.BarraX, dlg = &abrir;
    } else if (std::string(caso.dialogo) == "alto") {
      valor = abrir.ValorY, barra = abrir.BarraY, dlg = &abrir;
    }
    dlg->show();
    valor->setText(QString::fromLatin1(caso.escrito));
    for (const Paso& paso : caso.pasos) {
      barra->triggerAction(paso.accion);
      EXPECT_EQ(valor->text().toStdString(), paso.texto);
      EXPECT_EQ(barra->value(), valor->text().toInt());
    }
  }
}

TEST(Giro, ClicEnLasFlechasDeLaBarra) {
  Ficha ficha = FichaDe("10", 255, 10);
  DlgUmbMan dlg(nullptr, ficha);
  dlg.show();
  QScrollBar* barra = dlg.Barra;
  QTest::mouseClick(barra, Qt::LeftButton, Qt::NoModifier, QPoint(barra->width() / 2, 1));
  EXPECT_EQ(dlg.Valor->text(), QStringLiteral("11"));
  QTest::mouseClick(barra, Qt::LeftButton, Qt::NoModifier,
                    QPoint(barra->width() / 2, barra->height() - 2));
  QTest::mouseClick(barra, Qt::LeftButton, Qt::NoModifier,
                    QPoint(barra->width() / 2, barra->height() - 2));
  EXPECT_EQ(dlg.Valor->text(), QStringLiteral("9"));
}

TEST(Giro, LimiteDeCaracteres) {
  Ficha ficha = FichaDe("", 255, 0);
  Fichabrir fichabrir = FichabrirDe("", "");
  DlgUmbMan umbral(nullptr, ficha);
  DlgAbrir abrir(nullptr, fichabrir);
  umbral.show();
  abrir.show();
  QTest::keyClicks(umbral.Valor, QStringLiteral("1234"));
  QTest::keyClicks(abrir.ValorX, QStringLiteral("98765"));
  QTest::keyClicks(abrir.ValorY, QStringLiteral("-1234"));
  EXPECT_EQ(umbral.Valor->text(), QStringLiteral("123"));
  EXPECT_EQ(abrir.ValorX->text(), QStringLiteral("9876"));
  EXPECT_EQ(abrir.ValorY->text(), QStringLiteral("-123"));
}

TEST(DlgUmbMan, TransfiereLaFichaSoloConOk) {
  Ficha ficha = FichaDe("42", 255, 42);
  {
    DlgUmbMan dlg(nullptr, ficha);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Umbral"));
    dlg.setWindowTitle(QStringLiteral("Umbral Manual"));
    dlg.show();
    EXPECT_EQ(dlg.Valor->text(), QStringLiteral("42"));
    EXPECT_EQ(dlg.Barra->minimum(), 0);
    EXPECT_EQ(dlg.Barra->maximum(), 255);
    EXPECT_EQ(dlg.Barra->value(), 42);
    dlg.Valor->setText(QStringLiteral("300"));
    GuardaCaptura(dlg, QStringLiteral("dialogo_umbral.png"));
    QTest::mouseClick(Boton(dlg, IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
  }
  EXPECT_STREQ(ficha.val, "42");
  EXPECT_EQ(ficha.barra.Position, 42);

  {
    DlgUmbMan dlg(nullptr, ficha);
    dlg.show();
    dlg.Valor->setText(QStringLiteral("300"));  // typed directly: returned as typed
    QTest::mouseClick(Boton(dlg, IDOK), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  EXPECT_STREQ(ficha.val, "300");
  EXPECT_EQ(ficha.barra.LowValue, 0);
  EXPECT_EQ(ficha.barra.HighValue, 255);
  EXPECT_EQ(ficha.barra.Position, 42);
}

TEST(DlgUmbMan, ExecuteDevuelveElBotonPulsado) {
  for (int boton : {IDOK, IDCANCEL}) {
    Ficha ficha = FichaDe("7", 100, 7);
    DlgUmbMan dlg(nullptr, ficha);
    QTimer::singleShot(0, &dlg, [&dlg, boton] {
      dlg.Valor->setText(QStringLiteral("9"));
      Boton(dlg, boton)->click();
    });
    EXPECT_EQ(dlg.Execute(), boton);
    EXPECT_STREQ(ficha.val, boton == IDOK ? "9" : "7");
  }
}

TEST(DlgUmbMan, PlantillaCancelALaIzquierdaDeOk) {
  Ficha ficha = FichaDe("0", 255, 0);
  DlgUmbMan dlg(nullptr, ficha);
  dlg.show();
  QPushButton* ok = Boton(dlg, IDOK);
  QPushButton* cancel = Boton(dlg, IDCANCEL);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(cancel->isDefault());
  EXPECT_LT(cancel->x() + cancel->width(), ok->x());
  EXPECT_EQ(cancel->y(), ok->y());
  EXPECT_GT(dlg.Barra->x(), dlg.Valor->x());  // the spin control stands right of the box
  EXPECT_EQ(dlg.Barra->orientation(), Qt::Vertical);
}

TEST(DlgAbrir, TransfiereLaFichaSoloConOk) {
  Fichabrir ficha = FichabrirDe("256", "200");
  ficha.barrax.Position = 256;
  ficha.barray.Position = 200;
  const Fichabrir antes = ficha;
  {
    DlgAbrir dlg(nullptr, ficha);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Abrir Fichero"));
    dlg.show();
    EXPECT_TRUE(dlg.Raw->isChecked());
    EXPECT_FALSE(dlg.Bmp->isChecked());
    EXPECT_EQ(dlg.ValorX->text(), QStringLiteral("256"));
    EXPECT_EQ(dlg.ValorY->text(), QStringLiteral("200"));
    EXPECT_EQ(dlg.BarraX->maximum(), 1024);
    GuardaCaptura(dlg, QStringLiteral("dialogo_abrir.png"));
    QTest::mouseClick(dlg.Bmp, Qt::LeftButton);
    dlg.ValorX->setText(QStringLiteral("9"));
    QTest::mouseClick(Boton(dlg, IDCANCEL), Qt::LeftButton);
  }
  EXPECT_EQ(std::memcmp(&ficha, &antes, sizeof ficha), 0);

  {
    DlgAbrir dlg(nullptr, ficha);
    dlg.show();
    QTest::mouseClick(dlg.Bmp, Qt::LeftButton);  // selecting one clears the other
    EXPECT_TRUE(dlg.Bmp->isChecked());
    EXPECT_FALSE(dlg.Raw->isChecked());
    QTest::mouseClick(dlg.Raw, Qt::LeftButton);
    EXPECT_FALSE(dlg.Bmp->isChecked());
    dlg.ValorX->setText(QStringLiteral("2000"));  // beyond the spin range, used as typed
    dlg.BarraY->triggerAction(kArriba);
    QTest::mouseClick(Boton(dlg, IDOK), Qt::LeftButton);
  }
  EXPECT_EQ(ficha.bmp, 0);
  EXPECT_EQ(ficha.raw, 1);
  EXPECT_STREQ(ficha.valx, "2000");
  EXPECT_STREQ(ficha.valy, "201");
  EXPECT_EQ(ficha.barray.Position, 201);

  {
    DlgAbrir dlg(nullptr, ficha);
    dlg.show();
    QTest::mouseClick(dlg.Bmp, Qt::LeftButton);
    QTest::mouseClick(Boton(dlg, IDOK), Qt::LeftButton);
  }
  EXPECT_EQ(ficha.bmp, 1);
  EXPECT_EQ(ficha.raw, 0);
}

TEST(DlgAbrir, PlantillaOkEncimaDeCancelALaDerecha) {
  Fichabrir ficha = FichabrirDe("0", "0");
  DlgAbrir dlg(nullptr, ficha);
  dlg.show();
  QPushButton* ok = Boton(dlg, IDOK);
  QPushButton* cancel = Boton(dlg, IDCANCEL);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->x(), cancel->x());
  EXPECT_LT(ok->y() + ok->height(), cancel->y());
  EXPECT_GT(ok->x(), dlg.ValorY->x() + dlg.ValorY->width());
  EXPECT_LT(dlg.ValorX->x(), dlg.ValorY->x());  // width box left of the height box
  EXPECT_EQ(dlg.Bmp->focusPolicy(), Qt::ClickFocus);  // radio buttons are not tab stops
}

}  // namespace
}  // namespace korvis
