// The engine's start from the settings, once per saver run.
#pragma once

void StartEngine();
