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
};

// For callers that do not show progress.
class NoProgress final : public RenderProgress
{
public:
    void StepIt() override { }
};
