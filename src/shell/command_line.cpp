#include "shell/command_line.h"

#include <cstdint>

#include "platform/system.h"
#include "shell/saver_app.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as atoi reads it: optional blanks and sign, digits up to the first
// non-digit, no digits give 0. Values beyond 32 bits wrap instead of overflowing.
plat::WindowHandle ReadHandle(const char* p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    std::uint32_t value = 0;
    while (IsDigit(*p)) value = value * 10u + static_cast<std::uint32_t>(*p++ - '0');
    if (negative) value = 0u - value;
    // A handle is the 32-bit value the number names, sign-extended as a handle is.
    return static_cast<plat::WindowHandle>(
        static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}

const char* SkipBlanksAndColons(const char* p) {
    while (*p == ' ' || *p == ':') ++p;
    return p;
}

}  // namespace

int ParseSaverCommandLine(const char* commandLine, plat::WindowHandle& windowHandle) {
    windowHandle = 0;
    const char* p = commandLine ? commandLine : "";

    // The program's own path, quoted or up to the first blank.
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') ++p;
    } else {
        while (*p != '\0' && *p != ' ') ++p;
    }
    if (*p != '\0') ++p;
    while (*p == ' ') ++p;

    if (*p == '\0') return kModeConfigure;
    if (*p == '-' || *p == '/') ++p;

    switch (*p) {
        case 's':
        case 'S':
            return kModeRun;
        case 'p':
        case 'P':
        case 'l':
        case 'L':
            windowHandle = ReadHandle(SkipBlanksAndColons(p + 1));
            return kModePreview;
        case 'c':
        case 'C': {
            const char* q = SkipBlanksAndColons(p + 1);
            windowHandle = *q == '\0' ? plat::GetForegroundWindow() : ReadHandle(q);
            return kModeConfigure;
        }
        case 'a':
        case 'A':
            windowHandle = ReadHandle(SkipBlanksAndColons(p + 1));
            return kModeChangePassword;
        default:
            return kModeOther;
    }
}
