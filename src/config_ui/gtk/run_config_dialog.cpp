// The configuration mode on Linux: GTK is started here only, so that the saver's own start-up
// never pays for it; the dialog runs modally over SaverSettings.
#include <cstdio>
#include <cstdlib>

#include "config_ui/gtk/config_dialog_gtk.h"
#include "platform/config_dialog.h"

bool OpenConfigDialogToolkit() {
    g_set_prgname("wavelle");
    // The choosers' own settings (the colour chooser's custom colours, the file chooser's view)
    // stay in memory: the custom colours are not kept, and no settings daemon is needed.
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    g_set_application_name("Wavelle");
    if (gtk_init_check(nullptr, nullptr)) return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        std::fputs("wavelle: no display for the configuration dialog (DISPLAY is not set)\n",
                   stderr);
    } else {
        std::fprintf(stderr, "wavelle: cannot open the display %s for the configuration dialog\n",
                     display);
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
