// Zorve - an explorer of the Mandelbrot set.
#include "app/zorve_app.h"

#include "app/main_frame.h"
#include "favorites/zorve_doc.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "res/command_ids.h"
#include "res/resources.h"
#include "view/zorve_view.h"

CZorveApp::CZorveApp() = default;

BOOL CZorveApp::InitInstance()
{
    RegisterZorveResources();
    if (m_pszAppName.isEmpty())
        m_pszAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    SetRegistryKey(QStringLiteral("Orlent Software"));
    LoadStdProfileSettings(8);
    AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, [] { return std::make_unique<CZorveDoc>(); }, [] { return new CMainFrame; },
        [] { return new CZorveView; }));

    CCommandLineInfo commandLine;
    if (!m_strCommandLineDocument.isEmpty()) {
        commandLine.m_nShellCommand = CCommandLineInfo::FileOpen;
        commandLine.m_strFileName = m_strCommandLineDocument;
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
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->DragAcceptFiles(TRUE);
    return TRUE;
}

// Help is not built in yet: every request is ignored.
void CZorveApp::WinHelp(DWORD, UINT) { }
