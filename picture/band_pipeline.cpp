// SPDX-License-Identifier: MIT
// Bands made, encoded and written by whichever thread is free, the most urgent work first.
#include "band_pipeline.h"

#include "band_ring.h"
#include "engine/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace {

// The bands' memory, left unset: the threads that make the rows touch its pages, not the
// one that asks for it. A large block lies on huge pages where the system gives them, so
// that it is faulted in and given back in a few pages rather than thousands.
class BandMemory
{
public:
    BandMemory() = default;
    explicit BandMemory(std::size_t bytes)
    {
        constexpr std::size_t kHugePage = std::size_t(2) << 20;
        if (bytes < kHugePage) {
            m_bytes.reset(
                static_cast<std::uint8_t *>(std::malloc(std::max<std::size_t>(bytes, 1))));
        } else {
            const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
            m_bytes.reset(static_cast<std::uint8_t *>(std::aligned_alloc(kHugePage, rounded)));
            if (m_bytes)
                ::madvise(m_bytes.get(), rounded, MADV_HUGEPAGE); // only a hint
        }
        if (!m_bytes)
            throw std::bad_alloc();
    }
    std::uint8_t *Bytes() const { return m_bytes.get(); }

private:
    struct Free
    {
        void operator()(std::uint8_t *bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t, Free> m_bytes;
};

// A band in memory: its rows as they are made, and its pieces as their rows come in.
struct BandSlot
{
    std::uint8_t *indices = nullptr; // bandRows rows of the file's width
    int firstRow = 0;
    int rows = 0;
    std::vector<PieceArea> areas; // none: the band is written as rows
    std::vector<EncodedPiece> pieces;
    std::vector<int> rowsMissing; // of each piece
    // The pieces that hold band row r: piecesOfRow[pieceListStart[r] to pieceListStart[r + 1]].
    std::vector<int> pieceListStart;
    std::vector<int> piecesOfRow;
    std::vector<int> ready; // pieces whose rows are all made, in the order they became so
    std::size_t nextReady = 0;
    int nextRow = 0;
    int rowsMade = 0;
    std::size_t piecesEncoded = 0;
    bool complete = false;

    void Open(PictureSink &sink, int first, int count)
    {
        firstRow = first;
        rows = count;
        areas = sink.Pieces(first, count);
        pieces.resize(areas.size());
        rowsMissing.assign(areas.size(), 0);
        pieceListStart.assign(std::size_t(rows) + 1, 0);
        for (const PieceArea &area : areas)
            for (int row = std::max(area.top, 0); row < std::min(area.top + area.rows, rows); ++row)
                ++pieceListStart[std::size_t(row) + 1];
        for (int row = 0; row < rows; ++row)
            pieceListStart[std::size_t(row) + 1] += pieceListStart[std::size_t(row)];
        piecesOfRow.resize(std::size_t(pieceListStart.back()));
        std::vector<int> filled(pieceListStart.begin(), pieceListStart.end() - 1);
        ready.clear();
        for (std::size_t piece = 0; piece < areas.size(); ++piece) {
            const PieceArea &area = areas[piece];
            for (int row = std::max(area.top, 0); row < std::min(area.top + area.rows, rows);
                 ++row) {
                piecesOfRow[std::size_t(filled[std::size_t(row)]++)] = int(piece);
                ++rowsMissing[piece];
            }
            if (rowsMissing[piece] == 0)
                ready.push_back(int(piece));
        }
        nextReady = 0;
        nextRow = 0;
        rowsMade = 0;
        piecesEncoded = 0;
        complete = false;
    }

    // Under the pipeline's lock. True when pieces became ready.
    bool RowMade(int row)
    {
        ++rowsMade;
        bool readied = false;
        for (int k = pieceListStart[std::size_t(row)]; k < pieceListStart[std::size_t(row) + 1];
             ++k) {
            const int piece = piecesOfRow[std::size_t(k)];
            if (--rowsMissing[std::size_t(piece)] == 0) {
                ready.push_back(piece);
                readied = true;
            }
        }
        complete = Done();
        return readied;
    }

    void PieceEncoded()
    {
        ++piecesEncoded;
        complete = Done();
    }

