// SPDX-License-Identifier: MIT
// Printing the view: the page's size and pixels, the preview, and failing jobs.
#include "engine/colouring.h"
#include "engine/palettes.h"
#include "engine/supersample.h"
#include "framework/ui/message_box.h"
#include "framework/ui/print_preview.h"
#include "framework/ui/printer_setup.h"
#include "framework/ui/progress_ctrl.h"
#include "tests/support/file_size_limit.h"
#include "view_fixture.h"

#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace zorve::test;

// A page whose printable area is width x height device pixels at the PDF
// resolution, without margins. Both must be multiples of 25 (whole points).
QPageLayout PageOfPixels(int width, int height)
{
    const int pointsPerInch = 72;
    const QSize points(width * pointsPerInch / CPrinterSetup::kPdfResolution,
                       height * pointsPerInch / CPrinterSetup::kPdfResolution);
    return QPageLayout(QPageSize(points, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF());
}

// The pictures in a PDF file, read back with poppler's pdfimages.
std::vector<QImage> PdfImages(const QString &pdf, const QString &folder)
{
    QProcess process;
    process.start(QStringLiteral("pdfimages"),
                  {QStringLiteral("-png"), pdf, folder + QStringLiteral("/image")});
    EXPECT_TRUE(process.waitForFinished(120000));
    std::vector<QImage> images;
    for (int i = 0;; ++i) {
        const QString path
            = folder + QStringLiteral("/image-%1.png").arg(i, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(path))
            break;
        images.push_back(QImage(path).convertToFormat(QImage::Format_RGB32));
    }
    return images;
}

// Records the range and the last position of every progress bar the status bar
// shows, as it is taken away.
class ProgressWatcher : public QObject
{
public:
    explicit ProgressWatcher(QWidget *bar) { bar->installEventFilter(this); }
    std::vector<std::pair<int, int>> ranges; // (upper, position when hidden)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *child
                = qobject_cast<CProgressCtrl *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Hide) {
            if (auto *progress = qobject_cast<CProgressCtrl *>(watched)) {
                int lower = 0, upper = 0;
                progress->GetRange(lower, upper);
                ranges.emplace_back(upper, progress->GetPos());
            }
        }
        return false;
    }
};

// What an application gives the template for printing: the printer set-up; the rest
// of its services are left out.
class PrintingOwner : public CDocTemplate::Owner
{
public:
    CCmdTarget *GetAppCommands() override { return nullptr; }
    const CRecentFileList *GetRecentFileList() const override { return nullptr; }
    void AddToRecentFileList(const QString &) override { }
    void WinHelp(DWORD, UINT) override { }
    void OnFrameDestroyed(CFrameWnd *) override { }
    CPrinterSetup *GetPrinterSetup() override { return &setup; }

    CPrinterSetup setup;
};

