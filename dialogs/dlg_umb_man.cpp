#include "dialogs/dlg_umb_man.h"

#include <QLineEdit>
#include <QScrollBar>

#include "dialogs/giro.h"
#include "dialogs/plantilla.h"
#include "platform/ids.h"
#include "ui_dlg150.h"

namespace korvis {

DlgUmbMan::DlgUmbMan(QWidget* parent, Ficha& ficha)
    : QDialog(parent), ui_(new Ui::Dlg150), ficha_(ficha) {
  ui_->setupUi(this);
  ConviertePlantilla(this);
  Valor = ui_->id_101;
  Barra = ui_->id_102;
  connect(ui_->id_1, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->id_2, &QPushButton::clicked, this, &QDialog::reject);
  // Every event of the spin control, whatever its kind, goes to ManejarBarra.
  connect(Barra, &QAbstractSlider::actionTriggered, this,
          [this](int accion) { ManejarBarra(CodigoDeAccion(accion)); });
}

DlgUmbMan::~DlgUmbMan() { delete ui_; }

int DlgUmbMan::Execute() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void DlgUmbMan::ManejarBarra(unsigned code) { ManejaGiro(*Valor, *Barra, code); }

void DlgUmbMan::showEvent(QShowEvent* evento) {
  if (!transferido_) {
    transferido_ = true;
    Valor->setText(TextoDe(ficha_.val, sizeof ficha_.val));
    PonBarra(*Barra, ficha_.barra);
    // Focus on the number, selected, so that typing replaces it.
    Valor->setFocus();
    Valor->selectAll();
  }
  QDialog::showEvent(evento);
}

void DlgUmbMan::done(int resultado) {
  if (resultado == QDialog::Accepted) {
    CopiaTexto(ficha_.val, sizeof ficha_.val, Valor->text());
    ficha_.barra = LeeBarra(*Barra);
  }
  QDialog::done(resultado);
}

}  // namespace korvis
