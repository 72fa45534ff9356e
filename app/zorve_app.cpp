// SPDX-License-Identifier: MIT
// Start-up of the application: resources, settings, template and first document.
#include "app/zorve_app.h"

#include "app/about_dlg.h"
#include "app/frame_placement.h"
#include "app/main_frame.h"
#include "app/shell_open.h"
#include "app/shell_registration.h"
#include "favorites/zorve_doc.h"
#include "framework/base/document.h"
#include "framework/ui/doc_template.h"
#include "framework/ui/view.h"
#include "packaging/shell_files.h"
#include "res/command_ids.h"
#include "res/resources.h"
#include "view/zorve_view.h"

#include <QCoreApplication>

CZorveApp::CZorveApp()
    : m_help(CHelpBookLoader(ZorveHelpBookPlaces(), QLatin1String(kHelpBookResourceRoot)))
{
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

BOOL CZorveApp::InitInstance()
{
    RegisterZorveResources();
    if (m_strAppName.isEmpty())
        m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    SetRegistryKey(QString::fromLatin1(kZorveRegistryKey));
    LoadStdProfileSettings(8);
    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, [] { return std::make_unique<CZorveDoc>(); },
        [this] {
            return new CMainFrame(m_bCommandLinePrint ? CMainFrame::Placement::Hidden
                                                      : CMainFrame::Placement::OnScreens);
        },
        [this] {
            auto *view = new CZorveView(&GetProfile());
            if (m_commandLineLimit)
                view->SetRunIterationLimit(*m_commandLineLimit);
            return view;
        }));
    EnableShellOpen();
    RegisterShellFileTypes();

    CCommandLineInfo commandLine;
    if (!m_strCommandLineDocument.isEmpty()) {
        commandLine.m_nShellCommand = CCommandLineInfo::FileOpen;
        commandLine.m_strFileName = m_strCommandLineDocument;
    }
    if (m_bCommandLinePrint) {
        commandLine.m_nShellCommand = m_strCommandLinePrinter.isEmpty()
            ? CCommandLineInfo::FilePrint
            : CCommandLineInfo::FilePrintTo;
        commandLine.m_strPrinterName = m_strCommandLinePrinter;
    }
    if (!ProcessShellCommand(commandLine))
        return FALSE;
    if (commandLine.m_strFileName.isEmpty()) {
        const QString last
            = GetProfileString(QStringLiteral("Initial"), QStringLiteral("pathname"));
        if (!last.isEmpty())
            OpenDocumentFile(last);
    }
    if (m_pMainWnd == nullptr)
        return FALSE;
    m_help.SetMainWindow(m_pMainWnd);
    m_pMainWnd->ShowWindow(ReadFramePlacement(*this).maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles(TRUE);
    return TRUE;
}

// The stored frame size as it is (no window manager adds decorations to a hidden
// frame), or without one a 640 x 480 view.
void CZorveApp::LayOutFrameForPrinting(CFrameWnd *frame)
{
    CWinApp::LayOutFrameForPrinting(frame);
    const bool stored
        = !GetProfileString(QStringLiteral("Framesize"), QStringLiteral("x2")).isEmpty()
        && !GetProfileString(QStringLiteral("Framesize"), QStringLiteral("y2")).isEmpty();
    if (CView *view = frame->GetActiveView(); view != nullptr && !stored)
        frame->resize(frame->size() + QSize(640, 480) - view->size());
}

// Documents handed over by programs started later open here, one after another, once the
// window is up and nothing modal runs; the window comes to the front when one arrives.
void CZorveApp::EnableShellOpen()
{
    if (m_pShellOpen == nullptr)
        return;
    m_pShellOpen->Enable(
        [this] {
            if (m_pMainWnd == nullptr)
                return;
            // Out of the task bar, keeping a maximised window maximised.
            m_pMainWnd->setWindowState(m_pMainWnd->windowState() & ~Qt::WindowMinimized);
            m_pMainWnd->raise();
            m_pMainWnd->activateWindow();
        },
        // Opening ends a print preview first, as Open does.
        [this](const QString &path) { OpenDocumentFile(path); },
        [this] { return m_pMainWnd == nullptr || !m_pMainWnd->isVisible(); });
}

// The .zvr type and the launcher that opens it, for this user, unless the desktop has them.
void CZorveApp::RegisterShellFileTypes()
{
    ::RegisterShellFileTypes(ShellFilesFolder(), QCoreApplication::applicationFilePath(),
                             QStringLiteral("application/x-zorve-document"),
                             QStringLiteral("zorve.desktop"), DesktopFolders::FromEnvironment());
}

// The box is modal to the main frame only: the help window that F1 opens from it
// stays usable.
void CZorveApp::OnAppAbout()
{
    CAboutDlg aboutDlg(m_pMainWnd);
    aboutDlg.DoModal();
}

void CZorveApp::WinHelp(DWORD data, UINT command)
{
    m_help.WinHelp(data, command);
}
