// Zorve - an explorer of the Mandelbrot set.
// The frame's help commands. Every request ends in the application's WinHelp.
#include "framework/frame_wnd.h"
#include "framework/resources.h"
#include "framework/win_app.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr const char *kCommandIdProperty = "commandId";

// Help mode: the help pointer until the next click, which asks for the help of what
// was clicked; Escape leaves the mode without asking.
class HelpModeFilter : public QObject
{
public:
    HelpModeFilter(CFrameWnd *frame, UINT resourceId)
        : QObject(frame)
        , m_pFrame(frame)
        , m_nResourceId(resourceId)
    {
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        qApp->installEventFilter(this);
        m_pFrame->SetMessageText(AfxLoadString(AFX_IDS_HELPMODEMESSAGE));
    }
    ~HelpModeFilter() override
    {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            Finish(0);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            Finish(ContextOf(qobject_cast<QWidget *>(watched)));
            return true;
        }
        return event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonDblClick;
    }

private:
    DWORD ContextOf(QWidget *widget) const
    {
        if (const auto *button = qobject_cast<QToolButton *>(widget)) {
            if (const QAction *action = button->defaultAction())
                if (const UINT id = action->property(kCommandIdProperty).toUInt(); id != 0)
                    return HID_BASE_COMMAND + id;
        }
        return HID_BASE_RESOURCE + m_nResourceId;
    }

    void Finish(DWORD context)
    {
        m_pFrame->SetMessageText(AfxLoadString(AFX_IDS_IDLEMESSAGE));
        CWinApp *app = AfxGetApp();
        deleteLater();
        qApp->removeEventFilter(this);
        if (context != 0 && app != nullptr)
            app->WinHelp(context, HELP_CONTEXT);
    }

    CFrameWnd *m_pFrame;
    UINT m_nResourceId;
};

} // namespace

void CFrameWnd::OnHelpFinder()
{
    if (CWinApp *app = AfxGetApp())
        app->WinHelp(0, HELP_FINDER);
}

// The context of the active window: the frame's resource.
void CFrameWnd::OnHelp()
{
    if (CWinApp *app = AfxGetApp())
        app->WinHelp(HID_BASE_RESOURCE + m_nResourceId, HELP_CONTEXT);
}

void CFrameWnd::OnContextHelp()
{
    if (findChild<HelpModeFilter *>() == nullptr)
        new HelpModeFilter(this, m_nResourceId);
}
