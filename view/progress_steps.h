// SPDX-License-Identifier: MIT
// A render's row steps shown on the status bar's progress bar.
#pragma once

#include "engine/render_progress.h"
#include "framework/ui/progress_ctrl.h"

class ProgressSteps final : public RenderProgress
{
public:
    explicit ProgressSteps(CProgressCtrl &bar)
        : m_bar(bar)
    { }
    void StepIt() override { m_bar.StepIt(); }

private:
    CProgressCtrl &m_bar;
};
