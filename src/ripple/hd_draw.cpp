#include "ripple/hd_draw.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/cpu_features.h"
#include "platform/processors.h"
#include "ripple/hd_draw_rows.h"
#include "ripple/ripple_engine.h"

namespace {

template <bool kGloss>
void ReferenceRows(const HdRowsArgs& a, int first, int end) {
    HdRowPairs p;
    for (int y = first; y < end; ++y) {
        std::uint8_t* out = a.out + y * a.pitch;
        HdSpans spans(a, y);
        for (int from = 0, to = 0, prepared = 0; spans.Next(from, to); prepared = 1) {
            if (!prepared) HdPrepareRow(a, y, p);
            for (int x = from; x < to; ++x) HdPixel<kGloss>(a, p, x, y, out);
        }
    }
}

void ReferenceDraw(const HdRowsArgs& a, int first, int end) {
    if (a.glossMask & 7)
        ReferenceRows<true>(a, first, end);
    else
        ReferenceRows<false>(a, first, end);
}

// Water rows [first, end) with the bars either side of them, so that a band of rows is
// written whole by the thread that draws it.
void DrawBand(HdRowsFn rows, const HdRowsArgs& a, int first, int end) {
    // Over the last frame the bars are still there.
    if (a.changedCells == nullptr && (a.barLeft > 0 || a.barRight > 0)) {
        for (int y = first; y < end; ++y) {
            std::uint8_t* row = a.out + y * a.pitch;
            std::memset(row - 4 * static_cast<std::ptrdiff_t>(a.barLeft), 0,
                        4 * static_cast<size_t>(a.barLeft));
            std::memset(row + 4 * static_cast<std::ptrdiff_t>(a.waterWidth), 0,
                        4 * static_cast<size_t>(a.barRight));
        }
    }
    rows(a, first, end);
}

struct PathList {
    HdPath paths[4];
    int count = 0;
};

PathList FindPaths() {
    PathList list;
    list.paths[list.count++] = HdPathReference();
    const HdPath sse2 = HdPathSse2();
    if (sse2.rows && plat::CpuHasSse2()) list.paths[list.count++] = sse2;
    const HdPath avx2 = HdPathAvx2();
    if (avx2.rows && plat::CpuHasAvx2()) list.paths[list.count++] = avx2;
    const HdPath avx512 = HdPathAvx512();
    if (avx512.rows && plat::CpuHasAvx2() && plat::CpuHasAvx512())
        list.paths[list.count++] = avx512;
    return list;
}

const PathList& Paths() {
    static const PathList list = FindPaths();
    return list;
}

// A few threads, started on first use and kept until the process ends, that share the rows of
// one frame with the thread that draws it. A frame hands out bands of rows from one counter;
// the drawing thread takes bands too and returns when every band is done.
class RowPool {
public:
    RowPool() {
        // No more threads than the process can run at once: a helper that has to wait for a
        // processor only adds the switches between them.
        const int helpers = std::clamp(plat::UsableProcessorCount(), 1, 8) - 1;
        for (int i = 0; i < helpers; ++i) threads_.emplace_back([this] { Serve(); });
    }
    ~RowPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    RowPool(const RowPool&) = delete;
    RowPool& operator=(const RowPool&) = delete;

    int Threads() const { return static_cast<int>(threads_.size()) + 1; }

    void Run(HdRowsFn fn, const HdRowsArgs& args, int rows) {
        std::lock_guard<std::mutex> frame(frameMutex_);  // one frame at a time
        const int bands = std::max(1, std::min(rows, 8 * (static_cast<int>(threads_.size()) + 1)));
        {
            // A helper that woke too late for the last frame may still be looking at it.
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait(lock, [this] { return active_ == 0; });
            fn_ = fn;
            args_ = &args;
            rows_ = rows;
            bands_ = bands;
            next_.store(0);
            unfinished_ = bands;
            ++generation_;
        }
        wake_.notify_all();
        Work();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return unfinished_ == 0 && active_ == 0; });
    }

