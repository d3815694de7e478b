// The configuration dialog on real windows with the real registry: the settings are loaded from
// the registry, the dialog is driven by messages from inside its own message loop, and what the
// shell saves afterwards is read back from the registry.
#include "config_ui/win32/config_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config_ui/config_model.h"
#include "config_ui/win32/about_dialog.h"
#include "config_ui/win32/dialog_driver.h"
#include "platform/file.h"
#include "platform/profile_store.h"
#include "platform/win32/wide_text.h"
#include "settings/settings.h"

namespace {

using dlgtest::Click;
using dlgtest::RunWithSteps;
using dlgtest::Step;
using winui::Widen;

// A company name of the tests' own: SetUp and TearDown delete everything below it, so it must not
// be a name under which real settings are kept.
constexpr const char* kCompany = "OrvantaDialogTest";
// The key written out in full, because Store and the readers go to the registry directly and not
// through the profile. It has to name the place where the profile opened with kCompany and
// "Wavelle" keeps its values; when one of the two constants changes, the other and the name given
// to DeleteTree must follow.
constexpr const char* kKey = "Software\\OrvantaDialogTest\\Wavelle\\Engine20";

// Deletes a key with everything below it, children first, because RegDeleteKey refuses a key that
// still has subkeys. A key that doesn't exist is left at the first line, so calling it on a clean
// registry is harmless.
void DeleteTree(HKEY parent, const char* name) {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(parent, name, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) return;
    char child[256];
    for (;;) {
        // Set again on each pass: the call takes the buffer's size in it and overwrites it with
        // the length of the name found.
        DWORD length = sizeof child;
        // The index stays 0 because the child found is deleted before the next pass, which moves
        // the following one to the front. Counting upwards would skip every second child.
        if (::RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        // `child` is given as a name relative to `key`, so `key` must stay open until its children
        // are gone.
        DeleteTree(key, child);
    }
    ::RegCloseKey(key);
    ::RegDeleteKeyA(parent, name);
}

// A stored value of `type`, or nothing.
bool Query(const char* name, DWORD wanted, std::vector<BYTE>& data) {
    // Reads in two calls, the first for type and size, the second for the bytes. A missing key, a
    // missing value and a value of another type all give false.
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    bool ok = ::RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
              type == wanted;
    if (ok) {
        // One byte more than the value needs, so the buffer has an address even when the value is
        // empty. `size` itself still holds the value's own length for the second call.
        data.assign(size + 1, 0);
        ok = ::RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
    }
    ::RegCloseKey(key);
    return ok;
}

// Gives each test an empty registry branch and default settings. A test puts values in with Store,
// runs the dialog through RunDialog or RunWithSteps, and reads the result back with Stored or
// StoredText, so the whole way from registry to controls and back is covered.
class ConfigDialogTest : public ::testing::Test {
protected:
    // The branch is cleared before the profile is opened on it, so values left by a run that was
    // broken off can't reach this test. SaverSettings is a global shared by the tests and needs
    // its own reset.
    void SetUp() override {
        dlgtest::InitControls();
        DeleteTree(HKEY_CURRENT_USER, "Software\\OrvantaDialogTest");
        plat::SetAppProfile(plat::OpenUserProfile(kCompany, "Wavelle"));
        SaverSettings = SaverSettingsRecord{};
    }
    // Undoes SetUp in reverse: the profile is taken away first and its tree deleted after that.
    // The global record is reset too, for tests outside this fixture that read it.
    void TearDown() override {
        plat::SetAppProfile(nullptr);
        DeleteTree(HKEY_CURRENT_USER, "Software\\OrvantaDialogTest");
        SaverSettings = SaverSettingsRecord{};
    }

    // RegCreateKeyEx opens the key or creates it with its parents, so the first Store of a test
    // needs no preparation. An ASSERT here leaves only this function; the test itself goes on with
    // its failure recorded.
    static void Store(const char* name, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                    &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         sizeof value);
        ::RegCloseKey(key);
    }
    // Texts are UTF-8 here and UTF-16 in the registry.
    static void Store(const char* name, const std::string& text) {
        // The wide call is used for the value so that a path in any script reaches the registry
        // unchanged; the key's own name is plain ASCII and can go through the narrow one.
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                    &key, nullptr),
                  ERROR_SUCCESS);
        // The byte count passed on with this text includes its terminating zero, as REG_SZ data
        // should: "a.b" is (3 + 1) * 2 = 8 bytes.
        const std::wstring wide = Widen(text);
        ::RegSetValueExW(key, Widen(name).c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(wide.c_str()),
                         static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(key);
    }
    // A stored DWORD, or -12345 when missing.
    static long Stored(const char* name) {
        // The value is returned signed: a stored 0xFFFFFFFF comes back as -1, and a colour with
        // its high byte set comes back negative, so a test of such a colour casts it to DWORD.
        std::vector<BYTE> data;
        // A value of another type counts as missing too, since Query compares the type.
        if (!Query(name, REG_DWORD, data) || data.size() < 4) return -12345;
        std::int32_t value = 0;
        // Copied out because the bytes of a vector<BYTE> may not be read through an integer
        // pointer.
        std::memcpy(&value, data.data(), sizeof value);
        return value;
    }
    // Keeps a missing value apart from an empty one: the first gives "<missing>", the second "".
    // Tests of an empty path rely on that difference.
    static std::string StoredText(const char* name) {
        const std::wstring text = StoredWideText(name);
        return text == L"<missing>" ? "<missing>" : winui::Narrow(text);
    }
    // The value as the registry holds it, read by the wide-character function.
    static std::wstring StoredWideText(const char* name) {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return L"<missing>";
        }
        DWORD type = 0, size = 0;
        // Stays as it is when the value is absent, isn't a REG_SZ or can't be read, so these cases
        // look the same to the caller.
        std::wstring text = L"<missing>";
        const std::wstring wideName = Widen(name);
        if (::RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ) {
            // The size is in bytes, the buffer in characters. The extra element keeps the text
            // terminated even if the stored data ends without a zero: 8 bytes give 4 + 1 elements.
            std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
            if (::RegQueryValueExW(key, wideName.c_str(), nullptr, &type,
                                   reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS) {
                // Assigning from the pointer stops at the first zero, which drops the terminator
                // that the registry stores with the text.
                text = data.data();
            }
        }
        ::RegCloseKey(key);
        return text;
    }

    // Loads the settings, runs the dialog with `steps` (the last ends it), then saves as the
    // shell does. Returns the dialog's result.
    INT_PTR RunDialog(const std::vector<Step>& steps, DWORD watchdogMs = 20000) {
        // The settings are loaded before the dialog runs, so values must be stored before this
        // call. SaveSettings follows whatever the result is, which is why a cancelled run still
        // writes back values that were reset for being out of range.
        LoadSettings();
        INT_PTR result = 0;
        // DoModal returns when a step or the watchdog has ended the dialog; the steps run inside
        // its message loop. Locals of the test can therefore be captured by reference, as they
        // outlive the call.
        RunWithSteps(
            steps, [&] { result = dialog->DoModal(); }, watchdogMs);
        SaveSettings();
        return result;
    }