class PrintTest : public ViewTest
{
protected:
    CZorveView *Start()
    {
        CZorveView *view = ViewTest::Start();
        m_template->SetOwner(&m_owner);
        return view;
    }

    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        m_previousMessageHook = setMessageBoxHook([this](const QString &text, UINT) {
            m_messages.append(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        setMessageBoxHook(m_previousMessageHook);
        ViewTest::TearDown();
    }

    // Jobs go to a PDF file whose printable area is width x height device pixels.
    QString PrintToPdf(int width, int height, const QString &name = QStringLiteral("page.pdf"))
    {
        const QString path = m_folder.filePath(name);
        CPrinterSetup &setup = m_owner.setup;
        setup.SetOutputFile(path);
        setup.SetPageLayout(PageOfPixels(width, height));
        return path;
    }

    CPreviewView *ShowPreview() const
    {
        Frame()->SendCommand(ID_FILE_PRINT_PREVIEW);
        return Frame()->GetPrintPreview();
    }

    static bool HavePdfImages()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty();
    }

    PrintingOwner m_owner;
    QTemporaryDir m_folder;
    QStringList m_messages;
    MessageBoxHook m_previousMessageHook;
};

TEST(PrintedPictureSize, KeepsTheWidthAndClampsOnlyATallerPage)
{
    struct Case
    {
        int pw, ph, vw, vh;
        QSize expected;
    };
    const Case cases[] = {
        {4800, 6600, 640, 480, {4800, 3600}}, // portrait page: the view's region
        {6600, 4800, 640, 480, {6600, 4800}}, // lim 4950: the full height stays
        {4800, 6600, 641, 480, {4800, 3594}}, // lim 3594.38... truncated
        {4800, 3600, 640, 480, {4800, 3600}}, // ph equal to lim stays
        {4800, 3599, 640, 480, {4800, 3599}}, {60000, 42000, 640, 480, {60000, 42000}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrintedPictureSize(c.pw, c.ph, c.vw, c.vh), c.expected)
            << c.pw << "x" << c.ph << " for a view of " << c.vw << "x" << c.vh;
}

// The page is computed afresh at the printer's resolution and reaches the PDF
// pixel for pixel; the view's own state does not move.
TEST_F(PrintTest, ThePrintedPageIsTheEnginesPictureOfThatPage)
{
    if (!HavePdfImages())
        GTEST_SKIP() << "pdfimages (poppler-utils) is not installed: ./dev.sh test installs it";
    CZorveView *view = Start();
    view->SetLocation({-0.75, 0.1, 3.0});
    view->OnBounded(); // on, with a render and a history entry of its own
    const int depth = UndoDepth(view->GetHistory());
    const QImage screen = view->GetPicture().Bitmap()->copy();
    const QString pdf = PrintToPdf(4800, 6600);
    ProgressWatcher watcher(Frame()->GetMessageBar());

    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_PRINT_DIRECT));

    EXPECT_EQ(view->GetLastPrintJobResult(), CView::PrintJobResult::Printed);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    EXPECT_FALSE(view->IsPrinting());
    EXPECT_TRUE(Pane(0).startsWith("Done - 17280000 pixels in ")) << Pane(0).toStdString();
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
    EXPECT_EQ(view->GetLocation().x, -0.75);
    EXPECT_EQ(view->GetLocation().scale, 3.0);
    EXPECT_EQ(*view->GetPicture().Bitmap(), screen);
    ASSERT_EQ(watcher.ranges.size(), 1u);
    EXPECT_EQ(watcher.ranges[0], std::make_pair(3600, 3600));

    const std::vector<QImage> images = PdfImages(pdf, m_folder.path());
    ASSERT_EQ(images.size(), 1u);
    CPicture expected;
    expected.bounded = true;
    const PlaneGrid grid = PlaneGridFor(view->GetLocation(), 4800, 3600);
    NoProgress quiet;
    expected.Render(quiet, 4800, 3600, grid.x0, grid.y0, grid.step);
    ASSERT_EQ(images[0].size(), QSize(4800, 3600));
    EXPECT_TRUE(images[0] == *expected.Bitmap()) << "the printed pixels differ from the engine's";
    // Bounded: the points of the set have the bounded colour on paper as on screen.
    const QRgb boundedColor = ToArgb(kBoundedColor);
    int boundedPixels = 0;
    for (int y = 0; y < 3600; y += 9)
        for (int x = 0; x < 4800; x += 9)
            boundedPixels += images[0].pixel(x, y) == boundedColor ? 1 : 0;
    EXPECT_GT(boundedPixels, 1000);
}

