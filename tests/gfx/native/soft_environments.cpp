// Natively the graphics suite runs on soft surfaces in both layouts, each with the natural
// pitch and with rows padded, so that code confusing pitch and width shows.
#include "gfx/gfx_fixture.h"

namespace gfxtest {

std::vector<GfxEnvInfo> GfxEnvironments() {
    std::vector<GfxEnvInfo> out;
    struct Variant {
        const char* name;
        plat::PixelLayout layout;
        int extra;
    };
    for (const Variant& v :
         {Variant{"soft565", plat::kLayout565, 0}, Variant{"soft565_padded", plat::kLayout565, 40},
          Variant{"soft555", plat::kLayout555, 0},
          Variant{"soft555_padded", plat::kLayout555, 40}}) {
        soft::SoftOptions options;
        options.layout = v.layout;
        options.extraPitchBytes = v.extra;
        out.push_back({v.name, [options] { return MakeSoftEnv(options); }});
    }
    return out;
}

}  // namespace gfxtest
