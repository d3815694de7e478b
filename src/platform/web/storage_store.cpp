// The profile store of the browser: the settings file's text, kept in the page's localStorage
// under one key per product. The text is the INI file the Linux program writes (its sections,
// names and number forms), so a value reads the same here as there, and one save replaces the
// whole text at once, as the file is replaced there.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/ini_text.h"
#include "platform/profile_store.h"

// The stored text, or an empty text when there is none or the browser refuses storage (a
// private window may): the settings then read as their defaults.
EM_JS(char*, wavelle_storage_read, (const char* key), {
    let text = "";
    try {
        text = window.localStorage.getItem(UTF8ToString(key)) || "";
    } catch (e) {
        text = "";
    }
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    if (out) stringToUTF8(text, out, size);
    return out;
});

// 1 when the text was stored; 0 when storage is refused or full.
EM_JS(int, wavelle_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace plat {

namespace {

std::string ReadText(const std::string& key) {
    char* raw = wavelle_storage_read(key.c_str());
    if (raw == nullptr) return std::string();
    std::string text(raw);
    std::free(raw);
    return text;
}

struct PendingWrite {
    std::string section;
    std::string key;
    std::string encoded;
};

class StorageStore final : public ProfileStore {
public:
    StorageStore(const std::string& company, const std::string& product)
        : key_(company + "/" + product + ".ini") {}

    std::int32_t GetInt(const char* section, const char* key, std::int32_t def) override {
        std::string raw;
        std::int32_t value = 0;
        if (!ini::Lookup(ReadText(key_), section, key, raw) || !ini::ParseInt(raw, value)) {
            return def;
        }
        return value;
    }

    std::string GetString(const char* section, const char* key, const std::string& def) override {
        std::string raw;
        if (!ini::Lookup(ReadText(key_), section, key, raw)) return def;
        return ini::Decode(raw);
    }

    bool WriteInt(const char* section, const char* key, std::int32_t value) override {
        return Write(section, key, std::to_string(value));
    }

    bool WriteString(const char* section, const char* key, const std::string& value) override {
        return Write(section, key, ini::Encode(value));
    }

    void BeginUpdate() override {
        if (updating_++ == 0) {
            pending_.clear();
            updateOk_ = true;
        }
    }

    bool CommitUpdate() override {
        if (updating_ == 0) return false;
        if (--updating_ != 0) return true;
        std::vector<PendingWrite> writes = std::move(pending_);
        pending_.clear();
        if (!updateOk_) return false;
        if (writes.empty()) return true;
        return Store(writes);
    }

private:
    bool Write(const char* section, const char* key, std::string encoded) {
        if (!ini::ValidName(section) || !ini::ValidName(key)) {
            if (updating_ != 0) updateOk_ = false;
            return false;
        }
        PendingWrite write{section, key, std::move(encoded)};
        if (updating_ != 0) {
            pending_.push_back(std::move(write));
            return true;
        }
        return Store({write});
    }

    // One save: every write applied to the text as it is now, stored by one replace.
    bool Store(const std::vector<PendingWrite>& writes) const {
        std::string text = ReadText(key_);
        for (const auto& w : writes) text = ini::Set(text, w.section, w.key, w.encoded);
        return wavelle_storage_write(key_.c_str(), text.c_str()) != 0;
    }

    std::string key_;
    int updating_ = 0;
    bool updateOk_ = true;
    std::vector<PendingWrite> pending_;
};

}  // namespace

std::unique_ptr<ProfileStore> OpenUserProfile(const std::string& company,
                                              const std::string& product) {
    return std::make_unique<StorageStore>(company, product);
}

}  // namespace plat
