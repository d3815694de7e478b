#include "settings/settings.h"

#include "platform/clock.h"
#include "platform/profile_store.h"

SaverSettingsRecord SaverSettings;

namespace {

SettingsOverrides runOverrides;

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
    runOverrides.ApplyTo(s);
}

bool SaveSettings() {
    plat::ProfileStore* store = plat::AppProfile();
    if (store == nullptr) return false;
    SaverSettingsRecord& s = SaverSettings;
    const char* section = kSettingsSection;
    // Values given for this run only are not the user's stored choice: only the time is kept.
    // One save: a store that keeps a file replaces it once, with every value in it.
    store->BeginUpdate();
    bool ok = true;
    if (!runOverrides.Any()) {
        ok = store->WriteInt(section, "wLight", s.wLight) && ok;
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
    }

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

bool SettingsOverrides::Any() const {
    return wLight || wFrameRate || wSmooth || wDecay || eBPS || eRandom || eCenter || eCorner ||
           bkType || bkImagePath || bkColor;
}

void SettingsOverrides::ApplyTo(SaverSettingsRecord& s) const {
    if (wLight) s.wLight = *wLight;
    if (wFrameRate) s.wFrameRate = *wFrameRate;
    if (wSmooth) s.wSmooth = *wSmooth;
    if (wDecay) s.wDecay = *wDecay;
    if (eBPS) s.eBPS = *eBPS;
    if (eRandom) s.eRandom = *eRandom;
    if (eCenter) s.eCenter = *eCenter;
    if (eCorner) s.eCorner = *eCorner;
    if (bkType) s.bkType = *bkType;
    if (bkImagePath) s.bkImagePath = *bkImagePath;
    if (bkColor) s.bkColor = *bkColor;
}

void SetRunOverrides(const SettingsOverrides& overrides) {
    runOverrides = overrides;
}

const SettingsOverrides& RunOverrides() {
    return runOverrides;
}
