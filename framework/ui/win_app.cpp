// SPDX-License-Identifier: MIT
// The application object: start-up, settings, the template and the application's commands.
#include "framework/ui/win_app.h"

#include "framework/base/document.h"
#include "framework/base/recent_file_list.h"
#include "framework/base/resources.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "framework/ui/print_setup_dialog.h"
#include "framework/ui/view.h"

#include <QApplication>

namespace {

// Drives a run of the program from start-up to exit code and carries out the application-wide
// commands. Run settles the name, calls InitInstance and enters the event loop if there is a main
// window. New, Open, the recent files and the command line meet in OpenDocumentFile, which asks
// the template for the document and takes the template's frame as main window when there is none
// yet. ApplyName passes the name and registry key on to the profile, printer set-up and message
// boxes, so it has to run again after either changes.
CWinApp *g_pApp = nullptr;

const QString kRecentFileSection = QStringLiteral("Recent File List");

} // namespace

CWinApp *AfxGetApp()
{
    return g_pApp;
}

CFrameWnd *AfxGetMainWnd()
{
    return g_pApp != nullptr ? g_pApp->m_pMainWnd : nullptr;
}

// The command handlers capture this, so they hold only for this very object. An empty name is
// passed on as it is; Run or SetRegistryKey later fills it from the resources.
CWinApp::CWinApp(const QString &name)
    : m_strAppName(name)
{
    g_pApp = this;
    ApplyName();
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](UINT id) { OnOpenRecentFile(id); });
    OnUpdateCommandUIRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](CCmdUI *ui) {
        // The command's offset in the range is the place in the list: ID_FILE_MRU_FILE1 gives 0,
        // the next ID 1. With two files listed, places 0 and 1 are enabled and place 2 is greyed.
        const int index = int(ui->m_nID - ID_FILE_MRU_FILE1);
        ui->Enable(m_recentFiles != nullptr && index < m_recentFiles->GetSize());
    });
}

