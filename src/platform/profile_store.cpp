/*
 * Holds the application's one profile store, which AppProfile lends out and SetAppProfile
 * replaces.
 */
#include "platform/profile_store.h"

#include <utility>

namespace plat {

namespace {
std::unique_ptr<ProfileStore>& AppProfileSlot() {
    static std::unique_ptr<ProfileStore> store;
    return store;
}
}  // namespace

ProfileStore* AppProfile() {
    return AppProfileSlot().get();
}

void SetAppProfile(std::unique_ptr<ProfileStore> store) {
    // Destroys any store held before, so pointers AppProfile returned earlier must not be used
    // again.
    AppProfileSlot() = std::move(store);
}

}  // namespace plat
