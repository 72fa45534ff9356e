// SPDX-License-Identifier: MIT
// Tests of Undo, Redo and the memory of the history.
#include "framework/ui/beep.h"
#include "view/history.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <vector>

// Counts the allocations of this test program, so that the tests can see when
// the history allocates and that it frees everything it allocated.
namespace {
// Tests the undo and redo stacks of CHistory through sequences of pushes and steps, and the beep
// hook on its own. The global operators new and delete are replaced to keep two counters, and the
// tests compare differences in them, because the checks and the test library allocate too.
// HistoryTest records beeps through a hook that it installs before a test and takes out
// afterwards.
long g_allocations = 0;
// Rises with an allocation and falls with a release, so its change over a scope is the number of
// blocks still held. g_allocations only rises.
long g_liveAllocations = 0;
} // namespace

void *operator new(std::size_t size)
{
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a block even for size 0.
    void *block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    // Counted after the null check, so a failed allocation leaves both counters as they were.
    ++g_allocations;
    ++g_liveAllocations;
    return block;
}

void operator delete(void *block) noexcept
{
    // Deleting null is legal and releases nothing, so it must not lower the count.
    if (block)
        --g_liveAllocations;
    std::free(block);
}

// The compiler may call this sized form instead. It forwards to the other one, so a block is
// counted down once.
void operator delete(void *block, std::size_t) noexcept
{
    operator delete(block);
}

namespace {

const Location A {0.0, 0.0, 1.0};
const Location B {-0.75, 0.1, 4.0};
const Location C {-0.7453, 0.1127, 650.0};
const Location D {0.28, 0.008, 90.0};

// A stack from its top down, as the user walks it.
std::vector<Location> TopDown(const std::vector<Location> &stack)
{
    // A stack has its top at the back: after pushes of A, B and C this gives C, B, A.
    return {stack.rbegin(), stack.rend()};
}

class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hook captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed.
        previousHook = setBeepHook([this](UINT type) { beeps.push_back(type); });
    }
    void TearDown() override { setBeepHook(previousHook); }

    std::vector<Location> Undone() const { return TopDown(history.RedoStack()); }
    std::vector<Location> Shown() const { return TopDown(history.UndoStack()); }

    CHistory history;
    std::vector<UINT> beeps;
    BeepHook previousHook;
};

TEST_F(HistoryTest, UndoAndRedoWalkBackAndForthThroughTheLocationsShown)
{
    history.Push(A);
    history.Push(B);
    history.Push(C);
    // Undo returns the location that is now on top, not the one it took off: C goes to the redo
    // stack and B comes back.
    EXPECT_EQ(history.Undo(), B);
    EXPECT_EQ(Undone(), (std::vector<Location> {C}));
    EXPECT_EQ(history.Undo(), A);
    EXPECT_EQ(Shown(), (std::vector<Location> {A}));
    EXPECT_EQ(Undone(), (std::vector<Location> {B, C}));
    // The last entry is the location shown, so there is nothing before it to go back to.
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Redo(), B);
    EXPECT_EQ(history.Redo(), C);
    EXPECT_EQ(Shown(), (std::vector<Location> {C, B, A}));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(history.CanUndo());
}

