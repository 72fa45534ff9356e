// SPDX-License-Identifier: MIT
// Benchmark of printing one page: its render on one and on all threads, and the
// whole job into a PDF file as Zorve makes it (palette indices into its own PDF
// writer) beside the way it was made before (a full-colour picture through Qt's
// PDF writer), in one run.
#include "engine/location.h"
#include "engine/picture.h"
#include "engine/render_progress.h"
#include "engine/render_settings.h"
#include "engine/row_band.h"
#include "framework/ui/printer_dc.h"
#include "framework/ui/printer_setup.h"
#include "picture/streamed_render.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

constexpr int kPageWidth = 4800;
constexpr int kPageHeight = 3600;
constexpr int kRuns = 5;

double Milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A new picture each time, as every printed page is.
double RenderPage(const RenderSettings &settings)
{
    const PlaneGrid grid = PlaneGridFor(kHomeLocation, kPageWidth, kPageHeight);
    NoProgress quiet;
    QElapsedTimer timer;
    timer.start();
    CPicture picture;
    picture.Render(quiet, kPageWidth, kPageHeight, grid.x0, grid.y0, grid.step, settings);
    return Milliseconds(timer);
}

double Best(const std::function<double()> &run)
{
    double best = run();
    for (int i = 1; i < kRuns; ++i)
        best = std::min(best, run());
    return best;
}

// The peak resident memory since the last reset, in MiB.
double PeakMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct JobTimes
{
    double render = 0.0, blit = 0.0, end = 0.0, peakMiB = 0.0, baselineMiB = 0.0;
    qint64 bytes = 0;
    double Total() const { return render + blit + end; }
};

