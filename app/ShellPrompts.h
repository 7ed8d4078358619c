#pragma once
// The shell controls (folder views, the open and save form) inside the
// program: they speak its language, and their messages and questions go
// through the program's message service, so that the message hook sees them.

// Sets the shell texts' language from the program's and routes the shell
// controls' messages into MessageDlg. Runs at start, after the settings were
// read.
void InitShellControls();
