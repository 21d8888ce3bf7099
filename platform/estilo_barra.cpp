#include "platform/estilo_barra.h"

#include <QApplication>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOption>

namespace korvis {
namespace {

class EstiloBarra : public QProxyStyle {
 public:
  EstiloBarra() : QProxyStyle(QApplication::style()->name()) {}

  int styleHint(StyleHint hint, const QStyleOption* opcion, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_DrawMenuBarSeparator) return 1;
    return QProxyStyle::styleHint(hint, opcion, widget, ret);
  }

  void drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* p,
                   const QWidget* widget) const override {
    if (elemento == CE_MenuBarItem) {
      if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opcion))
        if (item->menuItemType == QStyleOptionMenuItem::Separator) return;
    }
    QProxyStyle::drawControl(elemento, opcion, p, widget);
  }
};

}  // namespace

void InstalaEstiloBarra(QMenuBar& barra) {
  auto* estilo = new EstiloBarra;
  estilo->setParent(&barra);
  barra.setStyle(estilo);
}

}  // namespace korvis
