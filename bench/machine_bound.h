// SPDX-License-Identifier: MIT
// What this core's vector add pipes allow for the escape-time loop, measured.
#pragma once

struct AddPipeBound
{
    int lanes = 1; // doubles per vector add measured (4 with AVX2, 2 with SSE2)
    double laneAddsPerSecond = 0.0; // measured with independent vector adds
    double cyclesPerSecond = 0.0; // measured with a chain of dependent integer adds
    // The loop needs five additions (two for y, one for x, one for the magnitude, one
    // for xx - yy) per iteration and has no more independent work than the add pipes
    // take, so no kernel that performs every iteration goes faster than this.
    double IterationsPerSecond() const { return laneAddsPerSecond / 5.0; }
    double AddsPerCycle() const { return laneAddsPerSecond / lanes / cyclesPerSecond; }
};

// Runs for about a tenth of a second on the calling thread.
AddPipeBound MeasureAddPipeBound();
