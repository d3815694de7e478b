// The configuration mode on Linux: GTK is started here only, so that the saver's own start-up
// never pays for it; the dialog runs modally over SaverSettings.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config_ui/gtk/config_dialog_gtk.h"
#include "config_ui/texts.h"
#include "platform/config_dialog.h"

namespace {

// The choosers' own settings (the colour chooser's custom colours, the file chooser's view) are
// kept in memory only: the custom colours are not stored, and no settings daemon is needed. The
// process's default settings store is made once, with the environment put back at once, so
// that nothing started from here (the browser of the about box) inherits the choice.
void KeepToolkitSettingsInMemory() {
    const gchar* old = g_getenv("GSETTINGS_BACKEND");
    const bool had = old != nullptr;
    const std::string saved = had ? old : "";
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    g_object_unref(g_settings_backend_get_default());
    if (had) {
        g_setenv("GSETTINGS_BACKEND", saved.c_str(), TRUE);
    } else {
        g_unsetenv("GSETTINGS_BACKEND");
    }
}

}  // namespace

bool OpenConfigDialogToolkit() {
    g_set_prgname("wavelle");
    g_set_application_name("Wavelle");
    KeepToolkitSettingsInMemory();
    if (gtk_init_check(nullptr, nullptr)) return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        const std::string line = config::Format(config::TextId::ErrorDialogNoDisplay, {"DISPLAY"});
        std::fprintf(stderr, "wavelle: %s\n", line.c_str());
    } else {
        const std::string line = config::Format(config::TextId::ErrorDialogDisplay, {display});
        std::fprintf(stderr, "wavelle: %s\n", line.c_str());
    }
    return false;
}

void RunConfigDialog() {
    gtkui::ConfigDialog* d = gtkui::BuildConfigDialog(SaverSettings);
    // OK stores through the dialog's response; whatever ended it, the dialog goes.
    gtk_dialog_run(GTK_DIALOG(d->dialog));
    gtk_widget_destroy(d->dialog);
    while (gtk_events_pending()) gtk_main_iteration();
}
