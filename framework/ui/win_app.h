// SPDX-License-Identifier: MIT
// The application object: profile, document template, recent files, its commands.
#pragma once

#include "framework/base/cmd_target.h"
#include "framework/base/dialog_folder.h"
#include "framework/base/framework_ids.h"
#include "framework/base/profile.h"
#include "framework/ui/doc_template.h"
#include "framework/ui/printer_setup.h"

#include <QString>
#include <memory>

class CDocument;
class CFrameWnd;
class CRecentFileList;

// What the command line asks of the document machinery.
struct CCommandLineInfo
{
    enum Command { FileNew, FileOpen, FilePrint, FilePrintTo, FileNothing };
    Command m_nShellCommand = FileNew;
    QString m_strFileName;
    // FilePrintTo: the printer to print on.
    QString m_strPrinterName;
};

// The application: its profile, its one document template, the recent-file list
// and the application's commands (New, Open, the recent files, Exit). One exists at
// a time; AfxGetApp returns it. The main window is the frame of the first document.
class CWinApp : public CCmdTarget, public CDocTemplate::Owner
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
    void WinHelp(DWORD data, UINT command = HELP_CONTEXT) override;
    // InitInstance, then the event loop until the main window is closed; the exit code.
    // When InitInstance returns FALSE the code is m_nExitCode (1 unless a print
    // request of the command line has printed).
    int Run();
    int m_nExitCode = 1;

    // Settings, kept in the profile under the registry key and the application's name.
    void SetRegistryKey(const QString &key);
    Profile &GetProfile() { return m_profile; }
    const Profile &GetProfile() const { return m_profile; }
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
    // Also remembers the file's folder for the next Open and Save As.
    void AddToRecentFileList(const QString &path) override;
    QString GetDocumentFolder() const override;
    CRecentFileList *GetRecentFileList() const override { return m_recentFiles.get(); }
    CCmdTarget *GetAppCommands() override { return this; }
    void OnFrameDestroyed(CFrameWnd *frame) override;

    // The printer, paper and orientation of every print job in this run.
    CPrinterSetup *GetPrinterSetup() override { return &m_printerSetup; }
    // Print Setup: changes them in a dialog.
    void OnFilePrintSetup();

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnOpenRecentFile(UINT id);

    QString m_strAppName;
    QString m_strRegistryKey;
    // Null again once the frame is destroyed.
    CFrameWnd *m_pMainWnd = nullptr;

protected:
    // Before a print request of the command line prints: the frame is laid out with
    // its bars as it would be shown, so the view has its size, without showing it.
    virtual void LayOutFrameForPrinting(CFrameWnd *frame);

private:
    // The name and key as the profile and the message boxes use them.
    void ApplyName();

    Profile m_profile;
    CDialogFolder m_documentFolder {QStringLiteral("documents"), QStandardPaths::DocumentsLocation};

    // A print request of the command line: open, print without a dialog, close.
    BOOL PrintFromCommandLine(const CCommandLineInfo &info);

    CPrinterSetup m_printerSetup;
    std::unique_ptr<CDocTemplate> m_docTemplate;
    std::unique_ptr<CRecentFileList> m_recentFiles;
};

CWinApp *AfxGetApp();
CFrameWnd *AfxGetMainWnd();
