// SPDX-License-Identifier: MIT
// The frame's creation, placement, closing, title and dropped files.
#include "framework/ui/frame_wnd.h"

#include "framework/base/document.h"
#include "framework/base/resources.h"
#include "framework/ui/frame_owner.h"
#include "framework/ui/help_context.h"
#include "framework/ui/status_bar.h"
#include "framework/ui/view.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <QWindow>

CFrameWnd::CFrameWnd()
{
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(0);
    connect(&m_updateTimer, &QTimer::timeout, this, &CFrameWnd::UpdateCommandUI);
    m_decorationTimer.setInterval(10);
    connect(&m_decorationTimer, &QTimer::timeout, this, &CFrameWnd::AwaitDecorations);
    MapFrameCommands();
}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT &)
{
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, CCreateContext *context)
{
    m_nResourceId = resourceId;
    SetHelpContext(this, HID_BASE_RESOURCE + resourceId);
    if (m_pMenuHelp == nullptr)
        m_pMenuHelp = new CMenuHelpFilter(this, [this](DWORD help) { OnHelpContext(help); });
    if (context != nullptr) {
        m_pDocument = context->m_pCurrentDoc;
        m_pOwner = context->m_pOwner;
    }
    CREATESTRUCT cs;
    if (!PreCreateWindow(cs))
        return FALSE;
    if (const FrameResources *resources = findFrameResources(resourceId)) {
        CreateCommandActions(*resources);
        BuildMenuBar(*resources);
        QIcon icon;
        for (const QString &path : resources->iconPaths)
            icon.addFile(path);
        setWindowIcon(icon);
    }
    ApplyPlacement(cs);
    m_pContext = context;
    const int created = OnCreate(&cs);
    m_pContext = nullptr;
    if (created == -1)
        return FALSE;
    SetMessageText(AfxLoadString(AFX_IDS_IDLEMESSAGE));
    OnUpdateFrameTitle();
    UpdateCommandUI();
    return TRUE;
}

// Qt places and sizes the client area, not the outer frame. The decorations are
// taken from the platform window before the first show where it knows them
// (offscreen, a bare X server); under a window manager that adds them later the
// frame is moved and sized once it has (FitOuterSize, AwaitDecorations).
void CFrameWnd::ApplyPlacement(const CREATESTRUCT &cs)
{
    m_wishedOuterPosition = QPoint(cs.x, cs.y);
    m_wishedOuterSize = QSize(std::max(cs.cx, 0), std::max(cs.cy, 0));
    create();
    const QMargins margins
        = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    m_assumedDecorations
        = QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    m_normalOuterRect = QRect(m_wishedOuterPosition, m_wishedOuterSize);
    move(cs.x, cs.y);
    resize((m_wishedOuterSize - m_assumedDecorations).expandedTo(QSize(0, 0)));
}

void CFrameWnd::FitOuterSize()
{
    if (!m_wishedOuterSize.isValid())
        return;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // A window manager may not have framed the window yet; it reports the
        // frame's size a little later, and only then can the frame be placed.
        m_nDecorationPolls = 0;
        m_lastMargins = QMargins();
        m_decorationTimer.start();
        return;
    }
    const QSize decorations = frameGeometry().size() - geometry().size();
    const QSize wished = std::exchange(m_wishedOuterSize, QSize());
    if (decorations != m_assumedDecorations) {
        move(m_wishedOuterPosition);
        resize((wished - decorations).expandedTo(QSize(0, 0)));
    }
}

