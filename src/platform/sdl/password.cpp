// On the desktop the session's locker owns the password: the saver may always close, and
// there is nothing to change.
#include "platform/password.h"

namespace plat {

namespace detail {
bool SystemVerifyScreenSaverPassword(WindowHandle, void (*)()) {
    return true;
}
}  // namespace detail

void ChangeScreenSaverPassword(WindowHandle) {}

}  // namespace plat
