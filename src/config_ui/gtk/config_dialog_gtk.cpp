// The configuration dialog as a GTK 3 dialog: a notebook with the basic, effect and background
// pages, and the buttons "OK", "キャンセル" and "バージョン情報".
#include "config_ui/gtk/config_dialog_gtk.h"

#include <cmath>

namespace gtkui {

namespace {

constexpr const char* kDialogKey = "wavelle-config-dialog";
constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 16;

// The signal handlers get the ConfigDialog as their user data, and this turns it back into its
// type.
ConfigDialog* DialogOf(gpointer data) {
    return static_cast<ConfigDialog*>(data);
}

// Called by GObject when the dialog object drops its data. Pointers to the record are dead from
// then on, and nobody else may delete it.
void DeleteDialogRecord(gpointer data) {
    delete DialogOf(data);
}

// A label can't take the focus, so its Alt key needs a target: pressing it moves the focus to the
// control given here.
GtkWidget* MnemonicLabelFor(const char* text, GtkWidget* target) {
    GtkWidget* label = gtk_label_new_with_mnemonic(MnemonicLabel(text).c_str());
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), target);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    return label;
}

GtkWidget* PlainLabel(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    return label;
}

// A page of the notebook: a grid with the page's margins.
GtkWidget* PageGrid() {
    GtkWidget* grid = gtk_grid_new();
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 18);
    return grid;
}

// A group box: a frame whose caption is the text as it stands (with its blanks).
GtkWidget* GroupBox(const char* caption, GtkWidget* content) {
    GtkWidget* frame = gtk_frame_new(caption);
    // The border belongs to the content, which puts the gap inside the frame rather than around
    // it.
    gtk_container_set_border_width(GTK_CONTAINER(content), 8);
    gtk_container_add(GTK_CONTAINER(frame), content);
    return frame;
}

// The index picks both the list and the slot in d.choices. Entries are added in list order because
// the position in the combo is the value that BuildConfigDialog sets and ReadDialog reads.
GtkWidget* ChoiceCombo(ConfigDialog& d, int index) {
    const config::ChoiceList& list = config::Choice(index);
    GtkWidget* combo = gtk_combo_box_text_new();
    for (int i = 0; i < list.count; ++i) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), list.items[i]);
    }
    gtk_widget_set_hexpand(combo, TRUE);
    // Each index below kChoiceCount needs its combo stored by one of the pages before the values
    // are filled in.
    d.choices[index] = combo;
    return combo;
}

// A label above its choice list, at column `col`, rows `row` and `row` + 1.
void AttachChoice(ConfigDialog& d, GtkWidget* grid, int index, int col, int row) {
    // The combo comes first because the label needs it as its mnemonic target.
    GtkWidget* combo = ChoiceCombo(d, index);
    GtkWidget* label = MnemonicLabelFor(config::Choice(index).label, combo);
    gtk_grid_attach(GTK_GRID(grid), label, col, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), combo, col, row + 1, 1, 1);
}

// AttachChoice fills two grid rows, the label and the list below it, so the pairs start at rows 0,
// 2 and 4.
GtkWidget* BasicPage(ConfigDialog& d) {
    GtkWidget* grid = PageGrid();
    AttachChoice(d, grid, config::kGloss, 0, 0);
    AttachChoice(d, grid, config::kSmoothness, 1, 0);
    AttachChoice(d, grid, config::kSpeed, 0, 2);
    AttachChoice(d, grid, config::kForce, 1, 2);
    AttachChoice(d, grid, config::kQuality, 0, 4);
    // The cells at rows 2 and 4 hold labels, so the extra margin separates each pair from the one
    // above and not a label from its own list.
    for (int col : {0, 1})
        gtk_widget_set_margin_top(gtk_grid_get_child_at(GTK_GRID(grid), col, 2), 10);
    gtk_widget_set_margin_top(gtk_grid_get_child_at(GTK_GRID(grid), 0, 4), 10);
    return grid;
}

