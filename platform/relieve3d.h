// The 3-D dialog look: a grey dialog face, recessed panels and dividing
// lines (QFrame shapes in the templates), and OK / Cancel buttons that draw
// their symbol beside the standard label.
//
// Templates mark themselves for it: the QDialog carries the dynamic property
// "claseBWCC" (the template's dialog class, "BorDlg_Gray" or "bordlg"), and
// its OK and Cancel push buttons are named "id_1" and "id_2" and have no text.
#pragma once

class QDialog;

namespace korvis {

// Once enabled, every marked dialog takes the look as it is first polished.
void EnableBWCC(bool enable);
bool BWCCHabilitado();

// Gives `dlg` the look now (what EnableBWCC does for each marked dialog).
void AplicaRelieve3D(QDialog& dlg);

}  // namespace korvis
