/* A plain window for the preview runs under Wine: "win_parent OUT SECONDS" makes a white
 * 200 x 150 window at (50, 50), writes its handle in decimal to the file OUT, keeps it for
 * SECONDS, then destroys it and stays two more seconds. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static void Pump(DWORD ms) {
    DWORD end = GetTickCount() + ms;
    while ((LONG)(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
}

int WINAPI WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmd, int show) {
    (void)prev;
    (void)cmd;
    (void)show;
    if (__argc < 3) return 2;
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = inst;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "WavelleE2EParent";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "parent", WS_POPUP | WS_VISIBLE, 50, 50, 200, 150,
                             NULL, NULL, inst, NULL);
    if (!w) return 1;
    UpdateWindow(w);
    FILE* out = fopen(__argv[1], "w");
    if (!out) return 1;
    fprintf(out, "%lu\n", (unsigned long)(ULONG_PTR)w);
    fclose(out);
    Pump((DWORD)atoi(__argv[2]) * 1000u);
    DestroyWindow(w);
    Pump(2000);
    return 0;
}
