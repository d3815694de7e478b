// The page tab control on the configuration dialog's own template: pages as tabs, the leave
// query, a page that cannot be made, the tab size and the owner-drawn captions.
#include "config_ui/win32/page_tab_ctrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "config_ui/win32/dialog_driver.h"

namespace {

// A page that the tests steer through answer and read back through its counters. The leave query
// is answered here and never reaches CDialog, while an activation is counted and then passed on,
// so the base class still handles it.
class ProbePage : public winui::CDialog {
public:
    explicit ProbePage(int templateId) : winui::CDialog(templateId) {}
    LRESULT answer = 0;
    int queries = 0;
    int activations = 0;
    // Both are empty so that the base class's own OK and Cancel handling does not run for a page.
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAGE_QUERYLEAVE) {
            ++queries;
            return answer;
        }
        if (message == WM_PAGE_ACTIVATE) ++activations;
        return winui::CDialog::WindowProc(message, wParam, lParam);
    }
};

// Counts each TCM_SETITEMSIZE before the real control handles it, which lets a test tell a
// SetTabSize that did nothing from one that set a size.
class CountingTabCtrl : public CPageTabCtrl {
public:
    int sizeRequests = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == TCM_SETITEMSIZE) ++sizeRequests;
        return CPageTabCtrl::WindowProc(message, wParam, lParam);
    }
};

// The dialog template with the tab control, shown without its own pages.
class TabHost : public winui::CDialog {
public:
    TabHost() : winui::CDialog(145) {}
    CountingTabCtrl tabs;

protected:
    // Binds the template's control 1018 to tabs. Until this exchange has run tabs has no window,
    // which is why SetUp checks its handle after Create.
    void DoDataExchange(winui::CDataExchange* dx) override { winui::DDX_Control(dx, 1018, tabs); }
};

class PageTabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        dlgtest::InitControls();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests may use
        // the host's windows without checking them again.
        ASSERT_TRUE(host.Create(145, nullptr));
        ::ShowWindow(host.m_hWnd, SW_SHOW);
        ASSERT_NE(host.tabs.m_hWnd, nullptr);
    }
    bool Add(ProbePage& page, const wchar_t* caption) {
        // The current count as index appends the page. A page that fails adds no tab, so the next
        // one takes the index it would have had.
        return host.tabs.AddPage(host.tabs.GetItemCount(),
                                 TabPageInfo{&page, caption, page.TemplateId()});
    }
    void ClickTab(int index) {
        RECT r{};
        ASSERT_TRUE(host.tabs.GetItemRect(index, &r));
        // The middle of the tab, in the control's client coordinates, as both GetItemRect and the
        // mouse messages use them. A tab from 0 to 90 across and 2 to 22 down is clicked at (45,
        // 12).
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        host.tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        host.tabs.SendMessage(WM_LBUTTONUP, 0, at);
    }

    // Declared before host, so destroyed after it: the tab control holds pointers to these pages
    // and goes first. The tests count on 9999 having no dialog template.
    ProbePage basic{142}, effect{149}, background{150}, broken{9999};
    TabHost host;
};

