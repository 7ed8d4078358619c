#pragma once
// Keeps the program's dialogs within the available area of the screen they
// open on: the element chooser opened where the scheme was clicked, and a
// click low on the scheme put its OK and Cancel below the screen's edge.

class QWidget;

// From now on every dialog and tool window is moved, as it is shown, so that
// its frame lies within the available area of its screen (its top-left corner
// kept on the area when it is larger than the area).
void KeepDialogsOnScreen();
// Moves one window so (done for each dialog as it is shown).
void FitOnScreen(QWidget& window);
