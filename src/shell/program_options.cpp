/*
 * Turns the argument list into a ProgramOptions or a one-line error, and builds the usage text.
 * Parsing and usage both walk the settings table, so a row that has an option gets its switch and
 * its help line together. ParseProgramOptions splits an argument into name and value; FindOption
 * says whether the name takes a value and whose it is, and ApplySetting or Apply checks and stores
 * it. Which options may go together is judged only after every argument has been read, so their
 * order does not matter there. The state that outlives a call is the usage text kept by
 * ProgramUsage.
 */
#include "shell/program_options.h"

#include <string>

#include "platform/types.h"
#include "shell/saver_app.h"
#include "text/texts.h"

namespace {

using texts::Format;
using texts::Text;
using texts::TextId;

// One option's lines: the option and its value, then its help from `column` on the same line when
// there is room, else on the next line from column 16.
void AddUsageLine(std::string& out, const std::string& head, const std::string& help,
                  std::size_t column) {
    out += "  " + head;
    // The 2 is the indent. The comparison is strict so that at least one blank parts head and
    // help: with column 16, a head of 13 characters gets one blank, and one of 14 sends the help
    // to the next line.
    if (head.size() + 2 < column) {
        out.append(column - head.size() - 2, ' ');
    } else {
        out += "\n";
        out.append(16, ' ');
    }
    out += help + "\n";
}

// Needs a row with `words` set, holding one word for each value from `lo` to `hi`; entry 0 stands
// for `lo`, not for 0.
std::string Words(const SettingRow& row, const char* separator) {
    std::string out;
    for (int i = 0; i <= row.hi - row.lo; ++i) {
        if (i != 0) out += separator;
        out += row.words[i];
    }
    return out;
}

std::string NegatedOption(const SettingRow& row) {
    // The + 2 steps over the option's own leading dashes: "--abc" gives "--no-abc". The row must
    // have an option, as a null pointer here would be undefined behaviour.
    return std::string("--no-") + (row.option + 2);
}

// The usage text in the current language: its head and tail from the text table, and between
// them the settings' lines, from the settings table.
std::string BuildUsage() {
    std::string out = std::string(Text(TextId::UsageHead)) + "\n";
    for (const SettingRow& row : kSettingRows) {
        // A row without an option cannot be set from the command line. The skip also has to come
        // before the string is made, which must not be given a null pointer.
        if (row.option == nullptr) continue;
        const std::string option = row.option;
        switch (row.kind) {
            case SettingKind::kChoice:
                if (row.words != nullptr) {
                    AddUsageLine(out, option + " " + Words(row, "|"), Text(row.help), 16);
                } else {
                    // A choice without words is a plain number, so the help states its range and
                    // default. The default is read through the row's member pointer from
                    // SettingDefaults(), not from the settings in use.
                    AddUsageLine(
                        out, option + " " + row.valueName,
                        Format(TextId::UsageRange,
                               {Text(row.help), std::to_string(row.lo), std::to_string(row.hi),
                                std::to_string(SettingDefaults().*row.number)}),
                        16);
                }
                break;
            case SettingKind::kFlag:
                // The pair of switches is wider than the first column: its help has its own.
                AddUsageLine(out, option + ", " + NegatedOption(row),
                             Format(TextId::UsageFlag, {Text(row.help)}), 28);
                break;
            default:
                AddUsageLine(out, option + " " + row.valueName, Text(row.help), 16);
                break;
        }
    }
    return out + "\n" + Text(TextId::UsageTail) + "\n";
}

constexpr long long kMaxFrames = 1000000;
constexpr long long kMaxSnapshotSide = 8192;

// Digits only, no sign or blank, at most `hi`.
bool ParseCount(const std::string& text, long long lo, long long hi, long long& out) {
    // Ten digits are enough for 4294967295, the largest bound passed from this file's own options,
    // and at most reach 9999999999, so the sum below cannot overflow. Leading zeros count towards
    // the ten.
    if (text.empty() || text.size() > 10) return false;
    long long v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // `out` is written only on success; a refused text leaves the caller's value as it was.
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Gives -1 for anything that is not a hex digit; callers must test for that before shifting the
// result into a value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" as the colour value 0x00BBGGRR.
bool ParseColour(const std::string& text, std::uint32_t& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    std::uint32_t rgb = 0;
    for (size_t i = 1; i < 7; ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) return false;
        rgb = rgb << 4 | static_cast<std::uint32_t>(d);
    }
    // Red and blue change places and green stays: "#112233" is read as 0x112233 and stored as
    // 0x332211.
    out = (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
    return true;
}

enum class Kind { kFlag, kValue };

// The program's own options; the settings' options are the settings table's.
struct OptionSpec {
    const char* name;
    Kind kind;
};

// A name listed here also needs its branch in Apply, or it would be accepted and do nothing.
// --help and --version have none because ParseProgramOptions answers them before it looks up any
// option.
const OptionSpec kOptions[] = {
    {"--help", Kind::kFlag},    {"--version", Kind::kFlag},    {"--window", Kind::kFlag},
    {"--root", Kind::kFlag},    {"--window-id", Kind::kValue}, {"--snapshot", Kind::kValue},
    {"--frames", Kind::kValue}, {"--seed", Kind::kValue},      {"--size", Kind::kValue},
};

// An option by its name: the program's own (`row` left null) or a setting's (`row` set).
bool FindOption(const std::string& name, Kind& kind, const SettingRow*& row) {
    // Cleared first because the caller picks ApplySetting or Apply by whether `row` is null. The
    // program's own names are searched first, so they win over a setting of the same name.
    row = nullptr;
    for (const OptionSpec& o : kOptions) {
        if (name == o.name) {
            kind = o.kind;
            return true;
        }
    }
    for (const SettingRow& r : kSettingRows) {
        if (r.option == nullptr) continue;
        // Only flags have the "--no-" form; for any other kind of setting it stays an unknown
        // option.
        if (name == r.option || (r.kind == SettingKind::kFlag && name == NegatedOption(r))) {
            kind = r.kind == SettingKind::kFlag ? Kind::kFlag : Kind::kValue;
            row = &r;
            return true;
        }
    }
    return false;
}

// A setting's option and its value into `o`; false with the message in `error`.
bool ApplySetting(const SettingRow& row, const std::string& name, const std::string& value,
                  SettingsOverrides& o, std::string& error) {
    switch (row.kind) {
        case SettingKind::kChoice: {
            if (row.words != nullptr) {
                // The match is exact, including case. The word's position is offset by `lo`: with
                // `lo` 1, the third word (k = 2) stores 3.
                for (int k = 0; k <= row.hi - row.lo; ++k) {
                    if (value == row.words[k]) {
                        o.Set(row.number, row.lo + k);
                        return true;
                    }
                }
                error = Format(TextId::ErrorNeedsWord, {name, Words(row, ", ")});
                return false;
            }
            long long n = 0;
            if (!ParseCount(value, row.lo, row.hi, n)) {
                error = Format(TextId::ErrorNeedsNumber,
                               {name, std::to_string(row.lo), std::to_string(row.hi)});
                return false;
            }
            o.Set(row.number, static_cast<std::int32_t>(n));
            return true;
        }
        case SettingKind::kFlag:
            // FindOption lets through only the option itself or its negated form, so a name that
            // is not the option means off.
            o.Set(row.number, name == row.option ? 1 : 0);
            return true;
        case SettingKind::kText:
            if (value.empty()) {
                error = Format(TextId::ErrorNeeds, {name, Text(row.needs)});
                return false;
            }
            o.Set(row.text, value);
            return true;
        case SettingKind::kColour: {
            std::uint32_t colour = 0;
            if (!ParseColour(value, colour)) {
                error = Format(TextId::ErrorNeeds, {name, Text(row.needs)});
                return false;
            }
            o.Set(row.bits, colour);
            return true;
        }
        case SettingKind::kCounter:
            break;
    }
    return true;
}

// One option and its value into `out`; false with the message in `error`.
bool Apply(const std::string& name, const std::string& value, ProgramOptions& out, bool& frames,
           bool& seed, std::string& error) {
    long long n = 0;
    if (name == "--window") {
        out.windowed = true;
    } else if (name == "--root") {
        out.root = true;
    } else if (name == "--window-id") {
        // ParseWindowId refuses 0, which leaves 0 free to mean that no id was given.
        if (!ParseWindowId(value, out.windowId)) {
            error = Format(TextId::ErrorWindowId, {name});
            return false;
        }
    } else if (name == "--snapshot") {
        if (value.empty()) {
            error = Format(TextId::ErrorSnapshotFile, {name});
            return false;
        }
        out.snapshot.outPath = value;
        // Only the action is set here and reading goes on, so --frames, --seed and --size count on
        // either side of --snapshot.
        out.action = ProgramAction::kSnapshot;
    } else if (name == "--frames") {
        if (!ParseCount(value, 1, kMaxFrames, n)) {
            error = Format(TextId::ErrorNeedsNumber, {name, "1", std::to_string(kMaxFrames)});
            return false;
        }
        out.snapshot.frames = static_cast<int>(n);
        // Records that the option was given at all, whatever its value, so that it can be refused
        // later when there is no --snapshot.
        frames = true;
    } else if (name == "--seed") {
        if (!ParseCount(value, 0, 0xFFFFFFFFll, n)) {
            error = Format(TextId::ErrorNeedsNumber, {name, "0", std::to_string(0xFFFFFFFFll)});
            return false;
        }
        out.snapshot.seeded = true;
        out.snapshot.seed = static_cast<std::uint32_t>(n);
        seed = true;
    } else if (name == "--size") {
        // Splits at the first lower-case x: "640x480" gives 640 and 480. In "640x480x2" the second
        // part is "480x2", which ParseCount refuses, as it does an empty side. Both sides must
        // pass before either is stored.
        const size_t x = value.find('x');
        long long h = 0;
        if (x == std::string::npos || !ParseCount(value.substr(0, x), 1, kMaxSnapshotSide, n) ||
            !ParseCount(value.substr(x + 1), 1, kMaxSnapshotSide, h)) {
            error = Format(TextId::ErrorSize, {name, std::to_string(kMaxSnapshotSide)});
            return false;
        }
        out.snapshot.width = static_cast<int>(n);
        out.snapshot.height = static_cast<int>(h);
        out.snapshot.sized = true;
    }
    return true;
}

// The mode the remaining words name, as the Windows-style command line reads them.
int ModeOfWords(const std::vector<std::string>& words) {
    // The parser expects the program path first, so a name fills that place: the words "/p" and
    // "1234" become "wavelle /p 1234". The window handle it finds is dropped, since only the mode
    // is wanted.
    std::string line = "wavelle";
    for (const std::string& w : words) line += ' ' + w;
    plat::WindowHandle handle = 0;
    return CSaverApp::ParseCommandLine(line.c_str(), handle);
}

}  // namespace

bool ParseWindowId(const std::string& text, std::uint32_t& out) {
    std::uint64_t v = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // "0x" and eight digits make ten characters, the most that 32 bits can hold. A bare "0x"
        // does not enter this branch; it goes to ParseCount, which refuses the x.
        if (text.size() > 10) return false;
        for (size_t i = 2; i < text.size(); ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0) return false;
            v = v << 4 | static_cast<std::uint64_t>(d);
        }
    } else {
        long long n = 0;
        if (!ParseCount(text, 0, 0xFFFFFFFFll, n)) return false;
        v = static_cast<std::uint64_t>(n);
    }
    if (v == 0 || v > 0xFFFFFFFFu) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

