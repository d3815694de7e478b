// The per-frame task runtime: prioritised tasks with step tables, one pass per frame.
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
void StartStep();

// The step tables in use.
extern const StepFunction idleSteps[];  // NoStep in every entry
extern const StepFunction rootSteps[];  // StartStep, NoStep
