// SPDX-License-Identifier: MIT
// The help window: contents and search at the side, the page, history, find in the page.
#include "framework/ui/help_window.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows a book of HTML pages with its contents tree and search at the side, and keeps tree and
// page in step. The constructor parses the contents before BuildContents fills the tree, and makes
// the browser before BuildToolBar connects to it. Tree, search results and Home go through
// ShowTopic, which sets the browser's source; its sourceChanged signal leads to OnSourceChanged,
// which selects the matching entry. Links in the page, Back and Forward skip ShowTopic but raise
// the same signal. m_contents and m_contentsItems run in parallel: an index into one holds for the
// other.
constexpr int kTopicRole = Qt::UserRole;

// "guide.html#setup" gives "guide.html"; a topic without '#' comes back whole.
QString PageOf(const QString &topic)
{
    return topic.section(QLatin1Char('#'), 0, 0);
}

} // namespace

std::vector<HelpContentsEntry> ParseHelpContents(const QString &text)
{
    std::vector<HelpContentsEntry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The '#' test takes the line untrimmed, so only a '#' in the first column makes a
        // comment; after an indent it is part of a title.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The tab is what makes a line an entry: one without it is dropped silently.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        // Only blanks count as indent, and an odd one is rounded down: 3 blanks give level 1. For
        // four blanks, "Setup", a tab and "setup.html", indent is 4, tab is 9, the level 2 and the
        // title the 5 characters from position 4.
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == QLatin1Char(' '))
            ++indent;
        HelpContentsEntry entry;
        entry.level = int(indent / 2);
        entry.title = line.mid(indent, tab - indent).trimmed();
        // Lines are split at '\n' alone, so trimmed also takes off the '\r' of a file with CRLF
        // line ends.
        entry.topic = line.mid(tab + 1).trimmed();
        entries.push_back(entry);
    }
    return entries;
}

std::vector<HelpContentsEntry>
SearchHelpPages(const std::vector<HelpContentsEntry> &contents, const QString &query,
                const std::function<QString(const QString &)> &pageText)
{
    const QStringList words = query.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<HelpContentsEntry> found;
    // Without this return a blank query would list every page, as all_of is true for an empty
    // range.
    if (words.isEmpty())
        return found;
    // Several entries may point into one page by different anchors. The page is read once and
    // listed under the title of its first entry, whether or not that entry's own section holds the
    // words.
    QStringList seen;
    for (const HelpContentsEntry &entry : contents) {
        const QString page = PageOf(entry.topic);
        if (seen.contains(page))
            continue;
        seen.append(page);
        const QString text = pageText(page);
        const bool all = std::all_of(words.begin(), words.end(), [&](const QString &word) {
            // Parts of words count too: "port" is found in "Export". The words may stand anywhere
            // in the page, in any order.
            return text.contains(word, Qt::CaseInsensitive);
        });
        if (all)
            found.push_back({0, entry.title, page});
    }
    return found;
}

CHelpWindow::CHelpWindow(const QUrl &root, const QString &contentsFile, const QString &caption)
    : QMainWindow(nullptr)
    , m_root(root)
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("helpWindow"));
    // The program ends with its main window, whether or not help is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    // QFile knows resources by a ":/" path, not by a qrc URL. With root "qrc:/help/" and
    // contentsFile "contents.txt" the path is "/help/contents.txt" and the file
    // ":/help/contents.txt". If it can't be opened, m_contents stays empty: the tree is bare and
    // Home does nothing.
    QFile contents(QLatin1Char(':') + root.resolved(QUrl(contentsFile)).path());
    if (contents.open(QIODevice::ReadOnly))
        m_contents = ParseHelpContents(QString::fromUtf8(contents.readAll()));

    m_pBrowser = new QTextBrowser;
    // The browser follows links itself and hands none to the desktop's web browser.
    m_pBrowser->setOpenExternalLinks(false);
    m_pBrowser->setOpenLinks(true);
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, &CHelpWindow::OnSourceChanged);

    m_pSide = new QTabWidget;
    m_pContentsTree = new QTreeWidget;
    m_pContentsTree->setHeaderHidden(true);
    m_pSide->addTab(m_pContentsTree, tr("Contents"));
    m_pSide->addTab(BuildSearchTab(), tr("Search"));
    BuildContents();

    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(2);
    pageLayout->addWidget(m_pBrowser, 1);
    pageLayout->addWidget(BuildFindBar());

    auto *splitter = new QSplitter;
    splitter->addWidget(m_pSide);
    splitter->addWidget(page);
    // Index 1 is the page: it takes the width gained when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 580});
    setCentralWidget(splitter);
    BuildToolBar();
    resize(840, 620);
}

CHelpWindow::~CHelpWindow() = default;

