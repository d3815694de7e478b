// The headless snapshot of the Linux program, run for real: settings from an INI file in a
// private config directory, a BMP file written and read back.
#include "shell/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "common/native/scoped_env.h"
#include "platform/profile_store.h"
#include "ripple/hd_background.h"
#include "ripple/hd_draw.h"
#include "ripple/ripple_engine.h"
#include "settings/settings.h"
#include "shell/tasks.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Le32(const std::string& b, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SaverSettings;
        dir_ = ::testing::TempDir() + "wavelle_snapshot_" + std::to_string(::getpid());
        ::mkdir(dir_.c_str(), 0700);
        ::mkdir((dir_ + "/Orvanta").c_str(), 0700);
        config_.emplace("XDG_CONFIG_HOME", dir_.c_str());
        ini_ = dir_ + "/Orvanta/Wavelle.ini";
    }
    void TearDown() override {
        std::remove(ini_.c_str());
        for (const std::string& f : written_) std::remove(f.c_str());
        ::rmdir((dir_ + "/Orvanta").c_str());
        ::rmdir(dir_.c_str());
        config_.reset();
        plat::SetAppProfile(nullptr);
        InitTasks();
        RippleEngine.Reset();
        SaverSettings = saved_;
    }
    void WriteIni(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "wavelle");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return RunSnapshotCommand(static_cast<int>(args.size()), argv.data());
    }
    std::string Out(const std::string& name) {
        written_.push_back(dir_ + "/" + name);
        return written_.back();
    }

    SaverSettingsRecord saved_;
    std::optional<testenv::ScopedEnv> config_;
    std::string dir_, ini_;
    std::vector<std::string> written_;
};

TEST_F(SnapshotTest, CommandLine) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        int frames;
        bool seeded;
        std::uint32_t seed;
    } cases[] = {
        {{"--snapshot", "a.bmp"}, true, 300, false, 0},
        {{"--snapshot", "a.bmp", "--frames", "12", "--seed", "4294967295"},
         true,
         12,
         true,
         4294967295u},
        {{"--seed", "0", "--snapshot", "a.bmp"}, true, 300, true, 0},
        {{"--snapshot"}, false, 0, false, 0},
        {{"--snapshot", ""}, false, 0, false, 0},
        {{"--frames", "5"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--frames", "0"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--frames", "12x"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--frames"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--seed", "-1"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--seed", "4294967296"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--window"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--size", "1920x1080"}, true, 300, false, 0},
        {{"--snapshot", "a.bmp", "--size", "1x8192", "--quality", "1"}, true, 300, false, 0},
        {{"--size", "640x480"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--size", "0x240"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--size", "8193x240"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--size", "640"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--size", "640x"}, false, 0, false, 0},
        {{"--snapshot", "a.bmp", "--quality", "2"}, false, 0, false, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "wavelle");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        SnapshotOptions o;
        std::string error;
        const bool ok = ParseSnapshotOptions(static_cast<int>(argv.size()), argv.data(), o, error);
        EXPECT_EQ(ok, c.ok) << args.size() << " " << error;
        if (ok && c.ok) {
            EXPECT_EQ(o.outPath, "a.bmp");
            EXPECT_EQ(o.frames, c.frames);
            EXPECT_EQ(o.seeded, c.seeded);
            EXPECT_EQ(o.seed, c.seed);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_EQ(Run({"--snapshot", Out("never.bmp"), "--frames", "none"}), 2);
    EXPECT_TRUE(ReadAll(written_.back()).empty());
}

TEST_F(SnapshotTest, CalmWaterOverAColourAndTheSettingsFileUntouched) {
    // Colour background, no drops; a bad speed that a saver run would correct and store.
    const std::string ini =
        "[Engine20]\nbkType=3\nbkColor=16711680\neRandom=0\nwFrameRate=7\nTotalTime=1234\n";
    WriteIni(ini);
    const std::string out = Out("calm.bmp");
    ASSERT_EQ(Run({"--snapshot", out, "--frames", "5"}), 0);
    const std::string bmp = ReadAll(out);
    ASSERT_EQ(bmp.size(), 54u + 320u * 240u * 3u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 18), 320u);
    EXPECT_EQ(Le32(bmp, 22), 240u);
    EXPECT_EQ(bmp[28], 24);
    // Pure blue (0x00FF0000) comes back as pure blue: B, G, R bytes.
    for (size_t p = 54; p < bmp.size(); p += 3) {
        ASSERT_EQ(static_cast<unsigned char>(bmp[p]), 255u) << p;
        ASSERT_EQ(bmp[p + 1], 0) << p;
        ASSERT_EQ(bmp[p + 2], 0) << p;
    }
    EXPECT_EQ(ReadAll(ini_), ini);
}

// The 16-bit screen is written as GDI reads it back, each channel's top bits repeated: the
// colour 0x18, 0x2C, 0xC0 is 3, 11 and 24 in the 5-6-5 screen and comes out as 24, 44, 198.
TEST_F(SnapshotTest, TheScreenIsWidenedAsGdiReadsIt) {
    WriteIni("[Engine20]\nbkType=3\nbkColor=" + std::to_string(0xC02C18) + "\neRandom=0\n");
    const std::string out = Out("levels.bmp");
    ASSERT_EQ(Run({"--snapshot", out, "--frames", "2"}), 0);
    const std::string bmp = ReadAll(out);
    ASSERT_EQ(bmp.size(), 54u + 320u * 240u * 3u);
    for (size_t p = 54; p < bmp.size(); p += 3) {
        ASSERT_EQ(static_cast<unsigned char>(bmp[p]), 198u) << p;
        ASSERT_EQ(static_cast<unsigned char>(bmp[p + 1]), 44u) << p;
        ASSERT_EQ(static_cast<unsigned char>(bmp[p + 2]), 24u) << p;
    }
}

TEST_F(SnapshotTest, ASeedMakesTheRunRepeatable) {
    WriteIni("[Engine20]\nbkType=0\neCenter=1\n");
    const std::string a = Out("a.bmp"), b = Out("b.bmp"), c = Out("c.bmp");
    ASSERT_EQ(Run({"--snapshot", a, "--frames", "60", "--seed", "7"}), 0);
    ASSERT_EQ(Run({"--snapshot", b, "--frames", "60", "--seed", "7"}), 0);
    ASSERT_EQ(Run({"--snapshot", c, "--frames", "60", "--seed", "8"}), 0);
    EXPECT_EQ(ReadAll(a), ReadAll(b));
    EXPECT_NE(ReadAll(a), ReadAll(c));
}

// Ten frames a second with many bursts at the centre and the corners and weak damping: the
// heights once grew without bound and wrapped into noise. They stay bounded now.
TEST_F(SnapshotTest, FrequentDropsAtFixedPointsStayBounded) {
    WriteIni(
        "[Engine20]\nwLight=0\nwFrameRate=4\nwDecay=1\neBPS=2\neRandom=0\neCenter=1\neCorner=1\n");
    ASSERT_EQ(Run({"--snapshot", Out("busy.bmp"), "--frames", "400", "--seed", "7"}), 0);
    std::int64_t highest = 0;
    for (const auto& field : RippleEngine.height)
        for (std::int32_t h : field)
            highest = std::max<std::int64_t>(highest, h < 0 ? -std::int64_t{h} : h);
    EXPECT_GT(highest, 0);
    EXPECT_LT(highest, 1 << 20);
}

// A 24-bit BMP file's pixels, top row first, as 0x00RRGGBB.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Picture ReadBmp(const std::string& path) {
    const std::string b = ReadAll(path);
    Picture p;
    if (b.size() < 54) return p;
    p.width = static_cast<int>(Le32(b, 18));
    p.height = static_cast<int>(Le32(b, 22));
    const size_t rowBytes = (static_cast<size_t>(p.width) * 3 + 3) & ~size_t{3};
    if (b.size() < 54 + rowBytes * p.height) return Picture();
    for (int y = 0; y < p.height; ++y) {
        const size_t row = 54 + rowBytes * (p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            const auto byte = [&](int i) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(b[row + 3 * x + i]));
            };
            p.pixels.push_back(byte(2) << 16 | byte(1) << 8 | byte(0));
        }
    }
    return p;
}