GtkWidget* EffectPage(ConfigDialog& d) {
    GtkWidget* grid = PageGrid();
    GtkWidget* left = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    GtkWidget* combo = ChoiceCombo(d, config::kDropCount);
    gtk_box_pack_start(GTK_BOX(left),
                       MnemonicLabelFor(config::Choice(config::kDropCount).label, combo), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(left), combo, FALSE, FALSE, 0);
    GtkWidget* monitors = ChoiceCombo(d, config::kMonitors);
    GtkWidget* monitorsLabel = MnemonicLabelFor(config::Choice(config::kMonitors).label, monitors);
    gtk_widget_set_margin_top(monitorsLabel, 10);
    gtk_box_pack_start(GTK_BOX(left), monitorsLabel, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(left), monitors, FALSE, FALSE, 0);
    gtk_widget_set_hexpand(left, TRUE);
    gtk_grid_attach(GTK_GRID(grid), left, 0, 0, 1, 1);

    GtkWidget* boxes = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    // Slot i in d.flags belongs to config::Flag(i); filling and reading the boxes both rely on
    // that order.
    for (int i = 0; i < config::kFlagCount; ++i) {
        d.flags[i] =
            gtk_check_button_new_with_mnemonic(MnemonicLabel(config::Flag(i).label).c_str());
        gtk_box_pack_start(GTK_BOX(boxes), d.flags[i], FALSE, FALSE, 0);
    }
    GtkWidget* group = GroupBox(config::Text(config::TextId::DropPlaces), boxes);
    gtk_widget_set_hexpand(group, TRUE);
    gtk_grid_attach(GTK_GRID(grid), group, 1, 0, 1, 1);
    return grid;
}

