#include "shell/tasks.h"

#include <cstdlib>
#include <new>

Task* currentTask = nullptr;
std::int16_t* currentStep = nullptr;
void* currentWork = nullptr;
std::int32_t taskCount = 0;

const StepFunction idleSteps[] = {NoStep, NoStep, NoStep, NoStep};

namespace {

constexpr std::int16_t kRootPriority = 0;
constexpr std::int16_t kTailPriority = 32767;
constexpr std::int16_t kLowestAdded = 16;
constexpr std::int16_t kHighestAdded = 32766;
constexpr std::uint8_t kSentinelFlags = 3;

Task rootTask{};
Task tailTask{};
// Where currentStep points once the running task has removed itself: an advance made after
// that lands here instead of in freed memory or in another task.
std::int16_t removedStep = 0;

bool IsSentinel(const Task* task) {
    return task == &rootTask || task == &tailTask;
}

void FreeTask(Task* task) {
    std::free(task->work);
    delete task;
}

}  // namespace

void InitTasks() {
    // Tasks left over from an earlier run are freed, not dropped.
    if (rootTask.next != nullptr) {
        Task* task = rootTask.next;
        while (task != nullptr && task != &tailTask) {
            Task* next = task->next;
            FreeTask(task);
            task = next;
        }
    }
    rootTask = Task{idleSteps, nullptr, &tailTask, 0, kRootPriority, nullptr, kSentinelFlags};
    tailTask = Task{idleSteps, &rootTask, nullptr, 0, kTailPriority, nullptr, kSentinelFlags};
    currentTask = nullptr;
    currentStep = nullptr;
    currentWork = nullptr;
    taskCount = 0;
}

void SetRootSteps(const StepFunction* steps) {
    rootTask.steps = steps;
    rootTask.step = 0;
    rootTask.priority = kRootPriority;
    rootTask.work = nullptr;
    rootTask.runFlags = kSentinelFlags;
}

void* AddTask(const StepFunction* steps, std::int16_t priority, std::uint8_t runFlags,
              std::int16_t workBytes) {
    if (priority < kLowestAdded || priority > kHighestAdded || workBytes < 0) return nullptr;
    if (rootTask.next == nullptr) return nullptr;  // InitTasks has not run

    Task* task = new (std::nothrow) Task{};
    if (task == nullptr) return nullptr;
    if (workBytes > 0) {
        task->work = std::malloc(static_cast<std::size_t>(workBytes));
        if (task->work == nullptr) {
            delete task;
            return nullptr;
        }
    }

    // Behind every task of the same or a lower priority; the tail always stops the walk.
    Task* place = rootTask.next;
    while (place->priority <= priority) place = place->next;
    task->prev = place->prev;
    task->next = place;
    place->prev->next = task;
    place->prev = task;

    task->priority = priority;
    task->steps = steps;
    task->step = 0;
    task->runFlags = runFlags;
    ++taskCount;
    return task->work;
}

void RunTasks() {
    if (rootTask.next == nullptr) return;  // InitTasks has not run
    Task* task = &rootTask;
    while (task != nullptr) {
        currentTask = task;
        currentStep = &task->step;
        currentWork = task->work;
        if ((task->runFlags & 1u) != 0) task->steps[task->step]();
        // Read only now: a step that removed its own task left currentTask on the one before.
        task = currentTask->next;
    }
}

bool RemoveTask(Task* task) {
    if (task == nullptr || task->steps == nullptr || IsSentinel(task)) return false;
    task->prev->next = task->next;
    task->next->prev = task->prev;
    if (task == currentTask) {
        currentTask = task->prev;
        currentStep = &removedStep;
        currentWork = nullptr;
    }
    FreeTask(task);
    --taskCount;
    return true;
}

void EndCurrentTask() {
    RemoveTask(currentTask);
}

void NoStep() {}
