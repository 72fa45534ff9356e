// SPDX-License-Identifier: MIT
// The view's printing: one page of the current location at the printer's resolution.
#include "engine/colouring.h"
#include "engine/location.h"
#include "engine/supersample.h"
#include "framework/ui/dc.h"
#include "framework/ui/print_info.h"
#include "framework/ui/progress_ctrl.h"
#include "picture/streamed_render.h"
#include "view/progress_steps.h"
#include "view/view_settings.h"
#include "view/zorve_view.h"

#include <cstdint>
#include <memory>
#include <new>

QSize PrintedPictureSize(int pw, int ph, int vw, int vh)
{
    const double lim = (double(vh) * double(pw)) / double(vw);
    if (double(ph) > lim)
        ph = int(lim);
    return QSize(pw, ph);
}

void CZorveView::OnBeginPrinting(CDC *, CPrintInfo *)
{
    m_bPrinting = TRUE;
}

void CZorveView::OnEndPrinting(CDC *, CPrintInfo *)
{
    m_bPrinting = FALSE;
}

namespace {

QString PageTooLarge(int pw, int ph)
{
    return QStringLiteral("A page of %1 x %2 pixels needs more memory than "
                          "can be had; choose a smaller paper size.")
        .arg(pw)
        .arg(ph);
}

} // namespace

// Smooth and supersampled colours lie between the palette's entries: the page goes
// to the device in red, green and blue, three bytes a pixel.
void CZorveView::PrintInColours(CDC *dc, CPrintInfo *info, const PictureSpec &page,
                                RenderProgress &steps)
{
    QImage rgb;
    if (static_cast<long long>(page.width) * page.height <= CPicture::kMaxPixels)
        rgb = QImage(page.width, page.height, QImage::Format_RGB888);
    if (rgb.isNull()) {
        for (int row = 0; row < page.height; ++row)
            steps.StepIt();
        info->m_strFailure = PageTooLarge(page.width, page.height);
        return;
    }
    PictureRgbRows(steps, page, 0, page.height, rgb.bits(), rgb.bytesPerLine(),
                   DefaultRenderSettings());
    ShowTiming(FALSE, int(unsigned(page.width) * unsigned(page.height)));
    dc->BitBlt(0, 0, page.width, page.height, rgb, 0, 0);
}

// The page is computed afresh at the printer's resolution, never scaled from the
// screen: no history entry, no scale text, no repaint of the view.
void CZorveView::OnPrint(CDC *dc, CPrintInfo *info)
{
    const QSize area = PrintedPictureSize(info->m_rectDraw.width(), info->m_rectDraw.height(),
                                          m_nWidth, m_nHeight);
    const int pw = area.width();
    const int ph = area.height();
    if (info->m_bPreview) {
        dc->Rectangle(0, 0, pw, ph);
        return;
    }
    if (pw <= 0 || ph <= 0) {
        info->m_strFailure = QStringLiteral("The printer reports no printable area.");
        return;
    }
    CProgressCtrl progress;
    CreateProgressBar(progress, ph);
    ShowTiming(TRUE, 0);
    PictureSpec page = m_spec;
    page.width = pw;
    page.height = ph;
    if (m_pProfile != nullptr)
        page.supersample = ReadPrintSupersample(*m_pProfile);
    ProgressSteps steps(progress);
    if (HasColoursBeyondPalette(page)) {
        PrintInColours(dc, info, page, steps);
        progress.DestroyWindow();
        return;
    }
    // The page as palette indices, a byte a pixel: the device takes them as they are,
    // and no full-colour copy of the page is ever made.
    std::unique_ptr<std::uint8_t[]> indices;
    if (static_cast<long long>(pw) * ph <= CPicture::kMaxPixels)
        indices.reset(new (std::nothrow) std::uint8_t[std::size_t(pw) * std::size_t(ph)]);
    if (!indices) {
        // Too large to be had: the job is abandoned, the view keeps what it has.
        for (int row = 0; row < ph; ++row)
            steps.StepIt();
        info->m_strFailure = PageTooLarge(pw, ph);
        progress.DestroyWindow();
        return;
    }
    IndexRows(page, 0, ph, indices.get(), pw, steps, DefaultRenderSettings());
    ShowTiming(FALSE, int(unsigned(pw) * unsigned(ph)));
    dc->DrawIndexedPicture(0, 0, IndexedPicture {pw, ph, indices.get(), pw, PicturePalette(page)});
    progress.DestroyWindow();
}
