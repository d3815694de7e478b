// The GTK configuration dialog in this process, on a private Xvfb: built from settings stored in
// a real INI file, driven through GTK's own API, ended through its response, and the settings
// record and the INI file read back.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gdk/gdkx.h>

#include "common/native/scoped_env.h"
#include "config_ui/gtk/config_dialog_gtk.h"
#include "platform/config_dialog.h"
#include "platform/native/sdl_xvfb.h"
#include "platform/profile_store.h"
#include "settings/settings.h"

namespace {

// GTK opens its display once per process and keeps it; the private server lives as long. The
// environment is left as it was: GTK needs DISPLAY only to open its display.
class GtkOnXvfb {
public:
    // The first call starts the server and opens GTK's display; later calls return the stored
    // result, so a failed start is not tried again.
    static bool Ready() { return Instance().ready_; }
    // The server's display, for the programs a test starts.
    static const std::string& Display() { return Instance().server_->Display(); }

private:
    // A function-local static is built at first use and lives to the end of the process, so tests
    // that never ask for it start no server.
    static GtkOnXvfb& Instance() {
        static GtkOnXvfb instance;
        return instance;
    }
    GtkOnXvfb() {
        // No accessibility bus on the test server.
        testenv::ScopedEnv noBridge("NO_AT_BRIDGE", "1");
        // Null when DISPLAY is unset; the guard below then leaves it unset again when the
        // constructor ends.
        const char* old = getenv("DISPLAY");
        // Put back once the server has pointed DISPLAY at itself and GTK has opened it.
        testenv::ScopedEnv display("DISPLAY", old);
        server_ = std::make_unique<xtest::XvfbServer>(1024, 768, 24);
        // GTK is tried only when the server runs. If either step fails, `ready_` is false and the
        // fixture's SetUp reports it.
        ready_ = server_->Running() && OpenConfigDialogToolkit();
    }
    std::unique_ptr<xtest::XvfbServer> server_;
    bool ready_ = false;
};

// Handles the events that are already waiting and returns. The check before each iteration
// matters, since gtk_main_iteration would block on an empty queue; events that arrive later need
// another call.
void Pump() {
    while (gtk_events_pending()) gtk_main_iteration();
}

// The current folder of a file chooser once it has loaded it (null after 5 s without).
std::string LoadedFolder(GtkWidget* chooser) {
    // 500 rounds with a pause of 10 ms make up the 5 s.
    for (int i = 0; i < 500; ++i) {
        Pump();
        if (gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser))) {
            std::string out = folder;
            g_free(folder);
            return out;
        }
        g_usleep(10000);
    }
    // This text is no absolute path, so a comparison with an expected folder fails and shows that
    // nothing was loaded.
    return "(none)";
}

// Waits until the X server has answered everything sent so far.
void XSync() {
    // The sync covers what this process has sent. The short pause gives events caused by other
    // programs, such as a typed key, some time to arrive before the next Pump.
    gdk_display_sync(gdk_display_get_default());
    g_usleep(5000);
}

bool Active(GtkWidget* toggle) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)) != FALSE;
}

// GTK gives -1 when no item is selected, so an expected 0 also proves that the first item really
// is chosen.
int Selected(GtkWidget* combo) {
    return gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
}

