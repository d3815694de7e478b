// The engine's water drawn in high definition by the presentation, at the size of the window it
// shows the water in (platform/hd_source.h). The engine's picture is decoded once a run and
// fitted again whenever that size changes.
#pragma once

// On: the presentation draws the water in high definition where it can; off: the standard frame.
void UseHighDefinition(bool on);
