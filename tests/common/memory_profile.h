// A profile store in memory for tests: values by key, and the order of the writes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/profile_store.h"

namespace testing_support {

// Integers and strings sit in two separate maps looked up by key alone, so the same key under two
// sections shares one value. Each read or write appends its section to `sections`, while `writes`
// grows on writes only and keeps repeats in order.
class MemoryProfile : public plat::ProfileStore {
public:
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, std::string> strings;
    std::vector<std::string> writes;
    std::vector<std::string> sections;

    // A missing key returns `def` without storing it, so a later read with a different default
    // gets that other value.
    std::int32_t GetInt(const char* section, const char* key, std::int32_t def) override {
        sections.emplace_back(section);
        auto it = ints.find(key);
        return it == ints.end() ? def : it->second;
    }
    std::string GetString(const char* section, const char* key, const std::string& def) override {
        sections.emplace_back(section);
        auto it = strings.find(key);
        return it == strings.end() ? def : it->second;
    }
    bool WriteInt(const char* section, const char* key, std::int32_t value) override {
        sections.emplace_back(section);
        writes.emplace_back(key);
        ints[key] = value;
        return true;
    }
    bool WriteString(const char* section, const char* key, const std::string& value) override {
        sections.emplace_back(section);
        writes.emplace_back(key);
        strings[key] = value;
        return true;
    }
};

}  // namespace testing_support