// Gives each test its own configuration directory, profile and default settings record. A test
// writes the INI file, calls Open, works the controls through `d`, and ends with Close, which
// saves, or destroys the dialog itself. Whoever destroys the dialog must set `d` to null, because
// TearDown destroys what is still there.
class GtkConfigDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(GtkOnXvfb::Ready()) << "no X server or GTK";
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // made.
        char dir[] = "/tmp/wavelle-gtk-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        configDir = dir;
        // The variable is set and the folder made before the profile is opened, because the tests
        // expect its file at configDir/Orvanta/Wavelle.ini.
        configHome = std::make_unique<testenv::ScopedEnv>("XDG_CONFIG_HOME", dir);
        ASSERT_EQ(system(("mkdir -p '" + configDir + "/Orvanta'").c_str()), 0);
        plat::SetAppProfile(plat::OpenUserProfile("Orvanta", "Wavelle"));
        // The record is global and outlives a test, so it starts again from its defaults;
        // otherwise keys absent from the INI file could show an earlier test's values.
        SaverSettings = SaverSettingsRecord{};
    }
    void TearDown() override {
        // Not null when a test leaves its dialog open or stops early at a failed assertion.
        if (d != nullptr) gtk_widget_destroy(d->dialog);
        Pump();
        // The profile is dropped before the variable is put back and the directory that holds its
        // file is removed.
        plat::SetAppProfile(nullptr);
        gtkui::SetLinkOpenerForTesting(nullptr);
        configHome.reset();
        ASSERT_EQ(system(("rm -rf '" + configDir + "'").c_str()), 0);
    }

    std::string IniPath() const { return configDir + "/Orvanta/Wavelle.ini"; }
    // Opening the stream truncates the file, so each call replaces all settings and a key missing
    // from `body` is missing from the file. The section line is added here; `body` holds key lines
    // alone.
    void WriteIni(const std::string& body) const {
        std::ofstream out(IniPath(), std::ios::binary);
        out << "[Engine20]\n" << body;
    }
    // A file that cannot be opened gives an empty string, so a search for a setting line in it
    // fails instead of crashing.
    std::string Ini() const {
        std::ifstream in(IniPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Loads the stored settings and builds the dialog over them, the way the configure mode does.
    void Open() {
        // Loading must come first: the dialog is built from the record, and building already
        // clamps choices in it.
        LoadSettings();
        d = gtkui::BuildConfigDialog(SaverSettings);
        // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can
        // cast. It writes through the address of `response`, so the dialog must not outlive the
        // fixture; TearDown sees to that.
        g_signal_connect(d->dialog, "response", G_CALLBACK(+[](GtkDialog*, gint r, gpointer p) {
                             *static_cast<int*>(p) = r;
                         }),
                         &response);
        // As while the dialog runs: Escape and the close box end it with a response, and the
        // dialog stays until the caller destroys it.
        g_signal_connect(d->dialog, "delete-event", G_CALLBACK(gtk_true), nullptr);
    }
    // Ends the dialog with `r` and saves, as the configure mode does after the dialog.
    void Close(int r) {
        // The signal is emitted within this call, so `response` is set when it returns.
        gtk_dialog_response(GTK_DIALOG(d->dialog), r);
        EXPECT_EQ(response, r);
        gtk_widget_destroy(d->dialog);
        d = nullptr;
        Pump();
        // Saving happens after any response, cancel included. That is how choices clamped at
        // opening reach the INI file even when the user cancels.
        SaveSettings();
    }
    // A key typed on the shown dialog through the X server's test extension, as a user types.
    void Key(const char* key) {
        // The window id exists only once the dialog has been shown, so the caller shows it first.
        const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(d->dialog));
        // The key is sent by a separate program, which needs DISPLAY on its command line because
        // this process has its old value back. Focus is moved to the dialog first, as no window
        // manager is started here to do it.
        const std::string cmd = "DISPLAY=" + GtkOnXvfb::Display() + " xdotool windowfocus --sync " +
                                std::to_string(xid) + " key " + key;
        ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
        // The key comes back as an event from the server some time later; 20 rounds of at least 5
        // ms leave it 100 ms or more.
        for (int i = 0; i < 20; ++i) {
            XSync();
            Pump();
        }
    }

    std::string configDir;
    std::unique_ptr<testenv::ScopedEnv> configHome;
    // Null whenever no dialog is open.
    gtkui::ConfigDialog* d = nullptr;
    // Keeps the last response until it is overwritten, so a test that opens several dialogs and
    // reads it directly has to reset it in between.
    int response = GTK_RESPONSE_NONE;
};

// Most choices lie just outside their lists: wLight 8 where 7 is the last, wDecay 5 where 4 is,
// wFrameRate below zero. wSmooth 3 is valid and must stay, and eCenter 2 is a flag that counts as
// checked. The colour 1193046 is 0x123456.
const char kOutOfRange[] =
    "wLight=8\nwFrameRate=-1\nwSmooth=3\nwDecay=5\neBPS=9\neRandom=0\neCenter=2\neCorner=1\n"
    "bkType=5\nbkImagePath=/home/u/pics/sea.jpg\nbkColor=1193046\nwQuality=2\nwMonitors=3\n"
    "TotalTime=123456\n";

// Checks the freshly built dialog against both the controls and the record, then walks all lists
// and mnemonics. Nothing is confirmed, so the selections made on the way are not stored.
TEST_F(GtkConfigDialog, OpensClampedAndShowsTheStoredValues) {
    WriteIni(kOutOfRange);
    Open();
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(d->dialog)), "設定");
    const char* tabs[] = {"　基本　", "　効果　", "　背景　"};
    ASSERT_EQ(gtk_notebook_get_n_pages(GTK_NOTEBOOK(d->notebook)), 3);
    EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(d->notebook)), 0);
    for (int i = 0; i < 3; ++i) {
        GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(d->notebook), i);
        EXPECT_STREQ(gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(d->notebook), page), tabs[i]);
    }
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(d->okButton)), "OK");
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(d->cancelButton)), "キャンセル");
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(d->aboutButton)), "バージョン情報");

    // Out-of-range choices show the standard item and are 0 in the record at once.
    EXPECT_EQ(Selected(d->choices[config::kGloss]), 0);
    EXPECT_EQ(Selected(d->choices[config::kSpeed]), 0);
    EXPECT_EQ(Selected(d->choices[config::kSmoothness]), 3);
    EXPECT_EQ(Selected(d->choices[config::kForce]), 0);
    EXPECT_EQ(Selected(d->choices[config::kDropCount]), 0);
    EXPECT_EQ(Selected(d->choices[config::kQuality]), 0);
    EXPECT_EQ(SaverSettings.wQuality, 0);
    EXPECT_EQ(Selected(d->choices[config::kMonitors]), 0);
    EXPECT_EQ(SaverSettings.wMonitors, 0);
    EXPECT_EQ(SaverSettings.wLight, 0);
    EXPECT_EQ(SaverSettings.wFrameRate, 0);
    EXPECT_EQ(SaverSettings.wDecay, 0);
    EXPECT_EQ(SaverSettings.eBPS, 0);
    EXPECT_EQ(SaverSettings.bkType, 0);
    EXPECT_EQ(SaverSettings.eCenter, 2);  // flags are shown, not rewritten
    EXPECT_FALSE(Active(d->flags[config::kRandom]));
    EXPECT_TRUE(Active(d->flags[config::kCenter]));
    EXPECT_TRUE(Active(d->flags[config::kCorner]));
    EXPECT_TRUE(Active(d->kinds[0]));
    EXPECT_EQ(d->color, 1193046u);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(d->pathLabel)), "/home/u/pics/sea.jpg");

    // The items in their order, and the labels with their mnemonics on their lists.
    for (int i = 0; i < config::kChoiceCount; ++i) {
        const config::ChoiceList& list = config::Choice(i);
        GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(d->choices[i]));
        ASSERT_EQ(gtk_tree_model_iter_n_children(model, nullptr), list.count) << i;
        for (int k = 0; k < list.count; ++k) {
            // Selecting each item in turn proves text and order together. This moves the
            // selection, so it has to follow the checks of the values shown at opening.
            gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[i]), k);
            gchar* text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(d->choices[i]));
            EXPECT_STREQ(text, list.items[k]) << i << "/" << k;
            g_free(text);
        }
        // GTK lists the labels whose mnemonic activates this widget; exactly one means that the
        // letter leads to this list.
        GList* labels = gtk_widget_list_mnemonic_labels(d->choices[i]);
        ASSERT_EQ(g_list_length(labels), 1u) << i;
        // The label's text comes without the mnemonic mark, so the expected text is the model's
        // label with its first '&' erased: "つや(&L)：" would become "つや(L)：".
        EXPECT_EQ(gtk_label_get_text(GTK_LABEL(labels->data)), [&] {
            std::string plain = list.label;
            plain.erase(plain.find('&'), 1);
            return plain;
        }());
        // Frees the list's links; the labels belong to the dialog.
        g_list_free(labels);
    }
    // Indexed like the dialog's flags. GTK reports mnemonic keys in lower case, even where the
    // label shows a capital as in センター(C).
    const guint flagKeys[] = {GDK_KEY_r, GDK_KEY_c, GDK_KEY_e};
    for (int i = 0; i < config::kFlagCount; ++i) {
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(d->flags[i]));
        EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(label)), flagKeys[i]) << i;
    }
    const guint kindKeys[] = {GDK_KEY_b, GDK_KEY_m, GDK_KEY_u, GDK_KEY_f};
    for (int i = 0; i < config::kBackgroundKinds; ++i) {
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(d->kinds[i]));
        EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(label)), kindKeys[i]) << i;
    }
}

