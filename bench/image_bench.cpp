// Loading, shrinking and drawing large pictures into the saver's 320 x 240 background. The
// inputs are made by ImageMagick into a temporary folder when the benchmark starts. Peak memory
// is the process's; run one case at a time (--benchmark_filter) to read it per picture.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/dib_image.h"
#include "image/draw_picture.h"
#include "platform/soft/soft_dc.h"

namespace {

// The inputs' folder, removed when the benchmark ends.
class InputFolderHolder {
public:
    InputFolderHolder()
        : path_(std::filesystem::temp_directory_path() /
                ("wavelle-image-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~InputFolderHolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& InputFolder() {
    static const InputFolderHolder folder;
    return folder.Path();
}

// Makes `name` in the input folder with an ImageMagick command line once (`format` the
// output's coder prefix, like "BMP3:"); its path.
std::string Input(const std::string& name, const std::string& convertArgs,
                  const std::string& format = "") {
    const std::string path = (InputFolder() / name).string();
    if (!std::filesystem::exists(path)) {
        const std::string command = "convert " + convertArgs + " '" + format + path + "'";
        if (std::system(command.c_str()) != 0) return std::string();
    }
    return path;
}

// A photograph-like picture: a fractal landscape enlarged, with grain.
std::string PhotoArgs(int width, int height) {
    return "-seed 5 -size " + std::to_string(width / 10) + "x" + std::to_string(height / 10) +
           " plasma:fractal -resize " + std::to_string(width) + "x" + std::to_string(height) +
           "! -attenuate 0.5 +noise Gaussian";
}

long PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void FitInto320x240(benchmark::State& state, const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("ImageMagick could not make the input");
        return;
    }
    std::vector<std::uint16_t> pixels(320 * 240);
    soft::PixelBuffer buffer;
    buffer.pixels = pixels.data();
    buffer.pitchBytes = 640;
    buffer.width = 320;
    buffer.height = 240;
    soft::SoftDC dc(buffer);
    for (auto _ : state) {
        if (!DrawPictureFitted(dc, path, 320, 240, 0)) {
            state.SkipWithError("the picture was not drawn");
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["peak_rss_MB"] = static_cast<double>(PeakRssMb());
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

void BM_FitJpeg6000x4000(benchmark::State& state) {
    FitInto320x240(state, Input("photo_6000x4000.jpg",
                                PhotoArgs(6000, 4000) + " -quality 90 -interlace None"));
}

void BM_FitBmp4000x3000(benchmark::State& state) {
    FitInto320x240(
        state, Input("photo_4000x3000.bmp", PhotoArgs(4000, 3000) + " -type TrueColor", "BMP3:"));
}

void BM_FitGif2000x2000(benchmark::State& state) {
    FitInto320x240(state,
                   Input("photo_2000x2000.gif", PhotoArgs(2000, 2000) + " -colors 256 +repage"));
}

BENCHMARK(BM_FitJpeg6000x4000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitBmp4000x3000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitGif2000x2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
