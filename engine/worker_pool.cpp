// SPDX-License-Identifier: MIT
// The process's row workers: waking, handing out rows and waiting for the last of them.
#include "worker_pool.h"

#include "render_settings.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace {

// One short pause in a wait loop, kind to the other hardware thread of the core.
inline void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits until ready() holds: a few thousand pauses, then giving the core away in
// between, so that a loaded machine runs whoever the wait is for.
template<class Ready> void SpinUntil(Ready ready)
{
    for (int spins = 0; !ready(); ++spins) {
        if (spins < 4096)
            Relax();
        else
            std::this_thread::yield();
    }
}

// Made once and never destroyed: a thread still rendering while the process exits
// must not find it gone. Its workers are joined at exit by StopBackgroundWork.
std::atomic<WorkerPool *> g_pool {nullptr};

// The background threads alive, for the exit to end. Never destroyed, like the pool.
struct BackgroundThreads
{
    std::mutex mutex;
    std::vector<std::shared_ptr<BackgroundThread::State>> live;
};

BackgroundThreads &TheBackgroundThreads()
{
    static auto *const threads = new BackgroundThreads;
    return *threads;
}

void StopBackgroundWorkAtExit()
{
    StopBackgroundWork();
}

} // namespace

struct BackgroundThread::State
{
    std::mutex cancelMutex;
    std::function<void()> cancel; // empty once the owner is gone
    std::mutex joinMutex;
    std::thread thread;

    void Cancel()
    {
        std::lock_guard lock(cancelMutex);
        if (cancel)
            cancel();
    }
    void Join()
    {
        std::lock_guard lock(joinMutex);
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            thread.join();
    }
};

BackgroundThread::BackgroundThread(std::function<void()> work, std::function<void()> cancel)
    : m_state(std::make_shared<State>())
{
    m_state->cancel = std::move(cancel);
    BackgroundThreads &threads = TheBackgroundThreads();
    {
        std::lock_guard lock(threads.mutex);
        threads.live.push_back(m_state);
        // Handlers registered later run first at exit: registered anew for each thread,
        // the stop comes before the destructors of whatever was made up to now.
        std::atexit(StopBackgroundWorkAtExit);
        std::lock_guard joinLock(m_state->joinMutex);
        m_state->thread = std::thread(std::move(work));
    }
}

BackgroundThread::~BackgroundThread()
{
    Join();
    {
        // What cancel refers to may go with the owner.
        std::lock_guard lock(m_state->cancelMutex);
        m_state->cancel = nullptr;
    }
    BackgroundThreads &threads = TheBackgroundThreads();
    std::lock_guard lock(threads.mutex);
    std::erase(threads.live, m_state);
}

void BackgroundThread::Join()
{
    m_state->Join();
}

void StopBackgroundWork()
{
    std::vector<std::shared_ptr<BackgroundThread::State>> live;
    {
        BackgroundThreads &threads = TheBackgroundThreads();
        std::lock_guard lock(threads.mutex);
        live = threads.live;
    }
    for (const auto &state : live)
        state->Cancel();
    for (const auto &state : live)
        state->Join();
    if (WorkerPool *pool = g_pool.load())
        pool->Shutdown();
}

WorkerPool &WorkerPool::Instance()
{
    static WorkerPool *const pool = [] {
        auto *made = new WorkerPool;
        g_pool.store(made);
        std::atexit(StopBackgroundWorkAtExit);
        return made;
    }();
    return *pool;
}

WorkerPool::~WorkerPool()
{
    Shutdown();
}

void WorkerPool::Shutdown()
{
    std::lock_guard caller(m_callerMutex); // a job in progress ends first
    std::lock_guard lock(m_workersMutex);
    m_stopping.store(true);
    m_wakeups.fetch_add(1);
    m_wakeups.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
}

int WorkerPool::WorkerCount()
{
    std::lock_guard lock(m_workersMutex);
    return int(m_workers.size());
}