// The labels of a widget tree, with the widget they belong to.
void CollectLabels(GtkWidget* w, std::vector<GtkWidget*>& out) {
    // Walks the tree depth first and appends to `out` without clearing it, so a page and its tab
    // can be gathered into one vector. The root itself is taken too when it is a label.
    if (GTK_IS_LABEL(w)) out.push_back(w);
    if (GTK_IS_CONTAINER(w)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList* c = children; c != nullptr; c = c->next) {
            CollectLabels(static_cast<GtkWidget*>(c->data), out);
        }
        g_list_free(children);
    }
    if (GTK_IS_FRAME(w)) {
        if (GtkWidget* caption = gtk_frame_get_label_widget(GTK_FRAME(w))) out.push_back(caption);
    }
}

// Every label shown on every page and tab is given at least its natural width: no text is cut.
void ExpectNoLabelCut(gtkui::ConfigDialog& d, const char* language) {
    // Allocated widths mean something only after the dialog is shown and laid out. Just the
    // current page of a notebook is mapped, so each page is brought to the front and given time to
    // settle before it is measured.
    gtk_widget_show_all(d.dialog);
    for (int page = 0; page < 3; ++page) {
        gtk_notebook_set_current_page(GTK_NOTEBOOK(d.notebook), page);
        for (int i = 0; i < 20; ++i) {
            XSync();
            Pump();
        }
        std::vector<GtkWidget*> labels;
        CollectLabels(gtk_notebook_get_nth_page(GTK_NOTEBOOK(d.notebook), page), labels);
        // The tab's label widget lies outside the page's tree and is collected separately.
        CollectLabels(
            gtk_notebook_get_tab_label(GTK_NOTEBOOK(d.notebook),
                                       gtk_notebook_get_nth_page(GTK_NOTEBOOK(d.notebook), page)),
            labels);
        for (GtkWidget* label : labels) {
            // A label that is not on screen has no meaningful allocation to compare.
            if (!gtk_widget_get_mapped(label)) continue;
            // The preferred width counts the margins, the allocated one does not.
            int minimum = 0, natural = 0;
            gtk_widget_get_preferred_width(label, &minimum, &natural);
            // With a preferred width of 60 and margins of 5 on both sides, the text itself needs
            // 50.
            natural -= gtk_widget_get_margin_start(label) + gtk_widget_get_margin_end(label);
            EXPECT_GE(gtk_widget_get_allocated_width(label), natural)
                << language << " page " << page << ": " << gtk_label_get_text(GTK_LABEL(label));
        }
    }
    // The dialog is left on its first page, where it was at opening.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(d.notebook), 0);
}

