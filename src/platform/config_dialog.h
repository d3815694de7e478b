// The configuration dialog's entry, the one part of the configuration mode that is each
// platform's own.
//
// A backend provides OpenConfigDialogToolkit and RunConfigDialog: src/config_ui/win32/ (the
// Win32 dialog) and src/config_ui/gtk/ (the GTK dialog), both views over
// src/config_ui/config_model.h.
#pragma once

// Readies the dialog's toolkit, before RunConfigDialog. False when no dialog can be shown at
// all (on Linux: no X display to reach), after saying so in one line on stderr; the configure
// mode then ends with a failure exit and writes nothing.
bool OpenConfigDialogToolkit();

// Shows the configuration dialog over SaverSettings and returns when it is closed. OK stores
// every control into SaverSettings; Cancel keeps what the pages' clamping left. The caller saves.
void RunConfigDialog();