// Paper has the screen's colours: the page is the engine's picture in them, in a
// palette's entries (cycle) or between them (smooth, in red, green and blue).
TEST_F(PrintTest, ThePrintedPageHasTheScreensColours)
{
    if (!HavePdfImages())
        GTEST_SKIP() << "pdfimages (poppler-utils) is not installed: ./dev.sh test installs it";
    for (const ColouringRule rule : {ColouringRule::Cycle, ColouringRule::Smooth}) {
        CZorveView *view = Start();
        view->SetLocation({-0.75, 0.1, 3.0});
        Colouring fire;
        fire.paletteName = "Fire";
        fire.entries = BuiltInPalette("Fire")->entries;
        fire.density = 0.5;
        fire.offset = 3;
        fire.rule = rule;
        view->SetColouring(fire);
        view->RenderPicture(FALSE);
        const QString name = QStringLiteral("page-%1.pdf").arg(ColouringRuleName(rule));
        const QString pdf = PrintToPdf(1200, 1650, name);
        ASSERT_TRUE(Frame()->SendCommand(ID_FILE_PRINT_DIRECT));
        EXPECT_EQ(view->GetLastPrintJobResult(), CView::PrintJobResult::Printed);

        QTemporaryDir imageFolder;
        const std::vector<QImage> images = PdfImages(pdf, imageFolder.path());
        ASSERT_EQ(images.size(), 1u);
        PictureSpec page = view->GetSpec();
        page.location = view->GetLocation();
        page.width = 1200;
        page.height = 900;
        CPicture expected;
        NoProgress quiet;
        expected.Render(quiet, page);
        ASSERT_EQ(images[0].size(), QSize(1200, 900));
        EXPECT_TRUE(images[0].convertToFormat(QImage::Format_RGB32)
                    == expected.Bitmap()->convertToFormat(QImage::Format_RGB32))
            << "the printed pixels differ from the engine's in the screen's colours, "
            << ColouringRuleName(rule);
        Close();
    }
}

// With the settings' Print/supersample, each printed pixel is the mean of a block of
// the page at that many times the size; the window stays without.
TEST_F(PrintTest, ThePrintedPageIsSupersampledAsTheSettingsSay)
{
    if (!HavePdfImages())
        GTEST_SKIP() << "pdfimages (poppler-utils) is not installed: ./dev.sh test installs it";
    QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"))
        .setValue(QStringLiteral("Print/supersample"), 3);
    CZorveView *view = Start();
    view->SetLocation({-0.75, 0.1, 3.0});
    const QImage screen = view->GetPicture().Bitmap()->copy();
    const QString pdf = PrintToPdf(600, 825);
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_PRINT_DIRECT));
    EXPECT_EQ(view->GetLastPrintJobResult(), CView::PrintJobResult::Printed);
    EXPECT_EQ(*view->GetPicture().Bitmap(), screen);

    const std::vector<QImage> images = PdfImages(pdf, m_folder.path());
    ASSERT_EQ(images.size(), 1u);
    PictureSpec page = view->GetSpec();
    page.width = 600;
    page.height = 450;
    page.supersample = 3;
    QImage expected(page.width, page.height, QImage::Format_RGB888);
    NoProgress quiet;
    PictureRgbRows(quiet, page, 0, page.height, expected.bits(), expected.bytesPerLine(),
                   DefaultRenderSettings());
    ASSERT_EQ(images[0].size(), QSize(600, 450));
    EXPECT_TRUE(images[0] == expected.convertToFormat(images[0].format()))
        << "the printed pixels differ from the supersampled page";
}

