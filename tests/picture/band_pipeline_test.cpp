// SPDX-License-Identifier: MIT
// Tests of bands made, encoded and written on all threads: order, every row once, failures,
// cancels.
#include "picture/band_pipeline.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::uint8_t PixelOf(int row, int column)
{
    return std::uint8_t((row * 31 + column * 7) & 0xFF);
}

// Keeps the rows it is given, band after band. With pieces it cuts each band into pieces
// of pieceRows rows and two column halves, whose bytes are the indices themselves. The
// write of band failAt fails.
class RecordingSink final : public PictureSink
{
public:
    RecordingSink(int width, int pieceRows, int failAt)
        : m_width(width)
        , m_pieceRows(pieceRows)
        , m_failAt(failAt)
    { }

    bool WriteRows(const std::uint8_t *indices, std::ptrdiff_t stride, int rows) override
    {
        for (int row = 0; row < rows; ++row)
            written.insert(written.end(), indices + row * stride, indices + row * stride + m_width);
        return Written();
    }
    bool Finish() override { return true; }
    QString ErrorString() const override { return {}; }

    std::vector<PieceArea> Pieces(int, int rows) const override
    {
        std::vector<PieceArea> areas;
        if (m_pieceRows == 0)
            return areas;
        const int left = m_width / 2;
        for (int top = 0; top < rows; top += m_pieceRows) {
            const int pieceRows = std::min(m_pieceRows, rows - top);
            if (left > 0)
                areas.push_back({0, top, left, pieceRows});
            areas.push_back({left, top, m_width - left, pieceRows});
        }
        return areas;
    }
    void PrepareParticipants(int participants) override { m_participants = participants; }
    void EncodePiece(const std::uint8_t *band, std::ptrdiff_t stride, const PieceArea &area,
                     int participant, EncodedPiece &piece) override
    {
        if (participant < 0 || participant >= m_participants)
            badParticipant = true;
        piece.bytes.clear();
        for (int row = 0; row < area.rows; ++row) {
            const std::uint8_t *first = band + (area.top + row) * stride + area.left;
            piece.bytes.insert(piece.bytes.end(), first, first + area.columns);
        }
        piece.encodedBytes = piece.bytes.size();
    }
    bool WriteEncoded(int rows, const std::vector<EncodedPiece> &pieces) override
    {
        const std::vector<PieceArea> areas = Pieces(0, rows);
        std::vector<std::uint8_t> band(std::size_t(rows) * std::size_t(m_width));
        for (std::size_t k = 0; k < areas.size(); ++k)
            for (int row = 0; row < areas[k].rows; ++row)
                std::copy_n(pieces[k].bytes.begin() + row * areas[k].columns, areas[k].columns,
                            band.begin() + (areas[k].top + row) * m_width + areas[k].left);
        written.insert(written.end(), band.begin(), band.end());
        return Written();
    }

    std::vector<std::uint8_t> written;
    int writes = 0;
    std::atomic<bool> badParticipant {false};

private:
    bool Written() { return writes++ != m_failAt; }

    int m_width;
    int m_pieceRows;
    int m_failAt;
    int m_participants = 0;
};

// Steps counted on the calling thread only; cancelled once cancelAfter rows are made.
class CountingProgress final : public RenderProgress
{
public:
    CountingProgress(const std::atomic<int> &made, int cancelAfter)
        : m_made(made)
        , m_cancelAfter(cancelAfter)
    { }
    void StepIt() override
    {
        ++steps;
        offThread = offThread || std::this_thread::get_id() != m_caller;
    }
    bool Cancelled() const override { return m_cancelAfter >= 0 && m_made >= m_cancelAfter; }

    int steps = 0;
    bool offThread = false;

private:
    const std::atomic<int> &m_made;
    const int m_cancelAfter;
    const std::thread::id m_caller = std::this_thread::get_id();
};

// Uneven bands and pieces, more threads than rows or bands, one thread, a sink without
// pieces: every row is made once and the file holds them in order. A failed write stops
// the writes after it, and a cancel the rows not yet begun; neither hangs.
TEST(BandPipeline, MakesEveryRowOnceWritesTheBandsInOrderAndStopsOnAFailureOrACancel)
{
    struct Case
    {
        const char *name;
        int width, rows, bandRows, threads, pieceRows;
        int failAt = -1; // the write that fails
        int cancelAfter = -1; // rows made before the cancel
    };
    const Case cases[] = {
        {"rows alone, more threads than rows", 5, 3, 1, 8, 0},
        {"uneven bands and pieces", 7, 100, 13, 7, 5},
        {"one band", 3, 4, 10, 4, 3},
        {"one column", 1, 40, 6, 5, 4},
        {"one thread", 7, 50, 9, 1, 4},
        {"a write that fails", 6, 300, 10, 7, 3, 3},
        {"the first write fails", 6, 300, 10, 7, 0, 0},
        {"a cancel", 6, 3000, 10, 7, 3, -1, 50},
        {"a cancel on one thread", 6, 3000, 10, 1, 3, -1, 50},
    };
    for (const Case &c : cases) {
        RecordingSink sink(c.width, c.pieceRows, c.failAt);
        std::vector<std::atomic<int>> madeOfRow(std::size_t(c.rows));
        std::atomic<int> made {0};
        const RowMaker makeRow = [&](int row, std::uint8_t *indices, int) {
            for (int column = 0; column < c.width; ++column)
                indices[column] = PixelOf(row, column);
            ++madeOfRow[std::size_t(row)];
            ++made;
        };
        CountingProgress progress(made, c.cancelAfter);
        const bool written
            = MakeAndWriteBands(sink, c.width, c.rows, c.bandRows, c.threads, makeRow, progress);

        EXPECT_EQ(written, c.failAt < 0 && c.cancelAfter < 0) << c.name;
        EXPECT_FALSE(sink.badParticipant) << c.name;
        EXPECT_FALSE(progress.offThread) << c.name;
        // A step for every row made, and for every row a cancel left.
        EXPECT_EQ(progress.steps, c.cancelAfter >= 0 ? c.rows : made.load()) << c.name;
        for (int row = 0; row < c.rows; ++row)
            EXPECT_LE(madeOfRow[std::size_t(row)].load(), 1) << c.name << ", row " << row;
        if (c.failAt >= 0) {
            EXPECT_EQ(sink.writes, c.failAt + 1) << c.name;
        }
        if (c.cancelAfter >= 0) {
            // Rows begun before the cancel was seen end; no other begins.
            EXPECT_LE(made.load(), c.cancelAfter + c.threads) << c.name;
            continue;
        }
        // What was written is the rows in order, as far as the writes went.
        std::vector<std::uint8_t> expected;
        for (int row = 0; row < c.rows; ++row)
            for (int column = 0; column < c.width; ++column)
                expected.push_back(PixelOf(row, column));
        if (c.failAt < 0) {
            EXPECT_EQ(made.load(), c.rows) << c.name;
            EXPECT_TRUE(sink.written == expected) << c.name;
        } else {
            ASSERT_LE(sink.written.size(), expected.size()) << c.name;
            EXPECT_TRUE(std::equal(sink.written.begin(), sink.written.end(), expected.begin()))
                << c.name;
        }
    }
}

} // namespace
