// SPDX-License-Identifier: MIT
// The print preview that takes the view's place in its frame.
#include "framework/ui/print_preview.h"

#include "framework/base/framework_ids.h"
#include "framework/base/resources.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Screen pixels that zoom never scales: Scale takes margins and gaps off the viewport before it
// divides by the paper, ContentSize adds them back after it multiplies, so both must count them
// the same way.
constexpr int kMargin = 16; // screen pixels around the pages
constexpr int kGap = 16; // between two page slots

// COLORREF keeps red in its low byte, QRgb in a higher one, so the channels are moved one by one.
QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace

CPreviewDC::CPreviewDC(QPainter *painter, QSize size)
    : CDC(painter, size)
{ }

// Fills whole screen pixels with the transform switched off. At a scale of 0.1 a line one device
// pixel wide at x = 100 maps to 10.0 to 10.1; both edges floor to 10, and right is then raised to
// 11, which leaves one screen pixel.
void CPreviewDC::FillPixels(const QRect &rect, COLORREF color)
{
    QPainter *painter = GetPainter();
    if (painter == nullptr || !painter->isActive() || rect.isEmpty())
        return;
    const QRectF mapped = painter->worldTransform().mapRect(QRectF(rect));
    // Flooring both edges lets neighbours meet without a gap: at 0.1, device pixels 0 to 15 fill
    // screen column 0, and 15 to 30 fill columns 1 and 2.
    const int left = int(std::floor(mapped.left()));
    const int top = int(std::floor(mapped.top()));
    const int right = std::max(left + 1, int(std::floor(mapped.right())));
    const int bottom = std::max(top + 1, int(std::floor(mapped.bottom())));
    // The caller's scale must be back for the next fill. Resetting the transform leaves the clip
    // to the paper in force.
    painter->save();
    painter->resetTransform();
    // A QRect made from two corners includes both, hence the - 1 on right and bottom.
    painter->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ToQColor(color));
    painter->restore();
}

// The paper(s) on a grey ground; the first holds the page the view draws.
class CPreviewView::Page : public QWidget
{
public:
    // Needs the preview's m_pInfo with its printer already in place. The paper is measured once,
    // here.
    explicit Page(CPreviewView *preview)
        : QWidget(preview)
        , m_pPreview(preview)
    {
        QPrinter &printer = *preview->m_pInfo->m_pPrinter;
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        m_paper = paper.size();
        // From the paper's corner to the printable area's, in device pixels; paintEvent scales it
        // along with the page.
        m_printableOffset = printer.pageRect(QPrinter::DevicePixel).topLeft() - paper.topLeft();
    }

    // Screen pixels per device pixel.
    double Scale(QSize viewport) const
    {
        const int slots = m_pPreview->m_nSlots;
        const double across
            = (viewport.width() - 2 * kMargin - (slots - 1) * kGap) / (slots * m_paper.width());
        const double down = (viewport.height() - 2 * kMargin) / m_paper.height();
        // A viewport smaller than its margins would give a zero or negative scale; the lower bound
        // keeps it positive, so the page is never mirrored.
        return std::max(std::min(across, down), 1e-6) * std::pow(2.0, m_pPreview->m_nZoom);
    }

    // The slots, gaps and margins together, rounded up so that no part of a pixel is cut off. In
    // the example of Scale one slot takes 432 x 632 at zoom 0 and 832 x 1232 at zoom 1.
    QSize ContentSize(QSize viewport) const
    {
        const double scale = Scale(viewport);
        const int slots = m_pPreview->m_nSlots;
        return QSize(int(std::ceil(slots * m_paper.width() * scale)) + (slots - 1) * kGap
                         + 2 * kMargin,
                     int(std::ceil(m_paper.height() * scale)) + 2 * kMargin);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        // The viewport's size, not this widget's: a magnified page is larger than the viewport,
        // and scaling from it would magnify it again.
        const QSize viewport = m_pPreview->m_pScroll->viewport()->size();
        const double scale = Scale(viewport);
        const QSize paper(int(std::round(m_paper.width() * scale)),
                          int(std::round(m_paper.height() * scale)));
        const QSize content = ContentSize(viewport);
        // Centres the content, then steps inside its margin: a widget 832 wide with content of 432
        // puts the paper at 200 + 16 = 216. Content larger than the widget starts at kMargin.
        const QPoint origin(std::max(kMargin, (width() - content.width()) / 2 + kMargin),
                            std::max(kMargin, (height() - content.height()) / 2 + kMargin));
        const QRect first(origin, paper);
        painter.fillRect(first.translated(3, 3), QColor(64, 64, 64)); // shadow
        painter.fillRect(first, Qt::white);
        painter.setPen(Qt::black);
        // A one-pixel pen draws the right and bottom edges just past the rectangle, so it is
        // shrunk by one to keep the outline on the paper.
        painter.drawRect(first.adjusted(0, 0, -1, -1));

        const CPrintInfo *info = m_pPreview->m_pInfo.get();
        painter.save();
        // Set before the transform, while coordinates are still screen pixels.
        painter.setClipRect(first);
        // Translate comes before scale, so its offset is in screen pixels and the margin has to be
        // scaled by hand. Device point p then lands at the paper's corner plus (m_printableOffset
        // + p) * scale.
        painter.translate(QPointF(first.topLeft()) + m_printableOffset * scale);
        painter.scale(scale, scale);
        // The unscaled printable size, so the view lays the page out as it does for the printer.
        CPreviewDC dc(&painter, info->m_rectDraw.size());
        m_pPreview->DrawPage(&dc);
        painter.restore();
    }

private:
    CPreviewView *m_pPreview;
    QSizeF m_paper;
    QPointF m_printableOffset;
};

