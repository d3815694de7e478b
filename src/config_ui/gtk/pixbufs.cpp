// The built-in pictures of the dialogs as GdkPixbufs: bitmap 135 through the project's own
// bitmap reading, icon 139 through GdkPixbuf's icon loader.
#include <cstring>

#include "codec/bmp_format.h"
#include "config_ui/gtk/config_dialog_gtk.h"
#include "image/dib_image.h"
#include "platform/embedded_resources.h"

namespace gtkui {

GdkPixbuf* PixbufFromBitmap(int id) {
    const plat::EmbeddedResource* res = plat::FindEmbeddedBitmap(id);
    if (res == nullptr) return nullptr;
    // A BMP file: the file header, then a packed bitmap's 40-byte header and colour table (the
    // block copied below), then the rows at the file header's offset.
    const ByteSpan file(res->data, res->size);
    BmpHeaders h;
    if (!ParseBmpHeaders(file, h) || h.headerSize != kBmpInfoHeaderSize || h.width <= 0 ||
        h.height <= 0 || h.compression != kBmpRgb) {
        return nullptr;
    }
    const unsigned char* data = res->data;
    const std::uint32_t rowsAt = h.dataOffset;
    const std::int64_t stride = DibStride(h.width, static_cast<int>(h.bitsPerPixel));
    const std::size_t tableEnd =
        h.tableOffset + std::size_t{DibTableEntries(data + kBmpFileHeaderSize)} * 4;
    if (stride <= 0 || rowsAt < tableEnd || rowsAt > res->size ||
        static_cast<std::int64_t>(res->size - rowsAt) < stride * h.height) {
        return nullptr;
    }
    DibImage picture;
    if (!picture.CopyFrom(data + kBmpFileHeaderSize, data + rowsAt)) return nullptr;

    const int width = picture.Width();
    const int height = picture.Height();
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (pixbuf == nullptr) return nullptr;
    guchar* out = gdk_pixbuf_get_pixels(pixbuf);
    const int outStride = gdk_pixbuf_get_rowstride(pixbuf);
    const std::int64_t inStride = picture.Stride();
    for (int y = 0; y < height; ++y) {
        // 24-bit rows, bottom row first, blue, green, red.
        const std::uint8_t* in = picture.bits + (height - 1 - y) * inStride;
        guchar* row = out + static_cast<std::ptrdiff_t>(y) * outStride;
        for (int x = 0; x < width; ++x) {
            row[x * 3 + 0] = in[x * 3 + 2];
            row[x * 3 + 1] = in[x * 3 + 1];
            row[x * 3 + 2] = in[x * 3 + 0];
        }
    }
    return pixbuf;
}

GdkPixbuf* PixbufFromIcon(int id, int size) {
    const plat::EmbeddedResource* res = plat::FindEmbeddedIcon(id);
    if (res == nullptr) return nullptr;
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("ico", &error);
    if (loader == nullptr) {
        g_clear_error(&error);
        return nullptr;
    }
    GdkPixbuf* pixbuf = nullptr;
    const bool written = gdk_pixbuf_loader_write(loader, res->data, res->size, &error);
    g_clear_error(&error);
    // Closed in every case, which ends the loader's work.
    const bool closed = gdk_pixbuf_loader_close(loader, &error);
    g_clear_error(&error);
    if (written && closed) {
        // The loader gives the file's largest image.
        if (GdkPixbuf* largest = gdk_pixbuf_loader_get_pixbuf(loader)) {
            pixbuf = gdk_pixbuf_get_width(largest) == size && gdk_pixbuf_get_height(largest) == size
                         ? GDK_PIXBUF(g_object_ref(largest))
                         : gdk_pixbuf_scale_simple(largest, size, size, GDK_INTERP_BILINEAR);
        }
    }
    g_object_unref(loader);
    return pixbuf;
}

}  // namespace gtkui
