// The saver's command line: any line gives one of the five modes without reading past its end,
// a handle only where the mode takes one, and the same result for "-" and "/" and for either
// case of the mode letter.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/command_line.h"
#include "shell/saver_app.h"

namespace plat {
// The foreground window, which "/c" alone takes as its handle.
WindowHandle GetForegroundWindow() {
    return 0x4242;
}
}  // namespace plat

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

struct Parsed {
    int mode;
    plat::WindowHandle handle;
    bool operator==(const Parsed& o) const { return mode == o.mode && handle == o.handle; }
};

Parsed Parse(const std::string& line) {
    Parsed p{0, 0};
    p.mode = ParseSaverCommandLine(line.c_str(), p.handle);
    return p;
}

// Where the mode character stands in `line` (the program path and blanks skipped, as the
// parser does), or npos.
std::size_t SwitchAt(const std::string& line) {
    std::size_t i = 0;
    if (i < line.size() && line[i] == '"') {
        i = line.find('"', 1);
        if (i == std::string::npos) return std::string::npos;
    } else {
        i = line.find(' ');
        if (i == std::string::npos) return std::string::npos;
    }
    ++i;
    while (i < line.size() && line[i] == ' ') ++i;
    return i < line.size() ? i : std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The system's command line is a C string: it ends at the first NUL.
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\0'));
    const Parsed p = Parse(line);
    Check(p.mode >= kModeOther && p.mode <= kModeChangePassword);
    if (p.mode == kModeRun || p.mode == kModeOther) Check(p.handle == 0);

    const std::size_t at = SwitchAt(line);
    if (at == std::string::npos) {
        Check(p.mode == kModeConfigure && p.handle == 0);
        return 0;
    }
    std::string other = line;
    std::size_t letter = at;
    if (line[at] == '-' || line[at] == '/') {
        other[at] = line[at] == '-' ? '/' : '-';
        Check(Parse(other) == p);
        other = line;
        letter = at + 1;
    }
    if (letter < line.size()) {
        const char c = line[letter];
        if (c >= 'a' && c <= 'z') other[letter] = static_cast<char>(c - 32);
        if (c >= 'A' && c <= 'Z') other[letter] = static_cast<char>(c + 32);
        Check(Parse(other) == p);
        // Anything after the letter of Run is ignored.
        if (p.mode == kModeRun) Check(Parse(line.substr(0, letter + 1)) == p);
    }
    return 0;
}
