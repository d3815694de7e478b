// The INI file store against what users and crashes do to the file: pipes, devices, huge and
// read-only files, symbolic links, a process killed in the middle of a save, a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/native/scoped_env.h"
#include "platform/clock.h"
#include "platform/posix/ini_store_testing.h"
#include "platform/profile_store.h"
#include "settings/settings.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// Files in `dir` other than `keep`: what a save may have left behind.
std::vector<std::string> Leftovers(const fs::path& dir, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename() != keep) names.push_back(e.path().filename().string());
    }
    return names;
}

// Runs `body` in a child process with its stderr into a pipe (not a file: a file size limit
// would apply to it too); gives the exit status (or the signal as 128 + n) and the text.
int RunInChild(const std::function<int()>& body, std::string& stderrText) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        _exit(body());
    }
    close(fds[1]);
    stderrText.clear();
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
        stderrText.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

class IniFileSafety : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/wavelle-inisafe-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        savedXdg.emplace("XDG_CONFIG_HOME", (root / "config").c_str());
        dir = root / "config" / "Orvanta";
        iniPath = dir / "Wavelle.ini";
        fs::create_directories(dir);
        SaverSettings = SaverSettingsRecord{};
        plat::SetClockForTesting(&clock);
        plat::SetAppProfile(plat::OpenUserProfile("Orvanta", "Wavelle"));
    }
    void TearDown() override {
        plat::SetIniWriteHook(nullptr);
        plat::SetAppProfile(nullptr);
        plat::SetClockForTesting(nullptr);
        SaverSettings = SaverSettingsRecord{};
        savedXdg.reset();
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    std::optional<testenv::ScopedEnv> savedXdg;
    fs::path root;
    fs::path dir;
    fs::path iniPath;
    plat::FakeClock clock{1000};
};

TEST_F(IniFileSafety, AnythingButASmallRegularFileReadsAsMissingAndIsNotWrittenOver) {
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        // Opening a pipe for reading would wait for a writer forever.
        {"named pipe", [&] { ASSERT_EQ(mkfifo(iniPath.c_str(), 0644), 0); }},
        // Reading a device to its end never ends.
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", iniPath); }},
        {"a directory", [&] { fs::create_directory(iniPath); }},
        {"a file over 1 MB",
         [&] {
             WriteFile(iniPath, "[Engine20]\nwLight=5\n" + std::string(plat::kMaxIniBytes, ';'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(iniPath);
        c.make();
        const auto typeBefore = fs::symlink_status(iniPath).type();
        const auto sizeBefore = fs::is_regular_file(iniPath) ? fs::file_size(iniPath) : 0;
        SaverSettings.wLight = 7;
        LoadSettings();
        EXPECT_EQ(SaverSettings.wLight, 0);  // the default: nothing was read
        SaverSettings.wLight = 3;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SaveSettings());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Lines(err).size(), 1u) << err;
        EXPECT_NE(err.find("settings not saved"), std::string::npos) << err;
        EXPECT_EQ(fs::symlink_status(iniPath).type(), typeBefore);
        if (sizeBefore != 0) {
            EXPECT_EQ(fs::file_size(iniPath), sizeBefore);
        }
        EXPECT_EQ(Leftovers(dir, "Wavelle.ini"), std::vector<std::string>{});
    }
}

TEST_F(IniFileSafety, AFileOfExactlyTheLimitIsRead) {
    std::string text = "[Engine20]\nwLight=5\n";
    text += std::string(plat::kMaxIniBytes - text.size() - 1, ';') + "\n";
    ASSERT_EQ(text.size(), plat::kMaxIniBytes);
    WriteFile(iniPath, text);
    LoadSettings();
    EXPECT_EQ(SaverSettings.wLight, 5);
}

TEST_F(IniFileSafety, ASymbolicLinkIsWrittenThroughToItsTarget) {
    // A dot-file manager's layout: the INI is a relative link into another folder, through a
    // second link; and a link whose target does not exist yet.
    const fs::path dots = root / "dots";
    WriteFile(dots / "wavelle.ini", "; mine\n[Engine20]\nwLight=2\n");
    fs::create_symlink("wavelle.ini", dots / "current.ini");
    fs::create_symlink("../../dots/current.ini", iniPath);
    LoadSettings();
    EXPECT_EQ(SaverSettings.wLight, 2);
    SaverSettings.wLight = 6;
    ASSERT_TRUE(SaveSettings());
    EXPECT_TRUE(fs::is_symlink(iniPath));
    EXPECT_TRUE(fs::is_symlink(dots / "current.ini"));
    const std::string written = ReadFile(dots / "wavelle.ini");
    EXPECT_EQ(written.rfind("; mine\n[Engine20]\nwLight=6\n", 0), 0u) << written;
    EXPECT_EQ(Leftovers(dir, "Wavelle.ini"), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(dots, "wavelle.ini").size(), 1u);  // only current.ini

    fs::remove(iniPath);
    fs::create_symlink(dots / "new.ini", iniPath);
    ASSERT_TRUE(SaveSettings());
    EXPECT_TRUE(fs::is_symlink(iniPath));
    EXPECT_NE(ReadFile(dots / "new.ini").find("wLight=6\n"), std::string::npos);

    // A loop of links is no file at all.
    fs::remove(iniPath);
    fs::create_symlink("Wavelle.ini", iniPath);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveSettings());
    EXPECT_EQ(Lines(testing::internal::GetCapturedStderr()).size(), 1u);
    EXPECT_TRUE(fs::is_symlink(iniPath));
}

