// Linux has no configuration dialog: the configure mode writes the settings back and ends.
#include "shell/saver_app.h"

void RunConfigDialog() {}
