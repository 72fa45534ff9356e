// SPDX-License-Identifier: MIT
// The frame's print preview, shown over the view's place.
#include "framework/base/resources.h"
#include "framework/ui/frame_owner.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/print_preview.h"
#include "framework/ui/view.h"

#include <QEvent>

namespace {

// Keeps a widget on another's rectangle as the frame lays that one out.
class GeometryFollower : public QObject
{
public:
    GeometryFollower(QWidget *source, QWidget *follower)
        : QObject(follower)
        , m_pFollower(follower)
    {
        source->installEventFilter(this);
        follower->setGeometry(source->geometry());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            m_pFollower->setGeometry(static_cast<QWidget *>(watched)->geometry());
        return false;
    }

private:
    QWidget *m_pFollower;
};

} // namespace

// The view stays where it is, under the preview: the frame's layout goes on
// sizing it (it ignores that while printing) and nothing else of the frame changes.
void CFrameWnd::BeginPrintPreview(CPreviewView *preview, std::function<void(CPrintInfo *)> end)
{
    FinishPrintPreview(false);
    m_pPreview = preview;
    m_endPreview = std::move(end);
    preview->setParent(this);
    preview->SetCloseHandler([this] { EndPrintPreview(); });
    preview->SetPrintHandler([this] {
        EndPrintPreview();
        SendCommand(ID_FILE_PRINT);
    });
    if (m_pView) {
        m_previewViewSize = m_pView->size();
        new GeometryFollower(m_pView, preview);
    }
    preview->show();
    preview->raise();
    preview->setFocus();
    UpdateCommandUI();
}

void CFrameWnd::EndPrintPreview()
{
    FinishPrintPreview(true);
}

void CFrameWnd::FinishPrintPreview(bool notifyView)
{
    if (!m_pPreview)
        return;
    auto *preview = static_cast<CPreviewView *>(m_pPreview.data());
    m_pPreview = nullptr;
    if (const auto end = std::exchange(m_endPreview, {}))
        end(preview->GetPrintInfo());
    preview->hide();
    preview->deleteLater();
    // A prompt of a preview button stays otherwise: the button goes without the
    // pointer leaving it.
    if (m_bPromptShown) {
        SetMessageText(AfxLoadString(AFX_IDS_IDLEMESSAGE));
        m_bPromptShown = false;
    }
    if (!notifyView || !m_pView || m_pView->IsDestroyed())
        return;
    m_pView->setFocus();
    if (m_pView->size() != m_previewViewSize)
        m_pView->SendSize(m_pView->width(), m_pView->height());
    // The view's commands and keys work again at once.
    UpdateCommandUI();
}

CPreviewView *CFrameWnd::GetPrintPreview() const
{
    return static_cast<CPreviewView *>(m_pPreview.data());
}

CPrinterSetup *CFrameWnd::GetPrinterSetup() const
{
    return m_pOwner != nullptr ? m_pOwner->GetPrinterSetup() : nullptr;
}
