// SPDX-License-Identifier: MIT
// Times picture files: PNG compression settings, PNG and TIFF in bands against PPM, posters,
// merges, the RGB PNG writer against the indexed one.
#include "engine/colouring.h"
#include "engine/palettes.h"
#include "engine/picture_description.h"
#include "engine/row_band.h"
#include "engine/worker_pool.h"
#include "picture/band_encoding.h"
#include "picture/indexed_png.h"
#include "picture/picture_files.h"
#include "picture/streamed_render.h"
#include "picture/tile_merge.h"
#include "picture/write_picture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time of one call on the steady clock, so a change of the system time during the run cannot
// distort it. Work done on other threads counts as long as the call waits for it.
double Milliseconds(const std::function<void()> &work)
{
    const Clock::time_point before = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - before).count();
}

// The best of runs (at least 3) taken in turns, so that a noisy moment hurts each alike.
std::vector<double> BestOfTurns(const std::vector<std::function<void()>> &works, int runs = 5)
{
    // Starts above any real time, so the first run replaces it. With runs at 0 these values would
    // come back unchanged.
    std::vector<double> best(works.size(), 1e300);
    for (int run = 0; run < runs; ++run)
        for (std::size_t k = 0; k < works.size(); ++k)
            best[k] = std::min(best[k], Milliseconds(works[k]));
    return best;
}

struct View
{
    const char *name;
    Location location;
};

// Other sections pick views by position: the PNG against PPM table uses 2 and 3, and the merge
// uses 3. Reordering the array changes what they measure while their printed labels stay the same.
const View kViews[] = {
    {"home", kHomeLocation},
    {"inside (-0.1, 0, 8)", {-0.1, 0.0, 8.0}},
    {"boundary deep", {-0.743643887037151, 0.131825904205330, 2.0e5}},
    {"seahorse valley", {-0.7453, 0.1127, 6.5e2}},
};

// One palette index a pixel for the whole picture, rows packed without padding: the stride handed
// to IndexRowBand is the width, and users of the result must pass the same stride.
std::vector<std::uint8_t> Indices(const Location &location, int width, int height)
{
    std::vector<std::uint8_t> indices(std::size_t(width) * std::size_t(height));
    NoProgress progress;
    IndexRowBand(progress, PictureSpec {location, width, height}, 0, height, indices.data(), width,
                 DefaultRenderSettings());
    return indices;
}

void PrintCompressionChoice()
{
    constexpr int width = 1920, height = 1080;
    std::printf("\nIndexed PNG encoding of 1920x1080 pictures, by zlib level and strategy "
                "(ms to encode in memory / KiB):\n%-22s",
                "view");
    const std::pair<const char *, int> strategies[]
        = {{"default", Z_DEFAULT_STRATEGY}, {"filtered", Z_FILTERED}, {"rle", Z_RLE}};
    const int levels[] = {1, 3, 6, 9};
    for (const auto &[name, strategy] : strategies)
        for (const int level : levels)
            std::printf(" %8s %d", name, level);
    std::printf("\n");
    for (const View &view : kViews) {
        const std::vector<std::uint8_t> indices = Indices(view.location, width, height);
        // The indices are computed once for the view, outside the timed work, so the times cover
        // encoding alone.
        std::vector<std::function<void()>> works;
        std::vector<qint64> bytes;
        for (const auto &[name, strategy] : strategies)
            for (const int level : levels) {
                bytes.push_back(0);
                // The slot is kept as a position because later push_backs may move the vector's
                // storage, which would leave a reference to the element dangling. Strategy and
                // level are copied since the loop variables are gone when the work runs. The
                // indices are held by reference and outlive the call to BestOfTurns.
                works.push_back([&, strategy = strategy, level, slot = bytes.size() - 1] {
                    QBuffer buffer;
                    buffer.open(QIODevice::WriteOnly);
                    IndexedPngWriter writer(
                        buffer, {width, height, CountColours(PictureSpec {}).Palette(), {}},
                        {level, strategy});
                    writer.WriteRows(indices.data(), width, height);
                    writer.Finish();
                    bytes[slot] = buffer.size();
                });
            }
        // Three strategies by four levels make 12 encodings; three rounds of them mean 36 encodes
        // a view.
        const std::vector<double> ms = BestOfTurns(works, 3);
        std::printf("%-22s", view.name);
        // Works were added with strategy outside and level inside, the order of the heading's
        // columns, so k = 5 is the filtered strategy at level 3.
        for (std::size_t k = 0; k < ms.size(); ++k)
            std::printf(" %5.1f/%4lld", ms[k], (long long)(bytes[k] / 1024));
        std::printf("\n");
    }
}

