/*
 * Drives the task list through whole passes and compares the order in which steps ran with an
 * expected list of names. The steps append to one shared trace while RunTasks works, and Pass
 * empties it first, so each result covers a single pass. A step learns which task it belongs to
 * from currentWork and moves that task on through currentStep. The fixture resets the list before
 * and after each test, because the list and the trace are globals that outlive a test.
 */
#include "shell/tasks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every test task keeps its name in its work memory; its steps append the name to the trace.
std::vector<std::string> trace;

// The root has no work memory, so a root step that records itself leaves "?" in the trace.
std::string RunningName() {
    return currentWork != nullptr ? static_cast<const char*>(currentWork) : "?";
}

void Record() {
    trace.push_back(RunningName());
}
// Raising the index makes the next pass call the following table entry; a step that leaves it
// alone runs again.
void RecordAndAdvance() {
    Record();
    ++*currentStep;
}
void RootRecord() {
    trace.push_back("root");
}

const StepFunction recordSteps[] = {Record};
const StepFunction recordOnceThenEnd[] = {RecordAndAdvance, EndCurrentTask};
const StepFunction rootRecordSteps[] = {RootRecord, RootRecord};

bool Add(const char* name, std::int16_t priority, const StepFunction* steps = recordSteps,
         std::uint8_t runFlags = 1) {
    // The extra byte holds the terminating zero: "a300" asks for 5 bytes.
    void* work =
        AddTask(steps, priority, runFlags, static_cast<std::int16_t>(std::strlen(name) + 1));
    if (work == nullptr) return false;
    std::strcpy(static_cast<char*>(work), name);
    return true;
}

class TaskRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        InitTasks();
        SetRootSteps(rootRecordSteps);
        trace.clear();
    }
    void TearDown() override {
        InitTasks();  // frees what a test left in the list
        trace.clear();
    }
    static std::vector<std::string> Pass() {
        trace.clear();
        RunTasks();
        return trace;
    }
};

using Names = std::vector<std::string>;

TEST_F(TaskRuntime, EmptyListRunsOnlyTheRootAndEndsOnTheTail) {
    EXPECT_EQ(Pass(), Names{"root"});
    EXPECT_EQ(taskCount, 0);
    // The pass leaves currentTask on the tail, whose priority lies just above 32766, the highest a
    // task may have, so it sorts last.
    ASSERT_NE(currentTask, nullptr);
    EXPECT_EQ(currentTask->priority, 32767);
    EXPECT_EQ(currentTask->next, nullptr);
    EXPECT_EQ(currentTask->steps[currentTask->step], NoStep);
}

TEST_F(TaskRuntime, RunsInAscendingPriorityAndEqualPrioritiesInInsertionOrder) {
    struct Case {
        std::vector<std::pair<const char*, std::int16_t>> added;
        Names order;
    };
    const Case cases[] = {
        {{{"a300", 300}, {"b256", 256}, {"c300", 300}}, {"root", "b256", "a300", "c300"}},
        {{{"hi", 32766}, {"lo", 16}, {"mid", 1000}}, {"root", "lo", "mid", "hi"}},
        {{{"x", 50}, {"y", 50}, {"z", 50}, {"w", 49}}, {"root", "w", "x", "y", "z"}},
    };
    for (const Case& c : cases) {
        // The framework calls SetUp once per test, so each case calls it again to drop the tasks
        // of the case before.
        SetUp();
        for (const auto& [name, priority] : c.added) ASSERT_TRUE(Add(name, priority));
        EXPECT_EQ(Pass(), c.order);
        EXPECT_EQ(taskCount, static_cast<std::int32_t>(c.added.size()));
    }
}

// The first step of the task "adder" (priority 256) adds one task during the pass.
std::int16_t addedPriority = 0;
// The increment after Add relies on AddTask leaving currentStep on the running task. Moving on to
// Record keeps the second pass from adding again.
void AddOnce() {
    Record();
    Add("new", addedPriority);
    ++*currentStep;
}
const StepFunction addOnceSteps[] = {AddOnce, Record};

TEST_F(TaskRuntime, TaskAddedDuringPassRunsThisPassOnlyWhenBehindTheRunningTask) {
    struct Case {
        std::int16_t priority;
        Names firstPass, secondPass;
    };
    // The running task has priority 256. A new task at 256 goes behind its equals and is still
    // reached; at 255 it is linked in front and waits for the next pass.
    const Case cases[] = {
        {256, {"root", "adder", "new", "other"}, {"root", "adder", "new", "other"}},
        {299, {"root", "adder", "new", "other"}, {"root", "adder", "new", "other"}},
        {300, {"root", "adder", "other", "new"}, {"root", "adder", "other", "new"}},
        {255, {"root", "adder", "other"}, {"root", "new", "adder", "other"}},
        {16, {"root", "adder", "other"}, {"root", "new", "adder", "other"}},
    };
    for (const Case& c : cases) {
        SetUp();
        addedPriority = c.priority;
        ASSERT_TRUE(Add("adder", 256, addOnceSteps));
        ASSERT_TRUE(Add("other", 300));
        EXPECT_EQ(Pass(), c.firstPass) << "priority " << c.priority;
        EXPECT_EQ(Pass(), c.secondPass) << "priority " << c.priority;
        EXPECT_EQ(taskCount, 3);
    }
}