// The order matters: m_pInfo is set before Page reads the printer from it, and UpdateButtons comes
// last because it needs the three buttons stored on the way.
CPreviewView::CPreviewView(std::unique_ptr<CPrintInfo> info, PageDrawer drawPage, QWidget *parent)
    : QWidget(parent)
    , m_pInfo(std::move(info))
    , m_drawPage(std::move(drawPage))
{
    setObjectName(QStringLiteral("printPreview"));
    setAutoFillBackground(true);
    // The preview takes the focus and its buttons refuse it, so Escape still reaches keyPressEvent
    // after a click on the bar.
    setFocusPolicy(Qt::StrongFocus);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    // The name becomes the object name by which GetButton finds the button.
    auto addButton = [&](const QString &name, const QString &text, const QString &prompt,
                         const QString &tooltip) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setStatusTip(prompt);
        button->setToolTip(tooltip);
        button->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(button);
        return button;
    };
    QPushButton *print = addButton(QStringLiteral("print"), QStringLiteral("&Print..."),
                                   QStringLiteral("Print the page"), QStringLiteral("Print"));
    QPushButton *next
        = addButton(QStringLiteral("next"), QStringLiteral("&Next Page"),
                    QStringLiteral("Go to the next page"), QStringLiteral("Next Page"));
    QPushButton *previous
        = addButton(QStringLiteral("previous"), QStringLiteral("Pre&v Page"),
                    QStringLiteral("Go to the previous page"), QStringLiteral("Previous Page"));
    m_pPages
        = addButton(QStringLiteral("pages"), QStringLiteral("&Two Page"),
                    QStringLiteral("Show one or two pages"), QStringLiteral("One or Two Pages"));
    m_pZoomIn = addButton(QStringLiteral("zoomIn"), QStringLiteral("Zoom &In"),
                          QStringLiteral("Magnify the page"), QStringLiteral("Zoom In"));
    m_pZoomOut = addButton(QStringLiteral("zoomOut"), QStringLiteral("Zoom &Out"),
                           QStringLiteral("Show more of the page"), QStringLiteral("Zoom Out"));
    // Two texts parted by a newline: the status prompt first, then the tooltip. The fallback has
    // the same form.
    const QString closeTexts = hasString(AFX_IDS_PREVIEW_CLOSE)
        ? AfxLoadString(AFX_IDS_PREVIEW_CLOSE)
        : QStringLiteral("Close print preview mode\nCancel Preview");
    QPushButton *close
        = addButton(QStringLiteral("close"), QStringLiteral("&Close"),
                    AfxExtractSubString(closeTexts, 0), AfxExtractSubString(closeTexts, 1));
    bar->addStretch(1);
    // A job of one page has no other page to go to.
    next->setEnabled(false);
    previous->setEnabled(false);

    m_pScroll = new QScrollArea(this);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    // The page fills the viewport until its minimum size exceeds it; Zoom brings up the scroll
    // bars that way.
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setAlignment(Qt::AlignCenter);
    m_pPage = new Page(this);
    m_pScroll->setWidget(m_pPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_pScroll, 1);

    // The handlers are looked up at the click, so they may be set after construction; an empty one
    // does nothing.
    connect(print, &QPushButton::clicked, this, [this] {
        if (m_onPrint)
            m_onPrint();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    connect(m_pPages, &QPushButton::clicked, this, &CPreviewView::TogglePages);
    connect(m_pZoomIn, &QPushButton::clicked, this, [this] { Zoom(+1); });
    connect(m_pZoomOut, &QPushButton::clicked, this, [this] { Zoom(-1); });
    UpdateButtons();
}

CPreviewView::~CPreviewView() = default;

// The page number is set again for each paint, since the drawer gets a pointer it may write
// through.
void CPreviewView::DrawPage(CDC *dc)
{
    m_pInfo->m_nCurPage = 1;
    if (m_drawPage)
        m_drawPage(dc, m_pInfo.get());
}

// Null when no button has that name.
QPushButton *CPreviewView::GetButton(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// Escape stops here even without a close handler; other keys take QWidget's usual path to the
// parent.
void CPreviewView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_onClose)
            m_onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Steps past either end are clamped, so the factors are 1, 2 and 4.
void CPreviewView::Zoom(int step)
{
    m_nZoom = std::clamp(m_nZoom + step, 0, kMaxZoom);
    // m_nZoom must already be changed, as ContentSize reads it through Scale. A minimum of zero
    // lets the scroll area fit the page to the viewport again.
    m_pPage->setMinimumSize(m_nZoom == 0 ? QSize(0, 0)
                                         : m_pPage->ContentSize(m_pScroll->viewport()->size()));
    UpdateButtons();
    m_pPage->update();
}

// Leaves the minimum size alone: the button is enabled only at zoom 0, where that size is zero.
void CPreviewView::TogglePages()
{
    m_nSlots = m_nSlots == 1 ? 2 : 1;
    UpdateButtons();
    m_pPage->update();
}

// Derives captions and enabled states from m_nZoom and m_nSlots, so call it after changing either.
// The pages button names what a click will do, not what is shown.
void CPreviewView::UpdateButtons()
{
    m_pPages->setText(m_nSlots == 1 ? QStringLiteral("&Two Page") : QStringLiteral("&One Page"));
    m_pPages->setEnabled(m_nZoom == 0);
    m_pZoomIn->setEnabled(m_nZoom < kMaxZoom);
    m_pZoomOut->setEnabled(m_nZoom > 0);
}
