// The wait cursor for the life of the object; the previous cursor returns
// when it goes out of scope.
#pragma once

#include <QGuiApplication>

namespace korvis {

class CursorEspera {
 public:
  CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
  CursorEspera(const CursorEspera&) = delete;
  CursorEspera& operator=(const CursorEspera&) = delete;
};

}  // namespace korvis