void CHelpWindow::BuildContents()
{
    // The path from the top level down to the item added last, one item per level.
    std::vector<QTreeWidgetItem *> parents;
    for (const HelpContentsEntry &entry : m_contents) {
        // Cutting the path to the entry's level leaves its parent at the back. Levels 0, 1, 1 make
        // the second and third entries children of the first. The min keeps resize from adding
        // null parents when a level is skipped: level 3 straight after level 0 becomes a child of
        // that item.
        parents.resize(size_t(std::min<int>(entry.level, int(parents.size()))));
        auto *item = parents.empty() ? new QTreeWidgetItem(m_pContentsTree)
                                     : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.title);
        item->setData(0, kTopicRole, entry.topic);
        parents.push_back(item);
        m_contentsItems.push_back(item);
    }
    m_pContentsTree->expandAll();
    // Enter activates an item and a click only clicks it, so both signals are connected. Where one
    // click raises both, the second ShowTopic finds the source already set and adds nothing to the
    // history.
    connect(m_pContentsTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { ShowTopic(item->data(0, kTopicRole).toString()); });
    connect(m_pContentsTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { ShowTopic(item->data(0, kTopicRole).toString()); });
}

QWidget *CHelpWindow::BuildSearchTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    auto *label = new QLabel(tr("Words to look for:"));
    m_pSearchBox = new QLineEdit;
    label->setBuddy(m_pSearchBox);
    auto *run = new QPushButton(tr("&List Topics"));
    m_pResults = new QListWidget;
    layout->addWidget(label);
    layout->addWidget(m_pSearchBox);
    layout->addWidget(run);
    layout->addWidget(m_pResults, 1);
    connect(m_pSearchBox, &QLineEdit::returnPressed, this,
            [this] { Search(m_pSearchBox->text()); });
    connect(run, &QPushButton::clicked, this, [this] { Search(m_pSearchBox->text()); });
    connect(m_pResults, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // The line saying that nothing was found carries no topic, so activating it does nothing.
        if (item->data(kTopicRole).toString().isEmpty())
            return;
        // The page has to be shown first, since FindInPage searches whatever the browser holds.
        // Only the first word is looked for: "print margin" goes to "print". An empty box splits
        // into one empty word, which FindInPage turns down.
        ShowTopic(item->data(kTopicRole).toString());
        const QStringList words = m_pSearchBox->text().simplified().split(QLatin1Char(' '));
        if (!words.isEmpty())
            FindInPage(words.first());
    });
    connect(m_pResults, &QListWidget::itemClicked, m_pResults, &QListWidget::itemActivated);
    return tab;
}

QWidget *CHelpWindow::BuildFindBar()
{
    m_pFindBar = new QWidget;
    auto *layout = new QHBoxLayout(m_pFindBar);
    layout->setContentsMargins(4, 0, 4, 2);
    auto *label = new QLabel(tr("Find:"));
    m_pFindBox = new QLineEdit;
    label->setBuddy(m_pFindBox);
    auto *previous = new QToolButton;
    previous->setText(tr("Previous"));
    auto *next = new QToolButton;
    next->setText(tr("Next"));
    auto *close = new QToolButton;
    close->setText(tr("Close"));
    layout->addWidget(label);
    layout->addWidget(m_pFindBox, 1);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(close);
    connect(m_pFindBox, &QLineEdit::returnPressed, this,
            [this] { FindInPage(m_pFindBox->text()); });
    connect(next, &QToolButton::clicked, this, [this] { FindInPage(m_pFindBox->text()); });
    connect(previous, &QToolButton::clicked, this,
            [this] { FindInPage(m_pFindBox->text(), true); });
    connect(close, &QToolButton::clicked, m_pFindBar, &QWidget::hide);

    // Added to the window rather than to the bar, these two work while the bar is hidden and go on
    // with the text last typed in it.
    auto *findNext = new QAction(this);
    findNext->setShortcut(QKeySequence::FindNext);
    connect(findNext, &QAction::triggered, this, [this] { FindInPage(m_pFindBox->text()); });
    auto *findPrevious = new QAction(this);
    findPrevious->setShortcut(QKeySequence::FindPrevious);
    connect(findPrevious, &QAction::triggered, this,
            [this] { FindInPage(m_pFindBox->text(), true); });
    auto *hideFind = new QAction(m_pFindBar);
    hideFind->setShortcut(Qt::Key_Escape);
    // Escape hides the bar only while the focus is in it or in one of its children.
    hideFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(hideFind, &QAction::triggered, m_pFindBar, &QWidget::hide);
    addAction(findNext);
    addAction(findPrevious);
    m_pFindBar->addAction(hideFind);
    // An explicit hide outlasts the showing of the window: the bar waits for the Find action.
    m_pFindBar->hide();
    return m_pFindBar;
}

