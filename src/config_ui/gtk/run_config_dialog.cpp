// Linux has no configuration dialog: the configure mode writes the settings back and ends.
#include "platform/config_dialog.h"

void RunConfigDialog() {}