gboolean DrawSwatch(GtkWidget* area, cairo_t* cr, gpointer data) {
    const ConfigDialog& d = *DialogOf(data);
    // While the button is disabled the swatch is not drawn: the button's own face shows.
    if (!gtk_widget_is_sensitive(area)) return FALSE;
    const int w = gtk_widget_get_allocated_width(area);
    const int h = gtk_widget_get_allocated_height(area);
    // Red is the lowest byte, then green, then blue. The shift binds tighter than the mask, so
    // 0x00FF8010 gives red 0x10, green 0x80 and blue 0xFF, each divided by 255 for cairo. Bits
    // above the third byte are ignored.
    cairo_set_source_rgb(cr, (d.color & 0xFF) / 255.0, (d.color >> 8 & 0xFF) / 255.0,
                         (d.color >> 16 & 0xFF) / 255.0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    return FALSE;
}

// One choice sends this signal twice, for the radio button switched off and for the one switched
// on. The update reads the whole group afresh, so running it twice does no harm.
void OnKindToggled(GtkToggleButton*, gpointer data) {
    UpdateControlStates(*DialogOf(data));
}

void OnColor(GtkButton*, gpointer data) {
    ConfigDialog& d = *DialogOf(data);
    GtkWidget* chooser = BuildColorChooser(d);
    // gtk_dialog_run waits in a nested main loop. Closing the window also ends it, with a response
    // other than OK, which FinishColorChooser handles like a cancel.
    FinishColorChooser(d, chooser, gtk_dialog_run(GTK_DIALOG(chooser)));
}

void OnBrowse(GtkButton*, gpointer data) {
    ConfigDialog& d = *DialogOf(data);
    GtkWidget* chooser = BuildFileChooser(d);
    // As with the colour, whatever ends the run is passed on, because FinishFileChooser also has
    // to destroy the chooser.
    FinishFileChooser(d, chooser, gtk_dialog_run(GTK_DIALOG(chooser)));
}

GtkWidget* BackgroundPage(ConfigDialog& d) {
    GtkWidget* grid = PageGrid();

    GtkWidget* radios = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(radios), 8);
    gtk_grid_set_column_spacing(GTK_GRID(radios), 40);
    gtk_widget_set_halign(radios, GTK_ALIGN_CENTER);
    GSList* group = nullptr;
    for (int i = 0; i < config::kBackgroundKinds; ++i) {
        // The null group of the first pass starts a new group, and later buttons join it. The
        // group is fetched again after each button because its list gets a new head when a member
        // is added.
        d.kinds[i] = gtk_radio_button_new_with_mnemonic(
            group, MnemonicLabel(config::BackgroundLabel(i)).c_str());
        group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(d.kinds[i]));
        // Beach and marine in the left column, picture and colour in the right one.
        gtk_grid_attach(GTK_GRID(radios), d.kinds[i], i / 2, i % 2, 1, 1);
    }
    GtkWidget* frame = GroupBox(config::Text(config::TextId::PictureGroup), radios);
    gtk_widget_set_hexpand(frame, TRUE);
    gtk_grid_attach(GTK_GRID(grid), frame, 0, 0, 1, 1);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_margin_top(row, 14);
    d.colorLabel = PlainLabel(config::Text(config::TextId::ColorLabel));
    d.colorButton = gtk_button_new();
    GtkWidget* swatch = gtk_drawing_area_new();
    gtk_widget_set_size_request(swatch, kSwatchWidth, kSwatchHeight);
    // The handlers keep the address of d, so the record must not move while the widgets live;
    // BuildConfigDialog therefore puts it on the heap.
    g_signal_connect(swatch, "draw", G_CALLBACK(DrawSwatch), &d);
    gtk_container_add(GTK_CONTAINER(d.colorButton), swatch);
    gtk_widget_set_tooltip_text(d.colorButton, config::Text(config::TextId::ColorTip));
    g_signal_connect(d.colorButton, "clicked", G_CALLBACK(OnColor), &d);

    d.pictureLabel = PlainLabel(config::Text(config::TextId::PathLabel));
    gtk_widget_set_margin_start(d.pictureLabel, 12);
    // The path: one line, its middle replaced by an ellipsis when it is too long; the label
    // keeps the whole text.
    d.pathLabel = gtk_label_new("");
    // An ellipsized label needs little width; the limit of 32 characters below keeps a long path
    // from widening the dialog, while the frame's expansion lets it use the room there is.
    gtk_label_set_ellipsize(GTK_LABEL(d.pathLabel), PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_single_line_mode(GTK_LABEL(d.pathLabel), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(d.pathLabel), 32);
    gtk_label_set_xalign(GTK_LABEL(d.pathLabel), 0.0f);
    gtk_widget_set_margin_start(d.pathLabel, 5);
    gtk_widget_set_margin_end(d.pathLabel, 5);
    GtkWidget* pathFrame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(pathFrame), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(pathFrame), d.pathLabel);
    gtk_widget_set_hexpand(pathFrame, TRUE);

    d.browseButton = gtk_button_new_with_label("…");
    gtk_widget_set_can_focus(d.browseButton, FALSE);  // reached by the mouse only, as before
    g_signal_connect(d.browseButton, "clicked", G_CALLBACK(OnBrowse), &d);

    gtk_box_pack_start(GTK_BOX(row), d.colorLabel, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), d.colorButton, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), d.pictureLabel, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), pathFrame, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(row), d.browseButton, FALSE, FALSE, 0);
    gtk_grid_attach(GTK_GRID(grid), row, 0, 1, 1, 1);
    return grid;
}

// The one place where the settings are written. Any response but OK leaves them as they were. The
// dialog is not destroyed here, and the settings given to BuildConfigDialog must still exist at
// this point.
void OnResponse(GtkDialog*, gint response, gpointer data) {
    ConfigDialog& d = *DialogOf(data);
    if (response == GTK_RESPONSE_OK) config::StoreOnOK(ReadDialog(d), *d.settings);
}

// The buttons sit in a box of their own and not in GTK's action area, so the dialog would not
// respond to them by itself; their handlers send the response through here.
void Respond(GtkWidget* dialog, int response) {
    gtk_dialog_response(GTK_DIALOG(dialog), response);
}

void OnOkClicked(GtkButton*, gpointer data) {
    Respond(DialogOf(data)->dialog, GTK_RESPONSE_OK);
}

void OnCancelClicked(GtkButton*, gpointer data) {
    Respond(DialogOf(data)->dialog, GTK_RESPONSE_CANCEL);
}

