/* A stand-in for the system's PASSWORD.CPL: VerifyScreenSavePwd appends a line to the file named
 * by WAVELLE_E2E_PASSWORD_LOG and answers WAVELLE_E2E_ANSWER (1 allows, 0 refuses). */
#include <stdio.h>
#include <windows.h>

__declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
    char path[MAX_PATH];
    if (GetEnvironmentVariableA("WAVELLE_E2E_PASSWORD_LOG", path, MAX_PATH)) {
        FILE* f = fopen(path, "a");
        if (f) {
            fprintf(f, "%s %s\n", WAVELLE_E2E_ANSWER ? "allowed" : "refused",
                    IsWindow(owner) ? "owner" : "no-owner");
            fclose(f);
        }
    }
    return WAVELLE_E2E_ANSWER;
}
