// SPDX-License-Identifier: MIT
// What two vector add pipes allow for the escape-time loop at this core's measured clock.
#pragma once

struct AddPipeBound
{
    static constexpr int kAddPipes = 2; // every Zen core, and Intel cores since Skylake
    double cyclesPerSecond = 0.0; // measured with a chain of dependent integer adds
    // Doubles added per second with independent SSE2 and AVX2 adds, the better of
    // the two: the pipes' width shows in it (Zen 1 splits an AVX2 add into two
    // 128-bit halves; Zen 2 and later take it whole).
    double laneAddsPerSecond = 0.0;
    // Each iteration takes five additions (two for y, one for x, one for the
    // magnitude, one for xx - yy), and the kernel's vectors keep both add pipes fed,
    // so no kernel that performs every iteration goes faster than this.
    double IterationsPerSecond() const { return laneAddsPerSecond / 5.0; }
    // Doubles each pipe adds per cycle: 2 for 128-bit pipes, 4 for 256-bit ones;
    // less when another thread shares the core.
    double LanesPerPipe() const { return laneAddsPerSecond / cyclesPerSecond / kAddPipes; }
};

// Runs for about a tenth of a second on the calling thread.
AddPipeBound MeasureAddPipeBound();
