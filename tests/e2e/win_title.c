/* Which top-level window is up, under Wine: "win_title OUT SECONDS TITLE..." looks for a window
 * with each TITLE (UTF-8) for up to SECONDS and writes the first title found, or "none", to the
 * file OUT (the exit code is lost inside a Wine virtual desktop). */
#include <stdio.h>
#include <windows.h>

int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmd, int show) {
    (void)inst;
    (void)prev;
    (void)cmd;
    (void)show;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == NULL || argc < 4) return 2;
    const DWORD end = GetTickCount() + (DWORD)_wtoi(argv[2]) * 1000u;
    int found = -1;
    while (found < 0 && (LONG)(end - GetTickCount()) > 0) {
        for (int i = 3; i < argc && found < 0; ++i) {
            if (FindWindowW(NULL, argv[i]) != NULL) found = i;
        }
        if (found < 0) Sleep(100);
    }
    FILE* out = _wfopen(argv[1], L"wb");
    if (out == NULL) return 1;
    if (found < 0) {
        fputs("none", out);
    } else {
        char title[512];
        WideCharToMultiByte(CP_UTF8, 0, argv[found], -1, title, sizeof title, NULL, NULL);
        fputs(title, out);
    }
    fclose(out);
    return 0;
}
