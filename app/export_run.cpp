// SPDX-License-Identifier: MIT
// One export computed and written on a thread of its own behind a progress dialog.
#include "app/export_run.h"

#include "engine/worker_pool.h"
#include "picture/write_picture.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>

namespace {

// Rows are counted on the export's thread and read by the window's.
class SharedProgress final : public RenderProgress
{
public:
    void StepIt() override { m_nRows.fetch_add(1, std::memory_order_relaxed); }
    bool Cancelled() const override { return m_bCancelRequested.load(std::memory_order_relaxed); }

    int Rows() const { return m_nRows.load(std::memory_order_relaxed); }
    void Cancel() { m_bCancelRequested.store(true, std::memory_order_relaxed); }
    bool CancelRequested() const { return m_bCancelRequested.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_nRows {0};
    std::atomic<bool> m_bCancelRequested {false};
};

constexpr int kPollMilliseconds = 50;

} // namespace

ExportOutcome RunExport(QWidget *parent, const QString &path, const PictureSpec &pictureSpec)
{
    SharedProgress progress;
    WriteResult result;
    std::atomic<bool> finished {false};
    // Cancelled and joined by every exit, also one that never returns here.
    BackgroundThread exporter(
        [&] {
            result = WritePicture(path, pictureSpec, std::nullopt, progress);
            finished.store(true, std::memory_order_release);
        },
        [&progress] { progress.Cancel(); });

    const QString name = QFileInfo(path).fileName();
    QProgressDialog dialog(QStringLiteral("Computing %1 ...").arg(name), QStringLiteral("Cancel"),
                           0, pictureSpec.height, parent);
    dialog.setWindowTitle(QStringLiteral("Export Picture"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.setValue(0);

    QEventLoop loop;
    QTimer poll;
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        progress.Cancel();
        dialog.setLabelText(QStringLiteral("Cancelling ..."));
    });
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (finished.load(std::memory_order_acquire)) {
            loop.quit();
            return;
        }
        if (progress.CancelRequested())
            return;
        const int rows = progress.Rows();
        if (rows < pictureSpec.height) {
            dialog.setValue(rows);
        } else if (dialog.maximum() != 0) {
            // Encoding has no steps to count: a busy bar.
            dialog.setRange(0, 0);
            dialog.setLabelText(QStringLiteral("Writing %1 ...").arg(name));
        }
    });
    poll.start(kPollMilliseconds);
    loop.exec();
    // The loop also ends when the program quits: the export is then not wanted.
    if (!finished.load(std::memory_order_acquire))
        progress.Cancel();
    exporter.Join();

    ExportOutcome outcome;
    // The export asks once more just before it replaces the file: a cancel after that
    // came too late, and the file is written.
    outcome.cancelled = result.outcome == WriteResult::Outcome::Cancelled;
    outcome.error = result.reason;
    return outcome;
}
