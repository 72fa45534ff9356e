// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "framework/win_app.h"

#include <QString>

class ShellOpenChannel;

// The application: settings under "Orlent Software", the one document template of
// resource 128, the command line, and the document of the previous run.
class CZorveApp : public CWinApp
{
public:
    CZorveApp();

    // The document named on the command line, empty for none; set before Run.
    void SetCommandLineDocument(const QString &path) { m_strCommandLineDocument = path; }
    // The channel by which other programs hand documents to this one, or none; set before Run.
    void SetShellOpenChannel(ShellOpenChannel *channel) { m_pShellOpen = channel; }

    BOOL InitInstance() override;
    void WinHelp(DWORD data, UINT command = HELP_CONTEXT) override;

private:
    void EnableShellOpen();
    void RegisterShellFileTypes();

    QString m_strCommandLineDocument;
    ShellOpenChannel *m_pShellOpen = nullptr;
};
