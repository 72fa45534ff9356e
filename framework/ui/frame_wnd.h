// SPDX-License-Identifier: MIT
// CFrameWnd: the top-level window of a document with menu, bars and command route.
#pragma once

#include "framework/base/cmd_target.h"
#include "framework/base/framework_ids.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;

class CDocument;
class CFrameOwner;
class CPreviewView;
class CPrinterSetup;
struct CPrintInfo;
class CStatusBar;
class CToolBar;
class CView;
class QAction;
class QMenu;
struct FrameResources;

// The window's wished placement, filled by PreCreateWindow: the outer frame's
// screen rectangle (x, y, cx, cy) in pixels.
struct CREATESTRUCT
{
    int x = 0;
    int y = 0;
    int cx = 640;
    int cy = 480;
};

// What the document template gives the frame it creates.
struct CCreateContext
{
    CDocument *m_pCurrentDoc = nullptr;
    CFrameOwner *m_pOwner = nullptr; // the creator, for the whole life of the frame
    std::function<CView *()> m_newView;
};

// The top-level frame of a single document: menu, accelerators and icon of one
// resource id, the view as its client, dockable bars, and the command route
// (view, document, frame, then what the owner adds: the document's commands and
// the application).
//
// Commands: every command id has one QAction shared by its menu item, its toolbar
// button and its keys. The update handlers decide each action's enabled and checked
// state; they run before a menu opens, after every command, and whenever someone
// calls RequestCommandUIUpdate. A command that nothing on the route handles is
// greyed; a disabled command is never carried out, also not from its keys.
class CFrameWnd : public QMainWindow, public CCmdTarget
{
    Q_OBJECT

public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creation as the document template does it: PreCreateWindow, the window with its
    // menu, accelerators and icon, then OnCreate. FALSE when OnCreate returned -1.
    BOOL LoadFrame(UINT resourceId, CCreateContext *context);
    // Placement from settings etc.; the base keeps what it is given.
    virtual BOOL PreCreateWindow(CREATESTRUCT &cs);
    // The base creates the view (which gets OnCreate and its first OnSize here).
    virtual int OnCreate(CREATESTRUCT *cs);
    // From the close box and ID_APP_EXIT: asks to save the document, then destroys
    // the frame; cancelling the save prompt keeps everything open.
    virtual void OnClose();
    // Called once while the frame, the view and the document still exist.
    virtual void OnDestroy() { }
    void DestroyWindow();

    CView *GetActiveView() const;
    CDocument *GetActiveDocument() const;
    // The status bar that shows prompts: the frame's CStatusBar child, or nullptr.
    virtual CStatusBar *GetMessageBar() const;
    void SetMessageText(const QString &text);

    // Docking of control bars: the bars' own alignment decides where they may go.
    void EnableDocking(DWORD alignment);
    void DockControlBar(CToolBar *bar);
    void ShowControlBar(QWidget *bar, BOOL show);

    // The outer frame's rectangle on the screen; its right edge is x() + width().
    QRect GetWindowRect() const;
    // The outer rectangle of the normal state: GetWindowRect while the frame is
    // neither maximised nor minimised, else the one it had last in that state.
    QRect GetNormalWindowRect() const;
    // Maximised (and not minimised).
    BOOL IsZoomed() const;
    // SW_SHOWMAXIMIZED on a frame not yet placed places it at its wished rectangle
    // first and maximises it then, so that restoring it brings that rectangle back.
    void ShowWindow(int command);
    void UpdateWindow();
    // Outer size cx x cy, the position kept.
    void SetWindowSize(int cx, int cy);
    void DragAcceptFiles(BOOL accept = TRUE);
    // A help request of this window or of a dialog it owns, handed to the application.
    virtual void WinHelp(DWORD context, UINT command = HELP_CONTEXT);

