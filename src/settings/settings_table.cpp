// The settings table's clamping and the settings for one run: what the table means, apart from
// the profile store (the xscreensaver options generator is built with it alone).
#include "settings/settings.h"

const SaverSettingsRecord& SettingDefaults() {
    static const SaverSettingsRecord defaults;
    return defaults;
}

std::int32_t ClampedChoice(const SettingRow& row, std::int32_t value) {
    if (row.kind != SettingKind::kChoice) return value;
    return value < row.lo || value > row.hi ? SettingDefaults().*row.number : value;
}

void ClampSetting(const SettingRow& row, SaverSettingsRecord& s) {
    if (row.kind == SettingKind::kChoice) s.*row.number = ClampedChoice(row, s.*row.number);
}

std::int32_t ClampSetting(std::int32_t SaverSettingsRecord::*field, SaverSettingsRecord& s) {
    const SettingRow* row = SettingRowOf(field);
    if (row != nullptr) ClampSetting(*row, s);
    return s.*field;
}

void SettingsOverrides::Give(const SettingRow* row) {
    if (row == nullptr) return;  // a field that is not stored has nothing to lay over
    given_ |= 1u << (row - kSettingRows);
}

void SettingsOverrides::Set(std::int32_t SaverSettingsRecord::*field, std::int32_t value) {
    values_.*field = value;
    Give(SettingRowOf(field));
}

void SettingsOverrides::Set(std::string SaverSettingsRecord::*field, const std::string& value) {
    values_.*field = value;
    Give(SettingRowOf(field));
}

void SettingsOverrides::Set(std::uint32_t SaverSettingsRecord::*field, std::uint32_t value) {
    values_.*field = value;
    Give(SettingRowOf(field));
}

void SettingsOverrides::ApplyTo(SaverSettingsRecord& s) const {
    for (int i = 0; i < kSettingCount; ++i) {
        if ((given_ & 1u << i) == 0) continue;
        const SettingRow& row = kSettingRows[i];
        if (row.number != nullptr) {
            s.*row.number = values_.*row.number;
        } else if (row.text != nullptr) {
            s.*row.text = values_.*row.text;
        } else {
            s.*row.bits = values_.*row.bits;
        }
    }
}
