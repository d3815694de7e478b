/* Which top-level window is up, under Wine: "win_title OUT SECONDS TITLES" looks for a window
 * with each title listed in the file TITLES (UTF-8, one a line) for up to SECONDS and writes the
 * first title found, or "none", to the file OUT (the exit code is lost inside a Wine virtual
 * desktop). The titles come from a file because a command line's text is converted through the
 * locale, which need not be able to hold them. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#define MAX_TITLES 8

int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmd, int show) {
    (void)inst;
    (void)prev;
    (void)cmd;
    (void)show;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == NULL || argc < 4) return 2;
    FILE* list = _wfopen(argv[3], L"rb");
    if (list == NULL) return 2;
    char utf8[MAX_TITLES][512];
    WCHAR titles[MAX_TITLES][512];
    int count = 0;
    while (count < MAX_TITLES && fgets(utf8[count], sizeof utf8[count], list) != NULL) {
        utf8[count][strcspn(utf8[count], "\r\n")] = '\0';
        if (utf8[count][0] == '\0') continue;
        MultiByteToWideChar(CP_UTF8, 0, utf8[count], -1, titles[count], 512);
        ++count;
    }
    fclose(list);
    const DWORD end = GetTickCount() + (DWORD)_wtoi(argv[2]) * 1000u;
    int found = -1;
    while (found < 0 && (LONG)(end - GetTickCount()) > 0) {
        for (int i = 0; i < count && found < 0; ++i) {
            if (FindWindowW(NULL, titles[i]) != NULL) found = i;
        }
        if (found < 0) Sleep(100);
    }
    FILE* out = _wfopen(argv[1], L"wb");
    if (out == NULL) return 1;
    fputs(found < 0 ? "none" : utf8[found], out);
    fclose(out);
    return 0;
}
