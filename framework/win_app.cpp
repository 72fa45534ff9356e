// Zorve - an explorer of the Mandelbrot set.
#include "framework/win_app.h"

#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/frame_wnd.h"
#include "framework/message_box.h"
#include "framework/recent_file_list.h"
#include "framework/resources.h"

#include <QApplication>
#include <QSettings>

namespace {

// Ties the application's commands, its settings and its document template together around one
// global pointer. Run frames the program's life: InitInstance, the event loop, ExitInstance. New,
// Open, the recent files and the command line all end in OpenDocumentFile, where an empty path
// stands for a new document. The recent-file list does not exist until LoadStdProfileSettings
// makes it, so its users test for null first.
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

CWinApp::CWinApp(const QString &name)
    : m_pszAppName(name)
{
    g_pApp = this;
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](UINT id) { OnOpenRecentFile(id); });
    // With two files listed, indices 0 and 1 are enabled and the remaining entries are greyed;
    // with no list made yet, all of them are.
    OnUpdateCommandUIRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](CCmdUI *ui) {
        const int index = int(ui->m_nID - ID_FILE_MRU_FILE1);
        ui->Enable(m_recentFiles != nullptr && index < m_recentFiles->GetSize());
    });
}

CWinApp::~CWinApp()
{
    // Destroyed here rather than with the other members, so that AfxGetApp still returns this
    // object while the template goes away.
    m_docTemplate.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

void CWinApp::WinHelp(DWORD, UINT) { }

int CWinApp::Run()
{
    // Settled before InitInstance, because settings are stored under this name.
    if (m_pszAppName.isEmpty())
        m_pszAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    // ExitInstance runs even after a failed start, but its result is dropped and the exit code is
    // 1.
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    // Without a main window the event loop is not entered, and the code is 0.
    const int code = m_pMainWnd != nullptr ? QApplication::exec() : 0;
    // The larger code wins: 0 from the loop and 3 from ExitInstance give 3.
    return std::max(code, ExitInstance());
}

// Settings

void CWinApp::SetRegistryKey(const QString &key)
{
    m_pszRegistryKey = key;
    if (m_pszAppName.isEmpty())
        m_pszAppName = AfxLoadString(AFX_IDS_APP_TITLE);
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles)
{
    m_recentFiles = std::make_unique<CRecentFileList>(kRecentFileSection, int(maxRecentFiles));
    m_recentFiles->ReadList(*this);
}

namespace {

// Opened afresh for each call from the current key and name, so SetRegistryKey has to come before
// the first read or write. An empty key falls back to the name.
std::unique_ptr<QSettings> OpenSettings(const QString &key, const QString &name)
{
    const QString application = name.isEmpty() ? QStringLiteral("Application") : name;
    return std::make_unique<QSettings>(key.isEmpty() ? application : key, application);
}

QString KeyOf(const QString &section, const QString &entry)
{
    return section + QLatin1Char('/') + entry;
}

} // namespace

// Values come back from the file as text: an integer is read from it explicitly,
// and anything that is not one gives the default.
int CWinApp::GetProfileInt(const QString &section, const QString &entry, int defaultValue) const
{
    const QVariant value
        = OpenSettings(m_pszRegistryKey, m_pszAppName)->value(KeyOf(section, entry));
    // Invalid means the entry is absent; a stored 0 is valid and is returned.
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // " 42 " gives 42, while "4.5", "12abc" or a number too large for an int gives the default.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString CWinApp::GetProfileString(const QString &section, const QString &entry,
                                  const QString &defaultValue) const
{
    const QVariant value
        = OpenSettings(m_pszRegistryKey, m_pszAppName)->value(KeyOf(section, entry));
    if (!value.isValid())
        return defaultValue;
    // A value with commas written by hand reads back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

BOOL CWinApp::WriteProfileInt(const QString &section, const QString &entry, int value)
{
    const auto settings = OpenSettings(m_pszRegistryKey, m_pszAppName);
    settings->setValue(KeyOf(section, entry), value);
    // setValue alone only caches the change; sync writes it out now, so that the status below can
    // report a failed write.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

BOOL CWinApp::WriteProfileString(const QString &section, const QString &entry, const QString &value)
{
    const auto settings = OpenSettings(m_pszRegistryKey, m_pszAppName);
    settings->setValue(KeyOf(section, entry), value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

// Documents

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    m_docTemplate = std::move(docTemplate);
}

CDocument *CWinApp::OpenDocumentFile(const QString &path)
{
    return m_docTemplate ? m_docTemplate->OpenDocumentFile(path) : nullptr;
}

void CWinApp::AddToRecentFileList(const QString &path)
{
    if (!m_recentFiles)
        return;
    // Saved at each addition, not at exit.
    m_recentFiles->Add(path);
    m_recentFiles->WriteList(*this);
}

BOOL CWinApp::ProcessShellCommand(const CCommandLineInfo &info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        return OpenDocumentFile(QString()) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
        // FALSE comes back whether or not the file could be opened and printed.
        if (OpenDocumentFile(info.m_strFileName) != nullptr && m_pMainWnd != nullptr)
            m_pMainWnd->SendCommand(ID_FILE_PRINT_DIRECT);
        return FALSE; // printed: the program ends
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return FALSE;
}

void CWinApp::OnFileNew()
{
    OpenDocumentFile(QString());
}

void CWinApp::OnFileOpen()
{
    FileDialogRequest request;
    request.open = true;
    if (m_docTemplate) {
        request.filter = m_docTemplate->FileDialogFilter();
        // The suffix is wanted without its dot: ".abc" becomes "abc".
        request.defaultSuffix
            = m_docTemplate->GetDocString(CDocTemplate::filterExt).remove(QLatin1Char('.'));
    }
    const QString path = AfxFileDialog(request);
    // A dismissed dialog must stop here, since passing on its empty path would make a new
    // document.
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CWinApp::OnAppExit()
{
    // Closing, unlike quitting the loop, lets the window refuse, and the program then runs on.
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
    // An empty slot would otherwise open a new document.
    if (path.isEmpty())
        return;
    if (OpenDocumentFile(path) == nullptr && m_docTemplate && m_docTemplate->LastOpenFailed()) {
        m_recentFiles->Remove(index);
        m_recentFiles->WriteList(*this);
    }
}