// Each case sets the locale variables, chooses the language, and builds a new dialog, which is
// sampled for a title, a tab, a button, a list item and a check box. The last case shows that
// LC_ALL wins over LANG: "C" gives English although LANG is Japanese.
TEST_F(GtkConfigDialog, ShowsTheLanguageOfTheLocale) {
    struct Case {
        const char* lcAll;
        const char* lang;
        bool japanese;
    } cases[] = {
        {nullptr, "ja_JP.UTF-8", true},
        {nullptr, "en_US.UTF-8", false},
        {nullptr, "de_DE.UTF-8", false},
        {"C", "ja_JP.UTF-8", false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.lcAll ? c.lcAll : "-") + " " + c.lang;
        // These two could also influence the language, so they are removed for the case. The four
        // guards end with the loop body and put the environment back before the next case.
        testenv::ScopedEnv language("LANGUAGE", nullptr);
        testenv::ScopedEnv messages("LC_MESSAGES", nullptr);
        testenv::ScopedEnv all("LC_ALL", c.lcAll);
        testenv::ScopedEnv lang("LANG", c.lang);
        // Must follow the variables it reads and precede Open, because the texts are set while the
        // dialog is built.
        config::ChooseUsersLanguage();
        WriteIni(kOutOfRange);
        Open();
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(d->dialog)),
                     c.japanese ? "設定" : "Wavelle Settings")
            << name;
        GtkWidget* first = gtk_notebook_get_nth_page(GTK_NOTEBOOK(d->notebook), 0);
        EXPECT_STREQ(gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(d->notebook), first),
                     c.japanese ? "　基本　" : "Water")
            << name;
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(d->cancelButton)),
                     c.japanese ? "キャンセル" : "Cancel")
            << name;
        gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kForce]), 1);
        gchar* item =
            gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(d->choices[config::kForce]));
        EXPECT_STREQ(item, c.japanese ? "とても勢いがある" : "Very strong") << name;
        g_free(item);
        GtkWidget* center = gtk_bin_get_child(GTK_BIN(d->flags[config::kCenter]));
        EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(center)),
                     c.japanese ? "センター(C)" : "In the centre")
            << name;
        ExpectNoLabelCut(*d, c.lang);
        // Destroyed without a response or a save; nulling `d` keeps TearDown from destroying it a
        // second time.
        gtk_widget_destroy(d->dialog);
        d = nullptr;
        Pump();
    }
    // The choice of language outlives this test, and the last case leaves English chosen, while
    // the other tests expect Japanese texts.
    config::SetLanguage(config::Language::kJapanese);
}

// Changes settings on all three pages, confirms, and follows them through the record into the INI
// file.
TEST_F(GtkConfigDialog, OkStoresTheChangesOfEveryPage) {
    WriteIni(kOutOfRange);
    Open();
    gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kGloss]), 7);
    gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kSmoothness]), 1);
    gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kSpeed]), 4);
    gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kForce]), 2);
    gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kQuality]), 1);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(d->notebook), 1);
    gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kDropCount]), 3);
    gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kMonitors]), 2);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d->flags[config::kRandom]), TRUE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d->flags[config::kCorner]), FALSE);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(d->notebook), 2);
    // A click goes through the button's signals, so the dialog notices the new kind as it would
    // from a user.
    gtk_button_clicked(GTK_BUTTON(d->kinds[3]));
    // The colour through the colour chooser, confirmed.
    GtkWidget* chooser = gtkui::BuildColorChooser(*d);
    GdkRGBA shown;
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &shown);
    EXPECT_NEAR(shown.red, 0x56 / 255.0, 1e-6);  // 1193046 = 0x123456: red 0x56
    EXPECT_NEAR(shown.blue, 0x12 / 255.0, 1e-6);
    const GdkRGBA chosen = {1.0, 128 / 255.0, 0.0, 1.0};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &chosen);
    gtkui::FinishColorChooser(*d, chooser, GTK_RESPONSE_OK);
    gtkui::SetDialogPath(*d, "/tmp/other picture.gif");
    // Pages switched back and forth keep their controls.
    for (int page : {0, 1, 2, 0}) gtk_notebook_set_current_page(GTK_NOTEBOOK(d->notebook), page);
    Close(GTK_RESPONSE_OK);

    EXPECT_EQ(SaverSettings.wLight, 7);
    EXPECT_EQ(SaverSettings.wSmooth, 1);
    EXPECT_EQ(SaverSettings.wFrameRate, 4);
    EXPECT_EQ(SaverSettings.wDecay, 2);
    EXPECT_EQ(SaverSettings.wQuality, 1);
    EXPECT_EQ(SaverSettings.eBPS, 3);
    EXPECT_EQ(SaverSettings.wMonitors, 2);
    EXPECT_EQ(SaverSettings.eRandom, 1);
    EXPECT_EQ(SaverSettings.eCenter, 1);  // 2 was shown checked and is stored as 1
    EXPECT_EQ(SaverSettings.eCorner, 0);
    EXPECT_EQ(SaverSettings.bkType, 3);
    // Red is the lowest byte: red 255 is 0xFF, green 128 is 0x80 in the next byte, blue is 0. As a
    // decimal number that is 128 * 256 + 255 = 33023, the value expected in the file below.
    EXPECT_EQ(SaverSettings.bkColor, 0x000080FFu);
    EXPECT_EQ(SaverSettings.bkImagePath, "/tmp/other picture.gif");
    const std::string ini = Ini();
    for (const char* line :
         {"wLight=7\n", "wSmooth=1\n", "wFrameRate=4\n", "wDecay=2\n", "eBPS=3\n", "eRandom=1\n",
          "eCenter=1\n", "eCorner=0\n", "bkType=3\n", "bkImagePath=/tmp/other picture.gif\n",
          "bkColor=33023\n", "TotalTime=123456\n"}) {
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
    }
}

