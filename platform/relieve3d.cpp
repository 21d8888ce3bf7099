#include "platform/relieve3d.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "platform/textos.h"

namespace korvis {
namespace {

constexpr char kPropiedadClase[] = "claseBWCC";
const QColor kCaraGris(192, 192, 192);
constexpr int kLadoSimbolo = 20;

QPixmap SimboloOk() {
  QPixmap pm(kLadoSimbolo, kLadoSimbolo);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 128, 0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath marca;
  marca.moveTo(3, 11);
  marca.lineTo(8, 16);
  marca.lineTo(17, 4);
  p.drawPath(marca);
  return pm;
}

QPixmap SimboloCancel() {
  QPixmap pm(kLadoSimbolo, kLadoSimbolo);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(192, 0, 0), 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 4), QPointF(16, 16));
  p.drawLine(QPointF(16, 4), QPointF(4, 16));
  return pm;
}

bool& Habilitado() {
  static bool habilitado = false;
  return habilitado;
}

class FiltroBWCC : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() == QEvent::Polish && Habilitado()) {
      auto* dlg = qobject_cast<QDialog*>(objeto);
      if (dlg != nullptr && dlg->property(kPropiedadClase).isValid() &&
          !dlg->property("relieve3dAplicado").toBool())
        AplicaRelieve3D(*dlg);
    }
    return false;
  }
};

}  // namespace

void EnableBWCC(bool enable) {
  static FiltroBWCC* filtro = nullptr;
  Habilitado() = enable;
  if (enable && filtro == nullptr && qApp != nullptr) {
    filtro = new FiltroBWCC(qApp);
    qApp->installEventFilter(filtro);
  }
}

bool BWCCHabilitado() { return Habilitado(); }

void AplicaRelieve3D(QDialog& dlg) {
  dlg.setProperty("relieve3dAplicado", true);
  QPalette pal = dlg.palette();
  pal.setColor(QPalette::Window, kCaraGris);
  pal.setColor(QPalette::Button, kCaraGris);
  dlg.setPalette(pal);
  dlg.setAutoFillBackground(true);
  struct Boton {
    const char* nombre;
    QPixmap (*simbolo)();
    const char* etiqueta;
  };
  for (const Boton& b : {Boton{"id_1", &SimboloOk, kEtiquetaOk},
                         Boton{"id_2", &SimboloCancel, kEtiquetaCancel}}) {
    auto* boton = dlg.findChild<QPushButton*>(QLatin1String(b.nombre));
    if (boton == nullptr) continue;
    boton->setIcon(QIcon(b.simbolo()));
    boton->setIconSize(QSize(kLadoSimbolo, kLadoSimbolo));
    boton->setText(QString::fromUtf8(b.etiqueta));
  }
}

}  // namespace korvis
