// SPDX-License-Identifier: MIT
// How a picture is computed: kernel, period detection, threads.
#pragma once

#include "kernels.h"

// How a picture is computed; never what it shows. Tests and the benchmark choose
// the fields; everything else renders with DefaultRenderSettings().
struct RenderSettings
{
    Kernel kernel = Kernel::Scalar;
    // Worker threads that compute rows; 1 computes every row on the calling thread.
    int threads = 1;
    PeriodDetection periods = PeriodDetection::WhereItPays;
};

// The largest thread count a render uses, whatever is asked for.
inline constexpr int kMaxRenderThreads = 256;

// The thread count that a ZORVE_THREADS value asks for: a number from 1 to
// kMaxRenderThreads, otherwise (absent, empty, not a number, out of range) one
// thread per hardware thread, at least 1 and at most kMaxRenderThreads.
int ThreadCountFrom(const char *text, unsigned hardwareThreads);

// The environment's ZORVE_THREADS when it is a number from 1 to kMaxRenderThreads,
// otherwise one thread per hardware thread. Read once per process.
int DefaultThreadCount();

// The best kernel of this CPU on DefaultThreadCount() threads, detecting periods
// in the rows after rows that reach the limit.
RenderSettings DefaultRenderSettings();
