// The configuration mode's entry: the tabbed settings dialog, run modally with no owner (a
// window handle after /c is not used). The shell saves the settings afterwards.
#include "platform/config_dialog.h"

#include "config_ui/win32/config_dialog.h"

void RunConfigDialog() {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_TAB_CLASSES | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&icc);
    CConfigDialog dialog;
    dialog.DoModal();
}
