// The configuration dialog's entry, the one piece of the configuration mode each platform
// provides: src/config_ui/win32/ (the Win32 dialog) and src/config_ui/gtk/ (the GTK dialog).
// Both are views over src/config_ui/config_model.h.
#pragma once

// Shows the configuration dialog over SaverSettings and returns when it is closed. OK stores
// every control into SaverSettings; Cancel keeps what the pages' clamping left. The caller saves.
void RunConfigDialog();
