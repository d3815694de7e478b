// Bitmaps on Linux: BMP files read from disk, and the bitmaps of res/ embedded in the binary,
// found by resource id. Both are decoded by the soft BMP decoder.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/draw_context.h"
#include "platform/embedded_resources.h"
#include "platform/file.h"
#include "platform/soft/soft_bitmap.h"

namespace {

// No BMP the decoder accepts is larger: 32 bits for each of its most pixels, plus headers and a
// colour table.
constexpr long long kMaxBmpFileBytes = soft::kMaxBitmapPixels * 4 + 64 * 1024;

std::unique_ptr<plat::Bitmap> DecodeEmbedded(int id) {
    const plat::EmbeddedResource* res = plat::FindEmbeddedBitmap(id);
    if (res == nullptr) {
        return nullptr;
    }
    return soft::DecodeBmpBitmap(res->data, res->size);
}

// The id of a resource name "#140"; 0 when the name is not of that form.
int ResourceId(const char* name) {
    if (name[0] != '#' || name[1] == '\0') {
        return 0;
    }
    long id = 0;
    for (const char* p = name + 1; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return 0;
        }
        id = id * 10 + (*p - '0');
        if (id > 0xFFFF) {
            return 0;
        }
    }
    return static_cast<int>(id);
}

}  // namespace

namespace plat {

std::unique_ptr<Bitmap> LoadBitmapResource(int id) {
    if (id <= 0 || id > 0xFFFF) {
        return nullptr;
    }
    return DecodeEmbedded(id);
}

std::unique_ptr<Bitmap> LoadBitmapResource(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    int id = ResourceId(name);
    return id != 0 ? DecodeEmbedded(id) : nullptr;  // only numbered resources exist
}

std::unique_ptr<Bitmap> LoadBitmapFile(const char* path) {
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    // Only a regular file: opening a named pipe or a device would wait or never end.
    std::FILE* file = plat::OpenFileStream(path);
    if (file == nullptr) {
        return nullptr;
    }
    struct stat info {};
    std::vector<std::uint8_t> bytes;
    bool ok =
        fstat(fileno(file), &info) == 0 && info.st_size > 0 && info.st_size <= kMaxBmpFileBytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok) {
        return nullptr;
    }
    return soft::DecodeBmpBitmap(bytes.data(), bytes.size());
}

}  // namespace plat
