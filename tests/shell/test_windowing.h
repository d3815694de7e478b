// Makes real windows possible in a test process: natively an off-screen video driver, so the
// tests need no display; on Windows nothing is needed. EndTestWindowing puts the process back
// as it was: natively the driver setting, and SDL with the window layer's state given back.
#pragma once

void PrepareTestWindowing();
void EndTestWindowing();

// PrepareTestWindowing for a scope.
struct ScopedTestWindowing {
    ScopedTestWindowing() { PrepareTestWindowing(); }
    ~ScopedTestWindowing() { EndTestWindowing(); }
    ScopedTestWindowing(const ScopedTestWindowing&) = delete;
    ScopedTestWindowing& operator=(const ScopedTestWindowing&) = delete;
};