void OnAboutClicked(GtkButton*, gpointer data) {
    ConfigDialog& d = *DialogOf(data);
    // The run time is read from the settings at each click, not taken from a copy made when the
    // dialog was built.
    AboutBox about = BuildAboutBox(GTK_WINDOW(d.dialog), d.settings->TotalTime);
    gtk_dialog_run(GTK_DIALOG(about.dialog));
    // gtk_dialog_run only hides or leaves the dialog when it returns, so it has to be destroyed
    // here.
    gtk_widget_destroy(about.dialog);
}

// Enter means OK wherever the focus is, except on a push button, which Enter presses.
gboolean OnKeyPress(GtkWidget* dialog, GdkEventKey* event, gpointer) {
    const guint key = event->keyval;
    if (key != GDK_KEY_Return && key != GDK_KEY_KP_Enter && key != GDK_KEY_ISO_Enter) return FALSE;
    // The mask leaves out the lock keys: Enter with Num Lock on still counts, while Ctrl+Enter
    // goes on to the usual handling.
    if ((event->state & gtk_accelerator_get_default_mod_mask()) != 0) return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
    // Check boxes and radio buttons are derived from GtkButton too, by way of GtkToggleButton.
    // Without the second test Enter on them would not mean OK.
    if (focus != nullptr && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus)) return FALSE;
    Respond(dialog, GTK_RESPONSE_OK);
    // TRUE ends the handling, so the window does not also pass this Enter to the focused or
    // default widget.
    return TRUE;
}

GtkWidget* DialogButton(const char* text, GCallback handler, ConfigDialog* d) {
    GtkWidget* button = gtk_button_new_with_label(text);
    g_signal_connect(button, "clicked", handler, d);
    return button;
}

}  // namespace

// Turns Windows-style "&" mnemonics into GTK's "_" ones. For example "R&&D &File_1" becomes "R&D
// _File__1": the double ampersand is a literal one, the single one marks the F, and the underscore
// is doubled so that GTK shows it. The text must not be null.
std::string MnemonicLabel(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                out += '&';
                // Skips the second ampersand, which would otherwise be taken as the start of
                // another mnemonic.
                ++p;
            } else if (p[1] != '\0') {
                // Only the marker is written; the letter itself follows in the next pass. An
                // ampersand at the very end has no letter to mark and is dropped.
                out += '_';
            }
        } else if (*p == '_') {
            out += "__";
        } else {
            out += *p;
        }
    }
    return out;
}

