// What the tests of the INI file store may see of it: its size limit, and a hook called
// between the steps of a save (a test stops the process there to see what a crash leaves).
#pragma once

#include <cstddef>

namespace plat {

// A settings file larger than this is not read, and not written over.
inline constexpr std::size_t kMaxIniBytes = 1024 * 1024;

enum class IniWriteStep {
    kTemporaryMade,  // the temporary file exists, still empty
    kPieceWritten,   // a piece of the new text is in the temporary file
    kSynced,         // the temporary file is complete and synced
    kClosed,         // ... and closed
    kRenamed,        // the temporary file has replaced the settings file
};

using IniWriteHook = void (*)(IniWriteStep step);
// Null (the default) calls nothing.
void SetIniWriteHook(IniWriteHook hook);

}  // namespace plat
