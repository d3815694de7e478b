// The configuration mode's entry. The dialog itself is not built yet; the mode shows nothing.
#include "platform/config_dialog.h"

void RunConfigDialog() {}