// The high definition only draws the water differently: the heights after the same frames of
// the same seed are those of the standard quality.
TEST_F(SnapshotTest, BothQualitiesMoveTheWaterAlike) {
    const char* const settings[] = {
        "wLight=0\nwSmooth=0\neBPS=0\n",
        "wLight=3\nwSmooth=1\nwDecay=2\neBPS=1\neCenter=1\n",
        "wLight=1\nwSmooth=4\nwDecay=4\neBPS=4\neCorner=1\neRandom=0\n",
    };
    for (const char* s : settings) {
        WriteIni(std::string("[Engine20]\nbkType=3\n") + s);
        ASSERT_EQ(Run({"--snapshot", Out("standard.bmp"), "--frames", "90", "--seed", "3"}), 0);
        const std::vector<std::int32_t> standard(RippleEngine.height[0],
                                                 RippleEngine.height[0] + 2 * kFieldCells);
        const int current = RippleEngine.current;
        ASSERT_EQ(Run({"--snapshot", Out("high.bmp"), "--frames", "90", "--seed", "3", "--quality",
                       "1", "--size", "640x480"}),
                  0);
        EXPECT_EQ(RippleEngine.current, current) << s;
        EXPECT_TRUE(std::equal(standard.begin(), standard.end(), RippleEngine.height[0])) << s;
    }
}

// Aligned 4 x 4 blocks of one colour in the water area: each cell of the standard quality is a
// block of 4.5 x 4.5 pixels at 1920 x 1080, so many of them are; the high definition has them
// only where the picture itself is flat (measured with drops at the centre: 23.1 % against
// 1.8 %; with drops at random: 36.6 % against 5.6 %).
int FlatBlocks(const Picture& p, const HdGeometry& g) {
    int flat = 0;
    for (int y = g.top; y + 4 <= g.top + g.waterHeight; y += 4)
        for (int x = g.left; x + 4 <= g.left + g.waterWidth; x += 4) {
            bool same = true;
            for (int j = 0; j < 4 && same; ++j)
                for (int i = 0; i < 4 && same; ++i) same = p.At(x + i, y + j) == p.At(x, y);
            flat += same;
        }
    return flat;
}

