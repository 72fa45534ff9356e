// SPDX-License-Identifier: MIT
// Tests of Undo, Redo and the reuse of history nodes.
#include "framework/ui/beep.h"
#include "view/history.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <set>
#include <vector>

// Counts the allocations of this test program, so that the tests can see when
// the history allocates a node and that it frees every node it allocated.
namespace {
long g_allocations = 0;
long g_liveAllocations = 0;
} // namespace

void *operator new(std::size_t size)
{
    void *block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    ++g_allocations;
    ++g_liveAllocations;
    return block;
}

void operator delete(void *block) noexcept
{
    if (block)
        --g_liveAllocations;
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    operator delete(block);
}

namespace {

struct Point
{
    double x, y, scale;
    friend bool operator==(const Point &, const Point &) = default;
};

const Point A {0.0, 0.0, 1.0};
const Point B {-0.75, 0.1, 4.0};
const Point C {-0.7453, 0.1127, 650.0};
const Point D {0.28, 0.008, 90.0};

std::vector<Point> Values(const CHistoryNode *node)
{
    std::vector<Point> values;
    for (; node; node = node->next)
        values.push_back({node->x, node->y, node->scale});
    return values;
}

std::vector<const CHistoryNode *> Nodes(const CHistoryNode *node)
{
    std::vector<const CHistoryNode *> nodes;
    for (; node; node = node->next)
        nodes.push_back(node);
    return nodes;
}

class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousHook = setBeepHook([this](UINT type) { beeps.push_back(type); });
    }
    void TearDown() override { setBeepHook(previousHook); }

    void Push(const Point &p) { history.Push(p.x, p.y, p.scale); }
    // What Undo or Redo wrote; the marker value shows that nothing was written.
    Point Undo()
    {
        Point p = kUnwritten;
        history.Undo(&p.x, &p.y, &p.scale);
        return p;
    }
    Point Redo()
    {
        Point p = kUnwritten;
        history.Redo(&p.x, &p.y, &p.scale);
        return p;
    }
    // Every node on exactly one of the three lists.
    void ExpectEachNodeOnOneList()
    {
        std::multiset<const CHistoryNode *> all;
        for (const CHistoryNode *list : {history.undoStack, history.redoStack, history.freeList})
            for (const CHistoryNode *node : Nodes(list))
                all.insert(node);
        for (const CHistoryNode *node : all)
            EXPECT_EQ(all.count(node), 1u);
    }

    static constexpr Point kUnwritten {111.0, 222.0, 333.0};
    CHistory history;
    std::vector<UINT> beeps;
    BeepHook previousHook;
};

TEST_F(HistoryTest, UndoAndRedoWalkBackAndForthThroughTheLocationsShown)
{
    Push(A);
    Push(B);
    Push(C);
    EXPECT_EQ(Undo(), B);
    EXPECT_EQ(Values(history.redoStack), (std::vector<Point> {C}));
    EXPECT_EQ(Undo(), A);
    EXPECT_EQ(Values(history.undoStack), (std::vector<Point> {A}));
    EXPECT_EQ(Values(history.redoStack), (std::vector<Point> {B, C}));
    EXPECT_EQ(Redo(), B);
    EXPECT_EQ(Redo(), C);
    EXPECT_EQ(Values(history.undoStack), (std::vector<Point> {C, B, A}));
    EXPECT_EQ(history.redoStack, nullptr);
    EXPECT_TRUE(beeps.empty());
    ExpectEachNodeOnOneList();
}

TEST_F(HistoryTest, AnImpossibleStepBeepsOnceAndChangesNothing)
{
    struct Case
    {
        const char *what;
        std::vector<Point> pushes;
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
        CHistory fresh;
        for (const Point &p : c.pushes)
            fresh.Push(p.x, p.y, p.scale);
        const auto undoBefore = Nodes(fresh.undoStack);
        beeps.clear();
        Point p = kUnwritten;
        if (c.undo)
            fresh.Undo(&p.x, &p.y, &p.scale);
        else
            fresh.Redo(&p.x, &p.y, &p.scale);
        EXPECT_EQ(beeps, std::vector<UINT> {1});
        EXPECT_EQ(p, kUnwritten);
        EXPECT_EQ(Nodes(fresh.undoStack), undoBefore);
        EXPECT_EQ(fresh.redoStack, nullptr);
    }
}

