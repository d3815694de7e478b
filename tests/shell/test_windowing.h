// Makes real windows possible in a test process: natively an off-screen video driver, so the
// tests need no display; on Windows nothing is needed.
#pragma once

void PrepareTestWindowing();