TEST_F(SnapshotTest, HighDefinitionIsSharpAndCalmWaterIsItsBackground) {
    const HdGeometry g = HdFit(1920, 1080);
    const int blocks = (g.waterWidth / 4) * (g.waterHeight / 4);
    WriteIni("[Engine20]\nbkType=0\neCenter=1\neBPS=1\n");
    const std::string standard = Out("standard.bmp"), high = Out("high.bmp");
    ASSERT_EQ(
        Run({"--snapshot", standard, "--frames", "120", "--seed", "5", "--size", "1920x1080"}), 0);
    ASSERT_EQ(Run({"--snapshot", high, "--frames", "120", "--seed", "5", "--size", "1920x1080",
                   "--quality", "1"}),
              0);
    const Picture s = ReadBmp(standard), h = ReadBmp(high);
    ASSERT_EQ(s.width, 1920);
    ASSERT_EQ(h.height, 1080);
    const int flatStandard = FlatBlocks(s, g), flatHigh = FlatBlocks(h, g);
    std::printf("flat 4x4 blocks of %d: standard %d, high definition %d\n", blocks, flatStandard,
                flatHigh);
    EXPECT_GT(flatStandard * 5, blocks);
    EXPECT_LT(flatHigh * 8, flatStandard);
    // The bars are black in both.
    for (int y : {0, 539, 1079})
        for (int x : {0, g.left - 1, g.left + g.waterWidth, 1919}) {
            EXPECT_EQ(s.At(x, y), 0u) << x << "," << y;
            EXPECT_EQ(h.At(x, y), 0u) << x << "," << y;
        }

    // No drops: the water shows the background prepared at the water's size, pixel for pixel.
    WriteIni("[Engine20]\nbkType=0\neRandom=0\n");
    const std::string still = Out("still.bmp");
    ASSERT_EQ(Run({"--snapshot", still, "--frames", "10", "--size", "1920x1080", "--quality", "1"}),
              0);
    const Picture calm = ReadBmp(still);
    HdBackground background;
    ASSERT_TRUE(HdLoadBuiltIn(background, g.waterWidth, g.waterHeight, 140));
    ASSERT_EQ(calm.width, 1920);
    for (int y = 0; y < g.waterHeight; ++y)
        for (int x = 0; x < g.waterWidth; ++x)
            ASSERT_EQ(calm.At(g.left + x, g.top + y), background.Row(y)[x]) << x << "," << y;
}

// A quality outside 0..1 reads as the standard one, as a settings file without it does.
TEST_F(SnapshotTest, AnUnknownQualityIsTheStandardOne) {
    std::string pictures[3];
    const char* const lines[] = {"", "wQuality=7\n", "wQuality=-1\n"};
    for (int i = 0; i < 3; ++i) {
        WriteIni(std::string("[Engine20]\nbkType=1\neCenter=1\n") + lines[i]);
        const std::string out = Out("q" + std::to_string(i) + ".bmp");
        ASSERT_EQ(Run({"--snapshot", out, "--frames", "30", "--seed", "2"}), 0);
        pictures[i] = ReadAll(out);
    }
    EXPECT_EQ(pictures[0].size(), 54u + 320u * 240u * 3u);
    EXPECT_EQ(pictures[1], pictures[0]);
    EXPECT_EQ(pictures[2], pictures[0]);
}

// A picture that cannot be read shows the error picture, enlarged, in high definition too.
TEST_F(SnapshotTest, HighDefinitionOverTheErrorPicture) {
    WriteIni("[Engine20]\nbkType=2\nbkImagePath=" + dir_ + "/missing.jpg\neRandom=0\n");
    const std::string standard = Out("standard.bmp"), high = Out("high.bmp");
    ASSERT_EQ(Run({"--snapshot", standard, "--frames", "3"}), 0);
    ASSERT_EQ(Run({"--snapshot", high, "--frames", "3", "--size", "640x480", "--quality", "1"}), 0);
    const Picture s = ReadBmp(standard), h = ReadBmp(high);
    ASSERT_EQ(h.width, 640);
    // Every second pixel of the enlarged picture falls on a pixel of the original.
    for (int y = 0; y < 240; y += 17)
        for (int x = 0; x < 320; x += 13)
            ASSERT_EQ(h.At(2 * x, 2 * y), s.At(x, y)) << x << "," << y;
}

TEST_F(SnapshotTest, AnUnwritableFileFails) {
    WriteIni("[Engine20]\nbkType=3\n");
    EXPECT_EQ(Run({"--snapshot", dir_ + "/no/such/dir/x.bmp", "--frames", "1"}), 1);
}

}  // namespace
