// The picture under the water, drawn once into the engine's background object.
#pragma once

#include <string>

#include "platform/types.h"

// Makes a new background object and copies bitmap resource `id` into it.
bool LoadBackgroundBitmap(int id);
// Makes a new background object and draws the picture file at `path` fitted over `fill` into
// it; an empty path gives a solid `fill`. False when the picture cannot be drawn.
bool PaintBackground(const std::string& path, plat::ColorRef fill);
// The same into an existing object (the background drawn again after a restore).
bool DrawBackgroundBitmap(int object, int id);
bool DrawBackgroundPicture(int object, const std::string& path, plat::ColorRef fill);
