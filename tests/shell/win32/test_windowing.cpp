/*
 * Gives both windowing calls empty bodies, so neither changes the process.
 */
#include "shell/test_windowing.h"

void PrepareTestWindowing() {}
void EndTestWindowing() {}
