// SPDX-License-Identifier: MIT
// Printing in the whole program: the close rule of the preview, and Print Setup.
#include "app/zorve_app.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "framework/ui/print_preview.h"
#include "framework/ui/print_setup_dialog.h"
#include "framework/ui/printer_setup.h"
#include "res/command_ids.h"
#include "tests/app/program_fixture.h"
#include "view/zorve_view.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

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
    EXPECT_FALSE(view->m_bPrinting);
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
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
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

} // namespace
