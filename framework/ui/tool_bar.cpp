// SPDX-License-Identifier: MIT
// Toolbar buttons from the frame's command actions and the toolbar picture.
#include "framework/ui/tool_bar.h"

#include "framework/base/resources.h"
#include "framework/ui/command_actions.h"
#include "framework/ui/help_context.h"

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// The bitmap with its button-face colour made clear, or a grey placeholder strip
// when the picture file cannot be read, so the bar keeps its shape.
QImage LoadButtonStrip(const ToolBarResource &resource, int pictures)
{
    QImage strip(resource.bitmapPath);
    if (strip.isNull()) {
        strip = QImage(resource.buttonSize.width() * std::max(pictures, 1),
                       resource.buttonSize.height(), QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        painter.setPen(Qt::darkGray);
        for (int i = 0; i < pictures; ++i)
            painter.drawRect(i * resource.buttonSize.width() + 2, 2,
                             resource.buttonSize.width() - 5, resource.buttonSize.height() - 5);
        return strip;
    }
    strip = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < strip.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(strip.scanLine(y));
        for (int x = 0; x < strip.width(); ++x)
            if ((row[x] | 0xFF000000u) == (resource.faceColor | 0xFF000000u))
                row[x] = qRgba(0, 0, 0, 0);
    }
    return strip;
}

// A greyed button picture as desktop toolbars draw one: the picture's darker pixels
// in grey over a white copy shifted one pixel down and right. Qt's own greying
// leaves black pictures almost black.
QImage DisabledPicture(const QImage &picture)
{
    QImage disabled(picture.size(), QImage::Format_ARGB32);
    disabled.fill(Qt::transparent);
    const auto isInk = [&](int x, int y) {
        const QRgb pixel = picture.pixel(x, y);
        return qAlpha(pixel) != 0 && qGray(pixel) < 192;
    };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (isInk(x, y) && x + 1 < picture.width() && y + 1 < picture.height())
                disabled.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (isInk(x, y))
                disabled.setPixel(x, y, qRgb(128, 128, 128));
    return disabled;
}

} // namespace

CToolBar::CToolBar()
{
    setObjectName(QStringLiteral("toolBar"));
}

CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(QMainWindow *parent, DWORD, DWORD style, QMargins borders, UINT id)
{
    if (parent == nullptr)
        return FALSE;
    m_pFrame = parent;
    SetHelpContext(this, HID_BASE_RESOURCE + id);
    const BarStyle bar = decodeBarStyle(style);
    setWindowTitle(QString());
    setContentsMargins(borders);
    setMovable(bar.movable);
    setFloatable(true);
    parent->addToolBar(bar.area, this);
    setVisible(bar.visible);
    return TRUE;
}

// On a screen of ratio 2 or 3 Qt would stretch a one-size picture smoothly into
// a blur; whole copies of each pixel stay sharp.
QIcon PixelArtIcon(const QImage &picture, const QImage &disabled)
{
    QIcon icon;
    for (const int ratio : {1, 2, 3}) {
        for (const auto &[image, mode] :
             {std::pair {&picture, QIcon::Normal}, std::pair {&disabled, QIcon::Disabled}}) {
            QPixmap pixmap = QPixmap::fromImage(image->scaled(
                image->size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            pixmap.setDevicePixelRatio(ratio);
            icon.addPixmap(pixmap, mode);
        }
    }
    return icon;
}

BOOL CToolBar::LoadToolBar(UINT id)
{
    const FrameResources *resources = findFrameResources(id);
    if (resources == nullptr || m_pFrame == nullptr)
        return FALSE;
    const ToolBarResource &bar = resources->toolBar;
    const int pictures = int(std::count_if(bar.buttons.begin(), bar.buttons.end(),
                                           [](UINT button) { return button != ID_SEPARATOR; }));
    const QImage strip = LoadButtonStrip(bar, pictures);
    setIconSize(bar.buttonSize);
    int picture = 0;
    for (const UINT button : bar.buttons) {
        if (button == ID_SEPARATOR) {
            addSeparator();
            continue;
        }
        QAction *action = findCommandAction(m_pFrame, button);
        if (action == nullptr)
            return FALSE;
        const QRect source(QPoint(picture * bar.buttonSize.width(), 0), bar.buttonSize);
        const QImage buttonPicture = strip.copy(source);
        action->setIcon(PixelArtIcon(buttonPicture, DisabledPicture(buttonPicture)));
        action->setIconVisibleInMenu(false);
        addAction(action);
        ++picture;
    }
    return TRUE;
}

void CToolBar::EnableDocking(DWORD alignment)
{
    setAllowedAreas(dockAreas(alignment));
    setFloatable(alignment != 0);
}

QToolButton *CToolBar::GetButton(UINT id) const
{
    if (m_pFrame == nullptr)
        return nullptr;
    QAction *action = findCommandAction(m_pFrame, id);
    return action == nullptr ? nullptr : qobject_cast<QToolButton *>(widgetForAction(action));
}

int CToolBar::GetButtonCount() const
{
    int count = 0;
    for (const QAction *action : actions())
        count += action->isSeparator() ? 0 : 1;
    return count;
}