private:
    void Serve() {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
                if (stopping_) return;
                seen = generation_;
                ++active_;
            }
            Work();
            std::lock_guard<std::mutex> lock(mutex_);
            --active_;
            done_.notify_all();
        }
    }

    // Draws bands until none is left, then counts them as done.
    void Work() {
        int finished = 0;
        for (;;) {
            const int band = next_.fetch_add(1);
            if (band >= bands_) break;
            const int first = static_cast<int>(static_cast<long long>(rows_) * band / bands_);
            const int end = static_cast<int>(static_cast<long long>(rows_) * (band + 1) / bands_);
            DrawBand(fn_, *args_, first, end);
            ++finished;
        }
        if (finished == 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        unfinished_ -= finished;
        if (unfinished_ == 0) done_.notify_all();
    }

    std::mutex frameMutex_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    std::uint64_t generation_ = 0;
    // The frame being drawn; written under mutex_ before the generation changes.
    HdRowsFn fn_ = nullptr;
    const HdRowsArgs* args_ = nullptr;
    int rows_ = 0, bands_ = 0, unfinished_ = 0;
    int active_ = 0;  // helpers inside Work
    std::atomic<int> next_{0};
};

RowPool& Pool() {
    static RowPool pool;
    return pool;
}

}  // namespace

HdGeometry HdFit(int width, int height) {
    HdGeometry g;
    g.width = std::max(width, 1);
    g.height = std::max(height, 1);
    const long long w = g.width, h = g.height;
    if (w * 3 >= h * 4) {
        g.waterHeight = g.height;
        g.waterWidth = static_cast<int>(std::max(1LL, h * 4 / 3));
    } else {
        g.waterWidth = g.width;
        g.waterHeight = static_cast<int>(std::max(1LL, w * 3 / 4));
    }
    g.left = (g.width - g.waterWidth) / 2;
    g.top = (g.height - g.waterHeight) / 2;
    return g;
}

void HdBackground::Allocate(int w, int h, std::uint32_t rgb) {
    width = std::max(w, 1);
    height = std::max(h, 1);
    stride = width + 1;
    pixels.assign(static_cast<size_t>(stride) * (height + 1), rgb & 0xFFFFFFu);
}

void HdBackground::RepeatEdges() {
    for (int y = 0; y < height; ++y) Row(y)[width] = Row(y)[width - 1];
    std::memcpy(Row(height), Row(height - 1), sizeof(std::uint32_t) * stride);
}

int HdPoolThreads() {
    return Pool().Threads();
}

HdPath HdPathReference() {
    return {"reference", ReferenceDraw};
}

const HdPath* HdPathsAvailable(int& count) {
    count = Paths().count;
    return Paths().paths;
}

const HdPath& DispatchedHdPath() {
    return Paths().paths[Paths().count - 1];
}

// The vector paths read up to sixteen cells past the last row's end.
HdDrawer::HdDrawer(int width, int height)
    : offset_(static_cast<size_t>(kHdCellCols) * kHdCellRows + 16),
      lift_(offset_.size()),
      lastOffset_(offset_.size()),
      lastLift_(offset_.size()),
      changedCells_(static_cast<size_t>(kHdCellCols) * kHdCellRows) {
    Resize(width, height);
}

void HdDrawer::Resize(int width, int height) {
    const HdGeometry g = HdFit(width, height);
    if (!colCell_.empty() && g.width == geometry_.width && g.height == geometry_.height) return;
    geometry_ = g;
    // Pixel centres in cell coordinates, where cell i's centre is at i: the first and last
    // pixels lie half a cell inside the water's edges, and between the rim's zero cells and
    // the water's outermost cells the heights fade over half a cell.
    const auto place = [](int pixels, int cells, std::vector<std::int32_t>& cell,
                          std::vector<std::int32_t>* weight, std::vector<std::int32_t>* frac) {
        cell.resize(pixels);
        if (weight) weight->resize(pixels);
        if (frac) frac->resize(pixels);
        for (int i = 0; i < pixels; ++i) {
            // (i + 1/2) * cells / pixels - 1/2 + 1 cell, in 256ths (never negative).
            const long long u = (2LL * i + 1) * cells * 128 / pixels + 128;
            cell[i] = static_cast<std::int32_t>(u >> kHdWeightBits);
            const std::int32_t f = static_cast<std::int32_t>(u & 255);
            if (weight) (*weight)[i] = (256 - f) | (f << 16);
            if (frac) (*frac)[i] = f;
        }
    };
    place(g.waterWidth, kWaterWidth, colCell_, &colWeight_, nullptr);
    place(g.waterHeight, kWaterHeight, rowCell_, nullptr, &rowFrac_);
    cellFirstColumn_.assign(kHdCellCols + 1, g.waterWidth);
    for (int x = 0, c = 0; x < g.waterWidth; ++x)
        for (; c <= colCell_[x] && c <= kHdCellCols; ++c) cellFirstColumn_[c] = x;
    last_ = Last{};
}

