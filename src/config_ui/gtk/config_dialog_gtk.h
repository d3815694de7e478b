// The GTK 3 view of the configuration dialog: the dialog with its three pages, the colour and
// file choosers of the background page, and the about box. Each piece is built without being
// run, so that it can be driven through GTK's own API; RunConfigDialog runs them modally.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "config_ui/config_model.h"
#include "settings/settings.h"

namespace gtkui {

// A label with its mnemonic as GTK writes it: "(&L)" becomes "(_L)", "&&" a plain "&", and an
// underscore of the text is kept as one.
std::string MnemonicLabel(const char* text);

// The configuration dialog's widgets. The dialog ends with GTK_RESPONSE_OK (OK, or Enter),
// GTK_RESPONSE_CANCEL ("キャンセル") or GTK_RESPONSE_DELETE_EVENT (Escape, the close box), which
// counts as Cancel; "バージョン情報" opens the about box and the dialog stays.
struct ConfigDialog {
    GtkWidget* dialog = nullptr;
    GtkWidget* notebook = nullptr;                    // the three pages, "　基本　" first
    GtkWidget* choices[config::kChoiceCount] = {};    // GtkComboBoxText, by ChoiceIndex
    GtkWidget* flags[config::kFlagCount] = {};        // GtkCheckButton, by FlagIndex
    GtkWidget* kinds[config::kBackgroundKinds] = {};  // GtkRadioButton, bkType order
    GtkWidget* colorLabel = nullptr;                  // "背景色："
    GtkWidget* colorButton = nullptr;                 // the swatch button
    GtkWidget* pictureLabel = nullptr;                // "画像："
    GtkWidget* pathLabel = nullptr;                   // the picture's path, ellipsized
    GtkWidget* browseButton = nullptr;                // "…"
    GtkWidget* okButton = nullptr;
    GtkWidget* cancelButton = nullptr;
    GtkWidget* aboutButton = nullptr;

    std::uint32_t color = 0;  // the colour button's colour, 0x00BBGGRR (higher bits kept)
    std::string path;         // the full path the label stands for (shown in display form)
    SaverSettingsRecord* settings = nullptr;  // what OK stores into
};

// Builds the dialog over `s`, not shown: the pages' clamping is applied to `s` first, then every
// control shows its value. The returned record belongs to the dialog and goes with it
// (gtk_widget_destroy(dialog)). OK (the dialog's response GTK_RESPONSE_OK) stores every
// control into `s`.
ConfigDialog* BuildConfigDialog(SaverSettingsRecord& s);

// Every control's state as OK reads it.
config::DialogValues ReadDialog(const ConfigDialog& d);

// The background page: the colour button's colour, the path label's text, and the enabled
// states after a change of kind (the radio buttons call it themselves).
void SetDialogColor(ConfigDialog& d, std::uint32_t color);
void SetDialogPath(ConfigDialog& d, const std::string& path);
void UpdateControlStates(ConfigDialog& d);

// The colour chooser of the colour button, opened on the button's colour; FinishColorChooser
// takes the chosen colour on GTK_RESPONSE_OK and destroys the chooser.
GtkWidget* BuildColorChooser(ConfigDialog& d);
void FinishColorChooser(ConfigDialog& d, GtkWidget* chooser, int response);

// The file chooser of "…": in the folder of the current picture with it selected (the current
// directory when there is none), the four picture filters, all pictures first. FinishFileChooser
// takes the chosen file on GTK_RESPONSE_ACCEPT and destroys the chooser.
GtkWidget* BuildFileChooser(ConfigDialog& d);
void FinishFileChooser(ConfigDialog& d, GtkWidget* chooser, int response);

// The about box, not shown; it ends with GTK_RESPONSE_OK (its button) or by Escape.
struct AboutBox {
    GtkWidget* dialog = nullptr;
    GtkWidget* picture = nullptr;    // GtkImage of bitmap 135
    GtkWidget* icon = nullptr;       // GtkImage of icon 139
    GtkWidget* version = nullptr;    // the bold version line
    GtkWidget* link = nullptr;       // GtkLinkButton to the home page
    GtkWidget* notice = nullptr;     // the notice line
    GtkWidget* totalTime = nullptr;  // the run time, right-aligned
};
AboutBox BuildAboutBox(GtkWindow* parent, std::uint32_t totalTime);

// Opens `uri` with the desktop's default browser; true when that started. Tests put their own
// in place (null puts the desktop's back).
using LinkOpener = bool (*)(GtkWindow* parent, const char* uri);
void SetLinkOpenerForTesting(LinkOpener opener);
// The message of a link that could not be opened, shown (modal over `parent`, not run).
GtkWidget* ShowLinkFailure(GtkWindow* parent);

// The built-in pictures as pixbufs (a new reference; null when the resource is missing or
// damaged): a bitmap, and an icon of its .ico file at `size` by `size` pixels.
GdkPixbuf* PixbufFromBitmap(int id);
GdkPixbuf* PixbufFromIcon(int id, int size);

}  // namespace gtkui
