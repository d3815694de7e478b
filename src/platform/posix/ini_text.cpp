/*
 * Finds, changes and encodes single entries in INI text held in memory, without building a parsed
 * copy. Lookup and Set both split the text into lines of offsets and let Find locate the key, so
 * reading and writing agree on which line counts. Set then splices one entry into a copy of the
 * original bytes. It inserts names and values verbatim, so a caller has to check names with
 * ValidName and pass strings through Encode first; Decode reverses that after a Lookup.
 */
#include "platform/posix/ini_text.h"

#include <vector>

namespace plat::ini {

namespace {

// The carriage return counts as blank because lines are split at '\n' only, so trimming also drops
// the '\r' a CRLF file leaves at the end of each line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds only A to Z, whatever the locale; bytes outside ASCII have to match exactly.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// One line of the file, without its line end.
struct Line {
    std::size_t begin;
    std::size_t length;
};

// Offsets rather than copies let Set cut the original text at exact positions. "a\n\nb" gives
// {0,1}, {2,0}, {3,1}; a final '\n' adds no empty line after it.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back({begin, end - begin});
        begin = end + 1;
    }
    return lines;
}

// The section a header line names, or false when the line is no header.
bool SectionName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return false;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    // Text after the first ']' is ignored, so "[a] x" still names section "a".
    name = Trim(line.substr(1, close - 1));
    return true;
}

bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return false;
    // The first '=' splits the line: "a=b=c" has key "a" and value "b=c". A ';' later in the line
    // stays part of the value.
    const std::size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(trimmed.substr(0, eq));
    value = Trim(trimmed.substr(eq + 1));
    return true;
}

// Where a key stands in the file: the line of the key (npos when missing) and the line after
// which a new key goes (npos when the section itself is missing).
struct Place {
    std::size_t keyLine = std::string::npos;
    std::size_t insertAfter = std::string::npos;
};

// Returns at the first matching key, so of duplicates the earliest one is both read and replaced.
// Keys ahead of any section header are never matched.
Place Find(std::string_view text, const std::vector<Line>& lines, std::string_view section,
           std::string_view key) {
    Place place;
    bool inSection = false;
    bool seenSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line(text.data() + lines[i].begin, lines[i].length);
        std::string_view name;
        if (SectionName(line, name)) {
            inSection = SameName(name, section);
            if (inSection && !seenSection) {
                seenSection = true;
                place.insertAfter = i;
            }
            continue;
        }
        if (!inSection) continue;
        std::string_view k, v;
        if (KeyValue(line, k, v)) {
            if (SameName(k, key)) {
                place.keyLine = i;
                return place;
            }
            // Only key lines move the mark, so blank lines and comments trailing the keys end up
            // after a new entry.
            if (seenSection && place.insertAfter != std::string::npos) place.insertAfter = i;
        }
    }
    return place;
}

}  // namespace

bool Lookup(std::string_view text, std::string_view section, std::string_view key,
            std::string& raw) {
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Find(text, lines, section, key);
    if (place.keyLine == std::string::npos) return false;
    const Line& line = lines[place.keyLine];
    std::string_view k, v;
    // The result needs no check, since Find has already parsed this same line as a key.
    KeyValue(text.substr(line.begin, line.length), k, v);
    raw.assign(v);
    return true;
}

std::string Set(const std::string& text, std::string_view section, std::string_view key,
                std::string_view encoded) {
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Find(text, lines, section, key);
    std::string entry(key);
    entry += '=';
    entry += encoded;
    // Keep the file's own line ends when it uses CRLF.
    const bool crlf =
        !lines.empty() && lines[0].length > 0 && text[lines[0].begin + lines[0].length - 1] == '\r';
    const std::string eol = crlf ? "\r\n" : "\n";

    std::string out;
    out.reserve(text.size() + entry.size() + section.size() + 32);
    if (place.keyLine != std::string::npos) {
        const Line& line = lines[place.keyLine];
        out.append(text, 0, line.begin);
        out += entry;
        // The line's length includes its '\r', which the replacement has just dropped, so it is
        // put back; the '\n' follows with the rest of the text.
        if (line.length > 0 && text[line.begin + line.length - 1] == '\r') out += '\r';
        out.append(text, line.begin + line.length, std::string::npos);
    } else if (place.insertAfter != std::string::npos) {
        const Line& line = lines[place.insertAfter];
        // This is the offset of the line's '\n', or the text's size if the last line has none.
        // Adding y=2 to "[a]\nx=1\n[b]\n" gives 7, and the entry goes in at 8, ahead of "[b]".
        std::size_t after = line.begin + line.length;
        out.append(text, 0, after);
        if (after < text.size()) {
            out += '\n';  // the old line end stays; the entry gets its own
            ++after;
            out += entry + eol;
            out.append(text, after, std::string::npos);
        } else {
            out += eol + entry + eol;
        }
    } else {
        out = text;
        if (!out.empty() && out.back() != '\n') out += eol;
        out += '[';
        out += section;
        out += ']';
        out += eol + entry + eol;
    }
    return out;
}

std::string Encode(const std::string& raw) {
    std::string value = raw.substr(0, raw.find('\0'));
    // Blanks at either end would be trimmed on reading, and a leading quote could be taken for
    // quoting. Inner quotes and backslashes need no escape here, because Decode leaves unquoted
    // text alone.
    const bool plain = value.find_first_of("\r\n") == std::string::npos &&
                       (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back()) &&
                                          value.front() != '"'));
    if (plain) return value;
    std::string out = "\"";
    for (char c : value) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    out += '"';
    return out;
}

std::string Decode(std::string_view value) {
    std::string out;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        const std::string_view inner = value.substr(1, value.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            char c = inner[i];
            if (c == '\\' && i + 1 < inner.size()) {
                const char e = inner[++i];
                // An unknown escape yields the character itself, which also covers \" and \\. A
                // lone backslash at the end of the quoted text is kept.
                c = e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
            }
            out += c;
        }
    } else {
        out.assign(value);
    }
    return out.substr(0, out.find('\0'));
}

bool ParseInt(std::string_view text, std::int32_t& out) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    std::uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps the 64-bit magnitude from overflowing, however long the
        // text is.
        if (magnitude > 0xFFFFFFFFu) return false;
    }
    if (negative) {
        if (magnitude > 0x80000000u) return false;
        out = static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    } else {
        // Values above 2147483647 wrap to negative: "4294967295" gives -1.
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    }
    return true;
}

bool ValidName(std::string_view name) {
    // Names are trimmed when read, so one with blanks at its ends could be written but never found
    // again.
    if (name.empty() || name != Trim(name)) return false;
    return name.find_first_of("=[]\r\n;#") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace plat::ini
