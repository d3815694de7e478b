// The ripple field: two integer height fields, the damped wave update and the refracting,
// glossing render of the background into the engine's target object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

struct DrawLayer;

// What the engine is prepared with (filled from the settings at the start of a run).
struct RippleSetup {
    int glossMask = 0;             // bit 0 red, bit 1 green, bit 2 blue; 0 = plain render
    int refractShift = 7;          // clamped to 1..30 by Setup
    int decayShift = 6;            // damping shift, taken as it is
    int bitmapId = 0;              // built-in background picture; 0 = none
    std::string picturePath;       // the user's picture; empty = none
    plat::ColorRef fillColor = 0;  // solid background, also around a fitted picture
};

// Geometry of a height field: the 320 x 240 water inside a zero rim of 24 cells.
inline constexpr int kWaterWidth = 320;
inline constexpr int kWaterHeight = 240;
inline constexpr int kFieldBorder = 24;
inline constexpr int kFieldStride = kFieldBorder + kWaterWidth + kFieldBorder;  // 368
inline constexpr int kFieldRows = kFieldBorder + kWaterHeight + kFieldBorder;   // 288
inline constexpr int kFieldCells = kFieldStride * kFieldRows;

// The error picture that stands in for a user's picture that cannot be drawn.
inline constexpr int kErrorBitmapId = 131;

class CRippleEngine {
public:
    CRippleEngine();
    ~CRippleEngine();
    CRippleEngine(const CRippleEngine&) = delete;
    CRippleEngine& operator=(const CRippleEngine&) = delete;

    void Reset();
    // Makes the target object, its layer and the background; true when the engine is ready.
    bool Setup(const RippleSetup& s);
    // Water of its own over the background of `main`, a ready engine, with its settings: a target
    // object of its own and no layer (its frames are shown elsewhere than on the display). True
    // when it is ready.
    bool SetupBeside(const CRippleEngine& main);
    // Sets the work-field cell of screen point (x, y) to `strength`; ignored outside the water
    // and while the engine is not ready.
    void AddDrop(int x, int y, int strength);
    // One update-and-render pass, with or without gloss.
    void RenderGloss();
    void RenderPlain();
    // The pass that Setup chose.
    void Render() { (this->*render)(); }

    // Index of a screen point's cell in a field.
    static constexpr int Cell(int x, int y) {
        return (y + kFieldBorder) * kFieldStride + x + kFieldBorder;
    }

    int state = 0;  // 0 not ready, 1 ready, 2 ready over the error picture
    int glossMask = 0;
    int refractShift = 1;
    int decayShift = 0;
    int current = 0;  // index of the work field
    // True while the water calms down after its heights left their normal range (see Pass).
    bool calming = false;
    // The weakest damping (largest shift) this run may use: 31 until its heights first leave
    // their normal range, one step stronger each time they do (see Pass).
    int weakestDecayShift = 31;
    std::int32_t height[2][kFieldCells] = {};
    int backgroundObject = -1;
    int targetObject = -1;
    DrawLayer* layer = nullptr;
    void (CRippleEngine::*render)() = &CRippleEngine::RenderPlain;
    // What the background shows, to draw it again when a restore of the display has left its
    // object with undefined pixels: a built-in picture (0: none), else the picture file over
    // the fill colour (or the fill alone).
    int backgroundBitmap = 0;
    std::string backgroundPath;
    plat::ColorRef backgroundFill = 0;
    std::uint32_t backgroundRestores = 0;  // klDrawRestoreCount when it was last drawn
    bool sharesBackground = false;         // another engine's background: never drawn here

    // Draws the background again; true when it was drawn.
    bool RedrawBackground();

private:
    template <bool kGloss>
    void Pass();
};

// The one engine of the process.
extern CRippleEngine RippleEngine;
