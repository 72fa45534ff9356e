// Zorve - an explorer of the Mandelbrot set.
#include "worker_pool.h"

#include "render_settings.h"

#include <atomic>
#include <memory>
#include <system_error>

struct WorkerPool::Job
{
    const std::function<void(int, int)> *computeRow = nullptr;
    int rows = 0;
    // On a cache line of its own: every participant writes it once per row.
    alignas(64) std::atomic<int> nextRow {0};
    // done[row] becomes true once the row is computed. Nobody waits on a flag: the
    // caller reads them between its own rows, so workers never wake it per row.
    alignas(64) std::unique_ptr<std::atomic<bool>[]> done;
};

WorkerPool &WorkerPool::Instance()
{
    static WorkerPool pool;
    return pool;
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

int WorkerPool::WorkerCount()
{
    std::lock_guard lock(m_mutex);
    return int(m_workers.size());
}

int WorkerPool::EnsureWorkers(int wanted)
{
    std::lock_guard lock(m_mutex);
    while (int(m_workers.size()) < wanted) {
        try {
            m_workers.emplace_back(&WorkerPool::WorkerLoop, this, int(m_workers.size()),
                                   m_generation);
        } catch (const std::system_error &) {
            break; // the system refuses more threads: render with those there are
        }
    }
    return int(m_workers.size()) < wanted ? int(m_workers.size()) : wanted;
}

int WorkerPool::MaxParticipants(int threads)
{
    return threads < 1 ? 1 : threads > kMaxRenderThreads ? kMaxRenderThreads : threads;
}

void WorkerPool::RunRows(int threads, int rows, const std::function<void(int, int)> &computeRow,
                         const std::function<void()> &rowDone)
{
    const int participants = MaxParticipants(threads);
    const int workers = participants > 1 && rows > 1 ? EnsureWorkers(participants - 1) : 0;
    if (workers == 0) {
        for (int row = 0; row < rows; ++row) {
            computeRow(row, 0);
            rowDone();
        }
        return;
    }

    Job job;
    job.computeRow = &computeRow;
    job.rows = rows;
    job.done = std::make_unique<std::atomic<bool>[]>(std::size_t(rows));
    {
        std::lock_guard lock(m_mutex);
        m_job = &job;
        m_participants = workers;
        m_unfinished = workers;
        ++m_generation;
    }
    m_wake.notify_all();

    int stepped = 0;
    const auto stepFinishedRows = [&] {
        while (stepped < rows && job.done[stepped].load(std::memory_order_acquire)) {
            rowDone();
            ++stepped;
        }
    };
    for (;;) {
        const int row = job.nextRow.fetch_add(1, std::memory_order_relaxed);
        if (row >= rows)
            break;
        computeRow(row, 0);
        job.done[row].store(true, std::memory_order_release);
        stepFinishedRows();
    }

    // Every worker must have left before the job goes out of scope; after that
    // every row is done.
    {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_unfinished == 0; });
        m_job = nullptr;
    }
    stepFinishedRows();
}

void WorkerPool::ComputeRows(Job &job, int participant)
{
    for (;;) {
        const int row = job.nextRow.fetch_add(1, std::memory_order_relaxed);
        if (row >= job.rows)
            return;
        (*job.computeRow)(row, participant);
        job.done[row].store(true, std::memory_order_release);
    }
}

void WorkerPool::WorkerLoop(int index, std::uint64_t firstGeneration)
{
    std::uint64_t seen = firstGeneration;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
        if (m_stopping)
            return;
        seen = m_generation;
        if (index >= m_participants)
            continue;
        Job *job = m_job;
        lock.unlock();
        ComputeRows(*job, index + 1);
        lock.lock();
        if (--m_unfinished == 0)
            m_finished.notify_one();
    }
}
