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

// This process's input file; it is removed after every input, so that nothing is left behind
// however the run ends (libFuzzer does not always run the static destructors).
inline const std::string& InputPath(const char* extension) {
    static const std::string path =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/wavelle-fuzz-" +
        std::to_string(getpid()) + "." + extension;
    return path;
}

inline const char* Write(const std::uint8_t* data, std::size_t size, const char* extension) {
    const std::string& path = InputPath(extension);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path.c_str();
}

// Large pictures only make the sanitized run slow (a damaged file is still decoded at its full
// declared size): the cap keeps a run at thousands of inputs a second. The readers' arithmetic
// for larger sizes is the same and is covered by the unit tests; the info pass still sees every
// size.
inline bool SmallEnough(const std::uint8_t* header) {
    const DibHeader h = DibHeader::Read(header);
    return static_cast<std::int64_t>(h.width) * h.height <= (1 << 14);
}

template <typename Info, typename Load>
void LoadAndFit(const char* path, Info info, Load load) {
    std::uint8_t header[kDibHeaderSize];
    if (!info(header, path) || !SmallEnough(header)) return;
    DibImage image;
    if (!load(image, path)) return;
    if (image.BitsPerPixel() != 24) std::abort();
    const FittedSize fitted =
        FitPicture(image.Width(), image.Height(), 320, 240, FitClamp::kKeepOnePixel);
    if (!image.Resize(fitted.width, fitted.height)) std::abort();
}

template <typename Info, typename Load>
int Run(const std::uint8_t* data, std::size_t size, const char* extension, Info info, Load load) {
    const char* path = Write(data, size, extension);
    LoadAndFit(path, info, load);
    unlink(path);
    return 0;
}

}  // namespace fuzz
