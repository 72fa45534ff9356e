// SPDX-License-Identifier: MIT
// Help routing and the help window's life.
#include "app/zorve_help.h"

#include "app/help_context_map.h"
#include "framework/ui/help_window.h"

#include <QUrl>
#include <QWidget>

// Turns a help command into a topic and shows it in one window kept between requests. WinHelp
// routes the command, has the loader bring in the book, then creates the window if there is none
// yet. A request without a topic, or without a book, ends silently.
QStringList ZorveHelpBookPlaces()
{
    return CHelpBookLoader::StandardPlaces(QLatin1String(kHelpBookFileName),
                                           QStringLiteral("zorve"),
                                           QStringLiteral(ZORVE_INSTALL_DATA_DIR));
}

std::optional<QString> RouteHelpRequest(DWORD data, UINT command)
{
    switch (command) {
    case HELP_CONTEXT:
        return HelpTopicForContext(data);
    case HELP_FINDER:
        return QString::fromLatin1(kDefaultHelpTopic);
    default:
        return std::nullopt;
    }
}

CZorveHelp::CZorveHelp(CHelpBookLoader loader)
    : m_loader(std::move(loader))
{ }

// Defined here, where CHelpWindow is a complete type, as the unique_ptr needs to delete it.
CZorveHelp::~CZorveHelp() = default;

// Call before the first topic opens: only the window's creation reads this pointer, so a later
// call connects nothing.
void CZorveHelp::SetMainWindow(QWidget *mainWindow)
{
    m_pMainWindow = mainWindow;
}

void CZorveHelp::WinHelp(DWORD data, UINT command)
{
    const std::optional<QString> topic = RouteHelpRequest(data, command);
    // The topic is tested first, so an unrouted command never triggers loading.
    if (!topic || !m_loader.Load())
        return;
    if (!m_pWindow) {
        m_pWindow = std::make_unique<CHelpWindow>(
            QUrl(QStringLiteral("qrc:%1/").arg(QLatin1String(kHelpBookResourceRoot))),
            QStringLiteral("contents.txt"), QStringLiteral("Zorve Help"));
        if (m_pMainWindow)
            QObject::connect(m_pMainWindow.data(), &QObject::destroyed, m_pWindow.get(),
                             &QWidget::close);
    }
    m_pWindow->ShowTopic(*topic);
}
