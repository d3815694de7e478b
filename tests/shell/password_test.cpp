#include <gtest/gtest.h>

#include "platform/password.h"

namespace {

bool dialogPrepared = false;
void PrepareDialog() {
    dialogPrepared = true;
}

// The NT platform (and Wine) checks the password itself, and on Linux the desktop's locker owns
// it: the saver may close at once, and the screen is not switched over for a dialog.
TEST(ScreenSaverPassword, SystemWithoutItsOwnCheckAllowsAtOnce) {
    plat::SetPasswordVerifierForTesting({});
    dialogPrepared = false;
    EXPECT_TRUE(plat::VerifyScreenSaverPassword(0, &PrepareDialog));
    EXPECT_FALSE(dialogPrepared);
}

}  // namespace