QPageLayout PageLayout()
{
    return QPageLayout(QPageSize(QSize(kPageWidth * 72 / CPrinterSetup::kPdfResolution,
                                       kPageHeight * 72 / CPrinterSetup::kPdfResolution),
                                 QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

// The print job as the view runs it: the page's palette indices into a PDF file at
// 600 dpi through the printer DC.
JobTimes PrintJob(const QString &path)
{
    CPrinterSetup setup;
    setup.SetOutputFile(path);
    setup.SetPageLayout(PageLayout());
    const std::unique_ptr<QPrinter> printer = setup.CreatePrinter();
    JobTimes times;
    ResetPeak();
    times.baselineMiB = PeakMiB();
    QElapsedTimer timer;
    timer.start();
    CPrinterDC dc(*printer);
    QString reason;
    if (!dc.StartDoc(QStringLiteral("bench"), &reason)) {
        std::fprintf(stderr, "cannot start: %s\n", qPrintable(reason));
        return times;
    }
    PictureSpec page;
    page.width = kPageWidth;
    page.height = kPageHeight;
    NoProgress quiet;
    const auto indices
        = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(kPageWidth) * kPageHeight);
    IndexRows(page, 0, kPageHeight, indices.get(), kPageWidth, quiet, DefaultRenderSettings());
    times.render = Milliseconds(timer);
    timer.restart();
    dc.DrawIndexedPicture(
        0, 0,
        IndexedPicture {kPageWidth, kPageHeight, indices.get(), kPageWidth, PicturePalette(page)});
    times.blit = Milliseconds(timer);
    timer.restart();
    if (!dc.EndDoc(&reason))
        std::fprintf(stderr, "cannot end: %s\n", qPrintable(reason));
    times.end = Milliseconds(timer);
    times.peakMiB = PeakMiB();
    times.bytes = QFileInfo(path).size();
    return times;
}

// The job as it was made before, for comparison: a full-colour picture drawn
// losslessly through Qt's PDF writer.
JobTimes QtWriterJob(const QString &path)
{
    JobTimes times;
    ResetPeak();
    times.baselineMiB = PeakMiB();
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setResolution(CPrinterSetup::kPdfResolution);
    writer.setPageLayout(PageLayout());
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const PlaneGrid grid = PlaneGridFor(kHomeLocation, kPageWidth, kPageHeight);
    NoProgress quiet;
    CPicture picture;
    picture.Render(quiet, kPageWidth, kPageHeight, grid.x0, grid.y0, grid.step);
    times.render = Milliseconds(timer);
    timer.restart();
    painter.drawImage(QPoint(0, 0), *picture.Bitmap());
    times.blit = Milliseconds(timer);
    timer.restart();
    painter.end();
    times.end = Milliseconds(timer);
    times.peakMiB = PeakMiB();
    times.bytes = QFileInfo(path).size();
    return times;
}

// The fastest of kRuns jobs, with the highest peak of memory any of them reached.
JobTimes BestJob(const std::function<JobTimes()> &job)
{
    JobTimes best;
    double peak = 0.0;
    for (int i = 0; i < kRuns; ++i) {
        const JobTimes times = job();
        peak = std::max(peak, times.peakMiB - times.baselineMiB);
        if (i == 0 || times.Total() < best.Total())
            best = times;
    }
    best.peakMiB = best.baselineMiB + peak;
    return best;
}

// The page's counts alone, and its palette indices (each row mapped by the thread that
// counted it): what the mapping adds to the render.
void CountsAndIndices(const RenderSettings &settings)
{
    PictureSpec page;
    page.width = kPageWidth;
    page.height = kPageHeight;
    const PlaneGrid grid = page.Grid();
    std::vector<std::uint8_t> rows(std::size_t(kPageWidth) * kPageHeight);
    NoProgress quiet;
    const double counts = Best([&] {
        QElapsedTimer timer;
        timer.start();
        ForEachCountedRow(quiet, grid, kPageWidth, page.limit, 0, kPageHeight, settings,
                          [](int, const Count *) {});
        return Milliseconds(timer);
    });
    const double indices = Best([&] {
        QElapsedTimer timer;
        timer.start();
        IndexRows(page, 0, kPageHeight, rows.data(), kPageWidth, quiet, settings);
        return Milliseconds(timer);
    });
    std::printf("  counts alone, all threads  %9.1f ms\n", counts);
    std::printf("  palette indices            %9.1f ms   the mapping adds %.1f ms\n", indices,
                indices - counts);
}

void PrintJobTimes(const char *what, const JobTimes &best, double renderAll)
{
    const double pictureMiB = double(kPageWidth) * kPageHeight * 4 / (1 << 20);
    std::printf("%s, into a PDF file at %d dpi (best of %d):\n", what,
                CPrinterSetup::kPdfResolution, kRuns);
    std::printf("  render                     %9.1f ms   %4.1f %% of the job\n", best.render,
                100.0 * best.render / best.Total());
    std::printf("  picture to the PDF writer  %9.1f ms   %4.1f %%\n", best.blit,
                100.0 * best.blit / best.Total());
    std::printf("  end of job (file written)  %9.1f ms   %4.1f %%\n", best.end,
                100.0 * best.end / best.Total());
    std::printf("  whole job                  %9.1f ms   %.2fx the page's render on all threads "
                "(%.2fx the job's own); file %.1f MiB\n",
                best.Total(), best.Total() / renderAll, best.Total() / best.render,
                double(best.bytes) / (1 << 20));
    std::printf("  memory of the job          %9.1f MiB at its highest peak, %.2fx the %.1f MiB "
                "full-colour picture\n",
                best.peakMiB - best.baselineMiB, (best.peakMiB - best.baselineMiB) / pictureMiB,
                pictureMiB);
}

} // namespace

void PrintLoad(const char *when)
{
    double one = 0.0, five = 0.0;
    if (FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf %lf", &one, &five) != 2)
            one = five = 0.0;
        std::fclose(file);
    }
    std::printf("Load average %s: %.2f (1 min), %.2f (5 min)\n", when, one, five);
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RenderSettings one = DefaultRenderSettings();
    one.threads = 1;
    const RenderSettings all = DefaultRenderSettings();

    PrintLoad("before");
    // Large blocks always come fresh from the system and go back to it when freed, so that
    // each job's peak counts all the memory it used, whatever ran before it.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    std::printf("Printed page %dx%d at home, best of %d runs, a new picture each run\n", kPageWidth,
                kPageHeight, kRuns);
    const double single = Best([&] { return RenderPage(one); });
    const double many = Best([&] { return RenderPage(all); });
    std::printf("  render, 1 thread           %9.1f ms\n", single);
    std::printf("  render, %3d threads        %9.1f ms   %.1fx of 1 thread\n", all.threads, many,
                single / many);
    CountsAndIndices(all);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    const JobTimes before = BestJob([&] { return QtWriterJob(path); });
    const JobTimes now = BestJob([&] { return PrintJob(path); });
    PrintJobTimes("Before: a full-colour picture through Qt's PDF writer", before, many);
    PrintJobTimes("Now: palette indices into Zorve's own PDF page", now, many);
    std::printf("Whole job now %.1fx faster than before; peak memory %.2fx of before's\n",
                before.Total() / now.Total(),
                (now.peakMiB - now.baselineMiB) / (before.peakMiB - before.baselineMiB));
    PrintLoad("after");
    return 0;
}
