// SPDX-License-Identifier: MIT
// The Zorve application object and where its settings live.
#pragma once

#include "app/app_identity.h"
#include "app/zorve_help.h"
#include "framework/ui/win_app.h"

#include <QString>
#include <optional>

class ShellOpenChannel;

// The application: settings under "Orlent Software", the one document template of
// resource 128, the command line, and the document of the previous run.
class CZorveApp : public CWinApp
{
public:
    CZorveApp();

    // The document named on the command line, empty for none; set before Run.
    void SetCommandLineDocument(const QString &path) { m_strCommandLineDocument = path; }
    // A print request: the document goes to printer (empty: the default one) and
    // the program ends; set before Run. limit, when given, is the iteration limit of the
    // printed picture instead of the stored one.
    void SetCommandLinePrint(const QString &printer, std::optional<int> limit = std::nullopt)
    {
        m_bCommandLinePrint = true;
        m_strCommandLinePrinter = printer;
        m_commandLineLimit = limit;
    }
    std::optional<int> CommandLineLimit() const { return m_commandLineLimit; }
    // The channel by which other programs hand documents to this one, or none; set before Run.
    void SetShellOpenChannel(ShellOpenChannel *channel) { m_pShellOpen = channel; }

    BOOL InitInstance() override;
    void WinHelp(DWORD data, UINT command = HELP_CONTEXT) override;
    void OnAppAbout();

    CZorveHelp &Help() { return m_help; }

protected:
    void LayOutFrameForPrinting(CFrameWnd *frame) override;

private:
    void EnableShellOpen();
    void RegisterShellFileTypes();

    QString m_strCommandLineDocument;
    bool m_bCommandLinePrint = false;
    QString m_strCommandLinePrinter;
    std::optional<int> m_commandLineLimit;
    ShellOpenChannel *m_pShellOpen = nullptr;
    CZorveHelp m_help;
};
