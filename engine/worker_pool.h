// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The process's row workers: threads created on first use and kept for later
// renders, shut down when the process exits. Only one caller at a time may run
// rows (the user-interface thread renders one picture after another).
class WorkerPool
{
public:
    static WorkerPool &Instance();

    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;
    ~WorkerPool();

    // Runs computeRow(row, participant) for every row 0 to rows - 1 on `threads`
    // computing threads: the calling thread (participant 0) and threads - 1 workers
    // (participants 1 on), each taking the next row not yet taken. Calls rowDone()
    // on the calling thread once per row, in row order, for rows that are computed
    // together with every row before them: between the caller's own rows, and for
    // the last rows once they are done. Returns when all rows are done and no
    // worker touches the job any more. When no worker can be started the calling
    // thread computes the rows itself.
    void RunRows(int threads, int rows, const std::function<void(int, int)> &computeRow,
                 const std::function<void()> &rowDone);

    // The most participants RunRows(threads, ...) uses: threads clamped to 1 to
    // kMaxRenderThreads. Participant numbers lie below it.
    static int MaxParticipants(int threads);

    // Workers started so far.
    int WorkerCount();

private:
    struct Job;

    WorkerPool() = default;
    int EnsureWorkers(int wanted);
    void WorkerLoop(int index, std::uint64_t firstGeneration);
    static void ComputeRows(Job &job, int participant);

    std::mutex m_mutex;
    std::condition_variable m_wake; // a new job or the end
    std::condition_variable m_finished; // a worker has left the job
    std::vector<std::thread> m_workers;
    Job *m_job = nullptr;
    std::uint64_t m_generation = 0;
    int m_participants = 0; // workers 0 to m_participants - 1 take part in m_job
    int m_unfinished = 0; // workers that have not yet left m_job
    bool m_stopping = false;
};
