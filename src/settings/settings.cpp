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

void SaveSettings() {
    plat::ProfileStore* store = plat::AppProfile();
    if (store == nullptr) return;
    SaverSettingsRecord& s = SaverSettings;
    const char* section = kSettingsSection;
    store->WriteInt(section, "wLight", s.wLight);
    store->WriteInt(section, "wFrameRate", s.wFrameRate);
    store->WriteInt(section, "wSmooth", s.wSmooth);
    store->WriteInt(section, "wDecay", s.wDecay);
    store->WriteInt(section, "eBPS", s.eBPS);
    store->WriteInt(section, "eRandom", s.eRandom);
    store->WriteInt(section, "eCenter", s.eCenter);
    store->WriteInt(section, "eCorner", s.eCorner);
    store->WriteInt(section, "bkType", s.bkType);
    store->WriteString(section, "bkImagePath", s.bkImagePath);
    store->WriteInt(section, "bkColor", AsStored(s.bkColor));

    // Only the time the engine ran counts. Unsigned arithmetic keeps a wrap of the tick count
    // between start and save right, and lets the total itself wrap after 2^32 ms.
    if (s.startTick == 0) return;
    const std::uint32_t now = plat::GetTickCount();
    s.TotalTime += now - s.startTick;
    // The run is accounted up to now: a second save in the same run adds only what followed.
    s.startTick = now;
    store->WriteInt(section, "TotalTime", AsStored(s.TotalTime));
}
