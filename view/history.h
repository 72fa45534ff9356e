// SPDX-License-Identifier: MIT
// CHistory: the locations shown, for Undo and Redo.
#pragma once

// One remembered location: the values of a Location, in the same order.
class CHistoryNode
{
public:
    CHistoryNode(CHistoryNode *next, double x, double y, double scale);
    virtual ~CHistoryNode();

    void Set(CHistoryNode *next, double x, double y, double scale);
    void Get(double *x, double *y, double *scale) const;

    CHistoryNode *next; // the node below this one on its list; null at the bottom
    double x; // plane units
    double y;
    double scale;
};

// The locations shown, for Undo and Redo. Three singly linked lists: the undo
// stack, whose top is the location on screen; the redo stack of locations
// stepped back over, most recently undone on top; and spare nodes, reused
// before any node is allocated. Every node allocated is on exactly one list
// and is freed only by the destructor, so the number of nodes ever allocated
// is the greatest depth the undo stack has reached. No length limit.
class CHistory
{
public:
    CHistory();
    virtual ~CHistory();
    CHistory(const CHistory &) = delete;
    CHistory &operator=(const CHistory &) = delete;

    // Discards the redo stack and records the location on top of the undo
    // stack. Nothing compares it with the top: an equal location is another entry.
    void Push(double x, double y, double scale);
    // Steps back to the location below the top and writes it out; with fewer
    // than two entries it only beeps and writes nothing.
    void Undo(double *x, double *y, double *scale);
    // Steps forward to the location last undone and writes it out; with an
    // empty redo stack it only beeps and writes nothing.
    void Redo(double *x, double *y, double *scale);
    // Moves every node of the list, in order, in front of the free list and
    // leaves the list empty.
    void Recycle(CHistoryNode *&list);

    CHistoryNode *freeList = nullptr;
    CHistoryNode *undoStack = nullptr;
    CHistoryNode *redoStack = nullptr;
};
