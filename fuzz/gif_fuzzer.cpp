/*
 * Feeds each input to the GIF info and load functions through the shared write, load and fit run.
 */
#include "fuzz_input.h"
#include "image/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::Run(
        data, size, "gif",
        [](std::uint8_t* header, const char* path) { return ReadGifInfo(header, path); },
        [](DibImage& image, const char* path) { return image.LoadGif(path); });
}
