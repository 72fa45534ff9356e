// SPDX-License-Identifier: MIT
// RenderJob's thread, its cancellation through the render's progress, and its reports.
#include "view/render_job.h"

#include "engine/render_progress.h"

#include <QMetaObject>

// Counts finished rows and tells the render threads when its request is no longer wanted.
class RenderJob::Progress final : public RenderProgress
{
public:
    Progress(RenderJob &job, std::uint64_t generation, bool counts)
        : m_job(job)
        , m_generation(generation)
        , m_counts(counts)
    { }
    void StepIt() override
    {
        // The preview pass is made with m_counts false, so its rows don't add to the picture's
        // count. Rows of a superseded request are left out as well.
        if (m_counts && !Cancelled())
            m_job.m_rowsDone.fetch_add(1, std::memory_order_relaxed);
    }
    bool Cancelled() const override
    {
        // A newer Start, Cancel or Stop changes m_current, and the render under way sees it at its
        // next check. Relaxed order is enough because only the number matters; the results
        // themselves are handed over under m_mutex.
        return m_job.m_current.load(std::memory_order_relaxed) != m_generation;
    }

private:
    RenderJob &m_job;
    const std::uint64_t m_generation;
    const bool m_counts;
};

// Run may begin before this constructor returns, so whatever it uses has to be declared before
// m_thread.
RenderJob::RenderJob(QObject *parent)
    : QObject(parent)
    , m_thread([this] { Run(); })
{ }

// The thread uses this object's members, so it is joined before they are destroyed.
RenderJob::~RenderJob()
{
    Stop();
}

// Replaces the wanted request instead of queueing it: if requests 5 and 6 arrive while the thread
// is busy, it takes only 6. After Stop nothing is started.
void RenderJob::Start(const PictureSpec &pictureSpec, bool coarseFirst)
{
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        generation = ++m_wanted;
        m_wantedSpec = pictureSpec;
        m_wantedCoarse = coarseFirst;
        m_wantedSettings = settings;
        // Makes the render of any earlier request count as cancelled from here on.
        m_current.store(generation, std::memory_order_relaxed);
        m_rowsDone.store(0, std::memory_order_relaxed);
    }
    m_changed.notify_all();
    m_started = generation;
    m_cancelled = false;
    m_requested = pictureSpec;
    m_preview = QImage();
}

void RenderJob::Cancel()
{
    m_current.store(0, std::memory_order_relaxed);
    m_cancelled = true;
    m_preview = QImage();
}

// m_stopping is set first, so that the thread, once the cancelled render returns, leaves Run
// instead of waiting again. A second call finds the thread no longer joinable and does not join
// twice.
void RenderJob::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    Cancel();
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// Blocks until the latest request is done and reports it directly, without the event loop. The
// queued DeliverPicture that comes later finds the generation already reported and does nothing.
bool RenderJob::Wait()
{
    if (!IsBusy())
        return false;
    const std::uint64_t generation = m_started;
    {
        std::unique_lock lock(m_mutex);
        // m_stopping is part of the condition because a stopped thread may never reach this
        // generation.
        m_changed.wait(lock, [&] { return m_done >= generation || m_stopping; });
        if (m_done != generation)
            return false;
    }
    Report(generation);
    return true;
}

void RenderJob::Report(std::uint64_t generation)
{
    // Drops a report that was overtaken while queued: if 5 finishes but 6 was started before the
    // call runs, 5 is not m_started. The m_cancelled test covers a Cancel that came after the
    // render had finished.
    if (generation != m_started || generation == m_reported || m_cancelled)
        return;
    m_reported = generation;
    m_preview = QImage();
    Q_EMIT PictureFinished();
}

void RenderJob::ReportPreview(std::uint64_t generation, const QImage &preview)
{
    // A preview that arrives after its own picture was reported, as Wait can cause, is dropped
    // too.
    if (generation != m_started || generation == m_reported || m_cancelled)
        return;
    m_preview = preview;
    Q_EMIT PreviewReady();
}

void RenderJob::Run()
{
    for (;;) {
        std::uint64_t generation = 0;
        PictureSpec pictureSpec;
        bool coarseFirst = false;
        RenderSettings rowSettings;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || m_wanted != m_taken; });
            if (m_stopping)
                return;
            // Taking the number and the request under one lock keeps them together; m_taken then
            // holds the thread back until Start raises m_wanted again.
            generation = m_taken = m_wanted;
            pictureSpec = m_wantedSpec;
            coarseFirst = m_wantedCoarse;
            rowSettings = m_wantedSettings;
        }
        if (coarseFirst) {
            Progress quiet(*this, generation, false);
            // Every kCoarseStep-th pixel of the picture, in its colours; at depth from the
            // reference that the picture then takes.
            m_coarse.RenderSampled(quiet, pictureSpec, kCoarseStep, rowSettings);
            if (!quiet.Cancelled() && m_coarse.HasBitmap()) {
                {
                    const std::lock_guard lock(m_mutex);
                    // A deep copy, since m_coarse is drawn over by the next preview while the
                    // receiver may still hold this one.
                    m_deliveredPreview = m_coarse.Bitmap()->copy();
                    m_previewGeneration = generation;
                }
                // Queued, so the slot runs in the thread this object lives in, where the signals
                // are then emitted.
                QMetaObject::invokeMethod(this, "DeliverPreview", Qt::QueuedConnection);
            }
        }
        Progress progress(*this, generation, true);
        m_picture.Render(progress, pictureSpec, rowSettings);
        // A cancelled picture may be incomplete, so m_done is not moved on; the loop goes back for
        // a newer request or the stop.
        if (progress.Cancelled())
            continue;
        {
            const std::lock_guard lock(m_mutex);
            m_done = generation;
        }
        // Wait and Run share this condition variable, so all waiters are woken and each checks its
        // own condition.
        m_changed.notify_all();
        QMetaObject::invokeMethod(this, "DeliverPicture", Qt::QueuedConnection);
    }
}

void RenderJob::DeliverPicture()
{
    std::uint64_t generation = 0;
    {
        // Also what makes the job thread's picture, finished before m_done was set,
        // this thread's to read.
        const std::lock_guard lock(m_mutex);
        generation = m_done;
    }
    Report(generation);
}

void RenderJob::DeliverPreview()
{
    std::uint64_t generation = 0;
    QImage preview;
    {
        const std::lock_guard lock(m_mutex);
        generation = m_previewGeneration;
        preview = m_deliveredPreview;
    }
    ReportPreview(generation, preview);
}