    // Works only while the dialog's window exists, that is from inside a step.
    HWND Button(int id) const { return ::GetDlgItem(dialog->m_hWnd, id); }
    // Returns a step and does nothing yet. The button is looked up when the step runs, because the
    // window doesn't exist while the list of steps is being built.
    Step Press(int id) {
        return [this, id] { Click(Button(id)); };
    }
    // CB_SETCURSEL sends the parent no CBN_SELCHANGE. A choice made this way is stored only if the
    // dialog reads the list itself when OK is pressed.
    static void Select(winui::CComboBox& combo, int index) {
        combo.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
    }

    // A member so that it can use the fixture's helpers; it runs the whole table once for the
    // language set by its caller.
    void RunKeyTable(WORD cornerKey);

    // Held by pointer so that a test running the dialog several times can start each round with a
    // fresh object. The steps reach it through `this`, so they see the object that is current when
    // they run.
    std::unique_ptr<CConfigDialog> dialog = std::make_unique<CConfigDialog>();
};

// Looks at the freshly opened dialog and compares what the windows show with the model's tables,
// so a template and the model can't drift apart unnoticed. Nothing is edited.
TEST_F(ConfigDialogTest, OpensWithThreeTabsCaptionAndTemplateTextsOfTheModel) {
    RunDialog({[this] {
                   EXPECT_EQ(dlgtest::Text(dialog->m_hWnd), Widen(config::kDialogCaption));
                   ASSERT_EQ(dialog->tabs.GetItemCount(), 3);
                   for (int i = 0; i < 3; ++i) {
                       wchar_t text[64] = {};
                       TCITEMW item{};
                       item.mask = TCIF_TEXT;
                       item.pszText = text;
                       // One less than the array holds, which leaves the last element zero
                       // whatever the control copies.
                       item.cchTextMax = 63;
                       dialog->tabs.SendMessage(TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                       EXPECT_EQ(std::wstring(text), Widen(config::kTabCaptions[i])) << i;
                   }
                   EXPECT_EQ(dialog->tabs.GetCurSel(), 0);
                   // All three pages exist from the start, and just the chosen one is visible;
                   // later tests rely on this when they read controls of pages that haven't been
                   // shown.
                   EXPECT_TRUE(::IsWindowVisible(dialog->basicPage.m_hWnd));
                   EXPECT_FALSE(::IsWindowVisible(dialog->effectPage.m_hWnd));
                   EXPECT_FALSE(::IsWindowVisible(dialog->backgroundPage.m_hWnd));
                   // The pages are children of the tab control and not of the dialog, so a page's
                   // controls are two levels below the dialog's window.
                   EXPECT_EQ(::GetParent(dialog->basicPage.m_hWnd), dialog->tabs.m_hWnd);
                   EXPECT_EQ(dlgtest::Text(Button(IDCANCEL)), L"キャンセル");
                   EXPECT_EQ(dlgtest::Text(Button(3)), L"バージョン情報");
                   // The lists hold the model's items in its order.
                   for (int c = 0; c < config::kChoiceCount; ++c) {
                       // The model numbers all the lists in one sequence, but they sit on two
                       // pages: the drop count and the monitors on the effect page, the others on
                       // the basic page, where ComboFor finds them.
                       winui::CComboBox* combo = c == config::kDropCount ? &dialog->effectPage.drops
                                                 : c == config::kMonitors
                                                     ? &dialog->effectPage.monitors
                                                     : dialog->basicPage.ComboFor(c);
                       const config::ChoiceList& list = config::Choice(c);
                       // The counts must agree before the items are compared, or the loop would
                       // ask for items that the list doesn't have. The ASSERT leaves this step
                       // only, and Cancel still follows.
                       ASSERT_EQ(combo->GetCount(), list.count) << c;
                       for (int i = 0; i < list.count; ++i) {
                           EXPECT_EQ(combo->GetLBText(i), Widen(list.items[i])) << c << " " << i;
                       }
                       EXPECT_EQ(::GetDlgCtrlID(combo->m_hWnd), list.controlId);
                   }
                   for (int f = 0; f < config::kFlagCount; ++f) {
                       EXPECT_EQ(dlgtest::Text(dialog->effectPage.BoxFor(f)->m_hWnd),
                                 Widen(config::Flag(f).label));
                   }
                   for (int k = 0; k < config::kBackgroundKinds; ++k) {
                       EXPECT_EQ(dlgtest::Text(dialog->backgroundPage.radios[k].m_hWnd),
                                 Widen(config::kBackgroundLabels[k]));
                   }
                   EXPECT_EQ(dlgtest::Text(dialog->backgroundPage.browse.m_hWnd), L"…");
               },
               Press(IDCANCEL)});
}

// Stores values inside and outside their ranges, edits some controls and cancels. Two effects must
// stay apart: the edits are lost, while values that were out of range are saved as 0 because they
// were reset before the edits.
TEST_F(ConfigDialogTest, CancelKeepsTheLoadedValuesButTheResetOfOutOfRangeOnesIsSaved) {
    Store("wLight", 8);
    Store("wSmooth", 5);
    Store("wFrameRate", 3);
    // Stored as 0xFFFFFFFF; it has to be recognised as out of range and not used as an index.
    Store("wDecay", static_cast<DWORD>(-1));
    Store("eBPS", 2);
    Store("eRandom", 0);
    Store("eCenter", 1);
    Store("eCorner", 2);
    Store("bkType", 5);
    Store("bkImagePath", std::string("C:\\pics\\sea.jpg"));
    Store("bkColor", 0x00123456);
    Store("wQuality", 3);
    Store("wMonitors", 3);
    const INT_PTR result = RunDialog({
        [this] {
            // A stored 3 is too high for this list, which falls back to entry 0. The light,
            // smoothness, decay and monitor lists do the same with their 8, 5, -1 and 3.
            EXPECT_EQ(dialog->basicPage.quality.GetCurSel(), 0);
            EXPECT_EQ(dialog->basicPage.quality.GetLBText(1),
                      Widen(config::Choice(config::kQuality).items[1]));
            EXPECT_EQ(dialog->effectPage.monitors.GetCurSel(), 0);
            EXPECT_EQ(dialog->basicPage.light.GetCurSel(), 0);
            EXPECT_EQ(dialog->basicPage.light.GetLBText(0), L"(標準)");
            EXPECT_EQ(dialog->basicPage.smooth.GetCurSel(), 0);
            // The stored names differ from those of the controls: wFrameRate fills the speed list
            // and eBPS, further down, the drop count. Both values here are in range and are shown
            // as stored.
            EXPECT_EQ(dialog->basicPage.speed.GetCurSel(), 3);
            EXPECT_EQ(dialog->basicPage.decay.GetCurSel(), 0);
            EXPECT_EQ(dialog->effectPage.drops.GetCurSel(), 2);
            EXPECT_EQ(dialog->effectPage.random.GetCheck(), BST_UNCHECKED);
            EXPECT_EQ(dialog->effectPage.center.GetCheck(), BST_CHECKED);
            // The stored 2 shows as checked: any value but 0 does so.
            EXPECT_EQ(dialog->effectPage.corner.GetCheck(), BST_CHECKED);
            // Kind 5 has no radio button of its own and opens as kind 0.
            EXPECT_EQ(dialog->backgroundPage.radios[0].GetCheck(), BST_CHECKED);
            EXPECT_EQ(dialog->backgroundPage.path.Path(), "C:\\pics\\sea.jpg");
            EXPECT_EQ(dialog->backgroundPage.colorButton.color, 0x00123456u);
            // Edits that Cancel throws away.
            Select(dialog->basicPage.light, 5);
            Select(dialog->effectPage.drops, 4);
            Click(dialog->effectPage.center.m_hWnd);
        },
        Press(IDCANCEL),
    });
    EXPECT_EQ(result, IDCANCEL);
    // The reset value and neither the 8 that was stored nor the 5 that was selected.
    EXPECT_EQ(Stored("wLight"), 0);
    EXPECT_EQ(Stored("wSmooth"), 0);
    EXPECT_EQ(Stored("wFrameRate"), 3);
    EXPECT_EQ(Stored("wDecay"), 0);
    EXPECT_EQ(Stored("eBPS"), 2);
    EXPECT_EQ(Stored("eRandom"), 0);
    EXPECT_EQ(Stored("eCenter"), 1);
    EXPECT_EQ(Stored("eCorner"), 2);  // flags are not rewritten by opening
    EXPECT_EQ(Stored("wMonitors"), 0);
    EXPECT_EQ(Stored("bkType"), 0);
    EXPECT_EQ(StoredText("bkImagePath"), "C:\\pics\\sea.jpg");
    EXPECT_EQ(Stored("bkColor"), 0x00123456);
    EXPECT_EQ(Stored("wQuality"), 0);
    // Saving doesn't add the run time: this test never stored it, and it is still missing.
    EXPECT_EQ(Stored("TotalTime"), -12345);
}

// Changes controls on all three pages, moves between the pages and confirms. It shows that a
// hidden page keeps its edits and that OK collects from every page, not just from the one on show.
TEST_F(ConfigDialogTest, OkStoresTheEditsOfEveryPageAfterTabSwitches) {
    // Starts checked so that the single click further down has to turn it off; the corner box
    // starts unchecked and goes the other way.
    Store("eRandom", 1);
    const INT_PTR result = RunDialog({
        [this] {
            Select(dialog->basicPage.light, 7);
            EXPECT_EQ(dialog->basicPage.light.GetLBText(7), L"青と緑成分のみつや出し");
            Select(dialog->basicPage.smooth, 4);
            Select(dialog->basicPage.speed, 1);
            Select(dialog->basicPage.decay, 2);
            Select(dialog->basicPage.quality, 1);
            // The result is checked because the next step expects the effect page to be on show.
            EXPECT_TRUE(dialog->tabs.SelectPage(1));
        },
        [this] {
            EXPECT_TRUE(::IsWindowVisible(dialog->effectPage.m_hWnd));
            EXPECT_FALSE(::IsWindowVisible(dialog->basicPage.m_hWnd));
            Select(dialog->effectPage.drops, 4);
            Select(dialog->effectPage.monitors, 1);
            Click(dialog->effectPage.random.m_hWnd);
            Click(dialog->effectPage.corner.m_hWnd);
            EXPECT_TRUE(dialog->tabs.SelectPage(2));
        },
        [this] {
            Click(dialog->backgroundPage.radios[3].m_hWnd);
            // Set directly on the button, without the colour chooser; the chooser has its own
            // tests.
            dialog->backgroundPage.colorButton.color = RGB(1, 2, 3);
            // Passes over every page again after the edits and ends on page 1, so OK is pressed
            // while the edits of pages 0 and 2 are hidden.
            for (int i : {0, 1, 2, 0, 1}) EXPECT_TRUE(dialog->tabs.SelectPage(i));
        },
        Press(IDOK),
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored("wLight"), 7);
    EXPECT_EQ(Stored("wSmooth"), 4);
    EXPECT_EQ(Stored("wFrameRate"), 1);
    EXPECT_EQ(Stored("wDecay"), 2);
    EXPECT_EQ(Stored("wQuality"), 1);
    EXPECT_EQ(Stored("eBPS"), 4);
    EXPECT_EQ(Stored("wMonitors"), 1);
    EXPECT_EQ(Stored("eRandom"), 0);
    EXPECT_EQ(Stored("eCenter"), 0);
    EXPECT_EQ(Stored("eCorner"), 1);
    EXPECT_EQ(Stored("bkType"), 3);
    EXPECT_EQ(Stored("bkColor"), RGB(1, 2, 3));
    // No path was stored at first, yet the value exists now and is empty: saving writes it even
    // without a picture.
    EXPECT_EQ(StoredText("bkImagePath"), "");
}

// Checks what OK makes of the three flags. They are written from the boxes as 0 or 1, whereas
// Cancel leaves a stored 2 alone.
TEST_F(ConfigDialogTest, DropPlacesAreStoredAsZeroOrOne) {
    // `expected` is in the order random, centre, corner. In the second row each box starts at 1
    // and is clicked once, so all three end at 0.
    struct Case {
        DWORD random, center, corner;
        bool clickAll;
        long expected[3];
    };
    const Case cases[] = {
        {1, 0, 2, false, {1, 0, 1}},  // a stored 2 shows checked and is stored as 1
        {1, 1, 1, true, {0, 0, 0}},   // none checked is accepted
    };
    for (const Case& c : cases) {
        Store("eRandom", c.random);
        Store("eCenter", c.center);
        Store("eCorner", c.corner);
        // The same dialog object is run once for each case, so it must load its controls anew at
        // every opening.
        RunDialog({
            [this, c] {
                // Read before the effect page is shown: the boxes are already filled at that
                // point.
                EXPECT_EQ(dialog->effectPage.corner.GetCheck(),
                          c.corner ? BST_CHECKED : BST_UNCHECKED);
                dialog->tabs.SelectPage(1);
                if (c.clickAll) {
                    for (int f = 0; f < config::kFlagCount; ++f) {
                        Click(dialog->effectPage.BoxFor(f)->m_hWnd);
                    }
                }
            },
            Press(IDOK),
        });
        EXPECT_EQ(Stored("eRandom"), c.expected[0]);
        EXPECT_EQ(Stored("eCenter"), c.expected[1]);
        EXPECT_EQ(Stored("eCorner"), c.expected[2]);
    }
}

// Clicks through the four kinds in one open dialog, so controls have to be disabled again as well
// as enabled: going from row 2 to row 3 turns the picture's controls off and leaves the colour on.
TEST_F(ConfigDialogTest, TheBackgroundKindSetsWhichControlsAreEnabled) {
    // The colour is used by kinds 2 and 3, the picture's label, path and browse button by kind 2
    // alone.
    struct Row {
        int radio;
        bool color, picture, path, browse;
    };
    const Row rows[] = {
        {0, false, false, false, false},
        {1, false, false, false, false},
        {2, true, true, true, true},
        {3, true, false, false, false},
    };
    RunDialog({
        [this, &rows] {
            CBackgroundPage& page = dialog->backgroundPage;
            dialog->tabs.SelectPage(2);
            for (const Row& row : rows) {
                Click(page.radios[row.radio].m_hWnd);
                // The index of the checked radio button is the kind that is stored, with no table
                // in between.
                EXPECT_EQ(page.BackgroundKindFromRadios(), row.radio);
                EXPECT_EQ(::IsWindowEnabled(page.colorLabel.m_hWnd) != 0, row.color) << row.radio;
                EXPECT_EQ(::IsWindowEnabled(page.colorButton.m_hWnd) != 0, row.color);
                EXPECT_EQ(::IsWindowEnabled(page.pictureLabel.m_hWnd) != 0, row.picture);
                // For the path the look is tested and not the window's state, because the control
                // stays enabled whatever the kind is.
                EXPECT_EQ(page.path.enabledLook, row.path);
                EXPECT_TRUE(::IsWindowEnabled(page.path.m_hWnd));  // only its look changes
                EXPECT_EQ(::IsWindowEnabled(page.browse.m_hWnd) != 0, row.browse);
                EXPECT_EQ(page.browse.borderStyle, 1);
            }
            // No radio checked counts as the solid colour.
            for (auto& radio : page.radios) radio.SetCheck(BST_UNCHECKED);
            EXPECT_EQ(page.BackgroundKindFromRadios(), 3);
        },
        Press(IDOK),
    });
    // OK was pressed with no radio button checked, so the fallback reaches the registry too.
    EXPECT_EQ(Stored("bkType"), 3);
}

TEST_F(ConfigDialogTest, StoredKindFiveOpensAsTheFirstPictureAndAPathOfAnyLengthIsKept) {
    // Built from 40 folders: 3 characters for the drive, 10 * 8 for folder0 to folder9, 30 * 9 for
    // folder10 to folder39 and 11 for the name make 364, well over MAX_PATH (260).
    std::string longPath = "C:\\";
    for (int i = 0; i < 40; ++i) longPath += "folder" + std::to_string(i) + "\\";
    longPath += "picture.jpg";
    ASSERT_GT(longPath.size(), 300u);
    Store("bkType", 5);
    Store("bkImagePath", longPath);
    RunDialog({
        [this, &longPath] {
            // The record already holds 0 while the dialog is open, so the reset doesn't wait for
            // OK.
            EXPECT_EQ(SaverSettings.bkType, 0);
            EXPECT_EQ(dialog->backgroundPage.radios[0].GetCheck(), BST_CHECKED);
            EXPECT_EQ(dialog->backgroundPage.path.Path(), longPath);
            dialog->tabs.SelectPage(2);
            // Choosing the picture kind must leave the path as it was loaded; both are checked
            // after OK.
            Click(dialog->backgroundPage.radios[2].m_hWnd);
        },
        Press(IDOK),
    });
    EXPECT_EQ(Stored("bkType"), 2);
    EXPECT_EQ(StoredText("bkImagePath"), longPath);
}

// The file chooser changes the process's current directory while it is open. The test sees that
// happen and then checks that the directory is back where it was, after a confirmed as well as a
// cancelled choice.
TEST_F(ConfigDialogTest, TheFileDialogLeavesTheCurrentDirectoryAsItWas) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"wavelle_dialog_test";
    const std::wstring pictures = root + L"\\pictures";
    // A third folder, apart from the picture's and the starting one, so that a wrong directory
    // can't pass for the right one.
    const std::wstring elsewhere = root + L"\\elsewhere";
    ::CreateDirectoryW(root.c_str(), nullptr);
    ::CreateDirectoryW(pictures.c_str(), nullptr);
    ::CreateDirectoryW(elsewhere.c_str(), nullptr);
    const std::wstring picture = pictures + L"\\sea.bmp";
    // The chooser is given a file that exists, so confirming can't stop at a question about a
    // missing one. An empty file is enough, since its contents play no part in the checks.
    HANDLE file = ::CreateFileW(picture.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
    // Kept for the end of the test. The process has to leave `elsewhere` before the folders are
    // removed, as Windows doesn't remove a folder that is a current directory.
    wchar_t before[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, before);
    ::SetCurrentDirectoryW(elsewhere.c_str());
    const auto cwd = [] {
        wchar_t dir[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, dir);
        return std::wstring(dir);
    };
    // Names a file that isn't there: the folder and the name it should start with are what the
    // chooser takes from it.
    const std::string stored = winui::Narrow(pictures) + "\\old.bmp";

    for (const int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer == IDOK ? "confirmed" : "cancelled");
        Store("bkType", 2);
        Store("bkImagePath", stored);
        // A new dialog for each answer, so the path chosen in the confirmed round isn't still in
        // its controls in the cancelled one.
        dialog = std::make_unique<CConfigDialog>();
        std::wstring seenDir, seenClass;
        RunWithSteps({
                         [this] {
                             dialog->tabs.SelectPage(2);
                             Click(dialog->backgroundPage.browse.m_hWnd);  // posts the click
                         },
                         [&] {
                             // Inside the file dialog: it was opened in the picture's folder, with
                             // the picture's name; choose the file that exists there, or cancel.
                             HWND chooser = dlgtest::ActiveDialog();
                             ASSERT_NE(chooser, nullptr);
                             // Guards the lines below: without it a chooser that failed to open
                             // would have the answer posted to the configuration dialog itself.
                             ASSERT_NE(chooser, dialog->m_hWnd);
                             seenDir = cwd();
                             if (answer == IDOK) {
                                 // The file name field: an edit (edt1) or a combo box (cmb13).
                                 HWND edit = ::GetDlgItem(chooser, 0x480);
                                 if (edit == nullptr) edit = ::GetDlgItem(chooser, 0x47c);
                                 // When the field is a combo box, its edit is nested inside,
                                 // possibly more than one level down. Each pass goes to the first
                                 // child until the class fits, and a null handle ends the walk.
                                 while (edit != nullptr && dlgtest::ClassOf(edit) != L"Edit") {
                                     edit = ::FindWindowExW(edit, nullptr, nullptr, nullptr);
                                 }
                                 ASSERT_NE(edit, nullptr);
                                 EXPECT_EQ(dlgtest::Text(edit), L"old.bmp");
                                 ::SetWindowTextW(edit, L"sea.bmp");
                             }
                             ::PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
                         },
                         [&] {
                             // Checked after the chooser has closed and before OK, so the
                             // directory must be restored by the browsing itself and not by the
                             // end of the dialog.
                             EXPECT_EQ(cwd(), elsewhere);
                             Click(Button(IDOK));
                         },
                     },
                     [&] {
                         // The same load, run and save as in RunDialog.
                         LoadSettings();
                         dialog->DoModal();
                         SaveSettings();
                     });
        // Proves that the chooser really had moved the directory; without this the checks of
        // `elsewhere` would pass even if it had never changed.
        EXPECT_EQ(seenDir, pictures);
        EXPECT_EQ(cwd(), elsewhere);
        // The confirmed name is stored as a full path although just "sea.bmp" was typed. After
        // Cancel the old path stays, though its file doesn't exist.
        EXPECT_EQ(StoredText("bkImagePath"), answer == IDOK ? winui::Narrow(picture) : stored);
    }
    ::SetCurrentDirectoryW(before);
    ::DeleteFileW(picture.c_str());
    ::RemoveDirectoryW(pictures.c_str());
    ::RemoveDirectoryW(elsewhere.c_str());
    ::RemoveDirectoryW(root.c_str());
}

// A picture chosen in a folder whose name has no form in the ANSI code page is stored as it is
// (the registry holds UTF-16) and read back as the same path, which opens.
TEST_F(ConfigDialogTest, APictureInAFolderOfAnyScriptIsStoredAndReadBackExactly) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    for (const std::wstring folder : {L"Εικόνες θάλασσας", L"图片 海景"}) {
        const std::wstring dir = std::wstring(temp) + L"wavelle " + folder;
        // The first two letters of the folder begin the file name, as in "图片 κύμα 浪.bmp". Folder
        // and name together hold Greek and Chinese letters, so one narrow code page is unlikely to
        // carry the whole path.
        const std::wstring name = folder.substr(0, 2) + L" κύμα 浪.bmp";
        const std::wstring picture = dir + L"\\" + name;
        SCOPED_TRACE(winui::Narrow(picture));
        // A folder left by a run that was broken off is accepted; the file in it is then created
        // afresh.
        ASSERT_TRUE(::CreateDirectoryW(dir.c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
        HANDLE file = ::CreateFileW(picture.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        ::CloseHandle(file);
        // The folder of the stored path, in the same script, is where the file dialog opens.
        const std::string before = winui::Narrow(dir + L"\\old.bmp");
        Store("bkType", 2);
        Store("bkImagePath", before);
        dialog = std::make_unique<CConfigDialog>();
        std::wstring seenDir;
        RunDialog({
            [this] {
                EXPECT_TRUE(dialog->tabs.SelectPage(2));
                Click(dialog->backgroundPage.browse.m_hWnd);
            },
            [&] {
                HWND chooser = dlgtest::ActiveDialog();
                ASSERT_NE(chooser, nullptr);
                ASSERT_NE(chooser, dialog->m_hWnd);
                wchar_t cwd[MAX_PATH] = {};
                ::GetCurrentDirectoryW(MAX_PATH, cwd);
                seenDir = cwd;
                HWND edit = ::GetDlgItem(chooser, 0x480);
                if (edit == nullptr) edit = ::GetDlgItem(chooser, 0x47c);
                while (edit != nullptr && dlgtest::ClassOf(edit) != L"Edit") {
                    edit = ::FindWindowExW(edit, nullptr, nullptr, nullptr);
                }
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(dlgtest::Text(edit), L"old.bmp");
                ::SetWindowTextW(edit, name.c_str());
                ::PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            },
            [&] {
                // The control is compared as wide text, before anything is saved, which tells a
                // loss in the chooser from a loss in the registry.
                EXPECT_EQ(dialog->backgroundPage.path.GetWindowText(), picture);
                Click(Button(IDOK));
            },
        });
        EXPECT_EQ(seenDir, dir);
        // Read with the wide function and compared without a conversion, so two conversions that
        // cancel each other out can't hide a damaged value.
        EXPECT_EQ(StoredWideText("bkImagePath"), picture);
        // Cleared first, so the path compared next can only have come from the registry.
        SaverSettings = SaverSettingsRecord{};
        LoadSettings();
        EXPECT_EQ(SaverSettings.bkImagePath, winui::Narrow(picture));
        EXPECT_TRUE(plat::FullPathFits(SaverSettings.bkImagePath.c_str()));
        // The UTF-8 path from the settings has to lead to the file itself, not just compare equal
        // as text.
        const plat::FileHandle opened = plat::OpenFileForReading(SaverSettings.bkImagePath.c_str());
        EXPECT_NE(opened, plat::kNoFile);
        // Closed before the file is deleted, since an open handle can keep Windows from removing
        // it.
        if (opened != plat::kNoFile) plat::CloseFile(opened);
        ::DeleteFileW(picture.c_str());
        ::RemoveDirectoryW(dir.c_str());
    }
}

// A stored colour with its high byte set is kept by OK when the colour was not chosen anew.
TEST_F(ConfigDialogTest, OkKeepsAStoredColourTheUserDidNotChange) {
    Store("bkType", 3);
    Store("bkColor", 0xFF123456u);
    RunDialog({
        [this] { Select(dialog->basicPage.light, 2); },
        Press(IDOK),
    });
    EXPECT_EQ(Stored("wLight"), 2);
    // Stored gives a signed number, which is negative for this value; the cast brings the 32 bits
    // back for the comparison.
    EXPECT_EQ(static_cast<DWORD>(Stored("bkColor")), 0xFF123456u);
}

TEST_F(ConfigDialogTest, AnEmptyPathOpensTheFileDialogHereWithNoName) {
    wchar_t here[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, here);
    // Starts with a text that can't be the result, so a name field that isn't found fails the test
    // instead of passing as an empty one.
    std::wstring seenDir, seenName = L"<none>";
    Store("bkType", 2);
    RunDialog({
        [this] {
            dialog->tabs.SelectPage(2);
            Click(dialog->backgroundPage.browse.m_hWnd);
        },
        [&] {
            HWND chooser = dlgtest::ActiveDialog();
            ASSERT_NE(chooser, nullptr);
            wchar_t dir[MAX_PATH] = {};
            ::GetCurrentDirectoryW(MAX_PATH, dir);
            seenDir = dir;
            HWND edit = ::GetDlgItem(chooser, 0x480);
            if (edit == nullptr) edit = ::GetDlgItem(chooser, 0x47c);
            while (edit != nullptr && dlgtest::ClassOf(edit) != L"Edit") {
                edit = ::FindWindowExW(edit, nullptr, nullptr, nullptr);
            }
            if (edit != nullptr) seenName = dlgtest::Text(edit);
            ::PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
        Press(IDOK),
    });
    // With no folder to take from the path, the chooser opens in the current directory.
    EXPECT_EQ(seenDir, std::wstring(here));
    EXPECT_EQ(seenName, L"");
    EXPECT_EQ(Stored("bkType"), 2);  // the picture kind without a picture is stored as it is
    EXPECT_EQ(StoredText("bkImagePath"), "");
}

// Opens the chooser and either cancels or confirms it without a change. Both must leave the colour
// as it was, so taking a colour over from the chooser loses nothing on the way.
TEST_F(ConfigDialogTest, TheColourChooserOpensFullWithTheButtonsColour) {
    Store("bkType", 3);
    Store("bkColor", RGB(10, 20, 30));
    for (const int answer : {IDCANCEL, IDOK}) {
        dialog = std::make_unique<CConfigDialog>();
        std::wstring red = L"<none>";
        RunDialog({
            [this] {
                dialog->tabs.SelectPage(2);
                Click(dialog->backgroundPage.colorButton.m_hWnd);
            },
            [&] {
                HWND chooser = dlgtest::ActiveDialog();
                ASSERT_NE(chooser, nullptr);
                ASSERT_NE(chooser, dialog->m_hWnd);
                // The custom-colour part is open from the start (its button to open it is
                // disabled), and its red field shows the button's colour.
                HWND define = ::GetDlgItem(chooser, 719);
                ASSERT_NE(define, nullptr);
                EXPECT_FALSE(::IsWindowEnabled(define));
                // Kept as text and compared after the run: the red part of RGB(10, 20, 30) is
                // "10".
                red = dlgtest::Text(::GetDlgItem(chooser, 706));
                ::PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
            },
            [this] {
                // This step runs once the chooser is gone, and OK then stores the button's colour.
                EXPECT_EQ(dialog->backgroundPage.colorButton.color, RGB(10, 20, 30));
                Click(Button(IDOK));
            },
        });
        EXPECT_EQ(red, L"10");
        EXPECT_EQ(Stored("bkColor"), RGB(10, 20, 30));
    }
}

// The about box runs its own modal loop inside a step's click. The steps go on in that loop and
// return to the dialog's loop when the box is closed.
TEST_F(ConfigDialogTest, TheAboutBoxOpensOverTheDialogAndLeavesItsEditsAlone) {
    RunDialog({
        [this] {
            // An edit made before the box opens and looked at after it closes; 4 must still be
            // selected then and be stored by OK.
            Select(dialog->basicPage.speed, 4);
            Click(Button(3));  // opens the about box: the next step runs inside it
        },
        [this] {
            HWND about = dlgtest::ActiveDialog();
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(dlgtest::Text(about), L"バージョン情報");
            // Being owned by the dialog keeps the box above it, and the disabled dialog takes no
            // input in the meantime: together they make the box modal.
            EXPECT_EQ(::GetWindow(about, GW_OWNER), dialog->m_hWnd);
            EXPECT_FALSE(::IsWindowEnabled(dialog->m_hWnd));
            Click(::GetDlgItem(about, IDOK));
        },
        [this] {
            // The dialog has to be enabled again, or OK could not be reached by a user.
            EXPECT_TRUE(::IsWindowEnabled(dialog->m_hWnd));
            EXPECT_EQ(dialog->basicPage.speed.GetCurSel(), 4);
            Click(Button(IDOK));
        },
    });
    EXPECT_EQ(Stored("wFrameRate"), 4);
}

TEST_F(ConfigDialogTest, EnterIsOkEscapeAndTheCloseBoxAreCancel) {
    // 0 stands for the title bar's close box.
    for (const WPARAM key : {WPARAM{VK_ESCAPE}, WPARAM{0}, WPARAM{VK_RETURN}}) {
        // Stored anew for each key. The gloss goes from 3 to 6 in the list, so the registry tells
        // which way the dialog ended: 6 after OK, 3 after Cancel.
        Store("wLight", 3);
        dialog = std::make_unique<CConfigDialog>();
        const INT_PTR result = RunDialog({[this, key] {
            Select(dialog->basicPage.light, 6);
            if (key == 0) {
                ::PostMessageW(dialog->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                // The message is posted, so this step is over before the dialog closes.
                return;
            }
            // The keys reach the focused control (the OK button at the start), through the
            // dialog's message loop.
            HWND focus = ::GetFocus();
            // Without a focused control the key messages would go to no window and the dialog
            // would stay open until the watchdog ends it.
            ASSERT_NE(focus, nullptr);
            ::PostMessageW(focus, WM_KEYDOWN, key, 0);
            ::PostMessageW(focus, WM_KEYUP, key, 0);
        }});
        EXPECT_EQ(result, key == VK_RETURN ? IDOK : IDCANCEL) << key;
        EXPECT_EQ(Stored("wLight"), key == VK_RETURN ? 6 : 3) << key;
    }
}

// The system's colour chooser, told by its red field and its button that opens the custom part.
bool IsColourChooser(HWND window) {
    return ::GetDlgItem(window, 706) != nullptr && ::GetDlgItem(window, 719) != nullptr;
}

// The system's file chooser, told by its file name field (an edit or a combo box).
bool IsFileChooser(HWND window) {
    return ::GetDlgItem(window, 0x480) != nullptr || ::GetDlgItem(window, 0x47c) != nullptr;
}

// Real key presses (SendInput) through the dialog's message loop, with the focus on a page's
// control, a flat button of a page, a button of the dialog or the about box, on the templates of
// both languages with their own mnemonics. The first step edits the gloss list (stored 3, now
// 6), so what OK stores shows. Keys that open the colour or the file chooser are followed by its
// answer: a colour chosen and confirmed, or the chooser cancelled.
TEST_F(ConfigDialogTest, KeysWorkFromEveryPageAsInATabbedDialog) {
    // The table is run once for each language because mnemonics belong to the texts: the corner
    // box answers to E in Japanese and to O in English.
    for (const config::Language language :
         {config::Language::kJapanese, config::Language::kEnglish}) {
        const bool japanese = language == config::Language::kJapanese;
        SCOPED_TRACE(japanese ? "Japanese templates" : "English templates");
        // Lives until the end of this pass, so the dialogs made by RunKeyTable are shown in this
        // language.
        dlgtest::InLanguage shown(language);
        RunKeyTable(japanese ? 'E' : 'O');
    }
}

// The key table in the current language; `cornerKey` is the mnemonic of the corner check box.
void ConfigDialogTest::RunKeyTable(WORD cornerKey) {
    // Negative, so they can't be mistaken for the page numbers 0 to 2; focusIs relies on the sign.
    constexpr int kDialog = -1;  // a control of the dialog itself
    constexpr int kAbout = -2;   // a control of the about box, open over it
    // A control by page and id. The id isn't enough, as pages use the same ones: 1025 is a check
    // box on page 1 and a radio button on page 2.
    struct Where {
        int page, id;
    };
    enum Chooser { kNoChooser, kColourChosen, kColourCancelled, kFileCancelled };
    // One key chord with what must hold after it. Inside this function the name hides the
    // fixture's Press.
    struct Press {
        std::vector<WORD> chord;
        Where focus;                   // after the keys, when the dialog is still open
        int shownPage = -1;            // the page shown then, when the focus is not on one
        Chooser chooser = kNoChooser;  // what the keys open, answered before the focus is seen
    };
    // Differs from the loaded RGB(1, 2, 3) in all three parts, so a part that isn't taken over
    // shows.
    const COLORREF kChosen = RGB(200, 100, 50);
    struct KeyCase {
        const char* name;
        int page;  // shown first
        Where start;
        std::vector<Press> presses;
        INT_PTR result;
        std::vector<std::pair<const char*, long>> changed;  // stored by OK beyond the gloss
    };
    const WORD kTab = VK_TAB, kShift = VK_SHIFT, kCtrl = VK_CONTROL, kAlt = VK_MENU;
    // Id 0 marks a chord that ends the dialog; no focus is waited for after it.
    const Where kEnded{kDialog, 0};
    // A row gives the page and control to start from, then the chords in turn, then the result and
    // what OK changes. In the radio button row Tab goes from the tabs (1018) to the checked button
    // 1026, then to the colour button 1007 and on to OK; later Up moves the choice to 1025, and
    // Return stores it as bkType 2.
    const KeyCase cases[] = {
        {"Return in a page's list is OK", 0, {0, 1019}, {{{VK_RETURN}, kEnded}}, IDOK, {}},
        {"Return on a page's check box is OK", 1, {1, 1025}, {{{VK_RETURN}, kEnded}}, IDOK, {}},
        {"Escape in a page's list is Cancel", 0, {0, 1020}, {{{VK_ESCAPE}, kEnded}}, IDCANCEL, {}},
        {"Escape on a radio button is Cancel", 2, {2, 1026}, {{{VK_ESCAPE}, kEnded}}, IDCANCEL, {}},
        {"Tab leaves the page's last control and Shift+Tab comes back",
         0,
         {0, 1029},
         {{{kTab}, {kDialog, IDOK}, 0}, {{kShift, kTab}, {0, 1029}}, {{VK_RETURN}, kEnded}},
         IDOK,
         {}},
        {"Shift+Tab from OK reaches the page's last control",
         0,
         {kDialog, IDOK},
         {{{kShift, kTab}, {0, 1029}}, {{VK_ESCAPE}, kEnded}},
         IDCANCEL,
         {}},
        {"Tab and Shift+Tab take the radio buttons as one stop, at the checked one, and stop at "
         "the colour button; the arrows move the choice",
         2,
         {kDialog, 1018},
         {{{kTab}, {2, 1026}},
          {{kTab}, {2, 1007}},
          {{kTab}, {kDialog, IDOK}, 2},
          {{kShift, kTab}, {2, 1007}},
          {{kShift, kTab}, {2, 1026}},
          {{kShift, kTab}, {kDialog, 1018}, 2},
          {{kTab}, {2, 1026}},
          {{VK_UP}, {2, 1025}},
          {{VK_RETURN}, kEnded}},
         IDOK,
         {{"bkType", 2}}},
        {"The tabs are a stop between About and the page, and their arrows switch pages",
         0,
         {kDialog, 3},
         {{{kTab}, {kDialog, 1018}, 0},
          {{VK_RIGHT}, {kDialog, 1018}, 1},
          {{kTab}, {1, 1028}},
          {{kShift, kTab}, {kDialog, 1018}, 1},
          {{kShift, kTab}, {kDialog, 3}, 1},
          {{VK_ESCAPE}, kEnded}},
         IDCANCEL,
         {}},
        {"Ctrl+Tab and Ctrl+Shift+Tab switch pages round the ends",
         0,
         {0, 1019},
         {{{kCtrl, kTab}, {1, 1028}},
          {{kCtrl, kTab}, {2, 1026}},
          {{kCtrl, kTab}, {0, 1019}},
          {{kCtrl, kShift, kTab}, {2, 1026}},
          {{kCtrl, VK_PRIOR}, {1, 1028}},
          {{VK_RETURN}, kEnded}},
         IDOK,
         {}},
        {"Ctrl+Tab with the focus on a button leaves it there",
         0,
         {kDialog, IDCANCEL},
         {{{kCtrl, kTab}, {kDialog, IDCANCEL}, 1}, {{VK_RETURN}, kEnded}},
         IDCANCEL,
         {}},
        {"A mnemonic of the shown page goes to its control, not a hidden page's",
         0,
         {0, 1019},
         {{{kAlt, 'E'}, {0, 1020}}, {{kAlt, 'M'}, {0, 1020}}, {{VK_RETURN}, kEnded}},
         IDOK,
         {}},
        {"A check box's mnemonic checks it",
         1,
         {1, 1028},
         {{{kAlt, cornerKey}, {1, 1027}}, {{kAlt, 'M'}, {1, 1030}}, {{VK_RETURN}, kEnded}},
         IDOK,
         {{"eCorner", 1}}},
        {"Escape in an open list closes the list only",
         0,
         {0, 1019},
         {{{kAlt, VK_DOWN}, {0, 1019}}, {{VK_ESCAPE}, {0, 1019}}, {{VK_ESCAPE}, kEnded}},
         IDCANCEL,
         {}},
        {"The about box takes Return and Escape and gives the keys back",
         0,
         {kDialog, 3},
         {{{VK_RETURN}, {kAbout, IDOK}},
          {{VK_ESCAPE}, {kDialog, 3}, 0},
          {{VK_RETURN}, {kAbout, IDOK}},
          {{VK_RETURN}, {kDialog, 3}, 0},
          {{VK_ESCAPE}, kEnded}},
         IDCANCEL,
         {}},
        {"Return on the colour button opens the colour chooser and does not end the dialog; "
         "away from the button Return is OK again, which stores the colour chosen",
         2,
         {2, 1026},
         {{{kTab}, {2, 1007}},
          {{VK_RETURN}, {2, 1007}, -1, kColourChosen},
          {{kShift, kTab}, {2, 1026}},
          {{VK_RETURN}, kEnded}},
         IDOK,
         {{"bkColor", kChosen}}},
        {"Space on the colour button opens the colour chooser; cancelled, the colour stays, and "
         "Escape on the button is Cancel",
         2,
         {2, 1026},
         {{{kTab}, {2, 1007}},
          {{VK_SPACE}, {2, 1007}, -1, kColourCancelled},
          {{VK_ESCAPE}, kEnded}},
         IDCANCEL,
         {}},
        {"Tab reaches the picture's \"…\" button once it is enabled; Space opens the file "
         "chooser, cancelled the path stays, and Tab goes on to OK",
         2,
         {2, 1026},
         {{{VK_UP}, {2, 1025}},
          {{kTab}, {2, 1007}},
          {{kTab}, {2, 1000}},
          {{VK_SPACE}, {2, 1000}, -1, kFileCancelled},
          {{kTab}, {kDialog, IDOK}, 2},
          {{kShift, kTab}, {2, 1000}},
          {{kTab}, {kDialog, IDOK}, 2},
          {{VK_RETURN}, kEnded}},
         IDOK,
         {{"bkType", 2}}},
    };
    // All values are within their ranges, so none is reset on loading, and a difference after the
    // run can only come from the keys.
    const std::pair<const char*, long> loaded[] = {
        {"wLight", 3},  {"wFrameRate", 2}, {"eRandom", 1},
        {"eCenter", 0}, {"eCorner", 0},    {"eBPS", 1},
        {"bkType", 3},  {"wMonitors", 0},  {"bkColor", static_cast<long>(RGB(1, 2, 3))},
    };
    // A picture in a folder that exists, where the file chooser opens.
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // Only the folder has to exist; the file is never created, as the chooser opened on it is
    // cancelled.
    const std::string picture = winui::Narrow(temp) + "wavelle_keys_old.bmp";
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored again for each row, because a row that ends with OK leaves its changes in the
        // registry.
        for (const auto& [name, value] : loaded) Store(name, static_cast<DWORD>(value));
        Store("bkImagePath", picture);
        dialog = std::make_unique<CConfigDialog>();
        const auto pageOf = [this](int index) -> winui::CDialog* {
            winui::CDialog* pages[] = {&dialog->basicPage, &dialog->effectPage,
                                       &dialog->backgroundPage};
            return pages[index];
        };
        // Looks the control up at the time of asking. For the about box it gives null until that
        // box is the active dialog, which a wait takes as "not yet".
        const auto windowAt = [this, pageOf](Where w) -> HWND {
            if (w.page == kDialog) return Button(w.id);
            if (w.page == kAbout) {
                HWND about = dlgtest::ActiveDialog();
                return about != nullptr && about != dialog->m_hWnd ? ::GetDlgItem(about, w.id)
                                                                   : nullptr;
            }
            return pageOf(w.page)->GetDlgItem(w.id);
        };
        // The text for a wait that fails: what was expected, and where the focus and the tabs are
        // at that moment.
        const auto describe = [this](Where w, int shown) {
            HWND focus = ::GetFocus();
            return "focus on " + std::to_string(w.page) + "/" + std::to_string(w.id) +
                   " with page " + std::to_string(shown) + " shown (focus is on id " +
                   std::to_string(::GetDlgCtrlID(focus)) + " \"" +
                   winui::Narrow(dlgtest::Text(focus)) + "\", page " +
                   std::to_string(dialog->tabs.GetCurSel()) + " shown)";
        };
        // With no page given, the page of the control itself must be the one on show. For the
        // dialog's and the about box's controls that number is negative, and the page isn't
        // checked: {2, 1007} asks for page 2, {kAbout, IDOK} for none.
        const auto focusIs = [this, windowAt, pageOf](Where w, int shown) {
            HWND expected = windowAt(w);
            if (shown < 0) shown = w.page;
            // The null test matters because GetFocus also returns null when the focus is
            // elsewhere; two nulls would otherwise count as a match.
            return expected != nullptr && ::GetFocus() == expected &&
                   (shown < 0 || (dialog->tabs.GetCurSel() == shown &&
                                  ::IsWindowVisible(pageOf(shown)->m_hWnd)));
        };
        std::vector<Step> steps{[this, &c, pageOf, windowAt] {
            Select(dialog->basicPage.light, 6);
            dialog->tabs.SelectPage(c.page);
            // WM_NEXTDLGCTL moves the focus the way the dialog does, with the default button
            // following it, which a bare SetFocus would not do. Return depends on that button.
            dialog->SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(windowAt(c.start)), TRUE);
        }};
        // Key presses go to whatever has the focus, so the first chord has to wait until the
        // starting control has it.
        steps.push_back(dlgtest::WaitUntil([=] { return focusIs(c.start, c.page); },
                                           [=] { return describe(c.start, c.page); }));
        for (const Press& p : c.presses) {
            // `p` refers into `cases`, which outlives the run, so the step can hold it by
            // reference.
            steps.push_back([&p] { dlgtest::PressKeys(p.chord); });
            if (p.chooser != kNoChooser) {
                const bool colour = p.chooser != kFileCancelled;
                // Asks for the fields of the expected chooser and not just for another active
                // dialog, so the wrong chooser, or one still being built, isn't answered.
                const auto chooserOpen = [this, colour] {
                    HWND active = dlgtest::ActiveDialog();
                    return active != nullptr && active != dialog->m_hWnd &&
                           (colour ? IsColourChooser(active) : IsFileChooser(active));
                };
                steps.push_back(dlgtest::WaitUntil(chooserOpen, [colour] {
                    return std::string(colour ? "the colour" : "the file") + " chooser open";
                }));
                steps.push_back([&p, kChosen] {
                    HWND chooser = dlgtest::ActiveDialog();
                    ASSERT_NE(chooser, nullptr);
                    // Fields 706, 707 and 708 take "200", "100" and "50". When the chooser is
                    // cancelled they are left alone.
                    if (p.chooser == kColourChosen) {
                        // The red, green and blue fields of the custom part.
                        const std::wstring parts[] = {std::to_wstring(GetRValue(kChosen)),
                                                      std::to_wstring(GetGValue(kChosen)),
                                                      std::to_wstring(GetBValue(kChosen))};
                        for (int i = 0; i < 3; ++i) {
                            ::SetDlgItemTextW(chooser, 706 + i, parts[i].c_str());
                        }
                    }
                    const int answer = p.chooser == kColourChosen ? IDOK : IDCANCEL;
                    ::PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
                });
            }
            if (p.focus.id != 0) {
                // Each chord is followed by a wait for its effect, so the next keys can't overtake
                // a page switch or a closing box.
                steps.push_back(dlgtest::WaitUntil([=] { return focusIs(p.focus, p.shownPage); },
                                                   [=] { return describe(p.focus, p.shownPage); }));
            }
        }
        // A wait that runs out closes the dialog itself; the watchdog, for keys that should
        // have ended it, allows for one such wait.
        const INT_PTR result = RunDialog(steps, 45000);
        EXPECT_EQ(result, c.result);
        // The expected value starts as the loaded one and is replaced only after OK: the gloss
        // becomes 6, and the row's own changes come on top. After Cancel everything must read as
        // loaded, the gloss included.
        for (const auto& [name, value] : loaded) {
            long expected = value;
            if (result == IDOK && std::string(name) == "wLight") expected = 6;
            for (const auto& [changedName, changedValue] : c.changed) {
                if (result == IDOK && std::string(changedName) == name) expected = changedValue;
            }
            EXPECT_EQ(Stored(name), expected) << name;
        }
        // Holds for every row, as the only file chooser opened is cancelled.
        EXPECT_EQ(StoredText("bkImagePath"), picture);
    }
}

// A plain test without the registry fixture: the box takes the run time from SaverSettings, so the
// test sets the record directly.
TEST(AboutDialog, ShowsTheTotalRunTimeTheBoldVersionAndTheLink) {
    dlgtest::InitControls();
    // Milliseconds are cut to whole seconds, and a larger unit appears once it is reached. Hours
    // don't turn into days: 90061000 ms is 25 hours. The largest 32-bit value gives 4294967 s,
    // which is 1193 * 3600 + 2 * 60 + 47.
    const struct {
        std::uint32_t ms;
        const wchar_t* text;
    } cases[] = {
        {0, L"0秒"},
        {59999, L"59秒"},
        {60000, L"1分0秒"},
        {3600000, L"1時間0分0秒"},
        {3661000, L"1時間1分1秒"},
        {90061000, L"25時間1分1秒"},
        {4294967295u, L"1193時間2分47秒"},
    };
    // No fixture resets the record here, so the test puts it back itself.
    const SaverSettingsRecord saved = SaverSettings;
    for (const auto& c : cases) {
        // Set before the box is made and opened, so the text is right whichever of the two reads
        // it.
        SaverSettings.TotalTime = c.ms;
        CAboutDialog about;
        RunWithSteps({[&] {
                         EXPECT_EQ(dlgtest::Text(about.runTime.m_hWnd), c.text) << c.ms;
                         EXPECT_TRUE(about.runTime.GetStyle() & SS_RIGHT);
                         LOGFONTW lf{};
                         ::GetObjectW(about.version.GetFont(), sizeof lf, &lf);
                         EXPECT_EQ(lf.lfWeight, FW_BOLD);
                         EXPECT_EQ(dlgtest::Text(about.version.m_hWnd), L"Wavelle Version2.00");
                         EXPECT_EQ(about.link.target, Widen(config::kHomePage));
                         EXPECT_EQ(dlgtest::Text(about.link.m_hWnd), Widen(config::kHomePage));
                         // The tip is asked for from the link's own tool tip, as its tool number
                         // 1.
                         EXPECT_EQ(about.link.toolTip.GetText(&about.link, 1),
                                   Widen(config::kHomePageTip));
                         EXPECT_EQ(about.link.normalColor, RGB(16, 16, 255));
                         // The same as the normal colour, so a link that was followed looks no
                         // different; only hovering changes it.
                         EXPECT_EQ(about.link.visitedColor, RGB(16, 16, 255));
                         EXPECT_EQ(about.link.hoverColor, RGB(255, 16, 16));
                         Click(::GetDlgItem(about.m_hWnd, IDOK));
                     }},
                     [&] { about.DoModal(); });
    }
    SaverSettings = saved;
}

}  // namespace
