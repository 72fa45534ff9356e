// SPDX-License-Identifier: MIT
// A CMainFrame over a counting view with the program's resources, on the offscreen platform.
#pragma once

#include "app/frame_placement.h"
#include "app/main_frame.h"
#include "framework/base/archive.h"
#include "framework/base/document.h"
#include "framework/base/recent_file_list.h"
#include "framework/ui/dc.h"
#include "framework/ui/doc_template.h"
#include "framework/ui/message_box.h"
#include "framework/ui/progress_ctrl.h"
#include "framework/ui/view.h"
#include "framework/ui/win_app.h"
#include "res/command_ids.h"
#include "res/resources.h"
#include "tests/support/file_size_limit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QSettings>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zorve::test {

// Counts what reaches it and carries an Undo whose enabling the test sets.
class CountingView : public CView
{
public:
    CountingView()
    {
        OnCommand(ID_EDIT_UNDO, [this] { ++undos; });
        // Reads the flag at every enabling query, so a test can flip undoEnabled at any time; menu
        // item and tool button follow only at the next UpdateCommandUI.
        OnUpdateCommandUI(ID_EDIT_UNDO, [this](CCmdUI *ui) { ui->Enable(undoEnabled); });
        OnCommand(ID_EDIT_COPY, [this] { ++copies; });
    }

    void OnSize(UINT, int cx, int cy) override
    {
        sizes.push_back(QSize(cx, cy));
        // The cast gives null while the top-level window is not a CFrameWnd, and such a call is
        // recorded as "no bars" as well.
        const auto *frame = qobject_cast<CFrameWnd *>(window());
        barsAtFirstSize.push_back(frame != nullptr && frame->GetMessageBar() != nullptr);
    }
    void OnDraw(CDC *) override { }

    std::vector<QSize> sizes;
    // Grows together with sizes: entry i tells whether the status bar existed when sizes[i]
    // arrived.
    std::vector<bool> barsAtFirstSize;
    int undos = 0;
    int copies = 0;
    bool undoEnabled = false;
};

// The framework's application with its help requests kept.
class RecordingApp : public CWinApp
{
public:
    RecordingApp()
        : CWinApp(QStringLiteral("Zorve"))
    { }
    void WinHelp(DWORD data, UINT command) override { helpRequests.push_back({data, command}); }

    std::vector<std::pair<DWORD, UINT>> helpRequests;
};

// SetUp only prepares the application; a test may store settings or add another template before
// Start() builds document, frame and view. The hooks read m_answer and m_dialogPath when called,
// so a test changes the reply between two commands.
class Shell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Placement, recent files and folders outlive a test in the settings, so both stores are
        // emptied before anything reads them.
        QSettings().clear();
        QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve")).clear();
        RegisterZorveResources();
        m_app = std::make_unique<RecordingApp>();
        m_app->SetRegistryKey(QStringLiteral("Orlent Software"));
        m_app->LoadStdProfileSettings(8);
        m_app->AddDocTemplate(std::make_unique<CSingleDocTemplate>(
            IDR_MAINFRAME, [] { return std::make_unique<CDocument>(); },
            [] { return new CMainFrame; }, [this] { return m_view = new CountingView; }));
        setMessageBoxHook([this](const QString &text, UINT) {
            m_messages.append(text);
            return m_answer;
        });
        setFileDialogHook([this](const FileDialogRequest &) { return m_dialogPath; });
    }
    void TearDown() override
    {
        // The hooks capture this fixture and must not outlive it.
        setMessageBoxHook({});
        setFileDialogHook({});
        m_app.reset();
        // Deferred deletes wait for an event loop, and none runs here, so they are delivered by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An empty path opens a new untitled document. The checks are EXPECT because ASSERT needs a
    // void function, so callers test the result for null themselves.
    CMainFrame *Start()
    {
        EXPECT_NE(m_app->OpenDocumentFile(QString()), nullptr);
        auto *frame = static_cast<CMainFrame *>(m_app->m_pMainWnd);
        if (frame != nullptr) {
            frame->ShowWindow(SW_SHOW);
            frame->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        }
        return frame;
    }
    // Null once the document is closed.
    CDocument *Document() const { return m_app->GetDocTemplate()->GetDocument(); }
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::unique_ptr<RecordingApp> m_app;
    CountingView *m_view = nullptr;
    QStringList m_messages;
    int m_answer = IDOK;
    // Empty unless a test sets it: the dialog then yields no file.
    QString m_dialogPath;
    QTemporaryDir m_folder;
};

} // namespace zorve::test