TEST_F(IniFileSafety, AReadOnlyFileIsNotReplaced) {
    const std::string old = "[Engine20]\nwLight=4\n";
    WriteFile(iniPath, old);
    fs::permissions(iniPath,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    LoadSettings();
    EXPECT_EQ(SaverSettings.wLight, 4);  // still read
    SaverSettings.wLight = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveSettings());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Lines(err).size(), 1u) << err;
    EXPECT_NE(err.find("read-only"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(iniPath), old);
}

// A save replaces the file by a new one that has the old one's permission bits, whatever they
// are; a file that some write bit leaves writable is not taken for a read-only one. A file the
// save creates is 0644.
TEST_F(IniFileSafety, ASavedFileKeepsItsPermissionBits) {
    for (const mode_t mode : {0600, 0640, 0664, 0604, 0464, 0446, 01644}) {
        SCOPED_TRACE(mode);
        WriteFile(iniPath, "[Engine20]\nwLight=4\n");
        ASSERT_EQ(chmod(iniPath.c_str(), mode), 0);
        LoadSettings();
        SaverSettings.wLight = 6;
        EXPECT_TRUE(SaveSettings());
        struct stat st {};
        ASSERT_EQ(stat(iniPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_NE(ReadFile(iniPath).find("wLight=6\n"), std::string::npos);
    }
    fs::remove(iniPath);
    SaverSettings.wLight = 2;
    EXPECT_TRUE(SaveSettings());
    struct stat st {};
    ASSERT_EQ(stat(iniPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A save removes the temporary files of saves whose process is gone, and leaves those of live
// processes (another save going on now, this process's own) alone.
TEST_F(IniFileSafety, ASaveRemovesOnlyTheTemporaryFilesOfDeadProcesses) {
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string live = "Wavelle.ini.tmp-1-aBcDeF";
    const std::string own = "Wavelle.ini.tmp-" + std::to_string(getpid()) + "-aBcDeF";
    const std::string gone = "Wavelle.ini.tmp-" + std::to_string(dead) + "-aBcDeF";
    for (const std::string& name : {live, own, gone}) WriteFile(dir / name, "[Engine20]\n");
    SaverSettings.wLight = 3;
    EXPECT_TRUE(SaveSettings());
    EXPECT_TRUE(fs::exists(dir / live));
    EXPECT_TRUE(fs::exists(dir / own));
    EXPECT_FALSE(fs::exists(dir / gone));
}

int renames = 0;
void CountSteps(plat::IniWriteStep step) {
    if (step == plat::IniWriteStep::kRenamed) ++renames;
}

TEST_F(IniFileSafety, OneSaveIsOneReplaceHoldingEveryValue) {
    SaverSettings.wLight = 3;
    SaverSettings.bkImagePath = "/pictures/sea.jpg";
    SaverSettings.startTick = 400;  // the engine ran: TotalTime is written too
    renames = 0;
    plat::SetIniWriteHook(CountSteps);
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(renames, 1);
    const std::string text = ReadFile(iniPath);
    for (const char* line : {"wLight=3", "bkImagePath=/pictures/sea.jpg", "TotalTime=600"}) {
        EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line;
    }
}

// Runs the save helper (a process of its own: cheap to start, unlike a copy of this one) with
// `args`; gives its exit status, or 128 + the signal that ended it.
int RunSaveChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = WAVELLE_INI_SAVE_CHILD;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

TEST_F(IniFileSafety, AProcessKilledAnywhereInASaveLeavesTheOldOrTheNewFile) {
    // Foreign lines make the file long enough to be written in several pieces.
    std::string seed = "; kept by hand\n[Other]\n";
    for (int i = 0; i < 400; ++i) {
        seed += "key" + std::to_string(i) + "=some value of the other program\n";
    }
    WriteFile(iniPath, seed);
    // The two complete files, and how many steps one save has.
    ASSERT_EQ(RunSaveChild({"B"}), 0);
    const std::string textB = ReadFile(iniPath);
    ASSERT_EQ(RunSaveChild({"A"}), 0);
    const std::string textA = ReadFile(iniPath);
    ASSERT_NE(textA, textB);
    ASSERT_NE(textA.find("TotalTime=744\n"), std::string::npos);
    const int pieces = static_cast<int>((textA.size() + 4095) / 4096);
    ASSERT_GE(pieces, 4);
    const int steps = pieces + 4;  // temporary made, pieces, synced, closed, renamed

    std::mt19937 random(14);
    // Dying after the last step leaves the whole save done, like a run that is not killed.
    std::uniform_int_distribution<int> when(0, steps);
    bool isA = true;
    int killed = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        const int dieAt = when(random);
        const int rc = RunSaveChild({isA ? "B" : "A", std::to_string(dieAt)});
        ASSERT_TRUE(rc == 0 || rc == 128 + SIGKILL) << "trial " << trial << ": " << rc;
        if (rc != 0) ++killed;
        const std::string now = ReadFile(iniPath);
        ASSERT_TRUE(now == textA || now == textB) << "trial " << trial << " step " << dieAt;
        isA = now == textA;
        // A dead save's temporary file is removed by the next save: never more than one.
        ASSERT_LE(Leftovers(dir, "Wavelle.ini").size(), 1u) << "trial " << trial;
    }
    EXPECT_GT(killed, 800);
    ASSERT_EQ(RunSaveChild({"B"}), 0);
    EXPECT_EQ(ReadFile(iniPath), textB);
    EXPECT_EQ(Leftovers(dir, "Wavelle.ini"), std::vector<std::string>{});
    // The settings of a killed save's file read back whole.
    LoadSettings();
    EXPECT_EQ(SaverSettings.bkImagePath, "/b/another picture.gif");
}

TEST_F(IniFileSafety, ASaveThatCannotBeWrittenKeepsTheOldFileAndSaysSoOnce) {
    const std::string old = "[Engine20]\nwLight=2\nbkImagePath=/old.bmp\n";
    struct Case {
        const char* name;
        std::function<void()> limit;  // run in the child before the save
    };
    const Case cases[] = {
        {"read-only folder",
         [&] {
             chmod(dir.c_str(), 0555);
             // The super-user may write anywhere; an ordinary user may not.
             if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
         }},
        {"file size limit (a full disk)",
         [&] {
             const rlimit small{16, 16};
             if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(91);
         }},
    };
    fs::permissions(root, fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(iniPath, old);
        fs::permissions(iniPath, fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read);
        std::string err;
        const int rc = RunInChild(
            [&] {
                c.limit();
                LoadSettings();
                if (SaverSettings.wLight != 2) return 3;
                SaverSettings.wLight = 5;
                const bool saved = SaveSettings();
                // The run goes on after a failed save.
                return saved ? 0 : 1;
            },
            err);
        chmod(dir.c_str(), 0755);
        EXPECT_EQ(rc, 1) << err;
        EXPECT_EQ(Lines(err).size(), 1u) << err;
        EXPECT_NE(err.find("settings not saved"), std::string::npos) << err;
        EXPECT_EQ(ReadFile(iniPath), old);
        EXPECT_EQ(Leftovers(dir, "Wavelle.ini"), std::vector<std::string>{});
    }
}

}  // namespace
