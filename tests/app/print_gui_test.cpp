// SPDX-License-Identifier: MIT
// Printing in the whole program: the close rule of the preview, and Print Setup.
#include "app/main_frame.h"
#include "app/zorve_app.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "framework/ui/print_preview.h"
#include "framework/ui/print_setup_dialog.h"
#include "framework/ui/printer_dc.h"
#include "framework/ui/printer_setup.h"
#include "res/command_ids.h"
#include "tests/app/program_fixture.h"
#include "view/zorve_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

class ProgramPrinting : public zorve::test::ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        m_app = std::make_unique<CZorveApp>();
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(AfxGetMainWnd()));
    }

    static QVariant Stored(const char *key)
    {
        return QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve")).value(key);
    }
};

// Closing writes the placement first, then only ends the preview.
TEST_F(ProgramPrinting, ClosingDuringThePreviewEndsOnlyThePreview)
{
    CFrameWnd *frame = AfxGetMainWnd();
    auto *view = static_cast<CZorveView *>(frame->GetActiveView());
    ASSERT_TRUE(frame->SendCommand(ID_FILE_PRINT_PREVIEW));
    ASSERT_NE(frame->GetPrintPreview(), nullptr);
    EXPECT_FALSE(Stored("Framesize/x2").isValid());

    EXPECT_FALSE(frame->close());
    EXPECT_EQ(AfxGetMainWnd(), frame);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->GetPrintPreview(), nullptr);
    EXPECT_FALSE(view->IsPrinting());
    EXPECT_EQ(Stored("Framesize/x2").toInt(), frame->GetWindowRect().right() + 1);

    EXPECT_TRUE(frame->close()); // without the preview it closes
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

// The view's keys do nothing while the preview shows, and work again after it.
TEST_F(ProgramPrinting, TheViewsKeysRestDuringThePreview)
{
    CFrameWnd *frame = AfxGetMainWnd();
    CView *view = frame->GetActiveView();
    QGuiApplication::clipboard()->clear();
    int printDialogs = 0;
    const PrintDialogHook previous = setPrintDialogHook([&](QPrinter &) {
        ++printDialogs;
        return FALSE;
    });
    frame->SendCommand(ID_FILE_PRINT_PREVIEW);
    CPreviewView *preview = frame->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    QTest::keyClick(preview, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(preview, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    EXPECT_EQ(printDialogs, 0);

    QTest::keyClick(preview, Qt::Key_Escape);
    ASSERT_EQ(frame->GetPrintPreview(), nullptr);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    setPrintDialogHook(previous);
    // The view computes its picture again after the preview; Copy takes it once finished.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::clipboard()->image().isNull(); }));
    EXPECT_EQ(printDialogs, 1);
}

// Print Setup chooses printer, paper and orientation for every later job.
TEST_F(ProgramPrinting, PrintSetupChangesThePrinterForTheRun)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath("setup.pdf");
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CPrintSetupDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *printer = dialog->findChild<QComboBox *>("printer");
        printer->setCurrentIndex(printer->count() - 1); // the PDF file
        // The file proposed is named after the program.
        EXPECT_EQ(dialog->findChild<QLineEdit *>("outputFile")->text(),
                  QDir::home().filePath("zorve.pdf"));
        dialog->findChild<QLineEdit *>("outputFile")->setText(pdf);
        auto *paper = dialog->findChild<QComboBox *>("paper");
        paper->setCurrentIndex(paper->findText(QPageSize::name(QPageSize::A5)));
        dialog->findChild<QRadioButton *>("landscape")->setChecked(true);
        answered = true;
        dialog->accept();
    });
    CFrameWnd *frame = AfxGetMainWnd();
    ASSERT_TRUE(frame->QueryCommandUI(ID_FILE_PRINT_SETUP).IsEnabled());
    ASSERT_TRUE(frame->SendCommand(ID_FILE_PRINT_SETUP));
    ASSERT_TRUE(answered);

    const std::unique_ptr<QPrinter> printer = m_app->GetPrinterSetup()->CreatePrinter();
    EXPECT_EQ(printer->outputFileName(), pdf);
    EXPECT_EQ(printer->resolution(), CPrinterSetup::kPdfResolution);
    EXPECT_EQ(printer->creator(), "Zorve");
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);

    // The preview shows the landscape page.
    frame->SendCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(frame->GetPrintPreview(), nullptr);
    const QRect area = frame->GetPrintPreview()->GetPrintInfo()->m_rectDraw;
    EXPECT_GT(area.width(), area.height());
    frame->EndPrintPreview();

    ASSERT_TRUE(frame->SendCommand(ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

// A paper chosen in the print dialog's Properties is the job's, over Print Setup's.
TEST_F(ProgramPrinting, APaperChosenInThePrintDialogsPropertiesIsKept)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath("properties.pdf");
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CPrintSetupDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *printer = dialog->findChild<QComboBox *>("printer");
        printer->setCurrentIndex(printer->count() - 1); // the PDF file
        dialog->findChild<QLineEdit *>("outputFile")->setText(pdf);
        auto *paper = dialog->findChild<QComboBox *>("paper");
        paper->setCurrentIndex(paper->findText(QPageSize::name(QPageSize::A3)));
        dialog->accept();
    });
    CFrameWnd *frame = AfxGetMainWnd();
    ASSERT_TRUE(frame->SendCommand(ID_FILE_PRINT_SETUP));

    bool propertiesAnswered = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *printers = dialog->findChild<QComboBox *>("printers");
        printers->setCurrentIndex(printers->count() - 1); // Print to File (PDF)
        dialog->findChild<QLineEdit *>("filename")->setText(pdf);
        QTimer::singleShot(0, [&] {
            auto *properties = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(properties, nullptr);
            ASSERT_NE(properties, dialog);
            auto *sizes = properties->findChild<QComboBox *>("pageSizeCombo");
            ASSERT_NE(sizes, nullptr);
            sizes->setCurrentIndex(sizes->findText(QPageSize::name(QPageSize::A5)));
            propertiesAnswered = true;
            properties->accept();
        });
        dialog->findChild<QAbstractButton *>("properties")->click();
        dialog->accept();
    });
    ASSERT_TRUE(frame->SendCommand(ID_FILE_PRINT));
    ASSERT_TRUE(propertiesAnswered);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch box
        = QRegularExpression(QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"))
              .match(QString::fromLatin1(file.readAll()));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_EQ(QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble()).toSize(),
              QPageSize(QPageSize::A5).sizePoints());
}

