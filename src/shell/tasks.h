// The per-frame task runtime: prioritised tasks with step tables, one pass per frame. It knows
// none of its clients: the root task's steps are given to it (SetRootSteps; a saver run's are in
// shell/engine_run.h), the other tasks are added by whoever needs them.
#pragma once

#include <cstdint>

using StepFunction = void (*)();

struct Task {
    const StepFunction* steps;  // the step table; carries no length
    Task* prev;
    Task* next;
    std::int16_t step;      // index of the step to call in the next pass
    std::int16_t priority;  // run order, ascending; 16..32766 for added tasks
    void* work;             // the task's work memory, not zeroed
    std::uint8_t runFlags;  // bit 0: the step is called in each pass
};

extern Task* currentTask;
extern std::int16_t* currentStep;
extern void* currentWork;
extern std::int32_t taskCount;

void InitTasks();
void SetRootSteps(const StepFunction* steps);
// Returns the new task's work memory; a priority outside 16..32766 or a failed allocation
// inserts nothing and returns null.
void* AddTask(const StepFunction* steps, std::int16_t priority, std::uint8_t runFlags,
              std::int16_t workBytes);
void RunTasks();
bool RemoveTask(Task* task);

void EndCurrentTask();
void NoStep();

// The root task's steps until others are given: NoStep in every entry.
extern const StepFunction idleSteps[];
