// SPDX-License-Identifier: MIT
// The view's render cycle, status texts, settings and painting.
#include "view/zorve_view.h"

#include "engine/deep_location.h"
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

#include <QPainter>
#include <cmath>
#include <utility>

BOOL g_bSkipFirstSize = TRUE;
int g_nTimingMark = 0;

namespace {

constexpr const char *kSection = "Initial";
constexpr UINT kProgressId = 16;
constexpr int kPositionPane = 2;
// A picture expected to take longer than this shows a coarse one first.
constexpr double kCoarseFirstMilliseconds = 60.0;
// How often the progress bar follows the rows while a picture is computed.
constexpr int kProgressTickMilliseconds = 15;
// The last picture stands in for the next only while it is scaled at most this much.
constexpr double kLargestStandInScale = 4096.0;

} // namespace

CZorveView::CZorveView(Profile *profile)
    : m_pProfile(profile)
{
    // The picture is computed for the screen's own pixels and shown 1:1.
    UseDevicePixels(true);
    MapCommands();
    m_progressTimer.setInterval(kProgressTickMilliseconds);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { OnProgressTick(); });
    connect(&m_job, &RenderJob::PictureFinished, this, [this] { OnPictureFinished(); });
    connect(&m_job, &RenderJob::PreviewReady, this, [this] { Invalidate(TRUE); });
}

CZorveView::~CZorveView()
{
    m_job.Stop();
    DropProgressBar();
}

PictureSpec CZorveView::InitialSpec()
{
    PictureSpec pictureSpec;
    pictureSpec.width = 640;
    pictureSpec.height = 480;
    return pictureSpec;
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
    // A picture in progress is abandoned: its rows end within a few, and closing
    // waits for nothing else.
    m_job.Stop();
    m_progressTimer.stop();
    m_bCopyWhenDone = FALSE;
    DropProgressBar();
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
    const LocationSettingTexts stored = LocationSettings(m_location);
    profile.WriteProfileString(section, QStringLiteral("x"), stored.x);
    profile.WriteProfileString(section, QStringLiteral("y"), stored.y);
    profile.WriteProfileString(section, QStringLiteral("scale"), stored.scale);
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
    // The history records the steps the user took, whether or not their pictures finish.
    if (remember)
        m_history.Push(m_location);
    // A copy waits for the picture it was asked of, not for a later one.
    m_bCopyWhenDone = FALSE;
    if (!m_pProgress) {
        m_pProgress = new CProgressCtrl;
        CreateProgressBar(*m_pProgress, m_nHeight);
    } else {
        m_pProgress->SetRange32(0, m_nHeight);
        m_pProgress->SetPos(0);
    }
    ShowTiming(TRUE, 0);
    m_job.Start(m_spec, ExpectsSlowPicture());
    m_progressTimer.start();
    // The stand-in for the new picture is shown at once.
    Invalidate(TRUE);
    StateChanged();
    if (m_bWaitForPictures)
        WaitForPicture();
}

void CZorveView::DropProgressBar()
{
    if (m_pProgress) {
        m_pProgress->DestroyWindow();
        delete m_pProgress.data();
    }
}

BOOL CZorveView::WaitForPicture()
{
    return m_job.Wait() ? TRUE : FALSE;
}

bool CZorveView::ExpectsSlowPicture() const
{
    const double work = double(m_nWidth) * double(m_nHeight) * double(m_spec.limit);
    return work * m_lastCost > kCoarseFirstMilliseconds;
}

void CZorveView::OnProgressTick()
{
    if (m_pProgress && m_job.IsBusy())
        m_pProgress->SetPos(m_job.RowsDone());
}

