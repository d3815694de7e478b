// The built-in backgrounds painted large for the high-definition water, stored as JPEG files in
// the program (tools/embed_pictures.cmake). Decoding one at the start of a run takes tens of
// milliseconds; painting it would take a minute.
#pragma once

#include <cstddef>

struct HdPictureData {
    const unsigned char* data;  // null when the program holds no large picture for the id
    std::size_t size;
};

// The large picture that stands beside bitmap resource `bitmapId` (the beach 140, the marine
// scene 141).
HdPictureData HdBuiltInPicture(int bitmapId);
