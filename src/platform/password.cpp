/*
 * Asks the test verifier, if one is set, or else the system whether the saver may close.
 */
#include "platform/password.h"

#include <utility>

namespace plat {

namespace {
PasswordVerifier& TestVerifier() {
    static PasswordVerifier verifier;
    return verifier;
}
}  // namespace

bool VerifyScreenSaverPassword(WindowHandle window, void (*beforeDialog)()) {
    if (TestVerifier()) {
        // A verifier receives only the window, so the callback must run here; the system's check
        // is handed it instead.
        if (beforeDialog) beforeDialog();
        return TestVerifier()(window);
    }
    return detail::SystemVerifyScreenSaverPassword(window, beforeDialog);
}

void SetPasswordVerifierForTesting(PasswordVerifier verifier) {
    TestVerifier() = std::move(verifier);
}

}  // namespace plat
