// SPDX-License-Identifier: MIT
// What two vector add pipes allow for the escape-time loop at this core's measured clock.
#pragma once

struct AddPipeBound
{
    static constexpr int kAddPipes = 2; // every Zen core, and Intel cores since Skylake
    double cyclesPerSecond = 0.0; // measured with a chain of dependent integer adds
    // Doubles added per second with independent adds of the best width this CPU
    // has: the pipes' width shows in it (Zen 1 splits an AVX2 add into two 128-bit
    // halves; Zen 2 and later take it whole).
    double laneAddsPerSecond = 0.0;
    // The same for each width alone (zero where the CPU lacks it): 128-bit SSE2,
    // 256-bit AVX2, 512-bit AVX-512 (Zen 4 splits a 512-bit add into two halves).
    double sse2LaneAddsPerSecond = 0.0;
    double avx2LaneAddsPerSecond = 0.0;
    double avx512LaneAddsPerSecond = 0.0;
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