// Gives up after two seconds: without a window manager nothing ever frames the
// window, and the client area already is the outer rectangle. After placing the
// frame it checks a few times more: a busy window manager may still be applying
// what it was asked before.
void CFrameWnd::AwaitDecorations()
{
    constexpr int kMaxPolls = 200;
    constexpr int kChecksAfterPlacing = 30;
    const QMargins margins
        = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (m_wishedOuterSize.isValid()) {
        // While the window manager is still framing the window, Qt may work the
        // margins out from a frame that is not finished: only margins that look
        // like decorations and hold for two polls in a row are taken.
        const bool plausible = !margins.isNull() && margins.left() >= 0 && margins.top() >= 0
            && margins.right() >= 0 && margins.bottom() >= 0 && margins.left() <= 200
            && margins.top() <= 200 && margins.right() <= 200 && margins.bottom() <= 200;
        const bool settled = plausible && margins == m_lastMargins;
        m_lastMargins = margins;
        if (!settled && ++m_nDecorationPolls < kMaxPolls)
            return;
        const QSize wished = std::exchange(m_wishedOuterSize, QSize());
        if (!settled || isMaximized() || isFullScreen()) {
            FinishPlacing();
            return;
        }
        const QSize decorations(margins.left() + margins.right(), margins.top() + margins.bottom());
        m_placedClient = QRect(m_wishedOuterPosition + QPoint(margins.left(), margins.top()),
                               (wished - decorations).expandedTo(QSize(0, 0)));
        PlaceClient();
        m_nDecorationPolls = kMaxPolls - kChecksAfterPlacing;
        return;
    }
    if (++m_nDecorationPolls >= kMaxPolls || isMaximized() || isFullScreen()) {
        FinishPlacing();
        return;
    }
    if (geometry() != m_placedClient)
        PlaceClient();
}

void CFrameWnd::FinishPlacing()
{
    m_decorationTimer.stop();
    m_bPlacingItself = false;
    if (std::exchange(m_bMaximizeWhenPlaced, false))
        showMaximized();
}

// The client rectangle, given to the window itself: the window manager keeps a
// client where it is asked to be, and a widget's own move or resize would be
// skipped while Qt still holds the position from before the frame was added.
void CFrameWnd::PlaceClient()
{
    m_bPlacingItself = true;
    windowHandle()->setGeometry(m_placedClient);
}

// The view is created here, before any bar exists, and gets its first size
// notification with the client size it has at this point; Qt's own resize event
// when the frame is laid out with its bars is the second.
int CFrameWnd::OnCreate(CREATESTRUCT *)
{
    if (m_pContext == nullptr || !m_pContext->m_newView)
        return 0;
    CView *view = m_pContext->m_newView();
    if (view == nullptr)
        return -1;
    view->SetDocument(m_pDocument);
    setCentralWidget(view);
    m_pView = view;
    SetHelpContext(view, HID_BASE_RESOURCE + AFX_IDW_PANE_FIRST);
    if (!view->Create(this))
        return -1;
    const int menuHeight = menuBar()->isVisible() || !menuBar()->actions().isEmpty()
        ? menuBar()->sizeHint().height()
        : 0;
    const QSize client(width(), std::max(height() - menuHeight, 0));
    view->resize(client);
    view->SendSize(client.width(), client.height());
    view->setFocus();
    return 0;
}

CView *CFrameWnd::GetActiveView() const
{
    return m_pView.data();
}

CDocument *CFrameWnd::GetActiveDocument() const
{
    return m_pDocument;
}

CStatusBar *CFrameWnd::GetMessageBar() const
{
    return findChild<CStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
}

void CFrameWnd::SetMessageText(const QString &text)
{
    if (CStatusBar *bar = GetMessageBar())
        bar->SetPaneText(0, text, TRUE);
}

void CFrameWnd::OnClose()
{
    // Closing while the preview shows ends only the preview.
    if (m_pPreview) {
        EndPrintPreview();
        return;
    }
    if (m_pOwner != nullptr && !m_pOwner->SaveModified())
        return;
    DestroyWindow();
}

void CFrameWnd::DestroyWindow()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    m_updateTimer.stop();
    FinishPrintPreview(false);
    OnDestroy();
    if (m_pView)
        m_pView->DestroyWindow();
    if (m_pOwner != nullptr)
        m_pOwner->OnFrameDestroyed(this);
    m_pDocument = nullptr;
    hide();
    deleteLater();
}

