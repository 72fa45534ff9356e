// SPDX-License-Identifier: MIT
// The work of --render and --merge: pictures, tiles, zoom frames and joined tiles.
#include "render_command.h"

#include "console_progress.h"
#include "engine/picture.h"
#include "engine/pixel_memory.h"
#include "engine/verify_picture.h"
#include "tile_merge.h"
#include "write_picture.h"
#include "zoom_frames.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// The signal that asked the command to stop, 0 while none did. Set in the handler, read
// by the render threads: lock-free, so both are allowed.
std::atomic<int> g_stopSignal {0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteStopSignal(int signal)
{
    g_stopSignal.store(signal, std::memory_order_relaxed);
}

// While it lives, SIGINT and SIGTERM (Ctrl+C, kill, a batch system's cancel) cancel the
// save in progress instead of ending the process at once: a file system without unnamed
// temporary files would keep the half-written temporary beside the target.
class StopSignals
{
public:
    StopSignals()
    {
        struct sigaction action
        {
        };
        action.sa_handler = NoteStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        // A signal ignored already (a background job's SIGINT) stays ignored.
        sigaction(SIGINT, nullptr, &m_savedInterrupt);
        if (m_savedInterrupt.sa_handler != SIG_IGN)
            sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, nullptr, &m_savedTerminate);
        if (m_savedTerminate.sa_handler != SIG_IGN)
            sigaction(SIGTERM, &action, nullptr);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &m_savedInterrupt, nullptr);
        sigaction(SIGTERM, &m_savedTerminate, nullptr);
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    static bool Received() { return g_stopSignal.load(std::memory_order_relaxed) != 0; }

    // Ends the process by the signal that stopped it, as it would have ended without
    // this, so that the shell or batch system sees it interrupted.
    [[noreturn]] void EndBySignal()
    {
        const int signal = g_stopSignal.load(std::memory_order_relaxed);
        std::fflush(nullptr);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        std::_Exit(128 + signal);
    }

private:
    struct sigaction m_savedInterrupt
    {
    };
    struct sigaction m_savedTerminate
    {
    };
};

// Passes the rows on and answers Cancelled once a stop signal came. Savers ask once
// more just before they replace the file, so the last answer tells whether the stop
// came in time to keep the old file.
class StoppableProgress final : public RenderProgress
{
public:
    explicit StoppableProgress(RenderProgress &shown)
        : m_shown(shown)
    { }
    void StepIt() override { m_shown.StepIt(); }
    bool Cancelled() const override
    {
        const bool cancelled = StopSignals::Received() || m_shown.Cancelled();
        m_bLastAnswer.store(cancelled, std::memory_order_relaxed);
        return cancelled;
    }
    // Read once the save has returned.
    bool Stopped() const { return m_bLastAnswer.load(std::memory_order_relaxed); }

private:
    RenderProgress &m_shown;
    mutable std::atomic<bool> m_bLastAnswer {false};
};

QString Interrupted(const QString &path)
{
    return QStringLiteral("%1: interrupted; nothing was written").arg(path);
}

QString RenderOne(const QString &path, const PictureSpec &pictureSpec,
                  std::optional<TileChoice> tile, StoppableProgress &progress)
{
    const WriteResult result = WritePicture(path, pictureSpec, tile, progress);
    // A stopped picture leaves the old file, or none.
    if (progress.Stopped() || result.outcome == WriteResult::Outcome::Cancelled)
        return Interrupted(path);
    return result.reason;
}

int Report(ConsoleProgress &progress, const QString &error, const StoppableProgress &stoppable,
           StopSignals &signals)
{
    progress.Finish();
    if (error.isEmpty())
        return 0;
    std::fprintf(stderr, "zorve: %s\n", qPrintable(error));
    if (stoppable.Stopped())
        signals.EndBySignal();
    return 1;
}

} // namespace

void PrepareRenderCommand(const QString &outputPath, int width, int height)
{
    // Pictures written whole are an RGB32 image in memory, made in the program's module for
    // them, whose own threads are readied there with the image; the others go in bands.
    if (!WrittenInBands(outputPath)) {
        PrepareRgb32Image(width, height);
        return;
    }
    WarmUpRenderThreads();
}

int RunRenderCommand(const RenderJob &request)
{
    StopSignals signals;
    const bool shown = ConsoleProgress::WantedOn(stderr, request.quiet);
    const int first = request.zoomTarget ? request.frame.value_or(0) : 0;
    const int end = !request.zoomTarget ? 1 : request.frame ? first + 1 : request.frames;
    const int rows = request.zoomTarget
        ? request.pictureSpec.height
        : TileRows(request.pictureSpec.height, request.tile.value_or(TileChoice {})).Rows();
    ConsoleProgress progress((long long)(end - first) * rows, shown);
    StoppableProgress stoppable(progress);
    // The check's own rows are not the picture's: they go unshown, but stop with it.
    NoProgress unshown;
    StoppableProgress checking(unshown);
    VerifyOutcome verified;
    for (int k = first; k < end; ++k) {
        PictureSpec picture = request.pictureSpec;
        QString path = request.outputPath;
        if (request.zoomTarget) {
            picture.location = FrameLocation(request.pictureSpec.location, *request.zoomTarget,
                                             request.frames, k, picture.width, picture.height);
            path = FramePath(request.outputPath, request.frames, k);
        }
        const QString error = RenderOne(path, picture, request.tile, stoppable);
        if (!error.isEmpty())
            return Report(progress, error, stoppable, signals);
        if (request.verify) {
            const RowRange tileRows
                = TileRows(picture.height, request.tile.value_or(TileChoice {}));
            verified += VerifyPicture(picture, *request.verify, tileRows.first, tileRows.end,
                                      checking, FileRowCounts(checking));
            if (checking.Stopped())
                return Report(progress, QStringLiteral("%1: interrupted while verifying").arg(path),
                              checking, signals);
        }
    }
    const int status = Report(progress, {}, stoppable, signals);
    if (!request.verify)
        return status;
    std::printf("verify: %lld of %lld pixels differ\n", verified.differing, verified.checked);
    std::fflush(stdout);
    return verified.differing == 0 ? 0 : 1;
}

int RunMergeCommand(const MergeJob &request)
{
    MergePlan plan;
    if (const QString error = PlanMerge(request.outputPath, request.tilePaths, plan);
        !error.isEmpty()) {
        std::fprintf(stderr, "zorve: %s\n", qPrintable(error));
        return 1;
    }
    StopSignals signals;
    ConsoleProgress progress(plan.size.height(), ConsoleProgress::WantedOn(stderr, request.quiet));
    StoppableProgress stoppable(progress);
    QString error = MergeTiles(plan, stoppable);
    if (stoppable.Stopped())
        error = Interrupted(request.outputPath);
    return Report(progress, error, stoppable, signals);
}
