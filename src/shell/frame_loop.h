// Frame pacing, the frame itself, and the start-up and shutdown of a saver run. The run and the
// snapshot share both: the one start-up sequence and the one frame.
#pragma once

#include <cstdint>

#include "platform/types.h"

// The frame schedule.
extern std::uint32_t framePeriod;
extern std::uint32_t nextFrameTime;

// One frame: the task pass when `doTasks`, then the layers onto the back surface, then the
// presentation.
void ProduceFrame(bool doTasks);
// Produces one frame if one is due.
bool RunFrame(bool doTasks);
// framePeriod := 1000 / fps, truncated; the next frame is due at once.
void SetFrameRate(int fps);
// The systems of a saver run, shown through `window`: the display (320 x 240 at 16 bits; for the
// high-definition quality in the desktop's own mode where the platform can show it so), the
// sound device, the layer list, the task runtime with its root task, and 60 frames a second.
// 0 on success; 1 when the display cannot be had, with what was made of it released again.
int StartSystems(plat::WindowHandle window);
// StartSystems on the main window; a failure also destroys that window. 0 on success, 1 on
// failure.
int SystemStartup();
bool SystemShutdown();