// The range is the whole clamped height, not its low 16 bits; a page too large to
// be had is reported and leaves the view as it was.
TEST_F(PrintTest, AHugePageIsRefusedWithAMessageAndItsFullRowCount)
{
    CZorveView *view = Start();
    const int depth = UndoDepth(view->GetHistory());
    const QImage screen = view->GetPicture().Bitmap()->copy();
    const QString pdf = PrintToPdf(60000, 42000);
    ProgressWatcher watcher(Frame()->GetMessageBar());

    Frame()->SendCommand(ID_FILE_PRINT_DIRECT);

    ASSERT_EQ(watcher.ranges.size(), 1u);
    EXPECT_EQ(watcher.ranges[0], std::make_pair(42000, 42000));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains("60000 x 42000 pixels")) << m_messages[0].toStdString();
    EXPECT_EQ(view->GetLastPrintJobResult(), CView::PrintJobResult::Failed);
    EXPECT_FALSE(Pane(0).startsWith("Done")) << Pane(0).toStdString();
    EXPECT_FALSE(view->IsPrinting());
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
    EXPECT_EQ(*view->GetPicture().Bitmap(), screen);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, AJobThatCannotBeWrittenIsReportedOnceAndNotDone)
{
    CZorveView *view = Start();
    struct Case
    {
        const char *what;
        std::function<QString()> prepare; // returns the file that must stay as it was
        const char *reason;
    };
    const Case cases[] = {
        {"a folder that does not exist",
         [&] {
             m_owner.setup.SetOutputFile(m_folder.filePath("missing/page.pdf"));
             return QString();
         },
         "No such file or directory"},
        {"a write that fails half-way (file-size limit)",
         [&] {
             const QString path = PrintToPdf(500, 700, QStringLiteral("kept.pdf"));
             QFile old(path);
             EXPECT_TRUE(old.open(QIODevice::WriteOnly));
             old.write("earlier contents");
             return path;
         },
         "File too large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        const QString kept = c.prepare();
        {
            const FileSizeLimit limit(1024);
            Frame()->SendCommand(ID_FILE_PRINT_DIRECT);
        }
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_TRUE(m_messages[0].contains(c.reason)) << m_messages[0].toStdString();
        EXPECT_EQ(view->GetLastPrintJobResult(), CView::PrintJobResult::Failed);
        EXPECT_FALSE(Pane(0).startsWith("Done")) << Pane(0).toStdString();
        EXPECT_FALSE(view->IsPrinting());
        if (!kept.isEmpty()) {
            QFile file(kept);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "earlier contents");
        }
    }
}