PictureSpec MakeSpec(const Location &location, int width, int height)
{
    PictureSpec pictureSpec;
    pictureSpec.location = location;
    pictureSpec.width = width;
    pictureSpec.height = height;
    return pictureSpec;
}

// The path is the only argument that can tell the file format, so callers choose it by the
// extension. Without a tile the whole picture is written.
void Write(const QString &path, const PictureSpec &pictureSpec, std::optional<TileChoice> tile = {})
{
    NoProgress progress;
    WritePicture(path, pictureSpec, tile, progress);
}

void PrintPngAgainstPpm(const QString &folder)
{
    std::printf("\nWhole pictures to a file, ms (best of 5 in turns):\n");
    std::printf("%-30s %9s %9s %9s %9s %9s\n", "picture", "ppm (Qt)", "png bands", "tif bands",
                "png/ppm", "tif/ppm");
    const struct
    {
        const char *name;
        Location location;
        int width, height;
    } pictures[] = {
        {"1920x1080 home", kHomeLocation, 1920, 1080},
        {"1920x1080 boundary deep", kViews[2].location, 1920, 1080},
        {"7680x4320 home", kHomeLocation, 7680, 4320},
        {"7680x4320 seahorse valley", kViews[3].location, 7680, 4320},
    };
    for (const auto &picture : pictures) {
        const PictureSpec pictureSpec = MakeSpec(picture.location, picture.width, picture.height);
        const QString ppm = folder + QStringLiteral("/p.ppm");
        const QString bands = folder + QStringLiteral("/b.png");
        const QString tiffBands = folder + QStringLiteral("/b.tif");
        // Each time covers rendering as well as writing, so the ratios are between whole jobs and
        // not between encoders. If rendering took 50 ms, PPM output 10 and PNG output 40, the
        // table would show 90 / 60 = 1.50x, not 4x.
        const std::vector<double> ms = BestOfTurns({
            [&] { Write(ppm, pictureSpec); },
            [&] { Write(bands, pictureSpec); },
            [&] { Write(tiffBands, pictureSpec); },
        });
        // png/ppm: what --render PNG costs against PPM, which Qt writes whole from memory.
        std::printf("%-30s %9.1f %9.1f %9.1f %8.2fx %8.2fx\n", picture.name, ms[0], ms[1], ms[2],
                    ms[1] / ms[0], ms[2] / ms[0]);
    }
}

