#include "platform/mensaje.h"

#include <QMessageBox>

#include "platform/ids.h"
#include "platform/textos.h"

namespace korvis {
namespace {

RespuestaMensaje& Respondedor() {
  static RespuestaMensaje responde;
  return responde;
}

}  // namespace

void FijaRespuestaMensajes(RespuestaMensaje responde) { Respondedor() = std::move(responde); }

int MessageBox(QWidget* padre, std::string_view texto, Botones botones) {
  const QString t = QString::fromUtf8(texto.data(), qsizetype(texto.size()));
  if (Respondedor()) return Respondedor()(t, botones);
  QMessageBox caja(QMessageBox::NoIcon, QString::fromUtf8(kSendaro), t,
                   botones == Botones::Ok ? QMessageBox::Ok
                                          : QMessageBox::Ok | QMessageBox::Cancel,
                   padre);
  caja.setDefaultButton(QMessageBox::Ok);
  if (botones == Botones::OkCancel) caja.setEscapeButton(QMessageBox::Cancel);
  return caja.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

}  // namespace korvis
