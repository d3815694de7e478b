// The configuration dialog's model: clamping at opening, what OK stores, the background kind and
// control states, the run-time text and the file filters.
#include "config_ui/config_model.h"

#include <gtest/gtest.h>

namespace {

using config::DialogValues;

// OpenDialog does two things that are checked apart: it returns the values to show, and it writes
// 0 into the record itself for each choice outside its list. A value on the last valid index, such
// as wDecay 4, stays.
TEST(ConfigModel, OpeningClampsOnlyOutOfRangeChoices) {
    SaverSettingsRecord s;
    s.wLight = 8;
    s.wSmooth = 5;
    s.wFrameRate = -1;
    s.wDecay = 4;
    s.eBPS = 99;
    s.eRandom = 0;
    s.eCenter = 7;
    s.eCorner = 2;
    s.bkType = 5;
    s.bkColor = 0x00123456;
    s.bkImagePath = "C:\\pics\\sea.jpg";
    s.wQuality = 2;
    const DialogValues v = config::OpenDialog(s);
    EXPECT_EQ(s.wQuality, 0);
    EXPECT_EQ(s.wLight, 0);
    EXPECT_EQ(s.wSmooth, 0);
    EXPECT_EQ(s.wFrameRate, 0);
    EXPECT_EQ(s.wDecay, 4);
    EXPECT_EQ(s.eBPS, 0);
    EXPECT_EQ(s.bkType, 0);
    // Flags are shown checked when nonzero but are not rewritten at opening.
    EXPECT_EQ(s.eCenter, 7);
    EXPECT_EQ(s.eCorner, 2);
    EXPECT_FALSE(v.flags[config::kRandom]);
    EXPECT_TRUE(v.flags[config::kCenter]);
    EXPECT_TRUE(v.flags[config::kCorner]);
    // wDecay is the setting behind the kForce list, so its 4 comes back under that index.
    EXPECT_EQ(v.choices[config::kForce], 4);
    EXPECT_EQ(v.kind, 0);
    EXPECT_EQ(v.color, 0x00123456u);
    EXPECT_EQ(v.path, "C:\\pics\\sea.jpg");
}

TEST(ConfigModel, ChoiceBoundsPerList) {
    struct Case {
        int list;
        int stored;
        int shown;
    } cases[] = {
        {config::kGloss, 7, 7},      {config::kGloss, 8, 0},      {config::kGloss, -1, 0},
        {config::kSmoothness, 4, 4}, {config::kSmoothness, 5, 0}, {config::kSpeed, 4, 4},
        {config::kSpeed, 5, 0},      {config::kForce, 5, 0},      {config::kDropCount, 4, 4},
        {config::kDropCount, 5, 0},  {config::kDropCount, -7, 0}, {config::kMonitors, 2, 2},
        {config::kMonitors, 3, 0},   {config::kMonitors, -1, 0},
    };
    for (const Case& c : cases) {
        SaverSettingsRecord s;
        // `setting` is a pointer to a member, so one loop can write and read whichever field the
        // list edits.
        s.*config::Choice(c.list).setting = c.stored;
        // ShownChoice is asked before OpenDialog, because OpenDialog rewrites the field and would
        // hide a difference between the two.
        EXPECT_EQ(config::ShownChoice(c.list, s), c.shown) << c.list << " " << c.stored;
        config::OpenDialog(s);
        EXPECT_EQ(s.*config::Choice(c.list).setting, c.shown) << c.list << " " << c.stored;
    }
    EXPECT_STREQ(config::Choice(config::kGloss).items[7], "青と緑成分のみつや出し");
    EXPECT_EQ(config::Choice(config::kGloss).controlId, 1019);
    EXPECT_EQ(config::Choice(config::kDropCount).controlId, 1028);
    EXPECT_EQ(config::Choice(config::kMonitors).controlId, 1030);
    EXPECT_STREQ(config::Choice(config::kMonitors).items[1], "同じ水");
}

TEST(ConfigModel, OkStoresEveryControlUnvalidated) {
    SaverSettingsRecord s;
    s.eRandom = 1;
    s.TotalTime = 1234;
    DialogValues v;
    v.choices[config::kGloss] = 7;
    v.choices[config::kSmoothness] = 1;
    v.choices[config::kSpeed] = 2;
    v.choices[config::kForce] = 3;
    v.choices[config::kDropCount] = 4;
    v.choices[config::kMonitors] = 2;
    v.kind = 2;  // a user picture with an empty path is stored as it is
    v.color = 0x00FF8040;
    // The flags in `v` were left at their defaults, so the stored eRandom of 1 must become 0.
    // TotalTime has no counterpart in the dialog's values and has to survive.
    config::StoreOnOK(v, s);
    EXPECT_EQ(s.wLight, 7);
    EXPECT_EQ(s.wSmooth, 1);
    EXPECT_EQ(s.wFrameRate, 2);
    EXPECT_EQ(s.wDecay, 3);
    EXPECT_EQ(s.eBPS, 4);
    EXPECT_EQ(s.wMonitors, 2);
    EXPECT_EQ(s.eRandom, 0);
    EXPECT_EQ(s.eCenter, 0);
    EXPECT_EQ(s.eCorner, 0);
    EXPECT_EQ(s.bkType, 2);
    EXPECT_EQ(s.bkColor, 0x00FF8040u);
    EXPECT_EQ(s.bkImagePath, "");
    EXPECT_EQ(s.TotalTime, 1234u);
}

TEST(ConfigModel, OkAfterOpeningStoresFlagsAsOneAndKeepsLongPaths) {
    SaverSettingsRecord s;
    s.eCorner = 2;
    s.eRandom = -3;
    s.bkImagePath = std::string(1000, 'p') + ".bmp";
    // The flags pass through checked or unchecked on the way, which turns 2 and -3 into 1. The
    // path, 1004 characters long, must not be cut.
    config::StoreOnOK(config::OpenDialog(s), s);
    EXPECT_EQ(s.eCorner, 1);
    EXPECT_EQ(s.eRandom, 1);
    EXPECT_EQ(s.eCenter, 0);
    EXPECT_EQ(s.bkImagePath, std::string(1000, 'p') + ".bmp");
}

TEST(ConfigModel, BackgroundKindAndControlStates) {
    EXPECT_EQ(config::BackgroundKindFromRadios(true, false, false, false), 0);
    EXPECT_EQ(config::BackgroundKindFromRadios(false, true, false, false), 1);
    EXPECT_EQ(config::BackgroundKindFromRadios(false, false, true, false), 2);
    EXPECT_EQ(config::BackgroundKindFromRadios(false, false, false, true), 3);
    // With no radio button set the result falls through to 3; with several set the first one wins,
    // as the next line shows.
    EXPECT_EQ(config::BackgroundKindFromRadios(false, false, false, false), 3);
    EXPECT_EQ(config::BackgroundKindFromRadios(true, true, true, true), 0);
    struct Case {
        int kind;
        bool color, pictureLabel, path, browse;
    } cases[] = {{0, false, false, false, false},
                 {1, false, false, false, false},
                 {2, true, true, true, true},
                 {3, true, false, false, false}};
    for (const Case& c : cases) {
        // The colour controls are enabled for a user picture (2) as well as for a plain colour
        // (3); the path and browse controls are for the picture alone.
        const config::BackgroundControlStates st = config::StatesForKind(c.kind);
        EXPECT_EQ(st.colorEnabled, c.color) << c.kind;
        EXPECT_EQ(st.pictureLabel, c.pictureLabel) << c.kind;
        EXPECT_EQ(st.pathEnabledLook, c.path) << c.kind;
        EXPECT_EQ(st.browseEnabled, c.browse) << c.kind;
    }
}

TEST(ConfigModel, TotalRunTimeText) {
    struct Case {
        std::uint32_t ms;
        const char* text;
    } cases[] = {
        {0, "0秒"},
        {59999, "59秒"},
        {60000, "1分0秒"},
        {3600000, "1時間0分0秒"},
        {3661000, "1時間1分1秒"},
        {90061000, "25時間1分1秒"},
        {4294967295u, "1193時間2分47秒"},
    };
    // Milliseconds are cut, not rounded, and hours run on without days. The largest value is
    // 4294967 whole seconds: 1193 hours take 4294800, and the remaining 167 are 2 minutes 47
    // seconds.
    for (const Case& c : cases) EXPECT_EQ(config::TotalRunTimeText(c.ms), c.text) << c.ms;
}

TEST(ConfigModel, FileFilters) {
    // Names and patterns alternate, separated by single bars, and a double bar ends the string.
    EXPECT_EQ(config::FilterString(),
              "画像ファイル (BITMAP, JPEG, GIF)|*.bmp; *.jpg; *.jpe; *.jpeg; *.gif|"
              "BITMAP ファイル|*.bmp|JPEG ファイル|*.jpg; *.jpe; *.jpeg|GIF ファイル|*.gif||");
    const config::FileFilter& all = config::Filter(0);
    EXPECT_TRUE(config::FilterMatches(all, "sea.JPEG"));
    EXPECT_TRUE(config::FilterMatches(all, "a.Gif"));
    EXPECT_FALSE(config::FilterMatches(all, "a.png"));
    // A bare "gif" has no dot, so it is a name without an extension and does not match.
    EXPECT_FALSE(config::FilterMatches(all, "gif"));
    EXPECT_TRUE(config::FilterMatches(config::Filter(2), "x.jpe"));
    EXPECT_FALSE(config::FilterMatches(config::Filter(1), "x.jpg"));
}

}  // namespace
