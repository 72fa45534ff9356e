// SPDX-License-Identifier: MIT
// The print preview that takes the view's place in its frame.
#pragma once

#include "framework/ui/dc.h"
#include "framework/ui/print_info.h"

#include <QWidget>
#include <functional>
#include <memory>

class QPushButton;
class QScrollArea;

// Draws in the printer's device pixels on a screen painter that scales them down:
// every rectangle and line comes out at least one screen pixel wide, so an outline
// of one printer pixel stays visible.
class CPreviewDC : public CDC
{
public:
    // painter: already scaled from device pixels to the screen; size and dpi: the printer's.
    CPreviewDC(QPainter *painter, QSize size);

protected:
    void FillPixels(const QRect &rect, COLORREF color) override;
};

// The preview of a one-page job: a bar with Print..., Next Page, Prev Page, One
// Page / Two Page, Zoom In, Zoom Out and Close over the page at its paper's
// proportions. Each paint asks the view to draw the page through drawPage with
// m_bPreview set. Escape and Close call the close handler; the frame decides.
class CPreviewView : public QWidget
{
    Q_OBJECT

public:
    using PageDrawer = std::function<void(CDC *dc, CPrintInfo *info)>;
    using Handler = std::function<void()>;

    CPreviewView(std::unique_ptr<CPrintInfo> info, PageDrawer drawPage, QWidget *parent = nullptr);
    ~CPreviewView() override;

    CPrintInfo *GetPrintInfo() const { return m_pInfo.get(); }
    // Has the view draw the page on dc, in the printer's device pixels.
    void DrawPage(CDC *dc);
    void SetCloseHandler(Handler handler) { m_onClose = std::move(handler); }
    void SetPrintHandler(Handler handler) { m_onPrint = std::move(handler); }

    // 0 shows the whole page; each step in doubles the magnification, up to kMaxZoom.
    static constexpr int kMaxZoom = 2;
    int GetZoom() const { return m_nZoom; }
    int GetPageSlots() const { return m_nSlots; }
    QPushButton *GetButton(const QString &name) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Page;
    void Zoom(int step);
    void TogglePages();
    void UpdateButtons();

    std::unique_ptr<CPrintInfo> m_pInfo;
    PageDrawer m_drawPage;
    Handler m_onClose;
    Handler m_onPrint;
    int m_nZoom = 0;
    int m_nSlots = 1;
    QScrollArea *m_pScroll = nullptr;
    Page *m_pPage = nullptr;
    QPushButton *m_pPages = nullptr;
    QPushButton *m_pZoomIn = nullptr;
    QPushButton *m_pZoomOut = nullptr;
};
