// SPDX-License-Identifier: MIT
// What a render reports its finished rows to.
#pragma once

// What a render reports to: one StepIt per finished row, in row order, on the
// thread that called Render.
class RenderProgress
{
public:
    virtual ~RenderProgress() = default;
    virtual void StepIt() = 0;
    // True once the render's result is no longer wanted: rows not yet begun are
    // then left uncomputed (still stepped), and the picture is unfinished. Asked
    // before each row on every render thread, so it must be safe to call from any.
    virtual bool Cancelled() const { return false; }
};

// For callers that do not show progress.
class NoProgress final : public RenderProgress
{
public:
    void StepIt() override { }
};
