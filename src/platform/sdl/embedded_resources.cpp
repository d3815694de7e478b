/*
 * Looks up embedded bitmaps and icons by id with linear searches; bitmaps go through a table that
 * can be swapped at run time, icons do not.
 */
#include "platform/embedded_resources.h"

namespace plat {

namespace {

// Always changed together with tableCount, which bounds the search.
const EmbeddedResource* table = kEmbeddedBitmaps;
std::size_t tableCount = kEmbeddedBitmapCount;

}  // namespace

const EmbeddedResource* FindEmbeddedBitmap(int id) {
    for (std::size_t i = 0; i < tableCount; ++i) {
        // An entry without data counts as absent, and a later one with the same id can still
        // match.
        if (table[i].id == id && table[i].data != nullptr) {
            return &table[i];
        }
    }
    return nullptr;
}

const EmbeddedResource* FindEmbeddedIcon(int id) {
    for (std::size_t i = 0; i < kEmbeddedIconCount; ++i) {
        if (kEmbeddedIcons[i].id == id && kEmbeddedIcons[i].data != nullptr) {
            return &kEmbeddedIcons[i];
        }
    }
    return nullptr;
}

// The array is not copied, so it must outlive its use here; null restores the built-in table and
// ignores `count`.
void SetEmbeddedBitmapsForTesting(const EmbeddedResource* replacement, std::size_t count) {
    if (replacement == nullptr) {
        table = kEmbeddedBitmaps;
        tableCount = kEmbeddedBitmapCount;
    } else {
        table = replacement;
        tableCount = count;
    }
}

}  // namespace plat
