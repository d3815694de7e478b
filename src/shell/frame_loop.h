// Frame pacing and the start-up and shutdown of a saver run.
#pragma once

#include <cstdint>

// The frame schedule.
extern std::uint32_t framePeriod;
extern std::uint32_t nextFrameTime;

// Produces one frame if one is due (tasks when `doTasks`, then layers, then present).
bool RunFrame(bool doTasks);
// framePeriod := 1000 / fps, truncated; the next frame is due at once.
void SetFrameRate(int fps);
// 0 on success, 1 on failure.
int SystemStartup();
bool SystemShutdown();
