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

void Read(plat::ProfileStore& store, const SettingRow& row, SaverSettingsRecord& s) {
    const char* section = kSettingsSection;
    if (row.number != nullptr) {
        s.*row.number = store.GetInt(section, row.name, SettingDefaults().*row.number);
    } else if (row.text != nullptr) {
        s.*row.text = store.GetString(section, row.name, SettingDefaults().*row.text);
    } else {
        s.*row.bits =
            FromStored(store.GetInt(section, row.name, AsStored(SettingDefaults().*row.bits)));
    }
}

bool Write(plat::ProfileStore& store, const SettingRow& row, const SaverSettingsRecord& s) {
    const char* section = kSettingsSection;
    if (row.number != nullptr) return store.WriteInt(section, row.name, s.*row.number);
    if (row.text != nullptr) return store.WriteString(section, row.name, s.*row.text);
    return store.WriteInt(section, row.name, AsStored(s.*row.bits));
}

}  // namespace

void LoadSettings() {
    plat::ProfileStore* store = plat::AppProfile();
    if (store == nullptr) return;
    for (const SettingRow& row : kSettingRows) Read(*store, row, SaverSettings);
    runOverrides.ApplyTo(SaverSettings);
}

bool SaveSettings() {
    plat::ProfileStore* store = plat::AppProfile();
    if (store == nullptr) return false;
    SaverSettingsRecord& s = SaverSettings;
    // Values given for this run only are not the user's stored choice: only the time is kept.
    // One save: a store that keeps a file replaces it once, with every value in it.
    store->BeginUpdate();
    bool ok = true;
    if (!runOverrides.Any()) {
        for (const SettingRow& row : kSettingRows) {
            if (row.kind != SettingKind::kCounter) ok = Write(*store, row, s) && ok;
        }
    }

    // Only the time the engine ran counts. Unsigned arithmetic keeps a wrap of the tick count
    // between start and save right, and lets the total itself wrap after 2^32 ms.
    if (s.startTick != 0) {
        const std::uint32_t now = plat::GetTickCount();
        s.TotalTime += now - s.startTick;
        // The run is accounted up to now: a second save in the same run adds only what followed.
        s.startTick = now;
        ok = Write(*store, *SettingRowOf(&SaverSettingsRecord::TotalTime), s) && ok;
    }
    return store->CommitUpdate() && ok;
}

void SetRunOverrides(const SettingsOverrides& overrides) {
    runOverrides = overrides;
}

const SettingsOverrides& RunOverrides() {
    return runOverrides;
}
