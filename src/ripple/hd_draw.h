// The high-definition draw: the same 320 x 240 height field the water pass updates, drawn at
// the output's own resolution. The heights are interpolated bilinearly for every output pixel,
// the refraction offset is the standard one scaled to the output (an offset of one cell moves
// the picture by one cell's width in output pixels) and kept to a sixteenth of a pixel, and the
// picture is sampled bilinearly at that position from a background prepared at the water's size.
// Everything is integer arithmetic, so that the processor-specific paths give the reference's
// bits exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/hd_source.h"

// Where the water lies in an output: the largest 4:3 area, centred, with black bars around it.
struct HdGeometry {
    int width = 0, height = 0;  // the whole output
    int left = 0, top = 0;      // the water's top left corner in it
    int waterWidth = 0, waterHeight = 0;
};
// The geometry of an output of at least 1 x 1 pixels (smaller sizes are taken as 1).
HdGeometry HdFit(int width, int height);

// A background at the water's size: 32-bit pixels 0x00RRGGBB, rows of `stride` pixels, with one
// more column and one more row that repeat the last ones, so that a bilinear sample at the edge
// reads no further.
struct HdBackground {
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
    std::vector<std::uint32_t> pixels;  // (height + 1) rows of stride pixels
    // Makes a background of width x height pixels, all `rgb` (0x00RRGGBB).
    void Allocate(int w, int h, std::uint32_t rgb = 0);
    std::uint32_t* Row(int y) { return pixels.data() + y * stride; }
    const std::uint32_t* Row(int y) const { return pixels.data() + y * stride; }
    // Copies the last column and row into the spare ones; call after drawing the pixels.
    void RepeatEdges();
};

// The cells the draw interpolates between: the water and one ring of the rim around it, plus a
// second column and row on the far side (the forward differences reach one cell further).
inline constexpr int kHdCellCols = 320 + 4;
inline constexpr int kHdCellRows = 240 + 3;
// Offsets are kept in sixteenths of an output pixel, interpolation weights in 256ths.
inline constexpr int kHdSubPixelBits = 4;
inline constexpr int kHdWeightBits = 8;

// What the row functions of a path read: the per-frame cell values, the per-geometry tables
// and the pictures. Cell arrays start at cell (-1, -1) of the water.
struct HdRowsArgs {
    const std::int16_t* offset = nullptr;     // the heights as offsets, sixteenths of a pixel
    const std::int16_t* lift = nullptr;       // the heights as gloss on 8-bit channels
    const std::int32_t* colCell = nullptr;    // per water column: its cell column (from -1) + 1
    const std::int32_t* colWeight = nullptr;  // per water column: weights (256 - f) | f << 16
    const std::int32_t* rowCell = nullptr;    // per water row: its cell row (from -1) + 1
    const std::int32_t* rowFrac = nullptr;    // per water row: f, 0..255
    const std::uint32_t* background = nullptr;
    std::ptrdiff_t backgroundStride = 0;  // in pixels
    int waterWidth = 0, waterHeight = 0;
    std::uint8_t* out = nullptr;    // the water's top left pixel in the output
    std::ptrdiff_t pitch = 0;       // bytes from one output row to the next
    int barLeft = 0, barRight = 0;  // black pixels left and right of each water row
    int glossMask = 0;              // bit 0 red, bit 1 green, bit 2 blue
    // Over the last frame, only what changed is drawn: per cell row (as rowCell counts them),
    // a byte per cell column, non-zero where the pixels over that cell may differ from the last
    // frame's; and per cell column the first water column over it (kHdCellCols + 1 entries,
    // the water's width past the last). Null: every pixel is drawn, and the bars.
    const std::uint8_t* changedCells = nullptr;
    const std::int32_t* cellFirstColumn = nullptr;
};

// Draws water rows [first, end) of the output.
using HdRowsFn = void (*)(const HdRowsArgs& a, int first, int end);

