// The readers take a path, so each input is written to a file of this process's own folder
// and loaded from there; a picture that loads is also fitted into 320 x 240 as the saver does.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/dib_image.h"
#include "image/draw_picture.h"

namespace fuzz {

// This process's input file, in a folder of its own that is removed when the process ends.
class InputFile {
public:
    InputFile() {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        folder_ = std::string(base) + "/wavelle-fuzz-XXXXXX";
        if (mkdtemp(folder_.data()) == nullptr) std::abort();
    }
    ~InputFile() {
        if (!path_.empty()) unlink(path_.c_str());
        rmdir(folder_.c_str());
    }
    const std::string& Path(const char* extension) {
        if (path_.empty()) path_ = folder_ + "/input." + extension;
        return path_;
    }

private:
    std::string folder_;
    std::string path_;
};

inline const std::string& InputPath(const char* extension) {
    static InputFile file;
    return file.Path(extension);
}

inline const char* Write(const std::uint8_t* data, std::size_t size, const char* extension) {
    const std::string& path = InputPath(extension);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path.c_str();
}

// Pictures of more than a few million pixels only make the sanitized run slow; the readers'
// arithmetic for them is the same and is covered by the unit tests.
inline bool SmallEnough(const std::uint8_t* header) {
    const DibHeader h = DibHeader::Read(header);
    return static_cast<std::int64_t>(h.width) * h.height <= (1 << 22);
}

template <typename Info, typename Load>
int Run(const std::uint8_t* data, std::size_t size, const char* extension, Info info, Load load) {
    const char* path = Write(data, size, extension);
    std::uint8_t header[kDibHeaderSize];
    if (!info(header, path) || !SmallEnough(header)) return 0;
    DibImage image;
    if (!load(image, path)) return 0;
    if (image.BitsPerPixel() != 24) std::abort();
    const FittedSize size2 = FitPicture(image.Width(), image.Height(), 320, 240);
    if (!image.Resize(size2.width, size2.height)) std::abort();
    return 0;
}

}  // namespace fuzz
