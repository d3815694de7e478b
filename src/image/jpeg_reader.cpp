// JPEG files through libjpeg: the glue that drives the library, brings its errors back and
// lands its scanlines in the 24-bit rows.
//
// The library reports a fatal error by calling error_exit, which must not return; ours jumps
// back to the reader with longjmp. Everything between the setjmp and the library's calls is
// plain data (no object with a destructor lives in those frames), and the state the jump must
// find intact lives in a session record that belongs to the caller of the frame with setjmp.
#include <csetjmp>
#include <cstdint>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "image/dib_image.h"
#include "image/dib_rows.h"
#include "image/file_reader.h"
#include "image/readers.h"

namespace {

// A crafted progressive file can hold thousands of scans, each of which passes over the whole
// picture; real files have a few dozen at most.
constexpr int kMaxScans = 100;

struct ErrorManager {
    jpeg_error_mgr pub;  // first, so that the library's pointer is also ours
    std::jmp_buf back;
};

struct ProgressMonitor {
    jpeg_progress_mgr pub;  // first, as above
    ErrorManager* err;
};

struct JpegSession {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    ProgressMonitor progress;
    std::FILE* file;            // the file read, or null for a picture in memory:
    const unsigned char* data;  // the bytes of a picture in memory
    unsigned long size;
};

void ErrorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->back, 1);
}

void WatchScans(j_common_ptr cinfo) {
    const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        std::longjmp(reinterpret_cast<ProgressMonitor*>(cinfo->progress)->err->back, 1);
    }
}

// The whole 24-bit picture must stay inside the picture limit.
bool PictureFits(JDIMENSION width, JDIMENSION height) {
    const std::int64_t stride = DibStride(width, 24);
    return width > 0 && height > 0 && stride > 0 && stride * height <= kMaxPictureBytes;
}

// Creates the decompression object over the session's file and reads the header; refuses
// pictures that are too large and four-component (CMYK, YCCK) or other unusual colour spaces,
// which the copy modes below cannot show. Runs under the error jump.
bool Begin(JpegSession& s) {
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = ErrorExit;
    jpeg_create_decompress(&s.cinfo);
    // The library's whole-picture arrays (a progressive file's coefficients) stay inside the
    // decoding limit; with no backing store a larger need is an error.
    s.cinfo.mem->max_memory_to_use = static_cast<long>(kMaxPictureBytes);
    s.progress.pub.progress_monitor = WatchScans;
    s.progress.err = &s.err;
    s.cinfo.progress = &s.progress.pub;
    if (s.file)
        jpeg_stdio_src(&s.cinfo, s.file);
    else
        jpeg_mem_src(&s.cinfo, s.data, s.size);
    jpeg_read_header(&s.cinfo, TRUE);
    if (!PictureFits(s.cinfo.image_width, s.cinfo.image_height)) return false;
    const bool rgb = s.cinfo.out_color_space == JCS_RGB && s.cinfo.num_components == 3;
    const bool grey = s.cinfo.out_color_space == JCS_GRAYSCALE && s.cinfo.num_components == 1;
    return rgb || grey;
}

void WriteHeader(const jpeg_decompress_struct& cinfo, void* header) {
    DibHeader h;
    h.width = static_cast<std::int32_t>(cinfo.output_width);
    h.height = static_cast<std::int32_t>(cinfo.output_height);
    h.bitsPerPixel = 24;
    h.Write(header);
}

bool InfoBody(JpegSession& s, void* header) {
    if (!Begin(s)) return false;
    // The output size of the default parameters, without decoding anything yet.
    jpeg_calc_output_dimensions(&s.cinfo);
    if (!PictureFits(s.cinfo.output_width, s.cinfo.output_height)) return false;
    WriteHeader(s.cinfo, header);
    return true;
}