int WorkerPool::EnsureWorkers(int wanted)
{
    std::lock_guard lock(m_workersMutex);
    if (m_stopping.load())
        return 0;
    while (int(m_workers.size()) < wanted) {
        try {
            m_workers.emplace_back(&WorkerPool::WorkerLoop, this, int(m_workers.size()),
                                   m_wakeups.load());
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

void WorkerPool::WarmUp(int threads)
{
    EnsureWorkers(MaxParticipants(threads) - 1);
}

void WorkerPool::RunRows(int threads, int rows, const std::function<void(int, int)> &computeRow,
                         const std::function<void()> &rowDone)
{
    const int participants = MaxParticipants(threads);
    std::unique_lock caller(m_callerMutex, std::defer_lock);
    const bool alone = participants > 1 && rows > 1 && caller.try_lock();
    const int workers = alone ? EnsureWorkers(participants - 1) : 0;
    if (workers == 0) {
        for (int row = 0; row < rows; ++row) {
            computeRow(row, 0);
            rowDone();
        }
        return;
    }

    // No worker is inside a job here (the last RunRows waited for that), so the job
    // can be written without a lock.
    if (rows > m_doneCapacity) {
        m_doneTags = std::make_unique<std::atomic<std::uint64_t>[]>(std::size_t(rows));
        m_doneCapacity = rows;
    }
    m_computeRow = &computeRow;
    m_rows = rows;
    m_participatingWorkers = workers;
    const std::uint64_t tag = ++m_jobTag;
    m_nextRow.store(0, std::memory_order_relaxed);
    m_open.store(true);
    m_wakeups.fetch_add(1, std::memory_order_release);
    m_wakeups.notify_all();

    // The caller takes rows at once, and steps progress between them for the rows
    // that are done in order.
    int stepped = 0;
    const auto stepFinishedRows = [&] {
        while (stepped < rows && m_doneTags[stepped].load(std::memory_order_acquire) == tag) {
            rowDone();
            ++stepped;
        }
    };
    for (;;) {
        const int row = m_nextRow.fetch_add(1, std::memory_order_relaxed);
        if (row >= rows)
            break;
        computeRow(row, 0);
        m_doneTags[row].store(tag, std::memory_order_release);
        stepFinishedRows();
    }
    // Every row is taken: wait for those that workers still compute.
    SpinUntil([&] {
        stepFinishedRows();
        return stepped == rows;
    });

    // Close the job, then wait for workers inside it to leave. A worker enters
    // (m_inside) before it looks at m_open, and both are sequentially consistent:
    // either it sees the job closed, or this sees it inside and waits for it.
    m_open.store(false);
    SpinUntil([this] { return m_inside.load() == 0; });
}

void WorkerPool::TakeRows(int participant)
{
    const std::function<void(int, int)> &computeRow = *m_computeRow;
    const int rows = m_rows;
    const std::uint64_t tag = m_jobTag;
    for (;;) {
        const int row = m_nextRow.fetch_add(1, std::memory_order_relaxed);
        if (row >= rows)
            return;
        computeRow(row, participant);
        m_doneTags[row].store(tag, std::memory_order_release);
    }
}

void WorkerPool::AwaitWakeup(std::uint32_t &seen)
{
    // Awake for a while first: polling costs a core, but a job that comes meanwhile
    // starts without the system's wake-up latency.
    const Clock::time_point awakeUntil = Clock::now() + kAwakeAfterJob;
    for (;;) {
        for (int spin = 0; spin < 64; ++spin) {
            const std::uint32_t now = m_wakeups.load(std::memory_order_acquire);
            if (now != seen) {
                seen = now;
                return;
            }
            Relax();
        }
        if (Clock::now() >= awakeUntil)
            break;
    }
    for (;;) {
        m_wakeups.wait(seen, std::memory_order_acquire);
        const std::uint32_t now = m_wakeups.load(std::memory_order_acquire);
        if (now != seen) {
            seen = now;
            return;
        }
    }
}

void WorkerPool::WorkerLoop(int index, std::uint32_t firstWakeup)
{
    std::uint32_t seen = firstWakeup;
    for (;;) {
        AwaitWakeup(seen);
        if (m_stopping.load())
            return;
        m_inside.fetch_add(1);
        if (m_open.load() && index < m_participatingWorkers)
            TakeRows(index + 1);
        m_inside.fetch_sub(1, std::memory_order_release);
    }
}
