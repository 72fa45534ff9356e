// SPDX-License-Identifier: MIT
// Tests of the printer DC: where its pictures lie on the page, and jobs that cannot start.
#include "framework/ui/printer_dc.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kResolution = 600;

std::unique_ptr<QPrinter> PdfPrinter(const QString &path, const QPageLayout &layout)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFileName(path);
    // After the name: an empty one would make it the default print queue.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(kResolution);
    printer->setPageLayout(layout);
    return printer;
}

double Number(const QRegularExpressionMatch &match, int group)
{
    return match.captured(group).toDouble();
}

// A device pixel (x, y) of the printable area lies at the page's margins plus x and y
// device pixels, whatever the paper and its orientation; the page is the whole paper.
// Grey printing prints the palette's greys.
TEST(PrinterDC, PutsPicturesAtTheirDevicePixelsOfThePrintableArea)
{
    struct Case
    {
        const char *what;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        QMarginsF margins; // points
        QPoint at; // device pixels
        QPrinter::ColorMode mode = QPrinter::Color;
        const char *lookup = "<000000C8280A>"; // the palette as the page has it
    };
    const Case cases[] = {
        {"A4 portrait without margins", QPageSize::A4, QPageLayout::Portrait, {}, {0, 0}},
        {"A4 portrait with margins", QPageSize::A4, QPageLayout::Portrait, {36, 72, 18, 9}, {0, 0}},
        {"A5 landscape, picture moved",
         QPageSize::A5,
         QPageLayout::Landscape,
         {10, 20, 30, 40},
         {125, 50}},
        {"in grey",
         QPageSize::A4,
         QPageLayout::Portrait,
         {},
         {0, 0},
         QPrinter::GrayScale,
         "<0000005A5A5A>"},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::uint8_t> indices(60 * 30, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QStringLiteral("page.pdf"));
        const QPageLayout layout(QPageSize(c.paper), c.orientation, c.margins);
        const auto printer = PdfPrinter(path, layout);
        printer->setColorMode(c.mode);
        CPrinterDC dc(*printer);
        QString reason;
        ASSERT_TRUE(dc.StartDoc(QStringLiteral("placed"), &reason)) << reason.toStdString();
        EXPECT_EQ(QSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)),
                  CPrinterDC::PrintableArea(*printer).size());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), kResolution);
        ASSERT_TRUE(dc.DrawIndexedPicture(
            c.at.x(), c.at.y(), {60, 30, indices.data(), 60, {RGB(0, 0, 0), RGB(200, 40, 10)}}));
        ASSERT_TRUE(dc.EndDoc(&reason)) << reason.toStdString();

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString pdf = QString::fromLatin1(file.readAll());
        EXPECT_TRUE(pdf.contains(QLatin1String(c.lookup)));
        const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
        const auto box
            = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
                  .match(pdf);
        ASSERT_TRUE(box.hasMatch());
        EXPECT_NEAR(Number(box, 1), paper.width(), 1e-3);
        EXPECT_NEAR(Number(box, 2), paper.height(), 1e-3);
        const auto placed
            = QRegularExpression(
                  QStringLiteral("q ([0-9.]+) 0 0 ([0-9.]+) ([0-9.]+) ([0-9.]+) cm /Im0 Do Q"))
                  .match(pdf);
        ASSERT_TRUE(placed.hasMatch()) << pdf.left(2000).toStdString();
        const double point = 72.0 / kResolution;
        EXPECT_NEAR(Number(placed, 1), 60 * point, 1e-3);
        EXPECT_NEAR(Number(placed, 2), 30 * point, 1e-3);
        EXPECT_NEAR(Number(placed, 3), c.margins.left() + c.at.x() * point, 1e-3);
        EXPECT_NEAR(Number(placed, 4), paper.height() - c.margins.top() - (c.at.y() + 30) * point,
                    1e-3);
    }
}

// A PDF printer without a file (what there is when no printer is installed) and a file
// that cannot be made: the job does not start, with the reason, and nothing is drawn.
TEST(PrinterDC, AJobThatCannotStartSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        QString path;
        const char *reason;
    };
    const Case cases[] = {
        {QString(), "could not start the job"},
        {folder.filePath(QStringLiteral("missing/page.pdf")), "No such file or directory"},
    };
    std::uint8_t index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        const auto printer = PdfPrinter(
            c.path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        CPrinterDC dc(*printer);
        QString reason;
        EXPECT_FALSE(dc.StartDoc(QStringLiteral("never"), &reason));
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << reason.toStdString();
        EXPECT_FALSE(dc.DrawIndexedPicture(0, 0, {1, 1, &index, 1, {RGB(0, 0, 0)}}));
    }
}

} // namespace