void CHelpWindow::BuildToolBar()
{
    QToolBar *bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("helpNavigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"));
    back->setShortcut(QKeySequence::Back);
    connect(back, &QAction::triggered, m_pBrowser, &QTextBrowser::backward);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    // backwardAvailable reports later changes only, so the state before the first page is set by
    // hand.
    back->setEnabled(false);
    QAction *forward
        = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"));
    forward->setShortcut(QKeySequence::Forward);
    connect(forward, &QAction::triggered, m_pBrowser, &QTextBrowser::forward);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    forward->setEnabled(false);
    QAction *home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Home"));
    connect(home, &QAction::triggered, this, [this] {
        if (!m_contents.empty())
            ShowTopic(m_contents.front().topic);
    });
    bar->addSeparator();
    QAction *find
        = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), tr("Find"));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        m_pFindBar->show();
        m_pFindBox->setFocus();
        m_pFindBox->selectAll();
    });
    back->setObjectName(QStringLiteral("helpBack"));
    forward->setObjectName(QStringLiteral("helpForward"));
    home->setObjectName(QStringLiteral("helpHome"));
    find->setObjectName(QStringLiteral("helpFind"));
}

void CHelpWindow::ShowTopic(const QString &topic)
{
    const QUrl target = m_root.resolved(QUrl(topic));
    // When the reader has scrolled away from the anchor already shown, the source is equal and
    // setSource is not called: this scroll is what brings the anchor back.
    if (m_pBrowser->source().adjusted(QUrl::RemoveFragment) == target.adjusted(QUrl::RemoveFragment)
        && !target.fragment().isEmpty())
        m_pBrowser->scrollToAnchor(target.fragment());
    // An equal source raises no sourceChanged, so OnSourceChanged is called directly to bring the
    // tree's selection back to the page.
    if (m_pBrowser->source() != target)
        m_pBrowser->setSource(target);
    else
        OnSourceChanged(target);
    // show() alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

QString CHelpWindow::CurrentTopic() const
{
    const QString root = m_root.toString();
    QString source = m_pBrowser->source().toString();
    // "qrc:/help/guide.html#setup" becomes "guide.html#setup" under root "qrc:/help/"; a source
    // outside the root is returned whole, and before the first page the result is empty.
    if (source.startsWith(root))
        source.remove(0, root.size());
    return source;
}

// The contents follow the page: the entry of the topic shown, else of its page.
void CHelpWindow::OnSourceChanged(const QUrl &source)
{
    const QString root = m_root.toString();
    QString topic = source.toString();
    if (topic.startsWith(root))
        topic.remove(0, root.size());
    QTreeWidgetItem *match = nullptr;
    // An exact match wins over a page match, and the first entry wins among equals. With
    // "a.html#x" shown and entries "a.html#y" and "a.html", the second loop picks "a.html". With
    // no match the old selection stays.
    for (size_t i = 0; i < m_contents.size() && match == nullptr; ++i)
        if (m_contents[i].topic == topic)
            match = m_contentsItems[i];
    for (size_t i = 0; i < m_contents.size() && match == nullptr; ++i)
        if (m_contents[i].topic == PageOf(topic))
            match = m_contentsItems[i];
    if (match != nullptr) {
        // This silences the tree's own signals only; its selection model is another object, so the
        // highlight still moves.
        const QSignalBlocker blocker(m_pContentsTree);
        m_pContentsTree->setCurrentItem(match);
    }
}

QString CHelpWindow::PagePlainText(const QString &page) const
{
    // A page that can't be opened gives an empty text, which holds no word and so is never found.
    QFile file(QLatin1Char(':') + m_root.resolved(QUrl(page)).path());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Going through a document strips the tags and decodes entities, so a search sees the words
    // the reader sees.
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    return document.toPlainText();
}

int CHelpWindow::Search(const QString &query)
{
    // The box must hold the query even when the call doesn't come from it: activating a result
    // reads its words there.
    if (m_pSearchBox->text() != query)
        m_pSearchBox->setText(query);
    m_pResults->clear();
    const auto found = SearchHelpPages(m_contents, query,
                                       [this](const QString &page) { return PagePlainText(page); });
    for (const HelpContentsEntry &entry : found) {
        auto *item = new QListWidgetItem(entry.title, m_pResults);
        item->setData(kTopicRole, entry.topic);
    }
    // This line is shown but not counted: the result is 0.
    if (found.empty())
        new QListWidgetItem(tr("No topic holds all these words."), m_pResults);
    // Index 1 is the search tab, added second in the constructor.
    m_pSide->setCurrentIndex(1);
    return int(found.size());
}

bool CHelpWindow::FindInPage(const QString &text, bool backward)
{
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags
        = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // A hit moves the browser's cursor onto the match, so the next call goes on from there. No
    // other flag is set: case is ignored and parts of words match.
    if (m_pBrowser->find(text, flags))
        return true;
    // Wrap round: from the other end of the page.
    QTextCursor cursor = m_pBrowser->textCursor();
    // With a single hit on the page, a repeated search fails above, restarts here and finds the
    // same hit again. If the text is absent, the cursor stays at this end of the page.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_pBrowser->setTextCursor(cursor);
    return m_pBrowser->find(text, flags);
}
