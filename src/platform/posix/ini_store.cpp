// The profile store as an INI file: <config>/<company>/<product>.ini, where <config> is
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
//
// The file is read only when it is a regular file of at most kMaxIniBytes, opened without
// blocking; anything else (a named pipe, a device, a link to one, a huge file) reads as a
// missing file and is never written over. Writes between BeginUpdate and CommitUpdate are
// stored together by one atomic replace: a temporary file in the folder of the real file
// (the link's target when the INI is a symbolic link), written, synced, renamed over it. A
// save that cannot be stored leaves the old file as it was and says why in one line on stderr.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/ini_store_testing.h"
#include "platform/posix/ini_text.h"
#include "platform/profile_store.h"

namespace plat {

namespace {

IniWriteHook writeHook = nullptr;

void Step(IniWriteStep step) {
    if (writeHook != nullptr) writeHook(step);
}

std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config";
    if (const passwd* pw = getpwuid(getuid());
        pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
        return std::string(pw->pw_dir) + "/.config";
    }
    return {};
}

bool MakeDirectories(const std::string& dir) {
    for (std::size_t at = 1; at <= dir.size(); ++at) {
        if (at != dir.size() && dir[at] != '/') continue;
        const std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
}

std::string DirName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

enum class FileState {
    kMissing,  // no file: reads as empty, a save creates it
    kRead,     // a regular file within the size limit, read whole
    kUnusable  // anything else: reads as empty, never written over
};

// Why the file is unusable, for the save's message.
std::string unusableReason;

// Reads a regular file of at most kMaxIniBytes. Nothing else is opened for reading at all,
// and the file is opened without blocking, so a pipe swapped in meanwhile cannot stall.
FileState ReadSettingsFile(const std::string& path, std::string& out) {
    out.clear();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return FileState::kMissing;
        unusableReason = std::strerror(errno);
        return FileState::kUnusable;
    }
    if (!S_ISREG(st.st_mode)) {
        unusableReason = "not a regular file";
        return FileState::kUnusable;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return FileState::kMissing;
        unusableReason = std::strerror(errno);
        return FileState::kUnusable;
    }
    FileState state = FileState::kRead;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        unusableReason = "not a regular file";
        state = FileState::kUnusable;
    } else if (st.st_size > static_cast<off_t>(kMaxIniBytes)) {
        unusableReason = "larger than 1 MB";
        state = FileState::kUnusable;
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                unusableReason = std::strerror(errno);
                state = FileState::kUnusable;
                break;
            }
            if (got == 0) break;
            out.append(buffer, static_cast<std::size_t>(got));
            if (out.size() > kMaxIniBytes) {  // it grew while being read
                unusableReason = "larger than 1 MB";
                state = FileState::kUnusable;
                break;
            }
        }
    }
    close(fd);
    if (state != FileState::kRead) out.clear();
    return state;
}

// The file a save replaces: `path` itself, or the end of its chain of symbolic links (which
// need not exist yet). False for a loop or a chain too long to follow.
bool ResolveLinks(std::string path, std::string& target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size() - 1);
        if (n <= 0) return false;
        const std::string link(buffer.data(), static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : DirName(path) + "/" + link;
    }
    return false;
}

bool WriteAll(int fd, const std::string& text) {
    // In pieces, so that the steps of a long write can be watched.
    constexpr std::size_t kPiece = 4096;
    std::size_t done = 0;
    while (done < text.size()) {
        const std::size_t want = std::min(kPiece, text.size() - done);
        const ssize_t put = write(fd, text.data() + done, want);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(put);
        Step(IniWriteStep::kPieceWritten);
    }
    return true;
}

// The temporary files of a save are named <file>.tmp-<pid>-XXXXXX. Those of processes that
// are gone (killed in the middle of a save) are removed; a live process's are left alone.
const char kTempMarker[] = ".tmp-";

void RemoveStaleTemporaries(const std::string& dir, const std::string& base) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    const std::string prefix = base + kTempMarker;
    std::vector<std::string> stale;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || end == nullptr || *end != '-' || std::strlen(end) != 7) continue;
        if (pid == getpid()) continue;
        if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(name);
    }
    closedir(d);
    for (const auto& name : stale) unlink((dir + "/" + name).c_str());
}

// SIGXFSZ ignored for the duration of a save, so that a file size limit fails the write
// instead of ending the process.
class IgnoreFileSizeSignal {
public:
    IgnoreFileSizeSignal() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ok_ = sigaction(SIGXFSZ, &ignore, &saved_) == 0;
    }
    ~IgnoreFileSizeSignal() {
        if (saved_ok_) sigaction(SIGXFSZ, &saved_, nullptr);
    }
    IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
    IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

private:
    struct sigaction saved_ {};
    bool saved_ok_ = false;
};

