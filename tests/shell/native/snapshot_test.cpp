// The headless snapshot of the Linux program, run for real: settings from an INI file in a
// private config directory, a BMP file written and read back.
#include "shell/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/profile_store.h"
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
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadConfig_ = old != nullptr;
        if (old) oldConfig_ = old;
        dir_ = ::testing::TempDir() + "wavelle_snapshot_" + std::to_string(::getpid());
        ::mkdir(dir_.c_str(), 0700);
        ::mkdir((dir_ + "/Orvanta").c_str(), 0700);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ini_ = dir_ + "/Orvanta/Wavelle.ini";
    }
    void TearDown() override {
        std::remove(ini_.c_str());
        for (const std::string& f : written_) std::remove(f.c_str());
        ::rmdir((dir_ + "/Orvanta").c_str());
        ::rmdir(dir_.c_str());
        if (hadConfig_)
            ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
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
    bool hadConfig_ = false;
    std::string oldConfig_, dir_, ini_;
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

TEST_F(SnapshotTest, AnUnwritableFileFails) {
    WriteIni("[Engine20]\nbkType=3\n");
    EXPECT_EQ(Run({"--snapshot", dir_ + "/no/such/dir/x.bmp", "--frames", "1"}), 1);
}

}  // namespace
