// SPDX-License-Identifier: MIT
// The help window: a book of HTML pages with contents, search, history and find in the page.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

// One line of the book's contents.
struct HelpContentsEntry
{
    int level = 0; // 0 for a top-level topic
    QString title;
    QString topic; // "page.html" or "page.html#anchor", relative to the book's root
};

// Reads a contents file: one topic a line, "title<TAB>topic", two blanks of indent
// per level; lines starting with '#' and empty lines are skipped.
std::vector<HelpContentsEntry> ParseHelpContents(const QString &text);

// The topics whose page holds every word of query, case-insensitively, in contents
// order and each page once. pageText gives a page's plain text.
std::vector<HelpContentsEntry>
SearchHelpPages(const std::vector<HelpContentsEntry> &contents, const QString &query,
                const std::function<QString(const QString &page)> &pageText);

// A top-level window of its own, with no owner, so that it can be used while a
// modal dialog of the program is open. It does not keep the program running: the
// program closes it when its main window goes.
class CHelpWindow : public QMainWindow
{
    Q_OBJECT

public:
    // root: the book's folder as a URL ("qrc:/help/"); contentsFile is read from it,
    // and its first topic is the home topic.
    CHelpWindow(const QUrl &root, const QString &contentsFile, const QString &caption);
    ~CHelpWindow() override;

    // Shows topic ("page.html#anchor") and brings the window to the front.
    void ShowTopic(const QString &topic);

    const std::vector<HelpContentsEntry> &Contents() const { return m_contents; }
    QTextBrowser *Browser() const { return m_pBrowser; }
    // The shown page and anchor, relative to the book's root.
    QString CurrentTopic() const;
    // Runs a search as the Search tab does; the number of topics found.
    int Search(const QString &query);
    QListWidget *SearchResults() const { return m_pResults; }
    // Finds text in the page from the cursor on, wrapping round; FALSE if absent.
    bool FindInPage(const QString &text, bool backward = false);

private:
    void BuildContents();
    QWidget *BuildSearchTab();
    QWidget *BuildFindBar();
    void BuildToolBar();
    void OnSourceChanged(const QUrl &source);
    QString PagePlainText(const QString &page) const;

    QUrl m_root;
    std::vector<HelpContentsEntry> m_contents;
    QTextBrowser *m_pBrowser = nullptr;
    QTabWidget *m_pSide = nullptr;
    QTreeWidget *m_pContentsTree = nullptr;
    QLineEdit *m_pSearchBox = nullptr;
    QListWidget *m_pResults = nullptr;
    QWidget *m_pFindBar = nullptr;
    QLineEdit *m_pFindBox = nullptr;
    std::vector<QTreeWidgetItem *> m_contentsItems; // in contents order
};