// File > Print on a real print queue: the cups_print_to test runs these cases with
// the queue and a document named in the environment.
class QueuePrinting : public ProgramPrinting
{
protected:
    // The queue named by variable, or empty (the case is then skipped).
    QString Queue(const char *variable)
    {
        const QString queue = qEnvironmentVariable(variable);
        if (!queue.isEmpty()) {
            EXPECT_NE(m_app->OpenDocumentFile(qEnvironmentVariable("ZORVE_TEST_PRINT_DOCUMENT")),
                      nullptr);
        }
        return queue;
    }

    // Print Setup chooses queue and, when given, paper.
    void ChooseInPrintSetup(const QString &queue, std::optional<QPageSize::PageSizeId> paper)
    {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CPrintSetupDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QComboBox *>("printer")->setCurrentText(queue);
            auto *papers = dialog->findChild<QComboBox *>("paper");
            if (paper)
                papers->setCurrentIndex(papers->findText(QPageSize::name(*paper)));
            dialog->accept();
        });
        ASSERT_TRUE(Frame()->SendCommand(ID_FILE_PRINT_SETUP));
        ASSERT_EQ(m_app->GetPrinterSetup()->GetPrinterName(), queue);
    }

    // File > Print, the print dialog answered with OK as it comes; the printer it
    // offered.
    QString PrintWithTheDialogAsItComes()
    {
        QString offered;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            offered = dialog->printer()->printerName();
            dialog->accept();
        });
        EXPECT_TRUE(Frame()->SendCommand(ID_FILE_PRINT));
        return offered;
    }

    static CMainFrame *Frame() { return static_cast<CMainFrame *>(AfxGetMainWnd()); }
};

// The print dialog prints on the A3 chosen in Print Setup, although the queue's own
// default paper is another (the dialog itself would give that one), and the page's
// picture is computed for A3.
TEST_F(QueuePrinting, ThePrintDialogKeepsThePaperOfPrintSetup)
{
    const QString queue = Queue("ZORVE_TEST_PRINT_QUEUE");
    if (queue.isEmpty())
        GTEST_SKIP() << "needs a CUPS queue; the cups_print_to test runs this with one";
    ChooseInPrintSetup(queue, QPageSize::A3);
    EXPECT_EQ(PrintWithTheDialogAsItComes(), queue);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();

    QPrinter a3(QPrinter::HighResolution);
    a3.setPrinterName(queue);
    a3.setPageSize(QPageSize(QPageSize::A3));
    const QRect area = CPrinterDC::PrintableArea(a3);
    const CView *view = Frame()->GetActiveView();
    const QSize picture
        = PrintedPictureSize(area.width(), area.height(), view->width(), view->height());
    EXPECT_TRUE(Frame()->m_wndStatusBar.GetPaneText(0).startsWith(
        QStringLiteral("Done - %1 pixels").arg(picture.width() * picture.height())))
        << Frame()->m_wndStatusBar.GetPaneText(0).toStdString();
}

// The peak resident memory of this process, in kB.
long PeakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A queue that rejects jobs is named once, after the dialog and before the page is
// computed, which would take some hundred megabytes more.
TEST_F(QueuePrinting, AQueueThatRejectsJobsIsNamedBeforeThePageIsComputed)
{
    const QString queue = Queue("ZORVE_TEST_REJECTING_QUEUE");
    if (queue.isEmpty())
        GTEST_SKIP() << "needs a CUPS queue; the cups_print_to test runs this with one";
    ChooseInPrintSetup(queue, std::nullopt);
    const long before = PeakMemory();
    ASSERT_GT(before, 0);
    PrintWithTheDialogAsItComes();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(
        m_messages[0].contains(QStringLiteral("The printer %1 is not accepting jobs").arg(queue)))
        << m_messages[0].toStdString();
    EXPECT_LT(PeakMemory() - before, 50000) << "kB";
    EXPECT_EQ(Frame()->GetActiveView()->GetLastPrintJobResult(), CView::PrintJobResult::Failed);
}

} // namespace