    // Print preview: preview takes the view's place (the frame owns it from here)
    // and the view leaves the command route. Ending it, by its Close button, Escape,
    // closing the frame, or opening a document, calls end with its print info; then
    // the view gets one size notification if its size changed meanwhile.
    void BeginPrintPreview(CPreviewView *preview, std::function<void(CPrintInfo *)> end);
    void EndPrintPreview();
    CPreviewView *GetPrintPreview() const;
    // The application's printer set-up; nullptr outside an application.
    CPrinterSetup *GetPrinterSetup() const;

    // The command machinery.
    QAction *GetCommandAction(UINT id) const;
    // As a menu item, a button or a key would: FALSE when disabled or unhandled.
    BOOL SendCommand(UINT id);
    // Runs every update handler now.
    void UpdateCommandUI();
    // Runs them once soon (zero-delay, coalesced): call after state changes.
    void RequestCommandUIUpdate();
    // The state the route gives a command right now.
    CCmdUI QueryCommandUI(UINT id) const;
    // The frame's title from the document's title and the owner's, with the
    // modified mark "*" after the document's title.
    void OnUpdateFrameTitle();
    // The caption as shown.
    QString GetWindowText() const;
    // Whether the frame is moving itself to its stored place, once a window manager
    // has framed it after the first show: the resize that brings is not the user's.
    bool IsPlacingItself() const { return m_bPlacingItself; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A click in help mode at a point of the screen: the help of what was clicked.
    void OnHelpModeClick(QPoint globalPosition);
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void CreateCommandActions(const FrameResources &resources);
    QAction *EnsureAction(UINT id, const QString &text);
    void BuildMenuBar(const FrameResources &resources);
    void UpdateRecentFileMenu();
    std::vector<CCmdTarget *> CommandRoute() const;
    void ApplyPlacement(const CREATESTRUCT &cs);
    void MapFrameCommands();
    void OnHelpFinder();
    void OnHelp();
    void OnContextHelp();
    void OnHelpModeLeft();
    // The help of context, or the default help for none (0).
    void OnHelpContext(DWORD context);
    QWidget *FindControlBar(UINT id) const;
    void ToggleControlBar(UINT id);
    void FitOuterSize();

    CCreateContext *m_pContext = nullptr; // during LoadFrame only
    UINT m_nResourceId = 0;
    // Polls for the decorations a window manager adds after the first show.
    void AwaitDecorations();
    void PlaceClient();
    // The decorations are known and the frame placed: maximises it if asked to.
    void FinishPlacing();
    void NoteNormalRect();
    bool m_bMaximizeWhenPlaced = false;
    QRect m_normalOuterRect; // the last outer rectangle in the normal state
    QRect m_previousNormalOuterRect; // the one before it
    QRect m_placedClient; // where the client goes once the decorations are known
    bool m_bPlacingItself = false; // from placing the client until its resize arrived
    QPoint m_wishedOuterPosition; // from PreCreateWindow
    QSize m_wishedOuterSize; // from PreCreateWindow, until first shown
    QSize m_assumedDecorations; // subtracted from it before the first show
    QPointer<CView> m_pView;
    QPointer<QWidget> m_pPreview; // a CPreviewView
    std::function<void(CPrintInfo *)> m_endPreview;
    QSize m_previewViewSize; // the view's size when the preview began
    void FinishPrintPreview(bool notifyView);
    CDocument *m_pDocument = nullptr;
    CFrameOwner *m_pOwner = nullptr;
    std::map<UINT, QAction *> m_actions;
    std::vector<QAction *> m_recentActions;
    QString m_strRecentPlaceholder;
    QTimer m_updateTimer;
    QTimer m_decorationTimer;
    int m_nDecorationPolls = 0;
    QMargins m_lastMargins; // at the previous poll
    bool m_bDestroyed = false;
    bool m_bPromptShown = false;
    QAction *m_pHelpMode = nullptr; // Qt's what's-this action, made at the first use
    QObject *m_pMenuHelp = nullptr; // F1 and help-mode clicks in the frame's menus
};