// The PNG writer in RGB (smooth colours, three bytes a pixel and the sub filter)
// against the indexed one, on the same pictures in memory: row by row on one thread,
// and in pieces deflated on all threads as --render does.
void PrintRgbAgainstIndexed()
{
    constexpr int width = 3840, height = 2160;
    std::printf("\nPNG writer, %dx%d in memory, ms (best of 3 in turns) and KiB:\n", width, height);
    std::printf("%-22s %14s %14s %8s %14s %14s %8s\n", "view", "indexed rows", "rgb rows", "ratio",
                "indexed pieces", "rgb pieces", "ratio");
    const int threads = DefaultRenderSettings().threads;
    for (const View &view : kViews) {
        PictureSpec cycle = MakeSpec(view.location, width, height);
        cycle.colouring.paletteName = "Sunset";
        cycle.colouring.entries = BuiltInPalette("Sunset")->entries;
        // Copied from the indexed picture, so view, size and palette agree and only the colouring
        // rule differs.
        PictureSpec smooth = cycle;
        smooth.colouring.rule = ColouringRule::Smooth;
        NoProgress progress;
        // The size is widened before multiplying. For 3840x2160 this buffer holds 8,294,400 bytes
        // and the RGB one three times that, 24,883,200.
        std::vector<std::uint8_t> indices(std::size_t(width) * height);
        IndexRowBand(progress, cycle, 0, height, indices.data(), width, DefaultRenderSettings());
        std::vector<std::uint8_t> rgb(std::size_t(width) * 3 * height);
        RgbRowBand(progress, smooth, 0, height, rgb.data(), std::ptrdiff_t(width) * 3,
                   DefaultRenderSettings());
        // One byte a pixel with a palette here, three bytes and an empty palette in the RGB
        // layout. Both lambdas take stride and band height from the layout, so the same code
        // serves either buffer.
        const PictureLayout indexedLayout {width, height, CountColours(cycle).Palette(), {}, 1};
        const PictureLayout rgbLayout {width, height, {}, {}, 3};
        qint64 bytes[4] = {};
        // Hands all rows over in a single call. The size is read after Finish, when the writer has
        // put out everything it has.
        const auto rows = [&](const PictureLayout &layout, const std::uint8_t *data, qint64 &size) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            IndexedPngWriter writer(buffer, layout);
            writer.WriteRows(data, std::ptrdiff_t(layout.RowBytes()), height);
            writer.Finish();
            size = buffer.size();
        };
        // Encodes the picture band by band, as a streamed render would deliver it. The writer is
        // prepared for the largest number of participants before the first band is encoded, and
        // the bands are written from top to bottom.
        const auto pieces = [&](const PictureLayout &layout, std::uint8_t *data, qint64 &size) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            IndexedPngWriter writer(buffer, layout);
            writer.PrepareParticipants(WorkerPool::MaxParticipants(threads));
            const int bandRows = BandRows(int(layout.RowBytes()), height);
            const auto rowBytes = std::ptrdiff_t(layout.RowBytes());
            for (int top = 0; top < height; top += bandRows) {
                Band band;
                // The last band takes what is left: with 500 rows a band, 2160 rows give four full
                // bands and one of 160.
                band.rows = std::min(bandRows, height - top);
                // The band owns its rows, so they are copied out of the picture, and that copy is
                // part of the measured time.
                band.indices.assign(data + rowBytes * top, data + rowBytes * (top + band.rows));
                EncodeBand(writer, band, int(rowBytes), top, threads, AreaToIndices());
                writer.WriteEncoded(band.rows, band.pieces);
            }
            writer.Finish();
            size = buffer.size();
        };
        // The order here ties ms to bytes: entry k fills bytes[k]. Rows are 0 and 1, pieces 2 and
        // 3, with indexed before RGB in both pairs, which is what the two ratios below rely on.
        const std::vector<double> ms
            = BestOfTurns({
                              [&] { rows(indexedLayout, indices.data(), bytes[0]); },
                              [&] { rows(rgbLayout, rgb.data(), bytes[1]); },
                              [&] { pieces(indexedLayout, indices.data(), bytes[2]); },
                              [&] { pieces(rgbLayout, rgb.data(), bytes[3]); },
                          },
                          3);
        std::printf("%-22s %7.1f/%6lld %7.1f/%6lld %7.2fx %7.1f/%6lld %7.1f/%6lld %7.2fx\n",
                    view.name, ms[0], (long long)(bytes[0] / 1024), ms[1],
                    (long long)(bytes[1] / 1024), ms[1] / ms[0], ms[2],
                    (long long)(bytes[2] / 1024), ms[3], (long long)(bytes[3] / 1024),
                    ms[3] / ms[2]);
    }
}

