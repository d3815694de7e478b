// Stand-in for the SDL layer's own bitmap loaders (its file replaces this one): resources from
// the embedded table, files read whole and decoded by the soft BMP decoder.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/draw_context.h"
#include "platform/sdl/embedded_resources.h"
#include "platform/soft/soft_bitmap.h"

namespace plat {

std::unique_ptr<Bitmap> LoadBitmapResource(int id) {
    const sdl::EmbeddedResource* resource = sdl::FindEmbeddedBitmap(id);
    if (resource == nullptr) return nullptr;
    return soft::DecodeBmpBitmap(resource->data, resource->size);
}

std::unique_ptr<Bitmap> LoadBitmapResource(const char* name) {
    // Only "#<decimal id>" names a resource here.
    if (name == nullptr || name[0] != '#' || name[1] < '0' || name[1] > '9') return nullptr;
    char* end = nullptr;
    const long id = std::strtol(name + 1, &end, 10);
    if (*end != '\0' || id <= 0 || id > 0xFFFF) return nullptr;
    return LoadBitmapResource(static_cast<int>(id));
}

std::unique_ptr<Bitmap> LoadBitmapFile(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    constexpr std::size_t kMaxFile = 256u * 1024 * 1024;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() < kMaxFile) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    return soft::DecodeBmpBitmap(bytes.data(), bytes.size());
}

}  // namespace plat