TEST_F(PrintTest, PrintAsksTheDialogFirstAndCancellingPrintsNothing)
{
    CZorveView *view = Start();
    const QString pdf = PrintToPdf(500, 700);
    int asked = 0;
    const PrintDialogHook previous = setPrintDialogHook([&](QPrinter &) {
        ++asked;
        EXPECT_FALSE(view->IsPrinting()); // the job begins only after the dialog
        return FALSE;
    });
    const QString before = Pane(0);
    Frame()->SendCommand(ID_FILE_PRINT);
    setPrintDialogHook(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view->GetLastPrintJobResult(), CView::PrintJobResult::Cancelled);
    EXPECT_EQ(Pane(0), before);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

// The preview computes nothing: only the outline of the printed area, in the
// printer's device pixels, and no status text.
TEST_F(PrintTest, PreviewDrawsOnlyTheOutlineOfThePrintedArea)
{
    CZorveView *view = Start();
    PrintToPdf(500, 700);
    // Away from the preview's buttons, whose prompts would show in the pane.
    QCursor::setPos(Frame()->frameGeometry().bottomRight() + QPoint(100, 100));
    const QString before = Pane(0);
    CPreviewView *preview = ShowPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(view->IsPrinting());
    EXPECT_EQ(preview->GetPrintInfo()->m_rectDraw, QRect(0, 0, 500, 700));

    QImage page(500, 700, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(&page);
        preview->DrawPage(&dc);
    }
    // 640 x 480 on 500 wide: lim = 375, so Rectangle(0, 0, 500, 375).
    for (int x = 0; x < 500; x += 7) {
        EXPECT_EQ(page.pixel(x, 0), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(page.pixel(x, 374), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(page.pixel(x, 375), qRgb(255, 255, 255)) << x;
        EXPECT_EQ(page.pixel(x, 200), x == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x;
    }
    EXPECT_EQ(page.pixel(499, 200), qRgb(0, 0, 0));
    EXPECT_EQ(Pane(0), before);
    preview->grab(); // paints the page on screen too
    EXPECT_EQ(Pane(0), before);
}

TEST_F(PrintTest, PreviewTakesTheViewOffTheCommandRouteUntilItEnds)
{
    CZorveView *view = Start();
    CFrameWnd *frame = Frame();
    const int depth = UndoDepth(view->GetHistory());
    CPreviewView *preview = ShowPreview();
    ASSERT_NE(preview, nullptr);
    for (const UINT id : {ID_HOME, ID_EDIT_COPY, ID_BOUNDED, ID_CROSSHAIR, ID_SMALL_WINDOW,
                          ID_FAVORITE, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
        EXPECT_FALSE(frame->QueryCommandUI(id).IsEnabled()) << id;
    EXPECT_FALSE(frame->SendCommand(ID_HOME));
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);

    EXPECT_TRUE(frame->QueryCommandUI(ID_VIEW_STATUS_BAR).IsEnabled()); // the frame's own

    EXPECT_FALSE(preview->GetButton("next")->isEnabled());
    EXPECT_FALSE(preview->GetButton("previous")->isEnabled());
    EXPECT_FALSE(preview->GetButton("zoomOut")->isEnabled());
    EXPECT_EQ(preview->GetButton("close")->statusTip(), "Close print preview mode");
    EXPECT_EQ(preview->GetButton("close")->toolTip(), "Cancel Preview");
    QTest::mouseClick(preview->GetButton("zoomIn"), Qt::LeftButton);
    EXPECT_EQ(preview->GetZoom(), 1);
    EXPECT_TRUE(preview->GetButton("zoomOut")->isEnabled());
    EXPECT_FALSE(preview->GetButton("pages")->isEnabled());
    QTest::mouseClick(preview->GetButton("zoomOut"), Qt::LeftButton);
    QTest::mouseClick(preview->GetButton("pages"), Qt::LeftButton);
    EXPECT_EQ(preview->GetPageSlots(), 2);
    EXPECT_EQ(preview->GetButton("pages")->text(), "&One Page");

    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_EQ(frame->GetPrintPreview(), nullptr);
    EXPECT_FALSE(view->IsPrinting());
    EXPECT_TRUE(frame->QueryCommandUI(ID_HOME).IsEnabled());
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth); // no size change: no render
    frame->SendCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(frame->GetPrintPreview(), nullptr);
    QTest::mouseClick(frame->GetPrintPreview()->GetButton("close"), Qt::LeftButton);
    EXPECT_EQ(frame->GetPrintPreview(), nullptr);
    // Its Print... button ends it and asks the print dialog.
    ASSERT_NE(ShowPreview(), nullptr);
    int printDialogs = 0;
    const PrintDialogHook previous = setPrintDialogHook([&](QPrinter &) {
        ++printDialogs;
        EXPECT_EQ(Frame()->GetPrintPreview(), nullptr);
        return FALSE;
    });
    QTest::mouseClick(frame->GetPrintPreview()->GetButton("print"), Qt::LeftButton);
    setPrintDialogHook(previous);
    EXPECT_EQ(printDialogs, 1);
    // New ends the preview too.
    frame->SendCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(frame->GetPrintPreview(), nullptr);
    m_template->OpenDocumentFile(QString()); // as New does
    EXPECT_EQ(frame->GetPrintPreview(), nullptr);
    EXPECT_FALSE(view->IsPrinting());
}

// Sizes are ignored while the preview shows; afterwards one notification brings
// the view to its client size again: one render, one history entry.
TEST_F(PrintTest, AResizeDuringThePreviewRendersOnceAfterIt)
{
    CZorveView *view = Start();
    CFrameWnd *frame = Frame();
    const int depth = UndoDepth(view->GetHistory());
    CPreviewView *preview = ShowPreview();
    ASSERT_NE(preview, nullptr);
    frame->resize(frame->size() + QSize(60, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->size() == QSize(700, 520); }));
    EXPECT_EQ(preview->geometry(), view->geometry());
    EXPECT_EQ(view->GetSpec().width, 640);
    EXPECT_EQ(view->GetSpec().height, 480);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
    EXPECT_EQ(view->GetPicture().Bitmap()->size(), QSize(640, 480));

    frame->EndPrintPreview();
    EXPECT_EQ(view->GetSpec().width, 700);
    EXPECT_EQ(view->GetSpec().height, 520);
    EXPECT_EQ(view->GetPicture().Bitmap()->size(), QSize(700, 520));
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
    QTest::qWait(20);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
}

} // namespace
