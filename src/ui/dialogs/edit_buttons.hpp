// The button states of the program-constant editors: clean (nothing
// pending) and pending, in the layout of the speed-fraction and profile
// editors and in that of the technology-fraction editor. Window thread only.
#pragma once

#include "platform/dialog.hpp"

namespace zanto::ui {

// A change is pending in the speed-fraction or profile editor.
bool& EditPending();
// The pending layout of the technology-fraction editor is shown.
bool& EditPending2();
// The editor that opened: 1 speed fractions, 2 temperature averaged,
// 3 temperature by sub-area, 4 humidity averaged, 5 humidity by sub-area,
// 6 RVP averaged, 7 RVP by sub-area.
int& EditorKind();

// Escape and the close box of a program-constant editor while it holds an
// edit not applied (its Done greyed, its Cancel enabled): the question
// "Discard the changes not applied?". Yes runs the editor's own Cancel and
// then its Done through `buttons`, the routine of its Apply, Cancel and Done
// buttons, so the edit is dropped and the editor closes; No (the default),
// Escape and the question's close box leave it open with its edit, where
// Apply takes it. Bound to the editor's dialog record before it runs.
void BindPendingEditClose(platform::DialogRecord& rec, platform::DialogRoutine buttons);

void EditBtnsClean(platform::DialogRecord& rec);
void EditBtnsDirty(platform::DialogRecord& rec);
void EditBtnsClean2(platform::DialogRecord& rec);
void EditBtnsDirty2(platform::DialogRecord& rec);

}  // namespace zanto::ui