const char* ProgramUsage() {
    // Made once per language: the text is handed out for the life of the process.
    static std::string usage[2];
    // Slot 0 is Japanese and slot 1 any other language. An empty slot means not built yet; a built
    // text always holds line breaks, so it is never empty, never rebuilt, and the pointer handed
    // out stays valid.
    std::string& mine = usage[texts::CurrentLanguage() == texts::Language::kJapanese ? 0 : 1];
    if (mine.empty()) mine = BuildUsage();
    return mine.c_str();
}

bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions& out,
                         std::string& error) {
    // Starts from the defaults, so nothing from an earlier call remains. After a failure `out` may
    // be partly filled and is not to be used.
    out = ProgramOptions();
    error.clear();
    // --help and --version answer whatever else is there.
    for (const std::string& a : args) {
        // The whole argument must match, and the first of the two found wins. This holds even
        // where it stands as another option's value: "--snapshot --help" asks for help. "--help=x"
        // does not match and is refused further on as a flag with a value.
        if (a == "--help") {
            out.action = ProgramAction::kHelp;
            return true;
        }
        if (a == "--version") {
            out.action = ProgramAction::kVersion;
            return true;
        }
    }
    bool frames = false;
    bool seed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything without two leading dashes is a mode word, so "-s" and "/s" both are. A lone
        // "--" counts as an option and is reported as unknown.
        if (arg.size() < 2 || arg[0] != '-' || arg[1] != '-') {
            out.modeWords.push_back(arg);
            continue;
        }
        const size_t eq = arg.find('=');
        // Without '=' the position is npos and the name is the whole argument. Only the first '='
        // splits, so "--snapshot=a=b.bmp" has the value "a=b.bmp".
        const std::string name = arg.substr(0, eq);
        Kind kind = Kind::kFlag;
        const SettingRow* row = nullptr;
        if (!FindOption(name, kind, row)) {
            error = Format(TextId::ErrorUnknownOption, {name});
            return false;
        }
        std::string value;
        if (kind == Kind::kFlag) {
            if (eq != std::string::npos) {
                error = Format(TextId::ErrorValueRefused, {name});
                return false;
            }
        } else if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value even if it begins with dashes; advancing `i`
            // keeps it from being read again as an option or a mode word.
            value = args[++i];
        } else {
            error = Format(TextId::ErrorValueMissing, {name});
            return false;
        }
        if (row != nullptr ? !ApplySetting(*row, name, value, out.overrides, error)
                           : !Apply(name, value, out, frames, seed, error))
            return false;
    }

    const bool hack = out.root || out.windowId != 0;
    // Tested before the other modes because a snapshot excludes them all. Overrides are not
    // tested, so settings may be given along with it.
    if (out.action == ProgramAction::kSnapshot) {
        if (out.windowed || hack || !out.modeWords.empty()) {
            error = Format(TextId::ErrorSnapshotAlone, {"--snapshot"});
            return false;
        }
        return true;
    }
    // These three mean nothing without --snapshot. When several were given, the message names one,
    // in the order frames, seed, size.
    if (frames || seed || out.snapshot.sized) {
        error = Format(TextId::ErrorSnapshotOnly, {frames ? "--frames"
                                                   : seed ? "--seed"
                                                          : "--size",
                                                   "--snapshot"});
        return false;
    }
    if (hack) {
        // xscreensaver's settings program previews a hack by adding --window-id to its
        // command, which already says --root: the window named by its id wins.
        if (out.windowId != 0) out.root = false;
        if (out.windowed || !out.modeWords.empty()) {
            // `root` was cleared above if an id was given, so with both options present the
            // message names --window-id.
            error = Format(TextId::ErrorHackAlone, {out.root ? "--root" : "--window-id"});
            return false;
        }
        out.action = ProgramAction::kHack;
        return true;
    }
    // A window of its own is for a saver run: --window alone means one.
    if (out.windowed && out.modeWords.empty()) out.modeWords.push_back("/s");
    // Must follow the adding of "/s": "--window" with a setting and no words then counts as a run
    // and passes both checks below, while the setting on its own is refused.
    const bool run = ModeOfWords(out.modeWords) == kModeRun;
    if (out.windowed && !run) {
        error = Format(TextId::ErrorWindowAlone, {"--window"});
        return false;
    }
    if (out.overrides.Any() && !run) {
        error = Text(TextId::ErrorOverridesAlone);
        return false;
    }
    return true;
}
