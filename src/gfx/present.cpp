// Presentation of the back surface, the GDI flip, and the repair of lost surfaces.
#include <cstring>

#include "gfx/kldraw.h"

namespace {

// A restore can report a failure (a picture that no longer loads), whose flip presents and may
// find the display lost again; that must not start a restore inside the restore.
bool restoring = false;

}  // namespace

std::uint32_t klDrawRestoreCount = 0;

namespace {

void RestoreEveryObject() {
    for (int id = 0; id < kObjectCount; ++id) {
        klDrawObject& object = objectTable[id];
        klDrawTrace("read %d:%s\n", id, object.name);
        if (object.name[0] == '\0') continue;
        klDrawTrace("obj restore\n");
        if (object.surface != nullptr) object.surface->Restore();
        if (std::strcmp(object.name, "*") != 0) {
            klDrawTrace("swap\n");
            klDrawSwapObject(object.name, id);
        }
    }
    ++klDrawRestoreCount;
    klDrawTrace("complete restore object\n");
}

}  // namespace

int klDrawPresent() {
    if (backSurface == nullptr || frontSurface == nullptr) return 0;
    const plat::Rect area{0, 0, kScreenWidth, kScreenHeight};
    const plat::Result result =
        frontSurface->BltFast(0, 0, backSurface, &area, plat::DDBLTFAST_WAIT);
    if (result == plat::DDERR_SURFACELOST) klDrawRestore();
    return 1;
}

void klDrawFlipToGdi() {
    klDrawClear();
    klDrawPresent();
    klDrawClear();
    klDrawPresent();
    if (directDraw != nullptr) directDraw->FlipToGDISurface();
}

int klDrawRestore() {
    if (restoring) return 1;
    restoring = true;
    klDrawTrace("surface restore\n");
    if (frontSurface != nullptr) frontSurface->Restore();
    if (backSurface != nullptr) backSurface->Restore();
    klDrawTrace("surface restore complete.\n");
    RestoreEveryObject();
    restoring = false;
    return 1;
}

// `id`, the object found lost, does not matter: every object is restored.
int RestoreObjects(int) {
    if (restoring) return 1;
    restoring = true;
    RestoreEveryObject();
    restoring = false;
    return 1;
}