// A stored colour with its high byte set (0xFF123456) is drawn by its channels and kept as it
// is by OK unless a colour is chosen; the chooser's cancel is no choice.
TEST_F(GtkConfigDialog, OkKeepsAStoredColourTheUserDidNotChange) {
    struct Case {
        const char* what;
        // GTK's predefined responses are negative, which leaves 0 free for this meaning.
        int chooser;  // 0 not opened, else the chooser's response
        const char* expectedLine;
    };
    // The file holds the colour as a signed 32-bit number: 0xFF123456 is 4279383126, and less
    // 4294967296 that is -15584170. The chosen colour has no high byte and is written as 33023.
    for (const Case& c : {Case{"untouched", 0, "bkColor=-15584170\n"},
                          Case{"chooser cancelled", GTK_RESPONSE_CANCEL, "bkColor=-15584170\n"},
                          Case{"colour chosen", GTK_RESPONSE_OK, "bkColor=33023\n"}}) {
        WriteIni("bkType=3\nbkColor=-15584170\n");
        Open();
        // A second, unrelated change proves that OK did store the dialog; otherwise an unchanged
        // colour could also mean that nothing was saved.
        gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kGloss]), 2);
        if (c.chooser != 0) {
            GtkWidget* chooser = gtkui::BuildColorChooser(*d);
            GdkRGBA shown;
            gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(chooser), &shown);
            EXPECT_NEAR(shown.red, 0x56 / 255.0, 1e-6) << c.what;
            EXPECT_NEAR(shown.green, 0x34 / 255.0, 1e-6) << c.what;
            EXPECT_NEAR(shown.blue, 0x12 / 255.0, 1e-6) << c.what;
            const GdkRGBA chosen = {1.0, 128 / 255.0, 0.0, 1.0};
            gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &chosen);
            // The response decides whether the chooser's colour is taken over, so one call serves
            // both the confirmed and the cancelled case.
            gtkui::FinishColorChooser(*d, chooser, c.chooser);
        }
        Close(GTK_RESPONSE_OK);
        const std::string ini = Ini();
        EXPECT_NE(ini.find(c.expectedLine), std::string::npos) << c.what << " in\n" << ini;
        EXPECT_NE(ini.find("wLight=2\n"), std::string::npos) << c.what;
    }
}

// Makes changes on several controls and cancels. The record must keep what was loaded, apart from
// the zeros written at opening, and the file must match because Close saves all the same.
TEST_F(GtkConfigDialog, CancelKeepsTheLoadedValuesExceptTheClampedOnes) {
    // Cancel, Escape (the dialog's delete response) and the colour chooser's cancel alike.
    for (int end : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_DELETE_EVENT}) {
        WriteIni(kOutOfRange);
        Open();
        gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kSmoothness]), 1);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d->flags[config::kRandom]), TRUE);
        gtk_button_clicked(GTK_BUTTON(d->kinds[2]));
        gtkui::SetDialogPath(*d, "/elsewhere.bmp");
        GtkWidget* chooser = gtkui::BuildColorChooser(*d);
        const GdkRGBA chosen = {1.0, 1.0, 1.0, 1.0};
        gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(chooser), &chosen);
        gtkui::FinishColorChooser(*d, chooser, GTK_RESPONSE_CANCEL);
        // The chooser's own cancel is checked before the dialog ends, so that the dialog's cancel
        // cannot hide a colour taken over by mistake.
        EXPECT_EQ(d->color, 1193046u);
        Close(end);

        EXPECT_EQ(SaverSettings.wLight, 0);
        EXPECT_EQ(SaverSettings.wFrameRate, 0);
        EXPECT_EQ(SaverSettings.wSmooth, 3);
        EXPECT_EQ(SaverSettings.wDecay, 0);
        EXPECT_EQ(SaverSettings.eBPS, 0);
        EXPECT_EQ(SaverSettings.eRandom, 0);
        // Stays 2 after a cancel, whereas OK would store the checked box as 1.
        EXPECT_EQ(SaverSettings.eCenter, 2);
        EXPECT_EQ(SaverSettings.bkType, 0);
        EXPECT_EQ(SaverSettings.bkImagePath, "/home/u/pics/sea.jpg");
        const std::string ini = Ini();
        for (const char* line :
             {"wLight=0\n", "wFrameRate=0\n", "wSmooth=3\n", "wDecay=0\n", "eBPS=0\n",
              "eRandom=0\n", "eCenter=2\n", "eCorner=1\n", "bkType=0\n",
              "bkImagePath=/home/u/pics/sea.jpg\n", "bkColor=1193046\n", "TotalTime=123456\n"}) {
            EXPECT_NE(ini.find(line), std::string::npos) << end << ": " << line << " in\n" << ini;
        }
    }
}

