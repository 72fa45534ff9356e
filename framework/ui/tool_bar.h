// SPDX-License-Identifier: MIT
// CToolBar: a dockable toolbar of command buttons.
#pragma once

#include "framework/base/framework_ids.h"
#include "framework/ui/window_styles.h"

#include <QIcon>
#include <QImage>
#include <QToolBar>

class QMainWindow;
class QToolButton;

// A dockable toolbar whose buttons are the frame's command actions, so a button is
// enabled, checked and carried out exactly as the menu item and the keys of the
// same command. Its tooltips are the commands' tooltips, and the frame's
// message pane shows a button's prompt while the pointer rests on it.
class CToolBar : public QToolBar
{
    Q_OBJECT

public:
    CToolBar();
    ~CToolBar() override;

    // parent: the frame, whose command actions become the buttons.
    BOOL CreateEx(QMainWindow *parent, DWORD controlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  QMargins borders = QMargins(), UINT id = AFX_IDW_TOOLBAR);
    // Buttons and pictures of the toolbar resource registered under id.
    BOOL LoadToolBar(UINT id);
    // Edges the user may dock it to (CBRS_ALIGN_*); it may float whenever one is allowed.
    void EnableDocking(DWORD alignment);

    // The button of a command, nullptr when there is none.
    QToolButton *GetButton(UINT id) const;
    int GetButtonCount() const;

private:
    QMainWindow *m_pFrame = nullptr;
};

// An icon of a pixel-art picture and its greyed form, with copies two and three
// times as large made of whole pixels for screens of those ratios.
QIcon PixelArtIcon(const QImage &picture, const QImage &disabled);