    bool Done() const { return rowsMade == rows && piecesEncoded == areas.size(); }
};

class BandPipeline
{
public:
    BandPipeline(PictureSink &sink, int width, int rows, int bandRows, const RowMaker &makeRow,
                 RenderProgress &progress)
        : m_sink(sink)
        , m_width(width)
        , m_rows(rows)
        , m_bandRows(std::max(bandRows, 1))
        , m_bands((rows + m_bandRows - 1) / m_bandRows)
        , m_makeRow(makeRow)
        , m_progress(progress)
    {
        const std::size_t bandBytes = std::size_t(m_bandRows) * std::size_t(std::max(width, 1));
        const int slots = std::min(kBandsInFlight, m_bands);
        m_memory = BandMemory(bandBytes * std::size_t(std::max(slots, 1)));
        for (int k = 0; k < slots; ++k)
            m_slots[k].indices = m_memory.Bytes() + std::size_t(k) * bandBytes;
    }

    // The work of one thread, until every band is written or the pipeline stops.
    void Work(int participant)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const Task task = NextTask();
            if (task.kind == Task::Kind::Finished)
                break;
            if (task.kind == Task::Kind::Wait) {
                AwaitNews(lock);
                continue;
            }
            BandSlot &slot = *task.slot;
            lock.unlock();
            const bool row = task.kind == Task::Kind::Row;
            const bool cancelled = row && m_progress.Cancelled();
            if (row && !cancelled)
                m_makeRow(slot.firstRow + task.index,
                          slot.indices + std::ptrdiff_t(task.index) * m_width, participant);
            else if (!row)
                m_sink.EncodePiece(slot.indices, m_width, slot.areas[std::size_t(task.index)],
                                   participant, slot.pieces[std::size_t(task.index)]);
            if (participant == 0)
                StepMadeRows();
            lock.lock();
            if (cancelled) {
                m_cancelled = true;
                WakeWaiting();
                continue;
            }
            if (row) {
                m_rowsMade.fetch_add(1, std::memory_order_relaxed);
                if (slot.RowMade(task.index))
                    WakeWaiting();
            } else {
                slot.PieceEncoded();
            }
            WriteCompleteBands(lock);
        }
    }

    // On the calling thread only, outside the lock.
    void StepMadeRows()
    {
        const int made = m_rowsMade.load(std::memory_order_relaxed);
        for (; m_stepped < made; ++m_stepped)
            m_progress.StepIt();
    }

    // After the job, on the calling thread: the rows never begun once it was cancelled
    // are stepped too, so that progress still gets a step for every row.
    void StepRowsLeftByACancel()
    {
        bool cancelled = false;
        {
            std::lock_guard lock(m_mutex);
            cancelled = m_cancelled;
        }
        if (!cancelled)
            return;
        for (; m_stepped < m_rows; ++m_stepped)
            m_progress.StepIt();
    }

    bool Written()
    {
        std::lock_guard lock(m_mutex);
        return !m_cancelled && !m_failed && m_written == m_bands;
    }

private:
    struct Task
    {
        enum class Kind { Row, Piece, Wait, Finished };
        Kind kind = Kind::Wait;
        BandSlot *slot = nullptr;
        int index = 0;
    };

    BandSlot &SlotOf(long long band) { return m_slots[band % kBandsInFlight]; }

    // Under the lock: a piece of the oldest band that has one ready (it frees memory
    // soonest and keeps the writes coming), else the next row, else a new band's first.
    Task NextTask()
    {
        if (m_cancelled || m_failed || m_written == m_bands)
            return {Task::Kind::Finished};
        for (long long band = m_written; band < m_opened; ++band) {
            BandSlot &slot = SlotOf(band);
            if (slot.nextReady < slot.ready.size())
                return {Task::Kind::Piece, &slot, slot.ready[slot.nextReady++]};
        }
        for (long long band = m_written; band < m_opened; ++band) {
            BandSlot &slot = SlotOf(band);
            if (slot.nextRow < slot.rows)
                return {Task::Kind::Row, &slot, slot.nextRow++};
        }
        if (m_opened < m_bands && m_opened - m_written < kBandsInFlight) {
            BandSlot &slot = SlotOf(m_opened);
            const int first = int(m_opened * m_bandRows);
            slot.Open(m_sink, first, std::min(m_bandRows, m_rows - first));
            ++m_opened;
            // Pieces without rows are ready at once, and other threads may share the rows.
            WakeWaiting();
            return NextTask();
        }
        return {Task::Kind::Wait};
    }