// Runs the program as a child and reports its wall time and peak resident memory.
void PrintPoster(const QString &folder)
{
    // Made before the fork, so the child has nothing left to do but replace itself with the
    // program.
    const std::string out = (folder + QStringLiteral("/poster.png")).toStdString();
    const auto started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(ZORVE_EXECUTABLE, ZORVE_EXECUTABLE, "--render", out.c_str(), "--size", "20000x15000",
              "--location", "-0.75,0,1.5", "--quiet", static_cast<char *>(nullptr));
        // Reached only if execl fails. _exit skips destructors and the flushing of inherited stdio
        // buffers, so the child does not print the parent's pending text a second time. 127 then
        // shows up as the exit code in the report.
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    // wait4 gives the resource usage of this one child, so the memory used by the benchmark itself
    // stays out of the figure. The elapsed time includes starting the program.
    wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Linux reports ru_maxrss in KiB, hence one division by 1024 for MiB, while the file size is
    // in bytes. An exit of -1 means the child did not end normally, for example because a signal
    // killed it.
    std::printf("\n20000x15000 poster (-0.75, 0, 1.5) to PNG, the whole program: %.2f s, peak "
                "memory %.1f MiB, file %.1f MiB, exit %d\n",
                seconds, double(usage.ru_maxrss) / 1024.0,
                double(QFileInfo(QString::fromStdString(out)).size()) / 1048576.0,
                WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

void PrintMerge(const QString &folder)
{
    constexpr int tiles = 8;
    const PictureSpec picture = MakeSpec(kViews[3].location, 7680, 4320);
    QStringList paths;
    NoProgress progress;
    // Tiles count from 1 to 8, in the file names and in TileChoice alike. They are rendered before
    // the timing starts.
    for (int k = 1; k <= tiles; ++k) {
        paths.append(folder + QStringLiteral("/tile%1.png").arg(k));
        Write(paths.last(), picture, TileChoice {k, tiles});
    }
    const QString out = folder + QStringLiteral("/merged.png");
    MergePlan plan;
    PlanMerge(out, paths, plan);
    // The plan is made once and reused by all five timed merges, so planning is not part of the
    // result.
    const double ms = BestOfTurns({[&] {
        MergeTiles(plan, progress);
    }})[0];
    // Pixels per millisecond divided by 1000 are millions a second: 33,177,600 pixels in 50 ms
    // give 663,552 a millisecond, or about 664 MB/s at a byte each and 1991 MB/s as RGB.
    const double pixels = double(picture.width) * picture.height;
    std::printf("\nMerge of %d tiles into 7680x4320 seahorse valley PNG: %.1f ms, %.0f MB/s of "
                "pixels (a byte each), %.0f MB/s of RGB picture, file %.1f MiB\n",
                tiles, ms, pixels / ms / 1e3, 3.0 * pixels / ms / 1e3,
                double(QFileInfo(out).size()) / 1048576.0);
}

// True for every section when no arguments are given. Otherwise the name must match an argument
// exactly, so a misspelt name selects nothing.
bool Wanted(int argc, char **argv, const char *section)
{
    if (argc <= 1)
        return true;
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], section) == 0)
            return true;
    return false;
}

} // namespace

// Sections may be named: compression, png, poster, merge (default: all).
int main(int argc, char **argv)
{
    // Lives until main returns and then removes the directory with the files in it, so the
    // sections can leave their output behind.
    QTemporaryDir folder;
    std::printf("%d render threads; files in %s\n", DefaultRenderSettings().threads,
                qPrintable(folder.path()));
    // Sections run in the order written here, whatever the order of the arguments: "merge png"
    // still prints the PNG table first.
    if (Wanted(argc, argv, "compression"))
        PrintCompressionChoice();
    if (Wanted(argc, argv, "png"))
        PrintPngAgainstPpm(folder.path());
    if (Wanted(argc, argv, "poster"))
        PrintPoster(folder.path());
    if (Wanted(argc, argv, "merge"))
        PrintMerge(folder.path());
    if (Wanted(argc, argv, "rgb"))
        PrintRgbAgainstIndexed();
    return 0;
}