// The order matters: the record is tied to the dialog, the pages create the controls, the values
// go in, and the handlers for kind changes and responses are connected last. The caller gets a
// pointer owned by the dialog object, and s must outlive the dialog because OK writes to it.
ConfigDialog* BuildConfigDialog(SaverSettingsRecord& s) {
    const config::DialogValues shown = config::OpenDialog(s);

    auto* d = new ConfigDialog;
    d->settings = &s;
    d->dialog = gtk_dialog_new();
    // From here on the dialog object owns the record, and DeleteDialogRecord frees it with the
    // dialog.
    g_object_set_data_full(G_OBJECT(d->dialog), kDialogKey, d, DeleteDialogRecord);
    gtk_window_set_title(GTK_WINDOW(d->dialog), config::Text(config::TextId::DialogCaption));
    gtk_window_set_position(GTK_WINDOW(d->dialog), GTK_WIN_POS_CENTER);
    // Without an icon the window keeps its default one.
    if (GdkPixbuf* icon = PixbufFromIcon(139, 48)) {
        gtk_window_set_icon(GTK_WINDOW(d->dialog), icon);
        g_object_unref(icon);
    }

    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(d->dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 8);
    gtk_box_set_spacing(GTK_BOX(content), 10);

    d->notebook = gtk_notebook_new();
    // The braces guarantee evaluation from left to right, and the order must match TabCaption. All
    // the pages are built before any value is set, because the values are spread over controls
    // from all of them.
    GtkWidget* pages[3] = {BasicPage(*d), EffectPage(*d), BackgroundPage(*d)};
    for (int i = 0; i < 3; ++i) {
        gtk_notebook_append_page(GTK_NOTEBOOK(d->notebook), pages[i],
                                 gtk_label_new(config::TabCaption(i)));
    }
    gtk_box_pack_start(GTK_BOX(content), d->notebook, TRUE, TRUE, 0);

    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
    gtk_box_set_spacing(GTK_BOX(buttons), 6);
    d->okButton = DialogButton(config::Text(config::TextId::OkButton), G_CALLBACK(OnOkClicked), d);
    d->cancelButton =
        DialogButton(config::Text(config::TextId::CancelButton), G_CALLBACK(OnCancelClicked), d);
    d->aboutButton =
        DialogButton(config::Text(config::TextId::AboutButton), G_CALLBACK(OnAboutClicked), d);
    gtk_container_add(GTK_CONTAINER(buttons), d->okButton);
    gtk_container_add(GTK_CONTAINER(buttons), d->cancelButton);
    gtk_container_add(GTK_CONTAINER(buttons), d->aboutButton);
    gtk_box_pack_end(GTK_BOX(content), buttons, FALSE, FALSE, 0);
    // GTK accepts a widget as the window's default only if it has been marked as able to be one,
    // so this comes before the next call.
    gtk_widget_set_can_default(d->okButton, TRUE);
    gtk_window_set_default(GTK_WINDOW(d->dialog), d->okButton);

    // The values, after the pages' clamping.
    for (int i = 0; i < config::kChoiceCount; ++i) {
        gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[i]), shown.choices[i]);
    }
    for (int i = 0; i < config::kFlagCount; ++i) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d->flags[i]), shown.flags[i]);
    }
    // Both setters touch controls of the background page, so they can't run before it is built.
    SetDialogPath(*d, shown.path);
    SetDialogColor(*d, shown.color);
    // Turning one radio button on turns the rest of its group off. The kind is used as an index,
    // so it must lie between 0 and kBackgroundKinds - 1.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d->kinds[shown.kind]), TRUE);
    // Connected after the first selection, so filling in the values does not call the handler.
    for (GtkWidget* kind : d->kinds) {
        g_signal_connect(kind, "toggled", G_CALLBACK(OnKindToggled), d);
    }
    // Needed even so: the first button of a group is on from the start, and choosing it again
    // would send no signal, leaving the controls in their initial state.
    UpdateControlStates(*d);

    // The buttons, the Enter key and the closing of the window all end in this signal, so storing
    // is handled in one place.
    g_signal_connect(d->dialog, "response", G_CALLBACK(OnResponse), d);
    // A handler connected here sees the key before the window's own handling does, so it can
    // decide about Enter first.
    g_signal_connect(d->dialog, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
    gtk_widget_show_all(content);
    // A notebook refuses to switch to a page whose child is not visible, so this has to follow the
    // showing.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(d->notebook), 0);
    return d;
}

// Collects the current state without changing the dialog or the settings; OnResponse passes the
// result to StoreOnOK.
config::DialogValues ReadDialog(const ConfigDialog& d) {
    config::DialogValues v;
    for (int i = 0; i < config::kChoiceCount; ++i) {
        // The position in the list, or -1 if nothing is selected.
        v.choices[i] = gtk_combo_box_get_active(GTK_COMBO_BOX(d.choices[i]));
    }
    for (int i = 0; i < config::kFlagCount; ++i) {
        v.flags[i] = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d.flags[i])) != FALSE;
    }
    bool checked[config::kBackgroundKinds];
    for (int i = 0; i < config::kBackgroundKinds; ++i) {
        checked[i] = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d.kinds[i])) != FALSE;
    }
    // The radio buttons are passed in the order of their kinds, the same order BackgroundPage
    // created them in.
    v.kind = config::BackgroundKindFromRadios(checked[0], checked[1], checked[2], checked[3]);
    // Colour and path come from the record and not from the widgets, which show them in a reduced
    // form: three channels, and a path fit for display.
    v.color = d.color;
    v.path = d.path;
    return v;
}

void SetDialogColor(ConfigDialog& d, std::uint32_t color) {
    // Kept whole: a stored value with bits above the three channels is shown by its channels and
    // stored again as it was unless the user picks another colour.
    d.color = color;
    // Nothing else tells GTK that the colour has changed; the swatch would keep the old one until
    // its next redraw.
    gtk_widget_queue_draw(d.colorButton);
}