// Sends real key presses, since the outcome depends on which widget has the focus and how the
// window treats Enter and Escape.
TEST_F(GtkConfigDialog, EnterMeansOkExceptOnAPushButtonAndEscapeCancels) {
    struct Case {
        const char* what;
        const char* key;
        int focus;  // 0 a check box, 1 the cancel button, 2 a choice list
        int expected;
    };
    for (const Case& c : {Case{"Enter on キャンセル", "Return", 1, GTK_RESPONSE_CANCEL},
                          Case{"Enter on a check box", "Return", 0, GTK_RESPONSE_OK},
                          Case{"Enter on a list", "KP_Enter", 2, GTK_RESPONSE_OK},
                          Case{"Escape", "Escape", 0, GTK_RESPONSE_DELETE_EVENT}}) {
        WriteIni("wLight=3\neRandom=1\n");
        Open();
        // The window must be on screen before it can take the focus or be addressed by its id.
        gtk_widget_show(d->dialog);
        Pump();
        // A widget can take the focus only on the visible page: the check box is on page 1, the
        // gloss list on page 0. The cancel button lies outside the notebook.
        gtk_notebook_set_current_page(GTK_NOTEBOOK(d->notebook), c.focus == 0 ? 1 : 0);
        GtkWidget* focus = c.focus == 0   ? d->flags[config::kRandom]
                           : c.focus == 1 ? d->cancelButton
                                          : d->choices[config::kGloss];
        gtk_widget_grab_focus(focus);
        // Moves the stored 3 to 5, so the record tells below whether the key confirmed or
        // cancelled.
        gtk_combo_box_set_active(GTK_COMBO_BOX(d->choices[config::kGloss]), 5);
        Key(c.key);
        EXPECT_EQ(response, c.expected) << c.what;
        // The check box was not toggled by the key.
        EXPECT_TRUE(Active(d->flags[config::kRandom])) << c.what;
        // Close is not used here, so a 5 shows that the dialog stored its values while handling
        // the response, before any save.
        EXPECT_EQ(SaverSettings.wLight, c.expected == GTK_RESPONSE_OK ? 5 : 3) << c.what;
        gtk_widget_destroy(d->dialog);
        d = nullptr;
        // Without this the next case could pass on the response left from this one.
        response = GTK_RESPONSE_NONE;
        Pump();
    }
}

// Compares the sensitivity of the controls with the table after each change of kind.
TEST_F(GtkConfigDialog, EnabledStatesFollowTheKind) {
    struct Expected {
        bool color, picture, path, browse;
    };
    // Beach, marine, picture, colour.
    const Expected table[] = {{false, false, false, false},
                              {false, false, false, false},
                              {true, true, true, true},
                              {true, false, false, false}};
    WriteIni("bkType=2\n");
    Open();
    // The stored kind is 2, so the first click is a real change. The walk comes back from 3 to 2
    // and from 2 to 1, so controls are seen switching on and off again.
    for (int kind : {0, 1, 2, 3, 2, 1}) {
        gtk_button_clicked(GTK_BUTTON(d->kinds[kind]));
        const Expected& e = table[kind];
        EXPECT_EQ(gtk_widget_get_sensitive(d->colorLabel) != FALSE, e.color) << kind;
        EXPECT_EQ(gtk_widget_get_sensitive(d->colorButton) != FALSE, e.color) << kind;
        EXPECT_EQ(gtk_widget_get_sensitive(d->pictureLabel) != FALSE, e.picture) << kind;
        EXPECT_EQ(gtk_widget_get_sensitive(d->pathLabel) != FALSE, e.path) << kind;
        EXPECT_EQ(gtk_widget_get_sensitive(d->browseButton) != FALSE, e.browse) << kind;
    }
}

TEST_F(GtkConfigDialog, ALongPathIsEllipsizedAndStoredWhole) {
    std::string path = "/tmp/";
    while (path.size() < 996) path += "deep-folder-name/";
    // The loop stops at the first length of 996 or more: 5 characters and 59 names of 17 make
    // 1008. Cutting to 996 leaves room for the extension and gives exactly 1000.
    path.resize(996);
    path += ".jpg";
    ASSERT_EQ(path.size(), 1000u);
    // A name that is not UTF-8 is kept byte for byte as well.
    const std::string latin1 = "/tmp/caf\xE9.bmp";
    for (const std::string& p : {path, latin1}) {
        WriteIni("bkType=2\nbkImagePath=" + p + "\n");
        Open();
        gtk_notebook_set_current_page(GTK_NOTEBOOK(d->notebook), 2);
        // Ellipsis and width are known only after the label has been laid out on the visible page.
        gtk_widget_show(d->dialog);
        Pump();
        // The byte 0xE9 before a dot is not valid UTF-8, and GTK labels hold UTF-8. The second
        // name is therefore checked through the record and the file, not through the label.
        if (p == path) {
            // Ellipsizing changes what is drawn; the label's text remains the whole path.
            EXPECT_EQ(gtk_label_get_text(GTK_LABEL(d->pathLabel)), path);
            EXPECT_TRUE(pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(d->pathLabel))));
            // The path does not widen the dialog.
            EXPECT_LT(gtk_widget_get_allocated_width(d->dialog), 800);
        }
        Close(GTK_RESPONSE_OK);
        EXPECT_EQ(SaverSettings.bkImagePath, p);
        EXPECT_NE(Ini().find("bkImagePath=" + p + "\n"), std::string::npos);
    }
}