void CFrameWnd::closeEvent(QCloseEvent *event)
{
    if (!m_bDestroyed)
        OnClose();
    if (m_bDestroyed)
        event->accept();
    else
        event->ignore();
}

QRect CFrameWnd::GetWindowRect() const
{
    return frameGeometry();
}

void CFrameWnd::ShowWindow(int command)
{
    switch (command) {
    case SW_HIDE:
        hide();
        return;
    case SW_SHOWMINIMIZED:
        showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        if (m_wishedOuterSize.isValid()) {
            show();
            m_bMaximizeWhenPlaced = true;
        } else {
            showMaximized();
        }
        break;
    case SW_SHOWNORMAL:
        showNormal();
        break;
    default:
        show();
        break;
    }
    FitOuterSize();
    if (m_bMaximizeWhenPlaced && !m_decorationTimer.isActive())
        FinishPlacing();
}

void CFrameWnd::UpdateWindow()
{
    repaint();
}

void CFrameWnd::SetWindowSize(int cx, int cy)
{
    const QSize decorations = frameGeometry().size() - geometry().size();
    resize(QSize(std::max(cx, 0), std::max(cy, 0)) - decorations);
}

void CFrameWnd::DragAcceptFiles(BOOL accept)
{
    setAcceptDrops(accept != FALSE);
}

void CFrameWnd::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Every dropped file is opened in turn, as if chosen with Open.
void CFrameWnd::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    for (const QUrl &url : urls)
        if (m_pOwner != nullptr && url.isLocalFile())
            m_pOwner->OpenDroppedFile(url.toLocalFile());
}

void CFrameWnd::OnUpdateFrameTitle()
{
    const QString appTitle = m_pOwner != nullptr ? m_pOwner->GetAppTitle() : QString();
    if (m_pDocument == nullptr) {
        setWindowTitle(appTitle);
        return;
    }
    setWindowTitle(m_pDocument->GetTitle() + QStringLiteral("[*] - ") + appTitle);
    setWindowModified(m_pDocument->IsModified() != FALSE);
}

QString CFrameWnd::GetWindowText() const
{
    QString shown = windowTitle();
    return shown.replace(QStringLiteral("[*]"),
                         isWindowModified() ? QStringLiteral("*") : QString());
}

// The layout has resized the view by the time the frame itself sees its resize.
void CFrameWnd::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_bPlacingItself && event->size() == m_placedClient.size())
        m_bPlacingItself = false;
    NoteNormalRect();
}

void CFrameWnd::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    NoteNormalRect();
}

namespace {
constexpr Qt::WindowStates kNotNormal
    = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
}

void CFrameWnd::NoteNormalRect()
{
    if (!isVisible() || (windowState() & kNotNormal))
        return;
    const QRect outer = frameGeometry();
    if (outer == m_normalOuterRect)
        return;
    m_previousNormalOuterRect = m_normalOuterRect;
    m_normalOuterRect = outer;
}

// A window manager may resize the window to the screen before it reports the
// maximised state: the rectangle noted from that resize is not a normal one.
void CFrameWnd::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    const bool filling = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (filling && !(before & kNotNormal) && m_previousNormalOuterRect.isValid()
        && m_normalOuterRect == frameGeometry() && screen() != nullptr
        && frameGeometry().contains(screen()->availableGeometry()))
        m_normalOuterRect = m_previousNormalOuterRect;
}

QRect CFrameWnd::GetNormalWindowRect() const
{
    if (!(windowState() & kNotNormal) || !m_normalOuterRect.isValid())
        return GetWindowRect();
    return m_normalOuterRect;
}

BOOL CFrameWnd::IsZoomed() const
{
    return isMaximized() && !isMinimized() ? TRUE : FALSE;
}
