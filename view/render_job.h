// SPDX-License-Identifier: MIT
// RenderJob: the view's pictures computed on a thread of their own, the newest request first.
#pragma once

#include "engine/picture.h"
#include "engine/picture_description.h"
#include "engine/render_settings.h"

#include <QImage>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// The coarse picture of a deep view: one pixel for every kCoarseStep x kCoarseStep block at
// the same centre, whose pixel step is kCoarseStep times the picture's. Where the picture's
// width and height are multiples of kCoarseStep, its pixel (j, i) is the picture's pixel
// (kCoarseStep * j, kCoarseStep * i).
PictureSpec CoarseDeepSpec(const PictureSpec &pictureSpec);

// Computes one picture at a time on a thread of its own, which hands the rows to
// the render pool. A new request abandons the one in progress: that render sees
// itself cancelled before its next row on every thread and ends within a few rows,
// and its result is never reported. The object lives on the thread that makes the
// requests; its signals arrive there, for the newest request only.
class RenderJob : public QObject
{
    Q_OBJECT

public:
    explicit RenderJob(QObject *parent = nullptr);
    // Abandons the picture in progress and waits for the thread to end.
    ~RenderJob() override;
    RenderJob(const RenderJob &) = delete;
    RenderJob &operator=(const RenderJob &) = delete;

    // Starts computing pictureSpec; with coarseFirst a picture of one pixel in every
    // kCoarseStep x kCoarseStep block comes first (PreviewReady).
    void Start(const PictureSpec &pictureSpec, bool coarseFirst);
    // Abandons the request in progress; nothing is reported for it.
    void Cancel();
    // Cancels and ends the thread; later requests are refused. For a closing window.
    void Stop();
    // Blocks until the newest request is finished and reports it (Finished) before
    // returning. False when there is none or it was cancelled.
    bool Wait();

    // A request is in progress: started, neither finished nor cancelled.
    bool IsBusy() const { return m_started != m_reported && !m_cancelled; }
    // Rows of the newest request computed so far.
    int RowsDone() const { return m_rowsDone.load(std::memory_order_relaxed); }
    // What the newest request asks for.
    const PictureSpec &Requested() const { return m_requested; }
    // The newest request's coarse picture, null until it is ready.
    const QImage &Preview() const { return m_preview; }
    // The finished picture, valid while Finished is handled; its owner may swap it
    // with a picture of its own, whose bitmap the next request then reuses.
    CPicture &Finished() { return m_picture; }

    // How the rows are computed; read when a request starts.
    RenderSettings settings = DefaultRenderSettings();

    static constexpr int kCoarseStep = 8;

Q_SIGNALS:
    void PictureFinished();
    void PreviewReady();

private:
    class Progress;

    void Run();
    // On the requesting thread: reports generation's result if it is still wanted.
    void Report(std::uint64_t generation);
    void ReportPreview(std::uint64_t generation, const QImage &preview);
    // Queued from the job's thread by name, so that nothing of ours crosses threads
    // outside m_mutex: the newest finished picture or preview, read under it.
    Q_INVOKABLE void DeliverPicture();
    Q_INVOKABLE void DeliverPreview();
    // Guarded by m_mutex: the newest preview and its request.
    QImage m_deliveredPreview;
    std::uint64_t m_previewGeneration = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex: the request the thread is to compute, the newest one it
    // took and the newest it finished.
    std::uint64_t m_wanted = 0;
    PictureSpec m_wantedSpec;
    bool m_wantedCoarse = false;
    RenderSettings m_wantedSettings;
    std::uint64_t m_taken = 0;
    std::uint64_t m_done = 0;
    bool m_stopping = false;
    // Read by the render threads before each row: the generation still wanted, 0 for none.
    std::atomic<std::uint64_t> m_current {0};
    std::atomic<int> m_rowsDone {0};

    // The requesting thread's own view of the requests.
    std::uint64_t m_started = 0;
    std::uint64_t m_reported = 0;
    bool m_cancelled = false;
    PictureSpec m_requested;
    QImage m_preview;

    // Written by the thread while it computes, read by the owner once reported.
    CPicture m_picture;
    CPicture m_coarse;
    std::thread m_thread;
};
