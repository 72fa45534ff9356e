// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "framework/win_app.h"

#include <QString>

// The application: settings under "Orlent Software", the one document template of
// resource 128, the command line, and the document of the previous run.
class CZorveApp : public CWinApp
{
public:
    CZorveApp();

    // The document named on the command line, empty for none; set before Run.
    void SetCommandLineDocument(const QString &path) { m_strCommandLineDocument = path; }

    BOOL InitInstance() override;
    void WinHelp(DWORD data, UINT command = HELP_CONTEXT) override;

private:
    QString m_strCommandLineDocument;
};
