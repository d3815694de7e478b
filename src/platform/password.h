// The system's screen-saver password: the check before the saver may close and the change of
// the ChangePassword mode. Windows asks the system's own entries; elsewhere the desktop's
// locker owns the password, so the check always allows and the change does nothing.
//
// A backend provides detail::SystemVerifyScreenSaverPassword and ChangeScreenSaverPassword (its
// password.cpp); the test verifier is shared.
#pragma once

#include <functional>

#include "platform/types.h"

namespace plat {

// True when the saver may close. `window` is the saver window, the owner of the system's
// dialog; `beforeDialog` (may be null) runs right before that dialog is shown, so the caller
// can make the system's drawing surface visible.
bool VerifyScreenSaverPassword(WindowHandle window, void (*beforeDialog)());

// Shows the system's password change for the screen saver, with `parent` as its owner.
void ChangeScreenSaverPassword(WindowHandle parent);

// Tests put their own verifier in place of the system's (refusing or accepting); an empty
// function puts the system's back. `beforeDialog` still runs before a test verifier.
using PasswordVerifier = std::function<bool(WindowHandle)>;
void SetPasswordVerifierForTesting(PasswordVerifier verifier);

namespace detail {
// The system's own check, one per backend.
bool SystemVerifyScreenSaverPassword(WindowHandle window, void (*beforeDialog)());
}  // namespace detail

}  // namespace plat
