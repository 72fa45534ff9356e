// SPDX-License-Identifier: MIT
// The view's render cycle, status texts, settings and painting.
#include "view/zorve_view.h"

#include "engine/render_progress.h"
#include "framework/base/c_runtime.h"
#include "framework/base/document.h"
#include "framework/base/profile.h"
#include "framework/ui/beep.h"
#include "framework/ui/dc.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/progress_ctrl.h"
#include "framework/ui/status_bar.h"
#include "res/command_ids.h"
#include "view/progress_steps.h"
#include "view/view_settings.h"

BOOL g_bSkipFirstSize = TRUE;
int g_nTimingMark = 0;

namespace {

constexpr const char *kSection = "Initial";
constexpr UINT kProgressId = 16;
constexpr int kPositionPane = 2;

} // namespace

CZorveView::CZorveView(Profile *profile)
    : m_pProfile(profile)
{
    // The picture is computed for the screen's own pixels and shown 1:1.
    UseDevicePixels(true);
    MapCommands();
}

CZorveView::~CZorveView() = default;

PictureSpec CZorveView::InitialSpec()
{
    PictureSpec spec;
    spec.width = 640;
    spec.height = 480;
    return spec;
}

int CZorveView::OnCreate()
{
    if (CView::OnCreate() == -1)
        return -1;
    if (m_pProfile == nullptr)
        return 0;
    const InitialView initial = ReadInitialView(*m_pProfile);
    m_spec.bounded = initial.bound;
    m_storedLimit = initial.limit;
    m_spec.limit = m_runLimit.value_or(initial.limit);
    m_spec.colouring = initial.colouring;
    m_location = initial.location;
    m_strFavorite = initial.favorite;
    return 0;
}

void CZorveView::OnDestroy()
{
    CView::OnDestroy();
    if (m_pProfile == nullptr)
        return;
    Profile &profile = *m_pProfile;
    const QString section = QString::fromLatin1(kSection);
    const CDocument *document = GetDocument();
    profile.WriteProfileString(section, QStringLiteral("pathname"),
                               document != nullptr ? document->GetPathName() : QString());
    // Any other stored number read as on; it goes back as the switch it stands for.
    profile.WriteProfileInt(section, QStringLiteral("bound"), m_spec.bounded ? 1 : 0);
    profile.WriteProfileString(section, QStringLiteral("x"), CoordinateSetting(m_location.x));
    profile.WriteProfileString(section, QStringLiteral("y"), CoordinateSetting(m_location.y));
    profile.WriteProfileString(section, QStringLiteral("scale"), ScaleSetting(m_location.scale));
    profile.WriteProfileString(section, QStringLiteral("favorite"), m_strFavorite);
    const bool runLimitStands = m_runLimit && m_spec.limit == *m_runLimit;
    profile.WriteProfileInt(section, QStringLiteral("limit"),
                            runLimitStands ? m_storedLimit : m_spec.limit);
    WriteColours(profile, m_spec.colouring);
}

void CZorveView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0 || m_bPrinting)
        return;
    m_nWidth = cx;
    m_nHeight = cy;
    if (g_bSkipFirstSize) {
        g_bSkipFirstSize = FALSE;
        return;
    }
    // The frame moving itself to its stored place once a window manager has framed
    // it is no step of the user's: computed again, nothing new to go back to.
    const CFrameWnd *frame = Frame();
    const bool placing = frame != nullptr && frame->IsPlacingItself();
    RenderPicture(placing ? FALSE : TRUE);
}

BOOL CZorveView::GoTo(const Location &next)
{
    if (!IsComputableLocation(next)) {
        MessageBeep(0xFFFFFFFF);
        return FALSE;
    }
    m_location = next;
    RenderPicture(TRUE);
    return TRUE;
}

void CZorveView::RenderPicture(BOOL remember)
{
    CProgressCtrl progress;
    CreateProgressBar(progress, m_nHeight);
    ShowTiming(TRUE, 0);

    ProgressSteps steps(progress);
    m_picture.Render(steps, m_spec);
    Invalidate(TRUE);
    if (remember)
        m_history.Push(m_location);
    ShowTiming(FALSE, int(unsigned(m_nHeight) * unsigned(m_nWidth)));
    ShowScale();
    ShowLimit();
    progress.DestroyWindow();
    StateChanged();
}

// The full row count as the range: its low 16 bits alone turn negative from
// 32768 rows on, which a tall printed page reaches.
void CZorveView::CreateProgressBar(CProgressCtrl &progress, int rows)
{
    if (CStatusBar *bar = StatusBar())
        progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, bar->GetItemRect(kPositionPane), bar,
                        kProgressId);
    progress.SetRange32(0, rows);
    progress.SetStep(1);
}

void CZorveView::ShowTiming(BOOL starting, int pixels)
{
    QString text;
    if (starting) {
        g_nTimingMark = m_stopwatch.Elapsed(0);
        text = QStringLiteral("Working");
    } else {
        const int milliseconds = m_stopwatch.Elapsed(g_nTimingMark);
        text = formatC("Done - %d pixels in %d milliseconds", pixels, milliseconds);
    }
    SetStatusText(0, text);
}

void CZorveView::ShowScale()
{
    SetStatusText(1, formatC("scale = %-.3g", m_location.scale));
}

void CZorveView::ShowLimit()
{
    CStatusBar *bar = StatusBar();
    const int pane = bar != nullptr ? bar->CommandToIndex(ID_INDICATOR_LIMIT) : -1;
    if (pane < 0)
        return;
    const bool shown = m_spec.limit != kDefaultIterationLimit;
    const QString text = shown ? formatC("limit = %d", m_spec.limit) : QString();
    bar->ShowPane(pane, shown);
    bar->FitPaneToText(pane, text);
    SetStatusText(pane, text);
}

void CZorveView::SetStatusText(int pane, const QString &text)
{
    if (CStatusBar *bar = StatusBar())
        bar->SetPaneText(pane, text, TRUE);
}

void CZorveView::OnDraw(CDC *dc)
{
    if (const QImage *bitmap = m_picture.Bitmap())
        dc->BitBlt(0, 0, bitmap->width(), bitmap->height(), *bitmap, 0, 0);
    if (m_bCrossHair) {
        const int cx = m_nWidth / 2;
        const int cy = m_nHeight / 2;
        dc->MoveTo(cx, cy - 20);
        dc->LineTo(cx, cy - 10);
        dc->MoveTo(cx, cy + 10);
        dc->LineTo(cx, cy + 20);
        dc->MoveTo(cx - 20, cy);
        dc->LineTo(cx - 10, cy);
        dc->MoveTo(cx + 10, cy);
        dc->LineTo(cx + 20, cy);
    }
}

CFrameWnd *CZorveView::Frame() const
{
    return qobject_cast<CFrameWnd *>(window());
}

CStatusBar *CZorveView::StatusBar() const
{
    CFrameWnd *frame = Frame();
    return frame != nullptr ? frame->GetMessageBar() : nullptr;
}

void CZorveView::StateChanged() const
{
    if (CFrameWnd *frame = Frame())
        frame->RequestCommandUIUpdate();
}