    // Under the lock, which it lets go while writing. One thread writes at a time, bands
    // in order; the thread that finishes the band next in line writes it.
    void WriteCompleteBands(std::unique_lock<std::mutex> &lock)
    {
        while (!m_writing && !m_failed && !m_cancelled && m_written < m_opened
               && SlotOf(m_written).complete) {
            BandSlot &slot = SlotOf(m_written);
            m_writing = true;
            lock.unlock();
            const bool ok = slot.areas.empty() ? m_sink.WriteRows(slot.indices, m_width, slot.rows)
                                               : m_sink.WriteEncoded(slot.rows, slot.pieces);
            slot.pieces.clear(); // the encoded bytes go as soon as they are written
            lock.lock();
            m_writing = false;
            ++m_written;
            if (!ok)
                m_failed = true;
            WakeWaiting(); // a slot is free, or everything is done or given up
        }
    }

    // Under the lock: a wait for work ends after a short spin (waits are short, and the
    // system's wake-up costs more than the spin), else once the work comes.
    void AwaitNews(std::unique_lock<std::mutex> &lock)
    {
        const std::uint64_t seen = m_news.load(std::memory_order_relaxed);
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
        while (m_news.load(std::memory_order_relaxed) == seen
               && std::chrono::steady_clock::now() < until)
            for (int spin = 0; spin < 16; ++spin)
                Relax();
        lock.lock();
        if (m_news.load(std::memory_order_relaxed) != seen)
            return;
        ++m_sleeping;
        m_changed.wait(lock, [&] { return m_news.load(std::memory_order_relaxed) != seen; });
        --m_sleeping;
    }

    static void Relax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    // Under the lock, whenever work may have come or the pipeline ended.
    void WakeWaiting()
    {
        m_news.fetch_add(1, std::memory_order_relaxed);
        if (m_sleeping > 0)
            m_changed.notify_all();
    }

    PictureSink &m_sink;
    const int m_width;
    const int m_rows;
    const int m_bandRows;
    const int m_bands;
    const RowMaker &m_makeRow;
    RenderProgress &m_progress;

    BandMemory m_memory;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    static constexpr std::chrono::microseconds kSpinBeforeSleep {50};
    int m_sleeping = 0; // threads asleep on m_changed
    // Changed under the lock whenever work may have come, read by spinning threads without it.
    alignas(64) std::atomic<std::uint64_t> m_news {0};
    BandSlot m_slots[kBandsInFlight];
    long long m_opened = 0; // bands opened so far
    long long m_written = 0; // bands written so far
    bool m_writing = false;
    bool m_failed = false;
    bool m_cancelled = false;
    std::atomic<int> m_rowsMade {0};
    int m_stepped = 0; // rows stepped on the calling thread
};

} // namespace

bool MakeAndWriteBands(PictureSink &sink, int width, int rows, int bandRows, int threads,
                       const RowMaker &makeRow, RenderProgress &progress)
{
    // No more threads than rows that can be in flight at once: others would only wait.
    const int inFlight = int(std::min<long long>(rows, (long long)(kBandsInFlight)*bandRows));
    const int participants = std::min(WorkerPool::MaxParticipants(threads), std::max(inFlight, 1));
    sink.PrepareParticipants(participants);
    BandPipeline pipeline(sink, width, rows, bandRows, makeRow, progress);
    // One job item a participant: each runs the pipeline's work until the end. A worker
    // that comes late, or an item a thread takes after its first, finds the work done.
    const std::function<void(int, int)> work = [&pipeline](int, int participant) {
        pipeline.Work(participant);
    };
    WorkerPool::Instance().RunRows(participants, participants, work, [] {});
    pipeline.StepMadeRows(); // the rows that workers made last
    pipeline.StepRowsLeftByACancel();
    return pipeline.Written();
}