TEST_F(TaskRuntime, TaskEndingItselfLeavesInThatPassAndTheNextTaskStillRuns) {
    ASSERT_TRUE(Add("first", 100));
    ASSERT_TRUE(Add("ending", 200, recordOnceThenEnd));
    ASSERT_TRUE(Add("after", 200));
    ASSERT_TRUE(Add("last", 300, recordOnceThenEnd));
    EXPECT_EQ(taskCount, 4);
    // This pass only records and advances. The next one calls EndCurrentTask, which records
    // nothing, so two names go and the count falls from 4 to 2.
    EXPECT_EQ(Pass(), (Names{"root", "first", "ending", "after", "last"}));
    EXPECT_EQ(taskCount, 4);
    // Both reach EndCurrentTask: the one in the middle and the one right before the tail.
    EXPECT_EQ(Pass(), (Names{"root", "first", "after"}));
    EXPECT_EQ(taskCount, 2);
    EXPECT_EQ(Pass(), (Names{"root", "first", "after"}));
    // The list is still whole in both directions.
    ASSERT_NE(currentTask, nullptr);
    int backwards = 0;
    for (Task* t = currentTask; t->prev != nullptr; t = t->prev) ++backwards;
    EXPECT_EQ(backwards, 3);  // after, first, root
}

TEST_F(TaskRuntime, TaskWithoutRunFlagIsCountedAndLinkedButNeverCalled) {
    ASSERT_TRUE(Add("sleeping", 100, recordSteps, 0));
    // 2 | 1 runs and 2 alone does not, so the bit of value 1 decides.
    ASSERT_TRUE(Add("awake", 100, recordSteps, 2 | 1));
    ASSERT_TRUE(Add("flag2only", 100, recordSteps, 2));
    EXPECT_EQ(taskCount, 3);
    EXPECT_EQ(Pass(), (Names{"root", "awake"}));
    EXPECT_EQ(currentTask->prev->priority, 100);
}

TEST_F(TaskRuntime, RejectedTasksInsertNothing) {
    struct Case {
        std::int16_t priority;
        std::int16_t workBytes;
    };
    // Accepted priorities run from 16 to 32766; the last case fails on its negative size alone.
    const Case rejected[] = {{15, 4}, {0, 4}, {-1, 4}, {32767, 4}, {-32768, 4}, {100, -1}};
    for (const Case& c : rejected) {
        EXPECT_EQ(AddTask(recordSteps, c.priority, 1, c.workBytes), nullptr)
            << c.priority << " " << c.workBytes;
    }
    EXPECT_EQ(taskCount, 0);
    EXPECT_EQ(Pass(), Names{"root"});
}

TEST_F(TaskRuntime, WorkMemoryHasTheAskedSizeAndZeroSizeIsAllowed) {
    void* big = AddTask(recordSteps, 100, 0, 32767);
    ASSERT_NE(big, nullptr);
    std::memset(big, 0xAB, 32767);  // the sanitizers catch a short block
    AddTask(recordSteps, 100, 0, 0);
    EXPECT_EQ(taskCount, 2);
}

TEST_F(TaskRuntime, RemoveTaskRefusesTasksItMustNotTouch) {
    // Never linked and not on the heap, so it must be refused before anything is unlinked or
    // freed.
    Task noTable{nullptr, nullptr, nullptr, 0, 100, nullptr, 1};
    EXPECT_FALSE(RemoveTask(&noTable));
    EXPECT_FALSE(RemoveTask(nullptr));
    RunTasks();
    Task* tail = currentTask;
    EXPECT_FALSE(RemoveTask(tail));
    EXPECT_FALSE(RemoveTask(tail->prev));  // the root
    EXPECT_EQ(Pass(), Names{"root"});
}

TEST_F(TaskRuntime, SetRootStepsRestartsTheRootAtItsFirstStep) {
    // The third pass reaches NoStep and records nothing; setting the same table again must bring
    // "?" back.
    static const StepFunction counting[] = {RecordAndAdvance, RecordAndAdvance, NoStep};
    SetRootSteps(counting);
    EXPECT_EQ(Pass(), Names{"?"});
    EXPECT_EQ(Pass(), Names{"?"});
    EXPECT_EQ(Pass(), Names{});
    SetRootSteps(counting);
    EXPECT_EQ(Pass(), Names{"?"});
}

}  // namespace