// Replaces `target` by `text`: written to a temporary file beside it, synced, renamed over
// it, so the file is always either the old or the new one. On failure `reason` says why and
// the temporary file is gone.
bool Replace(const std::string& target, const std::string& text, std::string& reason) {
    const std::string dir = DirName(target);
    const std::string base = BaseName(target);
    RemoveStaleTemporaries(dir, base);
    std::string temp =
        dir + "/" + base + kTempMarker + std::to_string(static_cast<long>(getpid())) + "-XXXXXX";
    const IgnoreFileSizeSignal ignoreSizeLimit;
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    Step(IniWriteStep::kTemporaryMade);
    struct stat st {};
    const mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, text);
    if (ok) {
        ok = fsync(fd) == 0;
        Step(IniWriteStep::kSynced);
    }
    if (!ok) reason = std::strerror(errno);
    if (close(fd) != 0 && ok) {
        reason = std::strerror(errno);
        ok = false;
    }
    if (ok) {
        Step(IniWriteStep::kClosed);
        ok = rename(temp.c_str(), target.c_str()) == 0;
        if (!ok) reason = std::strerror(errno);
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    Step(IniWriteStep::kRenamed);
    if (const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

struct PendingWrite {
    std::string section;
    std::string key;
    std::string encoded;
};

class IniStore final : public ProfileStore {
public:
    IniStore(const std::string& company, const std::string& product) {
        const std::string config = ConfigHome();
        if (!config.empty()) {
            dir_ = config + "/" + company;
            path_ = dir_ + "/" + product + ".ini";
        }
    }

    std::int32_t GetInt(const char* section, const char* key, std::int32_t def) override {
        std::string raw;
        std::int32_t value = 0;
        if (!Lookup(section, key, raw) || !ini::ParseInt(raw, value)) return def;
        return value;
    }

    std::string GetString(const char* section, const char* key, const std::string& def) override {
        std::string raw;
        if (!Lookup(section, key, raw)) return def;
        return ini::Decode(raw);
    }

    bool WriteInt(const char* section, const char* key, std::int32_t value) override {
        return Write(section, key, std::to_string(value));
    }

    bool WriteString(const char* section, const char* key, const std::string& value) override {
        return Write(section, key, ini::Encode(value));
    }

    void BeginUpdate() override {
        if (updating_++ == 0) {
            pending_.clear();
            updateOk_ = true;
        }
    }

    bool CommitUpdate() override {
        if (updating_ == 0) return false;
        if (--updating_ != 0) return true;
        std::vector<PendingWrite> writes = std::move(pending_);
        pending_.clear();
        if (!updateOk_) {
            if (path_.empty()) NoFolder();
            return false;
        }
        if (writes.empty()) return true;
        return Store(writes);
    }

private:
    bool Lookup(const char* section, const char* key, std::string& raw) const {
        if (path_.empty()) return false;
        std::string text;
        if (ReadSettingsFile(path_, text) != FileState::kRead) return false;
        return ini::Lookup(text, section, key, raw);
    }

    bool Write(const char* section, const char* key, std::string encoded) {
        if (path_.empty() || !ini::ValidName(section) || !ini::ValidName(key)) {
            if (updating_ != 0) {
                updateOk_ = false;
            } else if (path_.empty()) {
                NoFolder();
            }
            return false;
        }
        PendingWrite write{section, key, std::move(encoded)};
        if (updating_ != 0) {
            pending_.push_back(std::move(write));
            return true;
        }
        return Store({write});
    }

    // One save: every write applied to the file as it is now, stored by one replace.
    bool Store(const std::vector<PendingWrite>& writes) const {
        if (!MakeDirectories(dir_)) return Fail(dir_, std::strerror(errno));
        std::string target;
        if (!ResolveLinks(path_, target)) return Fail(path_, "too many symbolic links");
        std::string text;
        switch (ReadSettingsFile(target, text)) {
            case FileState::kUnusable:
                return Fail(target, unusableReason);
            case FileState::kRead: {
                struct stat st {};
                // Made read-only by the user: left alone, also where the rights would allow it.
                if (stat(target.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
                    return Fail(target, "the file is read-only");
                }
                break;
            }
            case FileState::kMissing:
                break;
        }
        for (const auto& w : writes) text = ini::Set(text, w.section, w.key, w.encoded);
        std::string reason;
        if (!Replace(target, text, reason)) return Fail(target, reason);
        return true;
    }

    static void NoFolder() {
        std::fputs("wavelle: settings not saved: no configuration folder (HOME is not set)\n",
                   stderr);
    }

    static bool Fail(const std::string& what, const std::string& reason) {
        std::fprintf(stderr, "wavelle: settings not saved to %s: %s\n", what.c_str(),
                     reason.c_str());
        return false;
    }

    std::string dir_;
    std::string path_;
    int updating_ = 0;
    bool updateOk_ = true;
    std::vector<PendingWrite> pending_;
};

}  // namespace

void SetIniWriteHook(IniWriteHook hook) {
    writeHook = hook;
}

std::unique_ptr<ProfileStore> OpenUserProfile(const std::string& company,
                                              const std::string& product) {
    return std::make_unique<IniStore>(company, product);
}

}  // namespace plat
