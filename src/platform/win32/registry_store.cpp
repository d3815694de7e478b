// The profile store in the registry: HKEY_CURRENT_USER\Software\<company>\<product>\<section>,
// integers as REG_DWORD values and strings (UTF-8 here) as REG_SZ values. Keys are created on
// first access.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile_store.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

namespace plat {

namespace {

class RegistryStore final : public ProfileStore {
public:
    RegistryStore(const std::string& company, const std::string& product)
        : base_("Software\\" + company + "\\" + product) {}

    std::int32_t GetInt(const char* section, const char* key, std::int32_t def) override {
        HKEY hkey = OpenSection(section);
        if (hkey == nullptr) return def;
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof data;
        const LONG rc =
            RegQueryValueExA(hkey, key, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
        RegCloseKey(hkey);
        if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) return def;
        return static_cast<std::int32_t>(data);
    }

    // Strings go through the wide-character functions: the registry keeps them as UTF-16, and
    // the ANSI functions would turn a character without an ANSI form into '?'. A value written
    // by an ANSI writer reads the same, as the registry converted it when it was stored.
    std::string GetString(const char* section, const char* key, const std::string& def) override {
        const std::optional<std::wstring> name = winui::WidenExact(key);
        if (!name) return def;
        HKEY hkey = OpenSection(section);
        if (hkey == nullptr) return def;
        std::string result = def;
        // The size is asked first; a value that grows between the two reads is asked again.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD type = 0;
            DWORD size = 0;
            LONG rc = RegQueryValueExW(hkey, name->c_str(), nullptr, &type, nullptr, &size);
            if (rc != ERROR_SUCCESS || type != REG_SZ) break;
            std::vector<wchar_t> buffer(static_cast<std::size_t>(size) / sizeof(wchar_t) + 1,
                                        L'\0');
            DWORD got = size;
            rc = RegQueryValueExW(hkey, name->c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(buffer.data()), &got);
            if (rc == ERROR_MORE_DATA) continue;
            if (rc != ERROR_SUCCESS || type != REG_SZ) break;
            // The stored text need not end in a NUL; it ends at the first one or at its size (an
            // odd last byte is no character).
            const std::size_t length = std::min<std::size_t>(got, size) / sizeof(wchar_t);
            std::size_t end = 0;
            while (end < length && buffer[end] != L'\0') ++end;
            result = winui::Narrow(std::wstring(buffer.data(), end));
            break;
        }
        RegCloseKey(hkey);
        return result;
    }

    bool WriteInt(const char* section, const char* key, std::int32_t value) override {
        HKEY hkey = OpenSection(section);
        if (hkey == nullptr) return false;
        const DWORD data = static_cast<DWORD>(value);
        const LONG rc = RegSetValueExA(hkey, key, 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&data), sizeof data);
        RegCloseKey(hkey);
        return rc == ERROR_SUCCESS;
    }

    // Text that is not UTF-8 is refused rather than stored as something else.
    bool WriteString(const char* section, const char* key, const std::string& value) override {
        const std::optional<std::wstring> name = winui::WidenExact(key);
        const std::optional<std::wstring> text =
            winui::WidenExact(value.substr(0, value.find('\0')));
        if (!name || !text || text->size() >= ULONG_MAX / sizeof(wchar_t) - 1) return false;
        HKEY hkey = OpenSection(section);
        if (hkey == nullptr) return false;
        const LONG rc = RegSetValueExW(hkey, name->c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(text->c_str()),
                                       static_cast<DWORD>((text->size() + 1) * sizeof(wchar_t)));
        RegCloseKey(hkey);
        return rc == ERROR_SUCCESS;
    }

private:
    // The section's key, created when missing; read-only when it cannot be opened for writing.
    HKEY OpenSection(const char* section) const {
        const std::string path = base_ + "\\" + section;
        HKEY hkey = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_WRITE, nullptr, &hkey, nullptr) == ERROR_SUCCESS) {
            return hkey;
        }
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hkey) == ERROR_SUCCESS) {
            return hkey;
        }
        return nullptr;
    }

    std::string base_;
};

}  // namespace

std::unique_ptr<ProfileStore> OpenUserProfile(const std::string& company,
                                              const std::string& product) {
    return std::make_unique<RegistryStore>(company, product);
}

}  // namespace plat
