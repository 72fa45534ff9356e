// SPDX-License-Identifier: MIT
// Bare threads computing the rows of a grid: the machine's ceiling for spreading rows.
#pragma once

#include "engine/render_settings.h"

// How bare threads get their rows: thread t takes rows t, t + threads, ... (they
// share nothing), or each takes the next row from one shared counter.
enum class RowDealing { Interleaved, SharedCounter };

// What the machine itself allows when rows are spread over threads: `threads`
// threads (settings.threads), already started and waiting for one signal, compute the
// rows of the grid with settings' kernel and period detection into a row buffer of
// their own. Returns the milliseconds from the signal until the last thread is done;
// starting the threads is not counted.
double IndependentRowsMilliseconds(RowDealing dealing, const RenderSettings &settings, double x0,
                                   double y0, double step, int width, int height);
