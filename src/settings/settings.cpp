#include "settings/settings.h"

#include "platform/clock.h"
#include "platform/profile_store.h"

SaverSettingsRecord SaverSettings;

namespace {

std::int32_t AsStored(std::uint32_t bits) {
    return static_cast<std::int32_t>(bits);
}
std::uint32_t FromStored(std::int32_t value) {
    return static_cast<std::uint32_t>(value);
}

}  // namespace

void LoadSettings() {
    plat::ProfileStore* store = plat::AppProfile();
    if (store == nullptr) return;
    const SaverSettingsRecord defaults;
    SaverSettingsRecord& s = SaverSettings;
    const char* section = kSettingsSection;
    s.wLight = store->GetInt(section, "wLight", defaults.wLight);
    s.wFrameRate = store->GetInt(section, "wFrameRate", defaults.wFrameRate);
    s.wSmooth = store->GetInt(section, "wSmooth", defaults.wSmooth);
    s.wDecay = store->GetInt(section, "wDecay", defaults.wDecay);
    s.eBPS = store->GetInt(section, "eBPS", defaults.eBPS);
    s.eRandom = store->GetInt(section, "eRandom", defaults.eRandom);
    s.eCenter = store->GetInt(section, "eCenter", defaults.eCenter);
    s.eCorner = store->GetInt(section, "eCorner", defaults.eCorner);
    s.bkType = store->GetInt(section, "bkType", defaults.bkType);
    s.bkImagePath = store->GetString(section, "bkImagePath", defaults.bkImagePath);
    s.bkColor = FromStored(store->GetInt(section, "bkColor", AsStored(defaults.bkColor)));
    s.TotalTime = FromStored(store->GetInt(section, "TotalTime", AsStored(defaults.TotalTime)));
}

bool SaveSettings() {
    plat::ProfileStore* store = plat::AppProfile();
    if (store == nullptr) return false;
    SaverSettingsRecord& s = SaverSettings;
    const char* section = kSettingsSection;
    // One save: a store that keeps a file replaces it once, with every value in it.
    store->BeginUpdate();
    bool ok = store->WriteInt(section, "wLight", s.wLight);
    ok = store->WriteInt(section, "wFrameRate", s.wFrameRate) && ok;
    ok = store->WriteInt(section, "wSmooth", s.wSmooth) && ok;
    ok = store->WriteInt(section, "wDecay", s.wDecay) && ok;
    ok = store->WriteInt(section, "eBPS", s.eBPS) && ok;
    ok = store->WriteInt(section, "eRandom", s.eRandom) && ok;
    ok = store->WriteInt(section, "eCenter", s.eCenter) && ok;
    ok = store->WriteInt(section, "eCorner", s.eCorner) && ok;
    ok = store->WriteInt(section, "bkType", s.bkType) && ok;
    ok = store->WriteString(section, "bkImagePath", s.bkImagePath) && ok;
    ok = store->WriteInt(section, "bkColor", AsStored(s.bkColor)) && ok;

    // Only the time the engine ran counts. Unsigned arithmetic keeps a wrap of the tick count
    // between start and save right, and lets the total itself wrap after 2^32 ms.
    if (s.startTick != 0) {
        const std::uint32_t now = plat::GetTickCount();
        s.TotalTime += now - s.startTick;
        // The run is accounted up to now: a second save in the same run adds only what followed.
        s.startTick = now;
        ok = store->WriteInt(section, "TotalTime", AsStored(s.TotalTime)) && ok;
    }
    return store->CommitUpdate() && ok;
}
