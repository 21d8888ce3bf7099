// Saving widget grabs to build/screenshots/ for a look by eye.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

inline bool GuardaCaptura(QWidget& w, const QString& nombre) {
  const QString carpeta = QStringLiteral(KORVIS_SOURCE_DIR "/build/screenshots");
  QDir().mkpath(carpeta);
  return w.grab().save(carpeta + QLatin1Char('/') + nombre);
}