void HdCellsReference(const HdCellRow& row) {
    const std::int32_t* h = row.heights;
    for (int c = 0; c < row.count; ++c) {
        const long long o = (static_cast<long long>(h[c]) * row.scale) >> row.shift;
        row.offset[c] =
            static_cast<std::int16_t>(std::clamp<long long>(o, -kHdOffsetLimit, kHdOffsetLimit));
        // A height lifts a 5-bit channel by a sixteenth of itself: an 8-bit one by half.
        row.lift[c] = static_cast<std::int16_t>(std::clamp(h[c] >> 1, -kHdLiftLimit, kHdLiftLimit));
        if (row.changed != nullptr)
            row.changed[c] = static_cast<std::uint8_t>((row.offset[c] != row.lastOffset[c]) |
                                                       (row.lift[c] != row.lastLift[c]));
    }
}

void HdDrawer::PrepareCells(const std::int32_t* field, int refractShift, bool mark,
                            HdCellsFn cells) {
    const int refract = std::clamp(refractShift, 1, 30);
    offset_.swap(lastOffset_);
    lift_.swap(lastLift_);
    HdCellRow row;
    row.count = kHdCellCols;
    // Sixteenths of an output pixel per cell, in 1/65536ths: one cell of offset moves the
    // picture by one cell's width.
    row.scale =
        std::max(1LL, (static_cast<long long>(geometry_.waterWidth) << (16 + 4)) / kWaterWidth);
    row.shift = 16 + refract;
    for (int r = 0; r < kHdCellRows; ++r) {
        row.heights = field + (r - 1) * kFieldStride - 1;
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(r) * kHdCellCols;
        row.offset = offset_.data() + at;
        row.lift = lift_.data() + at;
        if (mark) {
            row.lastOffset = lastOffset_.data() + at;
            row.lastLift = lastLift_.data() + at;
            row.changed = changedCells_.data() + at;
        }
        (cells != nullptr ? cells : HdCellsReference)(row);
    }
}