// Works through the file chooser's life: it opens at the current picture, filters by name, hands
// over a confirmed file, ignores a cancelled one, and falls back to the current directory.
TEST_F(GtkConfigDialog, FileChooserOpensAtThePictureWithThePictureFilters) {
    const std::string dir = configDir + "/Pics";
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    // One letter is enough as content, because the filters go by name.
    for (const char* name : {"sea.JPEG", "a.bmp", "b.Gif", "notes.txt"}) {
        std::ofstream(dir + "/" + name) << "x";
    }
    WriteIni("bkType=2\nbkImagePath=" + dir + "/sea.JPEG\n");
    Open();
    GtkWidget* chooser = gtkui::BuildFileChooser(*d);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
    gtk_widget_show(chooser);
    // The chooser loads folders in the background, so the selection is read only after the folder
    // has arrived.
    EXPECT_EQ(LoadedFolder(chooser), dir);
    // The current picture is selected.
    gchar* selected = gtk_file_chooser_get_filename(fc);
    EXPECT_STREQ(selected, (dir + "/sea.JPEG").c_str());
    g_free(selected);
    EXPECT_EQ(gtk_file_chooser_get_action(fc), GTK_FILE_CHOOSER_ACTION_OPEN);

    // Four filters, all pictures first and chosen; extensions in any letter case.
    GSList* filters = gtk_file_chooser_list_filters(fc);
    // The list is a new one in the order the filters were added, but the filters stay the
    // chooser's; only the links are freed below.
    ASSERT_EQ(g_slist_length(filters), 4u);
    EXPECT_EQ(gtk_file_chooser_get_filter(fc), filters->data);
    struct Match {
        const char* name;
        bool all, bmp, jpeg, gif;
    };
    for (const Match& m :
         {Match{"sea.JPEG", true, false, true, false}, Match{"x.Jpe", true, false, true, false},
          Match{"x.jpg", true, false, true, false}, Match{"A.BMP", true, true, false, false},
          Match{"b.gif", true, false, false, true}, Match{"notes.txt", false, false, false, false},
          Match{"jpg", false, false, false, false}}) {
        // In the order of config::Filter, so that `i` indexes the filter, its name and the
        // expected result alike.
        const bool expected[] = {m.all, m.bmp, m.jpeg, m.gif};
        int i = 0;
        for (GSList* f = filters; f != nullptr; f = f->next, ++i) {
            EXPECT_STREQ(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)),
                         config::Filter(i).name);
            GtkFileFilterInfo info{};
            // Tells the filter which fields of `info` are filled in.
            info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
            info.display_name = m.name;
            EXPECT_EQ(gtk_file_filter_filter(GTK_FILE_FILTER(f->data), &info) != FALSE, expected[i])
                << m.name << " with filter " << i;
        }
    }
    g_slist_free(filters);

    // Another file chosen and confirmed: the label takes its full path.
    ASSERT_TRUE(gtk_file_chooser_select_filename(fc, (dir + "/a.bmp").c_str()));
    gchar* chosen = nullptr;
    // A new selection may take a while to be reported, so this waits up to 200 times 10 ms, or 2
    // s.
    for (int i = 0; i < 200 && chosen == nullptr; ++i) {
        Pump();
        chosen = gtk_file_chooser_get_filename(fc);
        if (chosen == nullptr) g_usleep(10000);
    }
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::string(chosen), dir + "/a.bmp");
    g_free(chosen);
    gtkui::FinishFileChooser(*d, chooser, GTK_RESPONSE_ACCEPT);
    // The path is read back from the dialog as well as from the label, because the label is only
    // what the user sees.
    EXPECT_EQ(d->path, dir + "/a.bmp");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(d->pathLabel)), (dir + "/a.bmp").c_str());

    // Cancelled: nothing changes. Without a picture, or with its folder gone: the current
    // directory.
    gtkui::FinishFileChooser(*d, gtkui::BuildFileChooser(*d), GTK_RESPONSE_CANCEL);
    EXPECT_EQ(d->path, dir + "/a.bmp");
    gchar* cwd = g_get_current_dir();
    // An empty path and one whose folder does not exist take the same fallback.
    for (const char* p : {"", "/no/such/folder/x.bmp"}) {
        gtkui::SetDialogPath(*d, p);
        chooser = gtkui::BuildFileChooser(*d);
        gtk_widget_show(chooser);
        EXPECT_EQ(LoadedFolder(chooser), cwd) << p;
        gtkui::FinishFileChooser(*d, chooser, GTK_RESPONSE_CANCEL);
        // Opening at another folder and cancelling must not replace the stored path, even when
        // that path leads nowhere.
        EXPECT_EQ(d->path, p);
    }
    g_free(cwd);
}

// The test openers below are plain functions without a context argument of their own, so they
// record here. The vector outlives a test and is cleared before use.
std::vector<std::string> openedLinks;

// Records the address and reports failure, so the error message can be tested without opening
// anything.
bool FailingOpener(GtkWindow*, const char* uri) {
    openedLinks.emplace_back(uri);
    return false;
}

bool SucceedingOpener(GtkWindow*, const char* uri) {
    openedLinks.emplace_back(uri);
    return true;
}

// The toplevel windows titled `title`.
std::vector<GtkWindow*> Windows(const char* title) {
    // The test gets no pointer to an error box the dialog opens, so it finds the box by its title.
    // The windows are borrowed; only the list is freed.
    std::vector<GtkWindow*> found;
    GList* all = gtk_window_list_toplevels();
    for (GList* w = all; w != nullptr; w = w->next) {
        const char* t = gtk_window_get_title(GTK_WINDOW(w->data));
        // A toplevel window may have no title, and a std::string must not be built from null.
        if (t != nullptr && std::string(t) == title) found.push_back(GTK_WINDOW(w->data));
    }
    g_list_free(all);
    return found;
}

