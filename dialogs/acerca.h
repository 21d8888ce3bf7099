// The About box: dialog template 11 ("Acerca de..."), closed by its OK button.
#pragma once

#include <QDialog>

namespace Ui {
class Dlg11;
}

namespace korvis {

class Acerca : public QDialog {
  Q_OBJECT
 public:
  explicit Acerca(QWidget* padre);
  ~Acerca() override;

 private:
  Ui::Dlg11* ui_;
};

}  // namespace korvis
