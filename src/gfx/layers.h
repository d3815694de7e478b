// The layer list: records that place surface objects on the back surface (or on another
// object) each frame, kept in ascending priority and drawn in that order.
#pragma once

#include <cstdint>

struct DrawLayer {
    DrawLayer* prev;
    DrawLayer* next;
    std::uint32_t priority;
    std::uint32_t visible;
    int object;  // source object id
    int x;       // destination top left
    int y;
    int right;  // destination right and bottom (exclusive), stretch and rotate modes only
    int bottom;
    int srcLeft;
    int srcTop;
    int srcRight;
    int srcBottom;
    std::uint8_t stretch;  // non-zero: stretch mode
    int angle;             // degrees; non-zero (without stretch): rotate mode
    int target;            // destination object id; 0 is the back surface
};

extern DrawLayer* layerHead;

int InitLayers();
// A new invisible layer, in front of every layer of the same priority.
DrawLayer* AddLayer(std::uint32_t priority);
int DrawLayers();
int FreeLayers();

// The draw modes; DrawLayers is their only caller in the product.
int BlitCopy(int target, int x, int y, int object, int srcLeft, int srcTop, int srcRight,
             int srcBottom);
int BlitStretch(int target, int x, int y, int object, int srcLeft, int srcTop, int srcRight,
                int srcBottom, int width, int height);
int BlitRotate(int target, int x, int y, int right, int bottom, int angle, int object, int srcLeft,
               int srcTop, int srcRight, int srcBottom);