TEST_F(HistoryTest, AnImpossibleStepReturnsNothingChangesNothingAndMakesNoSound)
{
    struct Case
    {
        const char *what;
        std::vector<Location> pushes;
        bool undo;
    };
    const Case cases[] = {
        {"undo with nothing shown", {}, true},
        {"undo with only the first location", {A}, true},
        {"redo with nothing shown", {}, false},
        {"redo after a push", {A, B}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new history for each case, so that no case starts with the entries of another.
        CHistory fresh;
        for (const Location &p : c.pushes)
            fresh.Push(p);
        const std::vector<Location> before = fresh.UndoStack();
        EXPECT_EQ(c.undo ? fresh.Undo() : fresh.Redo(), std::nullopt);
        EXPECT_EQ(fresh.UndoStack(), before);
        EXPECT_TRUE(fresh.RedoStack().empty());
    }
    // The caller beeps, not the history.
    EXPECT_TRUE(beeps.empty());
}

TEST_F(HistoryTest, APushAfterUndoDiscardsTheRedoStackAndReusesItsMemory)
{
    history.Push(A);
    history.Push(B);
    history.Push(C);
    history.Undo();
    history.Undo();
    // Allocations are counted around each push alone: the checks allocate too.
    const auto allocationsOf = [this](const Location &p) {
        const long before = g_allocations;
        history.Push(p);
        return g_allocations - before;
    };
    // The stack has held three entries and is down to A, so D and then B fit in memory it already
    // has.
    EXPECT_EQ(allocationsOf(D), 0);
    EXPECT_EQ(Shown(), (std::vector<Location> {D, A}));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(allocationsOf(B), 0);
    // The fourth entry exceeds the earlier peak of three, so its allocations are not checked.
    history.Push(C);
    EXPECT_EQ(Shown(), (std::vector<Location> {C, B, D, A}));
    EXPECT_EQ(history.Undo(), B);
}

TEST_F(HistoryTest, AnEqualLocationIsAnotherEntry)
{
    history.Push(B);
    history.Push(B);
    EXPECT_EQ(Shown(), (std::vector<Location> {B, B}));
    EXPECT_EQ(history.Undo(), B);
}

TEST_F(HistoryTest, ReplacingTheTopChangesOnlyTheTop)
{
    history.ReplaceTop(A); // nothing to replace
    EXPECT_EQ(history.Top(), nullptr);
    history.Push(A);
    history.Push(B);
    history.ReplaceTop(C);
    EXPECT_EQ(Shown(), (std::vector<Location> {C, A}));
    EXPECT_EQ(*history.Top(), C);
}

TEST(HistoryMemory, AnyNumberOfStepsIsKeptAndEverythingIsFreed)
{
    // The inner scope destroys the history before the count is compared again.
    const long liveBefore = g_liveAllocations;
    {
        CHistory history;
        // u = undo, r = redo, p = push; the undo stack peaks at 4 entries.
        const char *steps = "pppuupppuuuuurrrupup";
        std::size_t deepest = 0;
        // The sizes run 3, 1, 4, then down to 1, where the last two of the five undos do nothing.
        // Three redos give 4 again, and "upup" goes 3, 4, 3, 4. The final push leaves the redo
        // stack empty.
        for (const char *step = steps; *step; ++step) {
            if (*step == 'p')
                history.Push({1.0, 2.0, 3.0});
            else if (*step == 'u')
                history.Undo();
            else
                history.Redo();
            deepest = std::max(deepest, history.UndoStack().size());
        }
        EXPECT_EQ(deepest, 4u);
        EXPECT_EQ(history.UndoStack().size(), 4u);
        EXPECT_EQ(history.RedoStack().size(), 0u);
        // No length limit.
        for (int i = 0; i < 100000; ++i)
            history.Push({double(i), 0.0, 1.0});
        EXPECT_EQ(history.UndoStack().size(), 100004u);
    }
    EXPECT_EQ(g_liveAllocations, liveBefore);
}

TEST(BeepHook, ReplacingReturnsThePreviousHookAndAnEmptyOneRestoresTheDefault)
{
    int first = 0, second = 0;
    const BeepHook original = setBeepHook([&](UINT) { ++first; });
    MessageBeep(1);
    const BeepHook firstHook = setBeepHook([&](UINT) { ++second; });
    MessageBeep(1);
    // Puts the first counter back, so the three beeps count as first, second, first.
    setBeepHook(firstHook);
    MessageBeep(1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    // The default has no application to beep through here and must do nothing.
    setBeepHook(BeepHook());
    MessageBeep(1);
    EXPECT_EQ(first, 2);
    // Also drops any hook that refers to this test's local counters.
    setBeepHook(original);
}

} // namespace
