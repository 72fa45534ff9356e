// SPDX-License-Identifier: MIT
// The process's row workers: rows of a job handed out one at a time to the caller and the workers.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Threads created on first use and kept for later renders, stopped and joined when
// the process exits (see StopBackgroundWork). One caller at a time has the workers; a caller that
// comes while they are taken (the window rendering while an export runs) computes its rows on its
// own thread.
//
// A job costs no more than its rows: nothing is allocated per job, the calling
// thread starts on the rows at once while the workers wake, and it waits only for
// rows, never for a worker that has not woken yet. A worker that wakes after the
// last row was taken finds nothing to do; one that wakes during a later job joins
// that job.
class WorkerPool
{
public:
    static WorkerPool &Instance();

    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;
    ~WorkerPool();

    // Runs computeRow(row, participant) for every row 0 to rows - 1 on up to
    // `threads` computing threads: the calling thread (participant 0) and workers
    // (participants 1 to threads - 1), each taking the next row not yet taken. Calls
    // rowDone() on the calling thread once per row, in row order, for rows that are
    // computed together with every row before them: between the caller's own rows,
    // and for the last rows once they are done. Returns when all rows are done and
    // no worker touches the job any more. When no worker can be started the calling
    // thread computes the rows itself.
    void RunRows(int threads, int rows, const std::function<void(int, int)> &computeRow,
                 const std::function<void()> &rowDone);

    // Starts the workers that `threads` computing threads need, so that the first
    // job does not wait for threads to be created. They sleep until it comes: kept
    // polling, they would only take cores from the start-up work meanwhile (measured:
    // a first picture no faster, often slower on a loaded machine).
    void WarmUp(int threads);

    // The most participants RunRows(threads, ...) uses: threads clamped to 1 to
    // kMaxRenderThreads. Participant numbers lie below it.
    static int MaxParticipants(int threads);

    // Workers started so far.
    int WorkerCount();

    // Stops and joins the workers, waiting for a job they are in; later jobs are
    // computed by their callers alone. Called at exit, once no other caller runs.
    void Shutdown();

    // How long workers look for a next job before they sleep: renders that follow
    // each other at once find them awake.
    static constexpr std::chrono::microseconds kAwakeAfterJob {300};

private:
    using Clock = std::chrono::steady_clock;

    WorkerPool() = default;
    int EnsureWorkers(int wanted);
    void WorkerLoop(int index, std::uint32_t firstWakeup);
    void AwaitWakeup(std::uint32_t &seen);
    void TakeRows(int participant);

    std::mutex m_callerMutex; // held by the caller that has the workers
    std::mutex m_workersMutex;
    std::vector<std::thread> m_workers;

    // The job. The caller writes these only while no worker is inside a job
    // (m_open false and m_inside 0); workers read them only while inside one.
    const std::function<void(int, int)> *m_computeRow = nullptr;
    int m_rows = 0;
    int m_participatingWorkers = 0; // workers 0 to this - 1 may take rows
    std::uint64_t m_jobTag = 0;
    // doneTags[row] becomes the job's tag once the row is computed, so the flags of
    // earlier jobs never need clearing. Grows with the largest job, never shrinks.
    std::unique_ptr<std::atomic<std::uint64_t>[]> m_doneTags;
    int m_doneCapacity = 0;

    // Each on a cache line of its own: every participant writes m_nextRow once per
    // row, and workers poll m_wakeups while they wait.
    alignas(64) std::atomic<int> m_nextRow {0};
    alignas(64) std::atomic<bool> m_open {false};
    std::atomic<int> m_inside {0}; // workers between entering and leaving a job
    alignas(64) std::atomic<std::uint32_t> m_wakeups {0}; // one more for each job, and the end
    std::atomic<bool> m_stopping {false};
};

// A thread for work that may still run when the process exits (an export behind a
// progress dialog): exit() destroys static objects such work still uses, and Qt calls
// exit() from anywhere, as when the display's connection breaks. Every exit, by a return
// from main or by exit(), first cancels such threads with their cancel function and
// joins them, then stops the render workers.
class BackgroundThread
{
public:
    BackgroundThread(std::function<void()> work, std::function<void()> cancel);
    // Joins the thread: the work runs to its end unless cancelled.
    ~BackgroundThread();
    BackgroundThread(const BackgroundThread &) = delete;
    BackgroundThread &operator=(const BackgroundThread &) = delete;

    void Join();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Cancels and joins every BackgroundThread, then stops the render workers. Runs at
// exit by itself; calling it earlier ends the background work at once.
void StopBackgroundWork();
