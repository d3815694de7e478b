// The text of an INI file: sections in [brackets], key=value lines, names compared without
// regard to ASCII case. Reading tolerates anything (binary bytes, CRLF, very long lines, a
// missing last line end); a change keeps every other line as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat::ini {

// The raw text of `key` in `section` (blanks trimmed, still encoded); false when missing.
bool Lookup(std::string_view text, std::string_view section, std::string_view key,
            std::string& raw);

// `text` with `key` in `section` set to the raw value `encoded`: the key's line replaced in
// place, or a new line at the end of the section's first block of keys, or a new section at
// the end. The file's CRLF line ends are kept.
std::string Set(const std::string& text, std::string_view section, std::string_view key,
                std::string_view encoded);

// A string value as it is written: as it is unless it would not read back the same; then
// quoted, with backslash escapes for the quote, the backslash and line ends. The value ends at
// its first NUL.
std::string Encode(const std::string& value);
// The string a raw value stands for.
std::string Decode(std::string_view raw);

// A whole decimal number, optionally negative, within 32 bits; the text of an unsigned 32-bit
// number gives the same bits as its signed form.
bool ParseInt(std::string_view text, std::int32_t& out);

// True when `name` can be a section or key name (nothing the format reads as syntax).
bool ValidName(std::string_view name);

}  // namespace plat::ini