TEST_F(GtkConfigDialog, AboutBoxShowsTheRunTimeAndOpensOnlyTheHomePage) {
    WriteIni("TotalTime=90061000\n");
    Open();
    // 90061000 ms are 90061 seconds: 25 hours take 90000, which leaves 1 minute and 1 second.
    gtkui::AboutBox about = gtkui::BuildAboutBox(GTK_WINDOW(d->dialog), SaverSettings.TotalTime);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(about.dialog)), "バージョン情報");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(about.totalTime)), "25時間1分1秒");
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(about.version)), "Wavelle Version2.00");
    PangoAttrList* attrs = gtk_label_get_attributes(GTK_LABEL(about.version));
    ASSERT_NE(attrs, nullptr);
    // A new iterator stands on the first range of the text, so this checks the weight at the start
    // of the line.
    PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
    const PangoAttribute* weight = pango_attr_iterator_get(it, PANGO_ATTR_WEIGHT);
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(reinterpret_cast<const PangoAttrInt*>(weight)->value, PANGO_WEIGHT_BOLD);
    pango_attr_iterator_destroy(it);
    EXPECT_STREQ(gtk_link_button_get_uri(GTK_LINK_BUTTON(about.link)), config::kHomePage);
    gchar* tip = gtk_widget_get_tooltip_text(about.link);
    EXPECT_STREQ(tip, "Orvanta ホームページ");
    g_free(tip);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(about.notice)), config::kNoticeLine);
    GdkPixbuf* picture = gtk_image_get_pixbuf(GTK_IMAGE(about.picture));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(picture), 328);
    EXPECT_EQ(gdk_pixbuf_get_height(picture), 121);
    EXPECT_NE(gtk_image_get_pixbuf(GTK_IMAGE(about.icon)), nullptr);

    // The link: the built-in address only, even when the button was made to hold another;
    // a failure shows the message, a success does not.
    gtk_link_button_set_uri(GTK_LINK_BUTTON(about.link), "file:///etc/passwd");
    openedLinks.clear();
    gtkui::SetLinkOpenerForTesting(SucceedingOpener);
    // Success is tried first, while no error box can be left over from the failure case.
    gtk_button_clicked(GTK_BUTTON(about.link));
    Pump();
    EXPECT_TRUE(Windows("エラー").empty());
    gtkui::SetLinkOpenerForTesting(FailingOpener);
    gtk_button_clicked(GTK_BUTTON(about.link));
    Pump();
    // One entry for each click, and both hold the built-in address, not the one put on the button.
    EXPECT_EQ(openedLinks, (std::vector<std::string>{config::kHomePage, config::kHomePage}));
    const std::vector<GtkWindow*> errors = Windows("エラー");
    ASSERT_EQ(errors.size(), 1u);
    gchar* text = nullptr;
    // The property is returned as a new copy, which is why it is freed.
    g_object_get(errors[0], "text", &text, nullptr);
    EXPECT_STREQ(text, "リンクのオープンに失敗しました");
    g_free(text);
    gtk_dialog_response(GTK_DIALOG(errors[0]), GTK_RESPONSE_OK);
    Pump();
    EXPECT_TRUE(Windows("エラー").empty());
    gtk_widget_destroy(about.dialog);
}

TEST(GtkMnemonics, AmpersandsBecomeGtkMnemonics) {
    EXPECT_EQ(gtkui::MnemonicLabel("つや(&L)："), "つや(_L)：");
    // An underscore is doubled so that GTK shows it, "&&" becomes one plain '&', and a lone '&' at
    // the end marks no letter and is dropped.
    EXPECT_EQ(gtkui::MnemonicLabel("a_b&&c&"), "a__b&c");
    EXPECT_EQ(gtkui::MnemonicLabel(""), "");
}

TEST(GtkPictures, BuiltInPicturesBecomePixbufs) {
    ASSERT_TRUE(GtkOnXvfb::Ready());
    GdkPixbuf* about = gtkui::PixbufFromBitmap(135);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(about), 328);
    EXPECT_EQ(gdk_pixbuf_get_height(about), 121);
    // Row order and colours as GdkPixbuf's own reader sees the same file.
    GdkPixbuf* reference = gdk_pixbuf_new_from_file(WAVELLE_SOURCE_DIR "/res/about.bmp", nullptr);
    ASSERT_NE(reference, nullptr);
    // The comparison below counts on three bytes a pixel, or 984 for a row of 328.
    ASSERT_EQ(gdk_pixbuf_get_n_channels(reference), 3);
    for (int y = 0; y < 121; ++y) {
        // Each picture is stepped by its own row stride, and the bytes past the pixels are left
        // out, because padding may differ between the two.
        const guchar* a = gdk_pixbuf_get_pixels(about) + y * gdk_pixbuf_get_rowstride(about);
        const guchar* b =
            gdk_pixbuf_get_pixels(reference) + y * gdk_pixbuf_get_rowstride(reference);
        ASSERT_EQ(std::string(a, a + 328 * 3), std::string(b, b + 328 * 3)) << "row " << y;
    }
    g_object_unref(reference);
    g_object_unref(about);
    GdkPixbuf* icon = gtkui::PixbufFromIcon(139, 32);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);
    g_object_unref(icon);
    // Unknown numbers give null, not an empty picture.
    EXPECT_EQ(gtkui::PixbufFromBitmap(999), nullptr);
    EXPECT_EQ(gtkui::PixbufFromIcon(999, 32), nullptr);
}

}  // namespace
