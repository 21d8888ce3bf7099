// The menu bar's help popup stands at its right end. Qt's menu bar lays the
// items after a separator out from the right edge when the style asks it to
// (SH_DrawMenuBarSeparator); a proxy of the application style answers yes for
// this bar only and paints the separator as nothing.
#pragma once

class QMenuBar;

namespace korvis {

void InstalaEstiloBarra(QMenuBar& barra);

}  // namespace korvis