void CZorveView::OnPictureFinished()
{
    m_progressTimer.stop();
    // The job gets the last picture back, whose bitmap its next render reuses.
    std::swap(m_picture, m_job.Finished());
    const PictureSpec &pictureSpec = m_picture.ComputedSpec();
    const int pixels = int(unsigned(pictureSpec.height) * unsigned(pictureSpec.width));
    if (m_pProgress)
        m_pProgress->SetPos(pictureSpec.height);
    ShowTiming(FALSE, pixels);
    const double work = double(pixels) * double(pictureSpec.limit);
    m_lastCost = work > 0.0 ? double(m_stopwatch.Elapsed(g_nTimingMark)) / work : 0.0;
    Invalidate(TRUE);
    ShowScale();
    ShowLimit();
    DropProgressBar();
    StateChanged();
    if (m_bCopyWhenDone) {
        m_bCopyWhenDone = FALSE;
        OnEditCopy();
    }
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
    // A scale of digits may lie past the doubles: its figures are read off the digits.
    if (m_location.digits.Empty())
        SetStatusText(1, formatC("scale = %-.3g", m_location.scale));
    else
        SetStatusText(
            1, QStringLiteral("scale = ") + QString::fromStdString(ScaleFigures(m_location, 3)));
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

StandInPlacement StandInPlacementFor(const PictureSpec &last, const PictureSpec &next)
{
    if (!NeedsDeepPath(last.location, last.width, last.height)
        && !NeedsDeepPath(next.location, next.width, next.height)) {
        const PlaneGrid from = last.Grid();
        const PlaneGrid grid = next.Grid();
        return {from.step / grid.step, (from.x0 - grid.x0) / grid.step,
                (grid.y0 - from.y0) / grid.step};
    }
    // Deeper the corners differ by less than the doubles tell apart: the same sums in MPFR.
    const mpfr_prec_t bits = std::max(LocationBits(last.location, std::max(last.width, 1)),
                                      LocationBits(next.location, std::max(next.width, 1)));
    struct Corner
    {
        explicit Corner(mpfr_prec_t precision)
            : step(precision)
            , x0(precision)
            , y0(precision)
        { }
        BigFloat step, x0, y0;
    };
    const auto cornerOf = [bits](const PictureSpec &pictureSpec) {
        const DeepLocation deep = DeepLocationOf(pictureSpec.location, bits);
        Corner corner(bits);
        BigFloat half(bits);
        corner.step.SetDecimal("4.2");
        mpfr_div_si(corner.step.get(), corner.step.get(), std::max(pictureSpec.width, 1),
                    MPFR_RNDN);
        mpfr_div(corner.step.get(), corner.step.get(), deep.scale.get(), MPFR_RNDN);
        mpfr_mul_si(half.get(), corner.step.get(), pictureSpec.width, MPFR_RNDN);
        mpfr_div_ui(half.get(), half.get(), 2, MPFR_RNDN);
        mpfr_sub(corner.x0.get(), deep.x.get(), half.get(), MPFR_RNDN);
        mpfr_mul_si(half.get(), corner.step.get(), pictureSpec.height, MPFR_RNDN);
        mpfr_div_ui(half.get(), half.get(), 2, MPFR_RNDN);
        mpfr_add(corner.y0.get(), deep.y.get(), half.get(), MPFR_RNDN);
        return corner;
    };
    const Corner from = cornerOf(last);
    const Corner to = cornerOf(next);
    BigFloat quotient(bits);
    StandInPlacement placement;
    mpfr_div(quotient.get(), from.step.get(), to.step.get(), MPFR_RNDN);
    placement.scale = quotient.ToDouble();
    mpfr_sub(quotient.get(), from.x0.get(), to.x0.get(), MPFR_RNDN);
    mpfr_div(quotient.get(), quotient.get(), to.step.get(), MPFR_RNDN);
    placement.left = quotient.ToDouble();
    mpfr_sub(quotient.get(), to.y0.get(), from.y0.get(), MPFR_RNDN);
    mpfr_div(quotient.get(), quotient.get(), to.step.get(), MPFR_RNDN);
    placement.top = quotient.ToDouble();
    return placement;
}

BOOL CZorveView::DrawStandIn(CDC *dc)
{
    QPainter *painter = dc->GetPainter();
    if (!m_job.IsBusy() || painter == nullptr || !dc->IsValid())
        return FALSE;
    const PictureSpec &next = m_job.Requested();
    const QImage &coarse = m_job.Preview();
    painter->save();
    // Blocks and moved pixels, never blurred: what is shown is known to be rough.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    BOOL drawn = FALSE;
    if (!coarse.isNull()) {
        const int block = RenderJob::kCoarseStep;
        painter->setClipRect(0, 0, next.width, next.height);
        painter->drawImage(QRect(0, 0, coarse.width() * block, coarse.height() * block), coarse);
        drawn = TRUE;
    } else if (const QImage *last = m_picture.Bitmap(); last != nullptr) {
        const auto [scale, left, top] = StandInPlacementFor(m_picture.ComputedSpec(), next);
        if (std::isfinite(scale) && std::isfinite(left) && std::isfinite(top) && scale > 0.0
            && scale <= kLargestStandInScale) {
            painter->drawImage(
                QRectF(left, top, double(last->width()) * scale, double(last->height()) * scale),
                *last);
            drawn = TRUE;
        }
    }
    painter->restore();
    return drawn;
}

void CZorveView::OnDraw(CDC *dc)
{
    const QImage *bitmap = m_picture.Bitmap();
    if (!DrawStandIn(dc) && bitmap != nullptr)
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