// What the cell values of one row of cells are made from, and where they go.
struct HdCellRow {
    const std::int32_t* heights = nullptr;  // `count` heights of the field
    int count = 0;
    // An offset is height x scale >> shift sixteenths of a pixel, kept within +-kHdOffsetLimit;
    // scale is at least 1.
    long long scale = 1;
    int shift = 17;
    std::int16_t* offset = nullptr;
    std::int16_t* lift = nullptr;
    // With `changed`: per cell 1 where its offset or lift differs from the last frame's, else 0.
    const std::int16_t* lastOffset = nullptr;
    const std::int16_t* lastLift = nullptr;
    std::uint8_t* changed = nullptr;
};
using HdCellsFn = void (*)(const HdCellRow& row);
// The portable form, also the vector paths' for what they leave.
void HdCellsReference(const HdCellRow& row);
// The most an offset or a lift is kept to: offsets beyond a thousand pixels only come from
// runaway heights, and bounding them keeps every difference of two within 16 bits; the most a
// gloss can do to an 8-bit channel is reached at a lift of +-255, and the lift keeps a margin.
inline constexpr std::int32_t kHdOffsetLimit = 16383;
inline constexpr std::int32_t kHdLiftLimit = 1024;

// One implementation of the draw: its rows, and its cell values (null: the reference's).
struct HdPath {
    const char* name;
    HdRowsFn rows;
    HdCellsFn cells = nullptr;
};

// The portable reference.
HdPath HdPathReference();
// The vector paths; a null `rows` where this build has none. They may run only where the
// processor has the instructions (HdPathsAvailable says which).
HdPath HdPathSse2();
HdPath HdPathAvx2();
HdPath HdPathAvx512();
// Every path this processor can run, the reference first.
const HdPath* HdPathsAvailable(int& count);
// The fastest path available, chosen once.
const HdPath& DispatchedHdPath();

// A rectangle of an output, in pixels: the one the presentations send on.
using HdRect = plat::HighDefinitionRect;

// Outputs above this many pixels are drawn by the worker pool.
inline constexpr long kHdPoolPixels = 1L << 20;
// The threads that share a frame drawn by the pool, the drawing one included: one for each
// processor the process may run on when it is first used, eight at most.
int HdPoolThreads();

// The draw of one output size: its tables, made once, and the cell values of the frame.
class HdDrawer {
public:
    explicit HdDrawer(int width = 1, int height = 1);
    const HdGeometry& Geometry() const { return geometry_; }
    // Makes the tables for another output size (nothing happens when it is the same).
    void Resize(int width, int height);

    // One frame: the water of `field` (the cell of screen point (0, 0) of a height field with
    // rows of kFieldStride cells; only read) over `background` (prepared at this geometry's
    // water size) into `out`, a 32-bit output of this geometry's size with rows `pitch` bytes
    // apart. `pool`: split the rows over the worker pool (see kHdPoolPixels).
    void Draw(const std::int32_t* field, int refractShift, int glossMask,
              const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch,
              const HdPath& path, bool pool);
    // The same with the dispatched path, and the pool when the output is large.
    void Draw(const std::int32_t* field, int refractShift, int glossMask,
              const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch);

    // The same over the last frame: where `kept` says that `out` still holds the frame this
    // drawer drew into it last, over the same background, only the pixels whose cells changed
    // are drawn; else everything is. The pixels come out as Draw gives them either way.
    // `changed` receives the rectangles of the output that were drawn: each band of changed
    // rows once, or the whole output.
    void Update(const std::int32_t* field, int refractShift, int glossMask,
                const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch, bool kept,
                std::vector<HdRect>& changed, const HdPath& path, bool pool);
    void Update(const std::int32_t* field, int refractShift, int glossMask,
                const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch, bool kept,
                std::vector<HdRect>& changed);

private:
    // The cells' values for a frame; with `mark`, each marked in changedCells_ where it differs
    // from the last frame's.
    void PrepareCells(const std::int32_t* field, int refractShift, bool mark, HdCellsFn cells);
    // Marks the cells under pixels that may differ from the last frame's: those whose 3 x 3
    // cells from theirs (all a pixel reads) hold another value than then.
    void MarkChangedCells();
    void ChangedBands(std::vector<HdRect>& changed) const;
    void Frame(const std::int32_t* field, int refractShift, int glossMask,
               const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch, bool kept,
               std::vector<HdRect>* changed, const HdPath& path, bool pool);

    HdGeometry geometry_;
    std::vector<std::int32_t> colCell_, colWeight_, rowCell_, rowFrac_, cellFirstColumn_;
    std::vector<std::int16_t> offset_, lift_;
    // The last frame's cells, and what it was drawn into: an update over it draws only where
    // they differ.
    std::vector<std::int16_t> lastOffset_, lastLift_;
    std::vector<std::uint8_t> changedCells_;
    struct Last {
        bool drawn = false;
        const std::uint8_t* out = nullptr;
        std::ptrdiff_t pitch = 0;
        const std::uint32_t* background = nullptr;
        int glossMask = 0;
    } last_;
};
