// SPDX-License-Identifier: MIT
// The history stacks and their reuse of nodes.
#include "view/history.h"

#include "framework/ui/beep.h"

namespace {

constexpr unsigned int kImpossibleStepBeep = 1;

// Takes the top node off one list and puts it on top of another.
void MoveTop(CHistoryNode *&from, CHistoryNode *&to)
{
    CHistoryNode *node = from;
    from = node->next;
    node->next = to;
    to = node;
}

} // namespace

CHistoryNode::CHistoryNode(CHistoryNode *next_, double x_, double y_, double scale_)
{
    Set(next_, x_, y_, scale_);
}

CHistoryNode::~CHistoryNode() = default;

void CHistoryNode::Set(CHistoryNode *next_, double x_, double y_, double scale_)
{
    next = next_;
    x = x_;
    y = y_;
    scale = scale_;
}

void CHistoryNode::Get(double *x_, double *y_, double *scale_) const
{
    *x_ = x;
    *y_ = y;
    *scale_ = scale;
}

CHistory::CHistory() = default;

CHistory::~CHistory()
{
    Recycle(undoStack);
    Recycle(redoStack);
    while (freeList) {
        CHistoryNode *node = freeList;
        freeList = node->next;
        delete node;
    }
}

void CHistory::Push(double x, double y, double scale)
{
    while (redoStack)
        MoveTop(redoStack, freeList);
    if (freeList) {
        CHistoryNode *node = freeList;
        freeList = node->next;
        node->Set(undoStack, x, y, scale);
        undoStack = node;
    } else {
        // Allocated only when nothing is spare, so a failed allocation leaves
        // the three lists as they were.
        undoStack = new CHistoryNode(undoStack, x, y, scale);
    }
}

void CHistory::Undo(double *x, double *y, double *scale)
{
    if (!undoStack || !undoStack->next) {
        MessageBeep(kImpossibleStepBeep);
        return;
    }
    CHistoryNode *top = undoStack;
    undoStack = top->next;
    undoStack->Get(x, y, scale);
    top->next = redoStack;
    redoStack = top;
}

void CHistory::Redo(double *x, double *y, double *scale)
{
    if (!redoStack) {
        MessageBeep(kImpossibleStepBeep);
        return;
    }
    redoStack->Get(x, y, scale);
    MoveTop(redoStack, undoStack);
}

void CHistory::Recycle(CHistoryNode *&list)
{
    if (!list)
        return;
    CHistoryNode *last = list;
    while (last->next)
        last = last->next;
    last->next = freeList;
    freeList = list;
    list = nullptr;
}
