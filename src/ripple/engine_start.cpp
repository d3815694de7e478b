#include "ripple/engine_start.h"

// replaced by the engine start
void StartEngine() {}