bool PixelsBody(JpegSession& s, void* info, void* bits) {
    if (!Begin(s)) return false;
    // What the block already takes is not left for the library. A limit of 0 would mean none,
    // so what remains is at least one byte.
    const DibHeader block = DibHeader::Read(info);
    const std::int64_t blockBytes = DibStride(block.width, 24) * block.height;
    const std::int64_t remaining = kMaxPictureBytes - blockBytes;
    s.cinfo.mem->max_memory_to_use = remaining > 0 ? static_cast<long>(remaining) : 1L;
    jpeg_start_decompress(&s.cinfo);
    jpeg_decompress_struct& c = s.cinfo;
    // A file changed since the info pass would not fit the block.
    if (block.bitsPerPixel != 24 || block.width != static_cast<std::int32_t>(c.output_width) ||
        block.height != static_cast<std::int32_t>(c.output_height)) {
        return false;
    }
    const int components = c.output_components;
    if (components != 1 && components != 3) return false;

    // Direct copy of RGB samples, or a palette: the library's colour map when it made one,
    // else a grey ramp (greyscale files).
    const bool direct = c.out_color_space == JCS_RGB && !c.quantize_colors && components == 3;
    std::uint8_t palette[256][3];
    if (!direct) {
        for (int i = 0; i < 256; ++i) {
            palette[i][0] = palette[i][1] = palette[i][2] = static_cast<std::uint8_t>(i);
        }
        if (c.colormap != nullptr) {
            for (int i = 0; i < c.actual_number_of_colors && i < 256; ++i) {
                if (c.out_color_components == 3) {
                    palette[i][0] = c.colormap[2][i];
                    palette[i][1] = c.colormap[1][i];
                    palette[i][2] = c.colormap[0][i];
                } else {
                    palette[i][0] = palette[i][1] = palette[i][2] = c.colormap[0][i];
                }
            }
        }
    }

    WriteHeader(c, info);
    const DibRowsView rows = DibRowsView::Of(info, bits);
    JSAMPARRAY line =
        (*c.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE,
                               c.output_width * static_cast<JDIMENSION>(components), 1);
    const int width = static_cast<int>(c.output_width);
    while (c.output_scanline < c.output_height) {
        const int n = static_cast<int>(c.output_scanline);
        if (jpeg_read_scanlines(&c, line, 1) != 1) return false;
        std::uint8_t* out = rows.Row(n);
        const JSAMPLE* in = line[0];
        if (direct) {
            for (int x = 0; x < width; ++x) {
                out[3 * x] = in[3 * x + 2];
                out[3 * x + 1] = in[3 * x + 1];
                out[3 * x + 2] = in[3 * x];
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = palette[in[x]];
                out[3 * x] = p[0];
                out[3 * x + 1] = p[1];
                out[3 * x + 2] = p[2];
            }
        }
    }
    jpeg_finish_decompress(&c);
    return true;
}

enum class Pass { Info, Pixels };

// One pass over an open file with the jump point set; the object is destroyed and the file
// closed on every way out.
bool RunPass(JpegSession& s, Pass pass, void* info, void* bits) {
    if (setjmp(s.err.back) != 0) {
        jpeg_destroy_decompress(&s.cinfo);
        if (s.file) std::fclose(s.file);
        return false;
    }
    const bool ok = pass == Pass::Info ? InfoBody(s, info) : PixelsBody(s, info, bits);
    jpeg_destroy_decompress(&s.cinfo);
    if (s.file) std::fclose(s.file);
    return ok;
}

bool ReadJpeg(Pass pass, void* info, void* bits, const char* path) {
    // Zeroed, so that destroying an object whose creation failed finds no memory manager.
    JpegSession session{};
    session.file = OpenPictureStream(path);
    if (session.file == nullptr) return false;
    return RunPass(session, pass, info, bits);
}

bool ReadJpegMemory(Pass pass, void* info, void* bits, const void* data, std::size_t size) {
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF) return false;
    JpegSession session{};
    session.data = static_cast<const unsigned char*>(data);
    session.size = static_cast<unsigned long>(size);
    return RunPass(session, pass, info, bits);
}

}  // namespace

bool ReadJpegMemoryInfo(void* header, const void* data, std::size_t size) {
    return ReadJpegMemory(Pass::Info, header, nullptr, data, size);
}

bool ReadJpegMemoryPixels(void* info, void* bits, const void* data, std::size_t size) {
    return ReadJpegMemory(Pass::Pixels, info, bits, data, size);
}

bool ReadJpegInfo(void* header, const char* path) {
    return ReadJpeg(Pass::Info, header, nullptr, path);
}

bool ReadJpegPixels(void* info, void* bits, const char* path) {
    return ReadJpeg(Pass::Pixels, info, bits, path);
}
