// The profile-store seam: per-user integers and strings by section and key.
// Windows keeps them in the registry under
// HKEY_CURRENT_USER\Software\<company>\<product>\<section>; elsewhere in an INI file under the
// user's config directory.
//
// A backend provides OpenUserProfile (win32/registry_store.cpp, posix/ini_store.cpp); the
// application's store is shared (profile_store.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class ProfileStore {
public:
    virtual ~ProfileStore() = default;
    // A value that is missing or cannot be read as a number gives `def`.
    virtual std::int32_t GetInt(const char* section, const char* key, std::int32_t def) = 0;
    virtual std::string GetString(const char* section, const char* key, const std::string& def) = 0;
    // Failures are reported by the result only.
    virtual bool WriteInt(const char* section, const char* key, std::int32_t value) = 0;
    virtual bool WriteString(const char* section, const char* key, const std::string& value) = 0;

    // The writes between BeginUpdate and CommitUpdate are one save: a store that keeps its
    // values in one file stores them all at once, so that a crash never leaves some of them new
    // and others old. CommitUpdate reports whether the whole save was stored. Stores whose
    // every write is already a save of its own (the registry) keep these defaults.
    virtual void BeginUpdate() {}
    virtual bool CommitUpdate() { return true; }
};

// The per-user store of `company`\`product` of this platform.
std::unique_ptr<ProfileStore> OpenUserProfile(const std::string& company,
                                              const std::string& product);

// The application's store, named at start-up; null before that.
ProfileStore* AppProfile();
// Takes over `store` as the application's store (tests put their own in).
void SetAppProfile(std::unique_ptr<ProfileStore> store);

}  // namespace plat
