// Building a dialog from its template: the .ui files in resources/ hold the
// geometry of every control in dialog units (x and width in quarters of the
// dialog font's average character width, y and height in eighths of its
// height); these helpers turn them into pixels for the font actually in use.
#pragma once

#include <QRect>

class QDialog;
class QFont;

namespace korvis {

struct UnidadesDialogo {
  int baseX = 0;  // average character width, pixels
  int baseY = 0;  // character height, pixels

  // The base units of `fuente`: the average width of the 52 Latin letters
  // (rounded) and the font's line height.
  static UnidadesDialogo De(const QFont& fuente);
  QRect APixeles(const QRect& dlu) const;
};

// Converts the size of `dlg` and the geometry of each of its direct child
// widgets from dialog units to pixels, then fixes the dialog's size.
void ConviertePlantilla(QDialog* dlg);

}  // namespace korvis