TEST_F(HistoryTest, APushAfterUndoDiscardsTheRedoStackAndReusesItsNodesFirst)
{
    Push(A);
    Push(B);
    Push(C);
    const auto shownNodes = Nodes(history.undoStack); // C, B, A
    Undo();
    Undo();
    // Allocations are counted around each push alone: the checks allocate too.
    const auto allocationsOf = [this](const Point &p) {
        const long before = g_allocations;
        Push(p);
        return g_allocations - before;
    };
    EXPECT_EQ(allocationsOf(D), 0);
    EXPECT_EQ(Values(history.undoStack), (std::vector<Point> {D, A}));
    EXPECT_EQ(history.redoStack, nullptr);
    // Discarded one by one from the redo top: B then C, so C is the free list's top.
    EXPECT_EQ(history.undoStack, shownNodes[0]);
    EXPECT_EQ(Nodes(history.freeList), (std::vector<const CHistoryNode *> {shownNodes[1]}));
    EXPECT_EQ(allocationsOf(B), 0);
    EXPECT_EQ(history.undoStack, shownNodes[1]);
    EXPECT_EQ(allocationsOf(C), 1);
    EXPECT_EQ(Values(history.undoStack), (std::vector<Point> {C, B, D, A}));
    EXPECT_EQ(Undo(), B);
    ExpectEachNodeOnOneList();
}

TEST_F(HistoryTest, AnEqualLocationIsAnotherEntry)
{
    Push(B);
    Push(B);
    EXPECT_EQ(Values(history.undoStack), (std::vector<Point> {B, B}));
    EXPECT_EQ(Undo(), B);
    EXPECT_TRUE(beeps.empty());
}

TEST_F(HistoryTest, RecyclePutsAWholeListInOrderInFrontOfTheFreeList)
{
    for (const Point &p : {A, B, C, D, A})
        Push(p);
    Undo();
    Undo();
    Push(C); // frees one of the two undone nodes
    const auto spare = Nodes(history.freeList);
    Undo();
    const auto undo = Nodes(history.undoStack);
    const auto redo = Nodes(history.redoStack);
    ASSERT_EQ(spare.size(), 1u);
    ASSERT_EQ(redo.size(), 1u);
    history.Recycle(history.undoStack);
    history.Recycle(history.redoStack);
    history.Recycle(history.redoStack); // an empty list changes nothing
    std::vector<const CHistoryNode *> expected = redo;
    expected.insert(expected.end(), undo.begin(), undo.end());
    expected.insert(expected.end(), spare.begin(), spare.end());
    EXPECT_EQ(Nodes(history.freeList), expected);
    EXPECT_EQ(history.undoStack, nullptr);
    EXPECT_EQ(history.redoStack, nullptr);
}

TEST(HistoryNodes, AllocatedNodesEqualTheDeepestUndoStackAndAreAllFreed)
{
    const BeepHook previous = setBeepHook([](UINT) {});
    const long liveBefore = g_liveAllocations;
    {
        CHistory history;
        double x = 0, y = 0, scale = 0;
        // u = undo, r = redo, p = push; the undo stack peaks at 4 entries.
        const char *steps = "pppuupppuuuuurrrupup";
        std::size_t deepest = 0;
        for (const char *step = steps; *step; ++step) {
            if (*step == 'p')
                history.Push(1.0, 2.0, 3.0);
            else if (*step == 'u')
                history.Undo(&x, &y, &scale);
            else
                history.Redo(&x, &y, &scale);
            deepest = std::max(deepest, Nodes(history.undoStack).size());
        }
        const long live = g_liveAllocations - liveBefore;
        const std::size_t total = Nodes(history.undoStack).size() + Nodes(history.redoStack).size()
            + Nodes(history.freeList).size();
        EXPECT_EQ(deepest, 4u);
        EXPECT_EQ(total, deepest);
        EXPECT_EQ(live, static_cast<long>(deepest));
    }
    EXPECT_EQ(g_liveAllocations, liveBefore);
    setBeepHook(previous);
}

TEST(BeepHook, ReplacingReturnsThePreviousHookAndAnEmptyOneRestoresTheDefault)
{
    int first = 0, second = 0;
    const BeepHook original = setBeepHook([&](UINT) { ++first; });
    MessageBeep(1);
    const BeepHook firstHook = setBeepHook([&](UINT) { ++second; });
    MessageBeep(1);
    setBeepHook(firstHook);
    MessageBeep(1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    // The default has no application to beep through here and must do nothing.
    setBeepHook(BeepHook());
    MessageBeep(1);
    EXPECT_EQ(first, 2);
    setBeepHook(original);
}

} // namespace