TEST_F(PageTabCtrlTest, PagesBecomeTabsAndAPageThatCannotBeMadeHasNone) {
    EXPECT_TRUE(host.tabs.GetStyle() & TCS_OWNERDRAWFIXED);
    host.tabs.SetTabSize(true);  // no tabs yet: nothing is set
    EXPECT_EQ(host.tabs.sizeRequests, 0);

    EXPECT_TRUE(Add(basic, L"one"));
    EXPECT_FALSE(Add(broken, L"broken"));
    EXPECT_TRUE(Add(effect, L"two"));
    EXPECT_TRUE(Add(background, L"three"));
    // Four calls, three tabs: the failed page leaves no gap, so effect sits at index 1 directly
    // after basic.
    ASSERT_EQ(host.tabs.GetItemCount(), 3);
    EXPECT_EQ(host.tabs.GetPage(0), &basic);
    EXPECT_EQ(host.tabs.GetPage(1), &effect);
    EXPECT_EQ(host.tabs.GetPage(2), &background);
    // One past the last tab and a negative index both give null instead of a page.
    EXPECT_EQ(host.tabs.GetPage(3), nullptr);
    EXPECT_EQ(host.tabs.GetPage(-1), nullptr);
    EXPECT_EQ(broken.m_hWnd, nullptr);
    for (ProbePage* page : {&basic, &effect, &background}) {
        EXPECT_EQ(::GetParent(page->m_hWnd), host.tabs.m_hWnd);
        EXPECT_FALSE(::IsWindowVisible(page->m_hWnd));  // until selected
    }

    // Equal widths: a third of the client width less 5 pixels, 20 pixels high.
    host.tabs.SetTabSize(true);
    RECT client{};
    ::GetClientRect(host.tabs.m_hWnd, &client);
    for (int i = 0; i < 3; ++i) {
        RECT r{};
        ASSERT_TRUE(host.tabs.GetItemRect(i, &r));
        // The division drops the remainder: a client 301 pixels wide gives 301 / 3 - 5 = 95 for
        // each tab.
        EXPECT_EQ(r.right - r.left, client.right / 3 - 5) << i;
        EXPECT_EQ(r.bottom - r.top, 20) << i;
    }

    EXPECT_TRUE(host.tabs.SelectPage(2));
    EXPECT_TRUE(::IsWindowVisible(background.m_hWnd));
    EXPECT_EQ(background.activations, 1);
    // The page fills the display area below the tabs.
    RECT area = client;
    // With false the call turns the control's whole rectangle into the area left for a page.
    host.tabs.AdjustRect(false, &area);
    // Taken in screen coordinates and then mapped as two points into the tab control's client
    // space, so that it can be compared with area.
    RECT page{};
    ::GetWindowRect(background.m_hWnd, &page);
    ::MapWindowPoints(nullptr, host.tabs.m_hWnd, reinterpret_cast<POINT*>(&page), 2);
    EXPECT_EQ(page.left, area.left);
    EXPECT_EQ(page.top, area.top);
    EXPECT_EQ(page.right, area.right);
    EXPECT_EQ(page.bottom, area.bottom);
    EXPECT_TRUE(host.tabs.SelectPage(0));
    EXPECT_FALSE(::IsWindowVisible(background.m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(basic.m_hWnd));
}

TEST_F(PageTabCtrlTest, APageThatAnswersOneToTheLeaveQueryKeepsItsTab) {
    ASSERT_TRUE(Add(basic, L"one"));
    ASSERT_TRUE(Add(effect, L"two"));
    host.tabs.SetTabSize(true);
    ASSERT_TRUE(host.tabs.SelectPage(0));
    EXPECT_EQ(basic.activations, 1);

    // From here basic refuses to be left, whether the change comes from SelectPage or from a
    // click.
    basic.answer = 1;
    EXPECT_FALSE(host.tabs.SelectPage(1));
    ClickTab(1);
    EXPECT_EQ(host.tabs.GetCurSel(), 0);
    EXPECT_TRUE(::IsWindowVisible(basic.m_hWnd));
    EXPECT_EQ(effect.activations, 0);
    // One query for the SelectPage call and one for the click at the least; the bound leaves room
    // for more than one query per attempt.
    EXPECT_GE(basic.queries, 2);

    // Clicking the selected tab changes nothing.
    ClickTab(0);
    // Still the single activation from the first SelectPage: neither the refused changes nor this
    // click activated the page again.
    EXPECT_EQ(basic.activations, 1);
    EXPECT_TRUE(::IsWindowVisible(basic.m_hWnd));

    basic.answer = 0;
    ClickTab(1);
    EXPECT_EQ(host.tabs.GetCurSel(), 1);
    // After a change that went through, previousIndex names the tab that was left.
    EXPECT_EQ(host.tabs.previousIndex, 0);
    EXPECT_FALSE(::IsWindowVisible(basic.m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(effect.m_hWnd));
    EXPECT_EQ(effect.activations, 1);
}

TEST_F(PageTabCtrlTest, TheSelectedCaptionIsDrawnInItsOwnColourTheOthersInTheirs) {
    // The ideographic spaces put blank room on both sides of the caption. A hex escape runs on
    // over every hex digit that follows, so it ends here only because the next character is not
    // one.
    ASSERT_TRUE(Add(basic, L"\x3000基本\x3000"));
    ASSERT_TRUE(Add(effect, L"\x3000効果\x3000"));
    host.tabs.SetTabSize(true);
    host.tabs.selectedTextColor = RGB(32, 32, 255);
    host.tabs.normalTextColor = RGB(0, 0, 0);
    host.tabs.boldSelected = true;
    ASSERT_TRUE(host.tabs.SelectPage(0));
    // Marks the whole control for repainting, so that the capture shows the colours and the bold
    // setting given above.
    host.tabs.Invalidate(TRUE);
    const dlgtest::Capture shot = dlgtest::CaptureClient(host.tabs.m_hWnd);
    RECT selected{}, other{};
    host.tabs.GetItemRect(0, &selected);
    host.tabs.GetItemRect(1, &other);
    const COLORREF blue = RGB(32, 32, 255);
    // A low bound is enough to prove the colour was used, since the exact number of text pixels
    // depends on the font and its smoothing. The other tab must have no blue at all.
    EXPECT_GT(shot.Count(selected, blue, 24), 5);
    EXPECT_EQ(shot.Count(other, blue, 24), 0);
    EXPECT_GT(shot.Count(other, RGB(0, 0, 0), 24), 5);
}

TEST_F(PageTabCtrlTest, TheFocusOnTheTabsShowsRoundTheSelectedCaption) {
    ASSERT_TRUE(Add(basic, L"\x3000基本\x3000"));
    ASSERT_TRUE(Add(effect, L"\x3000効果\x3000"));
    host.tabs.SetTabSize(true);
    ASSERT_TRUE(host.tabs.SelectPage(0));
    // The focus cues show, as after any key.
    host.SendMessage(WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS));
    ::SetFocus(host.GetDlgItem(IDOK));
    // The reference picture, with the focus on the OK button. Only the focus moves before the
    // second capture, so a difference between the two comes from the focus cue.
    const dlgtest::Capture away = dlgtest::CaptureClient(host.tabs.m_hWnd);
    ::SetFocus(host.tabs.m_hWnd);
    const dlgtest::Capture on = dlgtest::CaptureClient(host.tabs.m_hWnd);
    // The loops below index both pictures with the same x and y, which needs equal sizes.
    ASSERT_EQ(on.pixels.size(), away.pixels.size());
    // Below the tab's top edge, where the control's own cue is covered by the tab's fill.
    const auto changed = [&](int index) {
        RECT r{};
        host.tabs.GetItemRect(index, &r);
        int n = 0;
        // The edges are left out so that only the caption's area counts: for a tab from 2 to 22
        // down, rows 6 to 20 are compared. The picture's own size limits the loops too, as a tab
        // may reach past it.
        for (int y = r.top + 4; y < r.bottom - 1 && y < on.height; ++y) {
            for (int x = r.left + 2; x < r.right - 2 && x < on.width; ++x) {
                if (!dlgtest::Near(on.At(x, y), away.At(x, y), 0)) ++n;
            }
        }
        return n;
    };
    // The cue must change the selected tab and leave the other one exactly as it was.
    EXPECT_GT(changed(0), 20);
    EXPECT_EQ(changed(1), 0);
}

}  // namespace