void SetDialogPath(ConfigDialog& d, const std::string& path) {
    d.path = path;
    // The label shows the path in display form: bytes that are not UTF-8 (a file name in
    // another encoding) are shown as replacement characters, and the path itself is kept.
    gchar* shown = g_filename_display_name(path.c_str());
    gtk_label_set_text(GTK_LABEL(d.pathLabel), shown);
    // The tooltip gives the whole path where the label may have shortened it. For an empty path a
    // null text removes the tooltip.
    gtk_widget_set_tooltip_text(d.pathLabel, path.empty() ? nullptr : shown);
    // The display name is a new string, and the label and the tooltip have made their own copies.
    g_free(shown);
}

// Works from the radio buttons alone, so it can be called at any time once the background page is
// complete.
void UpdateControlStates(ConfigDialog& d) {
    bool checked[config::kBackgroundKinds];
    for (int i = 0; i < config::kBackgroundKinds; ++i) {
        checked[i] = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d.kinds[i])) != FALSE;
    }
    const config::BackgroundControlStates states = config::StatesForKind(
        config::BackgroundKindFromRadios(checked[0], checked[1], checked[2], checked[3]));
    gtk_widget_set_sensitive(d.colorLabel, states.colorEnabled);
    // The swatch inside the button becomes insensitive along with it, which is what DrawSwatch
    // tests before painting.
    gtk_widget_set_sensitive(d.colorButton, states.colorEnabled);
    gtk_widget_set_sensitive(d.pictureLabel, states.pictureLabel);
    // The path label only looks disabled: it takes no input either way.
    gtk_widget_set_sensitive(d.pathLabel, states.pathEnabledLook);
    gtk_widget_set_sensitive(d.browseButton, states.browseEnabled);
}

// The chooser is returned without being shown. It must go to FinishColorChooser, which destroys it
// whatever the response.
GtkWidget* BuildColorChooser(ConfigDialog& d) {
    GtkWidget* chooser = gtk_color_chooser_dialog_new(
        config::Text(config::TextId::ColorChooserTitle), GTK_WINDOW(d.dialog));
    // The stored colour has three channels, so there would be nowhere to keep an alpha value.
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(chooser), FALSE);
    const GdkRGBA rgba = {(d.color & 0xFF) / 255.0, (d.color >> 8 & 0xFF) / 255.0,
                          (d.color >> 16 & 0xFF) / 255.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &rgba);
    // The custom colour editor is open from the start.
    g_object_set(chooser, "show-editor", TRUE, nullptr);
    gtk_window_set_position(GTK_WINDOW(chooser), GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    return chooser;
}

void FinishColorChooser(ConfigDialog& d, GtkWidget* chooser, int response) {
    if (response == GTK_RESPONSE_OK) {
        GdkRGBA rgba;
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &rgba);
        const auto channel = [](double v) {
            // The limits keep each channel within 0 to 255, so that none can spill into its
            // neighbour's byte.
            const double clamped = v < 0 ? 0 : v > 1 ? 1 : v;
            return static_cast<std::uint32_t>(std::lround(clamped * 255.0));
        };
        // Puts the bytes back in the order DrawSwatch reads them. Red 1.0, green 0.5 and blue 0
        // give 255, 128 (127.5 rounded up) and 0, which makes 0x0080FF. Any bits above the third
        // byte are zero after an OK.
        SetDialogColor(d, channel(rgba.red) | channel(rgba.green) << 8 | channel(rgba.blue) << 16);
    }
    gtk_widget_destroy(chooser);
}