namespace {

// Eight bytes at a time, as one 64-bit word (the bytes are flags, each 0 or 1).
std::uint64_t Load8(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void Store8(std::uint8_t* p, std::uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

void HdDrawer::MarkChangedCells() {
    // The cells whose values changed are marked (by PrepareCells); now each cell where one of
    // the 3 x 3 from it changed: across, then down. Each word is read before a word at or
    // before it is written.
    std::uint8_t* m = changedCells_.data();
    for (int r = 0; r < kHdCellRows; ++r) {
        std::uint8_t* row = m + r * kHdCellCols;
        int c = 0;
        for (; c + 10 <= kHdCellCols; c += 8)
            Store8(row + c, Load8(row + c) | Load8(row + c + 1) | Load8(row + c + 2));
        for (; c + 2 < kHdCellCols; ++c) row[c] = row[c] | row[c + 1] | row[c + 2];
    }
    for (int r = 0; r + 2 < kHdCellRows; ++r) {
        std::uint8_t* row = m + r * kHdCellCols;
        int c = 0;
        for (; c + 8 <= kHdCellCols; c += 8)
            Store8(row + c, Load8(row + c) | Load8(row + c + kHdCellCols) |
                                Load8(row + c + 2 * kHdCellCols));
        for (; c < kHdCellCols; ++c)
            row[c] = row[c] | row[c + kHdCellCols] | row[c + 2 * kHdCellCols];
    }
}

void HdDrawer::ChangedBands(std::vector<HdRect>& changed) const {
    const HdGeometry& g = geometry_;
    const int firstCell = colCell_.front(), lastCell = colCell_.back();
    for (int y = 0; y < g.waterHeight;) {
        // The rows over one cell row change together.
        const int r = rowCell_[y];
        int end = y + 1;
        while (end < g.waterHeight && rowCell_[end] == r) ++end;
        const std::uint8_t* m = changedCells_.data() + r * kHdCellCols;
        int c0 = firstCell, c1 = lastCell;
        while (c0 <= lastCell && m[c0] == 0) ++c0;
        while (c1 >= c0 && m[c1] == 0) --c1;
        if (c0 <= c1) {
            const HdRect band{g.left + cellFirstColumn_[c0], g.top + y,
                              cellFirstColumn_[c1 + 1] - cellFirstColumn_[c0], end - y};
            HdRect* before = changed.empty() ? nullptr : &changed.back();
            if (before != nullptr && before->y + before->height == band.y) {
                const int left = std::min(before->x, band.x);
                const int right = std::max(before->x + before->width, band.x + band.width);
                before->x = left;
                before->width = right - left;
                before->height += band.height;
            } else {
                changed.push_back(band);
            }
        }
        y = end;
    }
}

void HdDrawer::Draw(const std::int32_t* field, int refractShift, int glossMask,
                    const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch,
                    const HdPath& path, bool pool) {
    Frame(field, refractShift, glossMask, background, out, pitch, false, nullptr, path, pool);
}

void HdDrawer::Update(const std::int32_t* field, int refractShift, int glossMask,
                      const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch,
                      bool kept, std::vector<HdRect>& changed, const HdPath& path, bool pool) {
    Frame(field, refractShift, glossMask, background, out, pitch, kept, &changed, path, pool);
}

void HdDrawer::Update(const std::int32_t* field, int refractShift, int glossMask,
                      const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch,
                      bool kept, std::vector<HdRect>& changed) {
    const bool pool = static_cast<long long>(geometry_.width) * geometry_.height > kHdPoolPixels;
    Frame(field, refractShift, glossMask, background, out, pitch, kept, &changed,
          DispatchedHdPath(), pool);
}

void HdDrawer::Frame(const std::int32_t* field, int refractShift, int glossMask,
                     const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch,
                     bool kept, std::vector<HdRect>* changed, const HdPath& path, bool pool) {
    const HdGeometry& g = geometry_;
    if (changed != nullptr) changed->clear();
    // A background of another size than the water's would be read out of bounds: nothing is
    // drawn over such a mismatch but the black.
    const bool fits = background.width == g.waterWidth && background.height == g.waterHeight &&
                      background.stride > background.width &&
                      background.pixels.size() >=
                          static_cast<size_t>(background.stride) * (background.height + 1);
    // The bars: whole rows above and below here, the columns either side of the water with
    // the water's rows.
    const Last now{true, out, pitch, background.pixels.data(), glossMask & 7};
    const bool over = kept && fits && last_.drawn && last_.out == now.out &&
                      last_.pitch == now.pitch && last_.background == now.background &&
                      last_.glossMask == now.glossMask;
    last_ = fits ? now : Last{};
    if (changed != nullptr && !over) changed->push_back({0, 0, g.width, g.height});
    if (!over)
        for (int y = 0; y < g.height; ++y)
            if (!fits || y < g.top || y >= g.top + g.waterHeight)
                std::memset(out + y * pitch, 0, 4 * static_cast<size_t>(g.width));
    if (!fits) return;
    PrepareCells(field, refractShift, over, path.cells);
    if (over) {
        MarkChangedCells();
        if (changed != nullptr) ChangedBands(*changed);
    }
    HdRowsArgs a;
    a.offset = offset_.data();
    a.lift = lift_.data();
    a.colCell = colCell_.data();
    a.colWeight = colWeight_.data();
    a.rowCell = rowCell_.data();
    a.rowFrac = rowFrac_.data();
    a.background = background.pixels.data();
    a.backgroundStride = background.stride;
    a.waterWidth = g.waterWidth;
    a.waterHeight = g.waterHeight;
    a.out = out + g.top * pitch + 4 * static_cast<std::ptrdiff_t>(g.left);
    a.pitch = pitch;
    a.barLeft = g.left;
    a.barRight = g.width - g.left - g.waterWidth;
    a.glossMask = glossMask & 7;
    if (over) {
        a.changedCells = changedCells_.data();
        a.cellFirstColumn = cellFirstColumn_.data();
    }
    if (pool)
        Pool().Run(path.rows, a, g.waterHeight);
    else
        DrawBand(path.rows, a, 0, g.waterHeight);
}

void HdDrawer::Draw(const std::int32_t* field, int refractShift, int glossMask,
                    const HdBackground& background, std::uint8_t* out, std::ptrdiff_t pitch) {
    const bool pool = static_cast<long long>(geometry_.width) * geometry_.height > kHdPoolPixels;
    Draw(field, refractShift, glossMask, background, out, pitch, DispatchedHdPath(), pool);
}
