#pragma once
// Where the file dialogs (the project's open and save forms, the report and
// the DXF dialogs) start: in the open project's folder; for a project not yet
// saved, in the folder a file was last chosen in (kept in the settings), else
// in the home folder. Never in the program's own folder, where a report or a
// drawing once landed beside the catalogues after a bare Enter.

#include <QString>

// The folder for a dialog, with the project's file name (empty for a project
// never saved).
QString DialogStartFolder(const QString& projectFileName);
// Keeps the folder of a file the user chose in a dialog, for the next start.
void RememberDialogFolder(const QString& chosenFile);