namespace {

gboolean MatchesFilter(const GtkFileFilterInfo* info, gpointer data) {
    // The data is the address of the entry that BuildFileChooser took from config::Filter.
    const auto* filter = static_cast<const config::FileFilter*>(data);
    // A file without a display name does not match and stays hidden.
    return info->display_name != nullptr && config::FilterMatches(*filter, info->display_name);
}

// The file chooser at 720 by 460 pixels, centred over its parent and kept on the screen.
void FitFileChooser(GtkWidget* chooser, gpointer) {
    constexpr int kWidth = 720;
    constexpr int kHeight = 460;
    GtkWindow* window = GTK_WINDOW(chooser);
    gtk_window_resize(window, kWidth, kHeight);
    GtkWindow* parent = gtk_window_get_transient_for(window);
    // Without a parent only the size is set and the position is left alone.
    if (parent == nullptr) return;
    int x = 0, y = 0, w = 0, h = 0;
    gtk_window_get_position(parent, &x, &y);
    gtk_window_get_size(parent, &w, &h);
    // Half the difference in width is added to the parent's left edge: a parent at 300 and 500
    // wide gives 300 + (500 - 720) / 2 = 190. A parent at 50 would give -60, which becomes 0
    // below.
    const int left = x + (w - kWidth) / 2;
    const int top = y + (h - kHeight) / 2;
    gtk_window_move(window, left < 0 ? 0 : left, top < 0 ? 0 : top);
}

bool IsDirectory(const std::string& path) {
    return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) != FALSE;
}

}  // namespace

// Like the colour chooser, this is returned without being shown, and FinishFileChooser has to
// destroy it.
GtkWidget* BuildFileChooser(ConfigDialog& d) {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        config::Text(config::TextId::FileChooserTitle), GTK_WINDOW(d.dialog),
        GTK_FILE_CHOOSER_ACTION_OPEN, config::Text(config::TextId::FileChooserCancel),
        GTK_RESPONSE_CANCEL, config::Text(config::TextId::FileChooserOpen), GTK_RESPONSE_ACCEPT,
        nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
    // A size of its own: with no remembered one GTK's would outgrow a small screen. The
    // chooser sizes itself when it is shown, so this comes after.
    g_signal_connect_after(chooser, "map", G_CALLBACK(FitFileChooser), nullptr);
    gtk_window_set_position(GTK_WINDOW(chooser), GTK_WIN_POS_CENTER_ON_PARENT);
    // Limits the choice to files with a local path, since a path is what FinishFileChooser stores.
    gtk_file_chooser_set_local_only(fc, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    for (int i = 0; i < config::kFileFilterCount; ++i) {
        // A reference and not a copy: its address is handed to MatchesFilter below, so the entry
        // must outlive the chooser.
        const config::FileFilter& f = config::Filter(i);
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name);
        // By extension in any letter case (a pattern of GTK's would match one case only).
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, MatchesFilter,
                                   const_cast<config::FileFilter*>(&f), nullptr);
        gtk_file_chooser_add_filter(fc, filter);
        // The first filter is the one in force when the chooser opens.
        if (i == 0) gtk_file_chooser_set_filter(fc, filter);
    }
    // The folder of the current picture with its file selected; without one (no path, or a
    // folder that is gone) the current directory.
    gchar* cwd = g_get_current_dir();
    std::string folder = cwd;
    g_free(cwd);
    if (!d.path.empty()) {
        gchar* dir = g_path_get_dirname(d.path.c_str());
        // The current directory is replaced only by a folder that exists. With "/pics/a.bmp" that
        // is "/pics", even when a.bmp itself is gone.
        if (IsDirectory(dir)) folder = dir;
        g_free(dir);
    }
    gtk_file_chooser_set_current_folder(fc, folder.c_str());
    // Selects the file only if it is still there; otherwise the chooser just opens in the folder.
    if (!d.path.empty() && g_file_test(d.path.c_str(), G_FILE_TEST_IS_REGULAR)) {
        gtk_file_chooser_select_filename(fc, d.path.c_str());
    }
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    return chooser;
}

void FinishFileChooser(ConfigDialog& d, GtkWidget* chooser, int response) {
    if (response == GTK_RESPONSE_ACCEPT) {
        // The result is null when there is no local file name, and the old path then stays.
        // Otherwise it is a new string, copied by SetDialogPath and freed here.
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
            SetDialogPath(d, name);
            g_free(name);
        }
    }
    // Reached for every response, so a cancelled chooser is destroyed as well.
    gtk_widget_destroy(chooser);
}

}  // namespace gtkui
