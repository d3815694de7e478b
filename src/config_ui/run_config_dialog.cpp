// The configuration mode's entry. The dialog itself is not built yet; the mode shows nothing.
#include "shell/saver_app.h"

void RunConfigDialog() {}
