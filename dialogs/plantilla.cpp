#include "dialogs/plantilla.h"

#include <QDialog>
#include <QFontMetrics>

#include <cmath>

namespace korvis {

namespace {

constexpr int kCuartos = 4;   // horizontal dialog units per average character width
constexpr int kOctavos = 8;   // vertical dialog units per character height

int Escala(int unidades, int base, int divisor) {
  return static_cast<int>(std::lround(static_cast<double>(unidades) * base / divisor));
}

}  // namespace

UnidadesDialogo UnidadesDialogo::De(const QFont& fuente) {
  const QFontMetrics fm(fuente);
  const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int ancho = fm.horizontalAdvance(letras);
  return {(ancho / 26 + 1) / 2, fm.height()};
}

QRect UnidadesDialogo::APixeles(const QRect& dlu) const {
  return QRect(Escala(dlu.x(), baseX, kCuartos), Escala(dlu.y(), baseY, kOctavos),
               Escala(dlu.width(), baseX, kCuartos), Escala(dlu.height(), baseY, kOctavos));
}

void ConviertePlantilla(QDialog* dlg) {
  const UnidadesDialogo u = UnidadesDialogo::De(dlg->font());
  for (QObject* hijo : dlg->children()) {
    if (auto* control = qobject_cast<QWidget*>(hijo); control && !control->isWindow()) {
      control->setGeometry(u.APixeles(control->geometry()));
    }
  }
  dlg->setFixedSize(u.APixeles(QRect(QPoint(0, 0), dlg->size())).size());
}

}  // namespace korvis
