// The INI text of the Linux settings store: any file reads without harm, and setting one value
// reads back exactly while every other value of the section stays as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/posix/ini_text.h"
#include "settings/settings.h"

namespace {

// The names the saver stores, from its settings table.
const char* Key(int i) {
    return kSettingRows[i].name;
}
constexpr int kKeyCount = kSettingCount;

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int which = in.ConsumeIntegralInRange(0, kKeyCount - 1);
    // Two other values watched while `which` is written (all of them would slow the run down
    // for little: they are found by the same code).
    const int watched[2] = {in.ConsumeIntegralInRange(0, kKeyCount - 1),
                            in.ConsumeIntegralInRange(0, kKeyCount - 1)};
    const bool asNumber = in.ConsumeBool();
    const std::int32_t number = in.ConsumeIntegral<std::int32_t>();
    const std::string value = in.ConsumeRandomLengthString(300);
    const std::string text = in.ConsumeRemainingBytesAsString();

    // Reading, as the store reads a value.
    std::string before[2];
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        had[i] = plat::ini::Lookup(text, kSettingsSection, Key(watched[i]), before[i]);
        std::int32_t n = 0;
        if (had[i]) {
            plat::ini::ParseInt(before[i], n);
            plat::ini::Decode(before[i]);
        }
    }

    // Writing one value: it reads back as written, the others do not move.
    const std::string encoded = asNumber ? std::to_string(number) : plat::ini::Encode(value);
    const std::string after = plat::ini::Set(text, kSettingsSection, Key(which), encoded);
    std::string raw;
    Check(plat::ini::Lookup(after, kSettingsSection, Key(which), raw));
    if (asNumber) {
        std::int32_t back = 0;
        Check(plat::ini::ParseInt(raw, back) && back == number);
    } else {
        Check(plat::ini::Decode(raw) == value.substr(0, value.find('\0')));
    }
    for (int i = 0; i < 2; ++i) {
        if (watched[i] == which) continue;
        std::string now;
        const bool has = plat::ini::Lookup(after, kSettingsSection, Key(watched[i]), now);
        Check(has == had[i] && (!has || now == before[i]));
    }
    return 0;
}
