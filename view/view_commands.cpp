// SPDX-License-Identifier: MIT
// The view's commands: they repaint, or set new values and run the render cycle.
#include "engine/deep_location.h"
#include "favorites/favorite_name.h"
#include "favorites/favorites_dlg.h"
#include "favorites/zorve_doc.h"
#include "framework/ui/beep.h"
#include "framework/ui/desktop.h"
#include "framework/ui/frame_wnd.h"
#include "res/command_ids.h"
#include "view/go_to_location_dlg.h"
#include "view/iteration_limit_dlg.h"
#include "view/view_settings.h"
#include "view/zorve_view.h"

namespace {

constexpr UINT kImpossibleStepBeep = 1;

} // namespace

void CZorveView::MapCommands()
{
    OnCommand(ID_CROSSHAIR, [this] { OnCrossHair(); });
    OnUpdateCommandUI(ID_CROSSHAIR, [this](CCmdUI *ui) { OnUpdateCrossHair(ui); });
    OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
    OnUpdateCommandUI(ID_EDIT_UNDO, [this](CCmdUI *ui) { OnUpdateEditUndo(ui); });
    OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
    OnUpdateCommandUI(ID_EDIT_REDO, [this](CCmdUI *ui) { OnUpdateEditRedo(ui); });
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommand(ID_COPY_LOCATION, [this] { OnCopyLocation(); });
    OnCommand(ID_GO_TO_LOCATION, [this] { OnGoToLocation(); });
    OnCommand(ID_BOUNDED, [this] { OnBounded(); });
    OnUpdateCommandUI(ID_BOUNDED, [this](CCmdUI *ui) { OnUpdateBounded(ui); });
    OnCommand(ID_ITERATION_LIMIT, [this] { OnIterationLimit(); });
    OnCommand(ID_COLOURS, [this] { OnColours(); });
    OnCommand(ID_SMALL_WINDOW, [this] { OnSmallWindow(); });
    OnCommand(ID_HOME, [this] { OnHome(); });
    OnCommand(ID_FAVORITE, [this] { OnFavorite(); });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(ID_FILE_PRINT); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(ID_FILE_PRINT_DIRECT); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

// The dialog edits the document's list; only Show hands a location back, and a
// stored one that cannot be computed is shown as the settings rule would read it.
// A deep favourite's digits were checked when its file was read and go over whole.
void CZorveView::OnFavorite()
{
    auto *document = qobject_cast<CZorveDoc *>(GetDocument());
    if (document == nullptr)
        return;
    CFavoritesDlg dialog(this);
    dialog.m_pDoc = document;
    dialog.m_current.SetLocation(m_location);
    dialog.m_current.name = StoredName(m_strFavorite);
    if (dialog.DoModal() != IDOK)
        return;
    const Location chosen = dialog.m_current.GetLocation();
    m_location = chosen.digits.Empty() ? UsableLocation(chosen) : chosen;
    m_strFavorite = DisplayName(dialog.m_current.name);
    RenderPicture(TRUE);
}

void CZorveView::OnCrossHair()
{
    m_bCrossHair = !m_bCrossHair;
    Invalidate(TRUE);
}

void CZorveView::OnUpdateCrossHair(CCmdUI *ui)
{
    ui->SetCheck(m_bCrossHair);
}

void CZorveView::OnBounded()
{
    m_spec.bounded = !m_spec.bounded;
    RenderPicture(TRUE);
}

void CZorveView::OnUpdateBounded(CCmdUI *ui)
{
    ui->SetCheck(m_spec.bounded);
}

// As Bounded does, OK computes the picture again and adds a history entry, also
// when the limit stayed as it was.
void CZorveView::OnIterationLimit()
{
    CIterationLimitDlg dialog(this);
    dialog.m_nLimit = m_spec.limit;
    if (dialog.DoModal() != IDOK)
        return;
    m_spec.limit = dialog.m_nLimit;
    RenderPicture(TRUE);
}

void CZorveView::OnHome()
{
    m_location = kHomeLocation;
    m_nSliderAnchor = -1;
    RenderPicture(TRUE);
}

void CZorveView::OnSmallWindow()
{
    CFrameWnd *frame = Frame();
    if (frame == nullptr)
        return;
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->SetWindowSize(640, 480);
}

// The clipboard gets a copy of the picture alone: no cross hair, no slider. A
// picture still being computed is copied once it is finished.
void CZorveView::OnEditCopy()
{
    if (m_job.IsBusy()) {
        m_bCopyWhenDone = TRUE;
        return;
    }
    if (const QImage *bitmap = m_picture.Bitmap())
        setClipboardImage(*bitmap);
}

// The location on screen, every digit, in the form Go To Location and --location take.
void CZorveView::OnCopyLocation()
{
    setClipboardText(QString::fromStdString(LocationText(m_location)));
}

void CZorveView::OnGoToLocation()
{
    CGoToLocationDlg dialog(this);
    dialog.m_location = m_location;
    if (dialog.DoModal() != IDOK)
        return;
    m_nSliderAnchor = -1;
    GoTo(dialog.m_location);
}

// With nothing to step to, the location stays and only a beep says so; the picture is
// computed again either way.
void CZorveView::OnEditUndo()
{
    if (const std::optional<Location> previous = m_history.Undo())
        m_location = *previous;
    else
        MessageBeep(kImpossibleStepBeep);
    RenderPicture(FALSE);
}

void CZorveView::OnUpdateEditUndo(CCmdUI *ui)
{
    ui->Enable(m_history.CanUndo());
}

void CZorveView::OnEditRedo()
{
    if (const std::optional<Location> next = m_history.Redo())
        m_location = *next;
    else
        MessageBeep(kImpossibleStepBeep);
    RenderPicture(FALSE);
}

void CZorveView::OnUpdateEditRedo(CCmdUI *ui)
{
    ui->Enable(m_history.CanRedo());
}
