// Windows always has its dialog toolkit: the user interface of the system itself.
#include "platform/config_dialog.h"

bool OpenConfigDialogToolkit() {
    return true;
}