CWinApp::~CWinApp()
{
    // The template has this object as its owner and may call back while it goes. Left to the
    // member order, m_recentFiles, declared after it, would be destroyed first.
    m_docTemplate.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

void CWinApp::WinHelp(DWORD, UINT) { }

int CWinApp::Run()
{
    if (m_strAppName.isEmpty())
        m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    ApplyName();
    // When InitInstance declines, ExitInstance still runs but its result is dropped; m_nExitCode
    // decides.
    if (!InitInstance()) {
        ExitInstance();
        return m_nExitCode;
    }
    // Without a main window there is nothing to close that would end the event loop, so it is not
    // entered.
    const int code = m_pMainWnd != nullptr ? QApplication::exec() : 0;
    // The larger code wins: 0 from the loop and 2 from ExitInstance give 2, while 3 and 0 give 3.
    return std::max(code, ExitInstance());
}

void CWinApp::ApplyName()
{
    m_profile.SetRegistryKey(m_strRegistryKey);
    m_profile.SetApplicationName(m_strAppName);
    m_printerSetup.SetApplicationName(m_strAppName);
    setMessageBoxCaption(m_strAppName);
}

// Settings

void CWinApp::SetRegistryKey(const QString &key)
{
    m_strRegistryKey = key;
    if (m_strAppName.isEmpty())
        m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    ApplyName();
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles)
{
    ApplyName();
    // The list is read at once from the profile as it is now set, so SetRegistryKey has to be
    // called before this. Until this has run m_recentFiles is null and the recent-file commands do
    // nothing.
    m_recentFiles = std::make_unique<CRecentFileList>(kRecentFileSection, int(maxRecentFiles));
    m_recentFiles->ReadList(m_profile);
}

int CWinApp::GetProfileInt(const QString &section, const QString &entry, int defaultValue) const
{
    return m_profile.GetProfileInt(section, entry, defaultValue);
}

QString CWinApp::GetProfileString(const QString &section, const QString &entry,
                                  const QString &defaultValue) const
{
    return m_profile.GetProfileString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(const QString &section, const QString &entry, int value)
{
    return m_profile.WriteProfileInt(section, entry, value);
}

BOOL CWinApp::WriteProfileString(const QString &section, const QString &entry, const QString &value)
{
    return m_profile.WriteProfileString(section, entry, value);
}

// Documents

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    m_docTemplate = std::move(docTemplate);
    if (m_docTemplate)
        m_docTemplate->SetOwner(this);
}

CDocument *CWinApp::OpenDocumentFile(const QString &path)
{
    if (!m_docTemplate)
        return nullptr;
    CDocument *document = m_docTemplate->OpenDocumentFile(path);
    // Only the first frame is adopted, and it is adopted even when document is null, so a main
    // window can exist after a failed open.
    if (m_pMainWnd == nullptr)
        m_pMainWnd = m_docTemplate->GetFrame();
    return document;
}

void CWinApp::OnFrameDestroyed(CFrameWnd *frame)
{
    // The end of some other frame leaves the main window alone.
    if (m_pMainWnd == frame)
        m_pMainWnd = nullptr;
}

void CWinApp::AddToRecentFileList(const QString &path)
{
    // The folder is remembered even when no recent-file list has been loaded.
    m_documentFolder.Remember(m_profile, path);
    if (!m_recentFiles)
        return;
    m_recentFiles->Add(path);
    m_recentFiles->WriteList(m_profile);
}

QString CWinApp::GetDocumentFolder() const
{
    return m_documentFolder.Folder(&m_profile);
}

BOOL CWinApp::ProcessShellCommand(const CCommandLineInfo &info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // An empty path stands for a new document, as in OnFileNew.
        return OpenDocumentFile(QString()) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        PrintFromCommandLine(info);
        return FALSE; // printed or not: the program ends
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return FALSE;
}

// The exit code says whether the page reached the printer; every failure has been
// reported on the way (through the message boxes, which a command-line run shows
// as it likes).
BOOL CWinApp::PrintFromCommandLine(const CCommandLineInfo &info)
{
    // Preset so that each early return below ends the program with a failure code.
    m_nExitCode = 1;
    if (info.m_nShellCommand == CCommandLineInfo::FilePrintTo)
        m_printerSetup.SetPrinterName(info.m_strPrinterName);
    if (OpenDocumentFile(info.m_strFileName) == nullptr || m_pMainWnd == nullptr)
        return FALSE;
    CFrameWnd *frame = m_pMainWnd;
    CView *view = frame->GetActiveView();
    if (view == nullptr)
        return FALSE;
    LayOutFrameForPrinting(frame);
    // The result is read straight after this call, so the command must be carried out before
    // SendCommand returns, not queued.
    frame->SendCommand(ID_FILE_PRINT_DIRECT);
    // Read before DestroyWindow, since the view belongs to the frame and may not outlast it.
    const bool printed = view->GetLastPrintJobResult() == CView::PrintJobResult::Printed;
    frame->DestroyWindow();
    m_nExitCode = printed ? 0 : 1;
    return printed ? TRUE : FALSE;
}

void CWinApp::LayOutFrameForPrinting(CFrameWnd *frame)
{
    // Has to be set before show(), which then lays out the window without putting it on the
    // screen.
    frame->setAttribute(Qt::WA_DontShowOnScreen);
    frame->show();
}

void CWinApp::OnFilePrintSetup()
{
    runPrintSetupDialog(m_printerSetup, m_pMainWnd);
}

void CWinApp::OnFileNew()
{
    OpenDocumentFile(QString());
}

void CWinApp::OnFileOpen()
{
    if (m_pMainWnd != nullptr)
        m_pMainWnd->EndPrintPreview(); // before the dialog, as New does
    FileDialogRequest request;
    request.open = true;
    request.fileName = GetDocumentFolder();
    if (m_docTemplate) {
        request.filter = m_docTemplate->FileDialogFilter();
        request.defaultSuffix
            = m_docTemplate->GetDocString(CDocTemplate::filterExt).remove(QLatin1Char('.'));
    }
    const QString path = chooseFile(request);
    // An empty path means the dialog was cancelled; passed on, it would ask for a new document.
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd != nullptr)
        m_pMainWnd->close();
}

// A file that can no longer be opened is dropped from the list after the message;
// one whose opening the user cancelled at the save prompt stays.
void CWinApp::OnOpenRecentFile(UINT id)
{
    if (!m_recentFiles)
        return;
    const int index = int(id - ID_FILE_MRU_FILE1);
    const QString path = (*m_recentFiles)[index];
    // Covers a place in the list that holds no file; opening the empty path would create a new
    // document instead.
    if (path.isEmpty())
        return;
    if (OpenDocumentFile(path) == nullptr && m_docTemplate && m_docTemplate->LastOpenFailed()) {
        m_recentFiles->Remove(index);
        m_recentFiles->WriteList(m_profile);
    }
}
