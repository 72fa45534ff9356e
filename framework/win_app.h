// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "framework/cmd_target.h"
#include "framework/framework_ids.h"

#include <QString>
#include <memory>

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CRecentFileList;

// What the command line asks of the document machinery.
struct CCommandLineInfo
{
    enum Command { FileNew, FileOpen, FilePrint, FileNothing };
    Command m_nShellCommand = FileNew;
    QString m_strFileName;
};

// The application: its settings, its one document template, the recent-file list
// and the application's commands (New, Open, the recent files, Exit). One exists at
// a time; AfxGetApp returns it.
//
// Settings live in QSettings(registry key, application name): on Linux
// ~/.config/<key>/<name>.conf, a section being a group. Integers are stored as
// numbers, strings as text with their blanks.
class CWinApp : public CCmdTarget
{
public:
    // name: the application's name; empty takes the string AFX_IDS_APP_TITLE.
    explicit CWinApp(const QString &name = QString());
    ~CWinApp() override;
    CWinApp(const CWinApp &) = delete;
    CWinApp &operator=(const CWinApp &) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // Help requests of the frame: HELP_CONTEXT with a context number, HELP_FINDER.
    virtual void WinHelp(DWORD data, UINT command = HELP_CONTEXT);
    // InitInstance, then the event loop until the main window is closed; the exit code.
    int Run();

    // Settings.
    void SetRegistryKey(const QString &key);
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    int GetProfileInt(const QString &section, const QString &entry, int defaultValue) const;
    QString GetProfileString(const QString &section, const QString &entry,
                             const QString &defaultValue = QString()) const;
    BOOL WriteProfileInt(const QString &section, const QString &entry, int value);
    BOOL WriteProfileString(const QString &section, const QString &entry, const QString &value);

    // Documents.
    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    CDocTemplate *GetDocTemplate() const { return m_docTemplate.get(); }
    // Opens path in the template (asking first to save a modified document);
    // reports failures in a message box and returns nullptr for them.
    virtual CDocument *OpenDocumentFile(const QString &path);
    BOOL ProcessShellCommand(const CCommandLineInfo &info);
    virtual void AddToRecentFileList(const QString &path);
    CRecentFileList *GetRecentFileList() const { return m_recentFiles.get(); }

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnOpenRecentFile(UINT id);

    QString m_pszAppName;
    QString m_pszRegistryKey;
    CFrameWnd *m_pMainWnd = nullptr;

private:
    std::unique_ptr<CDocTemplate> m_docTemplate;
    std::unique_ptr<CRecentFileList> m_recentFiles;
};

CWinApp *AfxGetApp();
CFrameWnd *AfxGetMainWnd();
