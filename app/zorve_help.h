// SPDX-License-Identifier: MIT
// Help routing: what each help request opens, the help book's loading and the one help window.
#pragma once

#include "framework/base/framework_ids.h"
#include "framework/base/help_loader.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class CHelpWindow;
class QWidget;

// The help book's file, beside the program or in <prefix>/share/zorve.
inline constexpr const char *kHelpBookFileName = "Zorve.rcc";
// Where the book's pages appear once it is registered.
inline constexpr const char *kHelpBookResourceRoot = "/help";

// Beside the program, then <prefix>/share/zorve.
QStringList ZorveHelpBookPlaces();

// The topic a help request opens: HELP_CONTEXT the topic of its context number,
// HELP_FINDER the default topic; every other command nothing.
std::optional<QString> RouteHelpRequest(DWORD data, UINT command);

// Carries out help requests. The first request loads the book; when that fails,
// no request of the run opens anything or tries again. One help window per run,
// created at the first request that opens a topic and raised at every later one.
class CZorveHelp
{
public:
    explicit CZorveHelp(CHelpBookLoader loader);
    ~CZorveHelp();
    CZorveHelp(const CZorveHelp &) = delete;
    CZorveHelp &operator=(const CZorveHelp &) = delete;

    // The program's main window: the help window closes when it is destroyed.
    void SetMainWindow(QWidget *mainWindow);
    void WinHelp(DWORD data, UINT command);

    // nullptr until a topic was opened.
    CHelpWindow *Window() const { return m_pWindow.get(); }
    const CHelpBookLoader &Loader() const { return m_loader; }

private:
    CHelpBookLoader m_loader;
    std::unique_ptr<CHelpWindow> m_pWindow;
    QPointer<QWidget> m_pMainWindow;
};
