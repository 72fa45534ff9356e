// SPDX-License-Identifier: MIT
// File > Export Picture: asks for the size and file, then exports the view's location.
#include "app/export_dialog.h"
#include "app/export_run.h"
#include "app/main_frame.h"
#include "framework/ui/message_box.h"
#include "framework/ui/win_app.h"
#include "view/zorve_view.h"

void CMainFrame::OnFileExportPicture()
{
    const auto *view = qobject_cast<CZorveView *>(GetActiveView());
    CWinApp *app = AfxGetApp();
    if (view == nullptr || app == nullptr)
        return;
    CExportDialog dialog(QSize(view->m_nWidth, view->m_nHeight), app->GetProfile(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The view may move while the export runs; the picture is of where it was.
    const ExportOutcome outcome = RunExport(this, dialog.PathName(), dialog.PictureSize(),
                                            view->m_location, view->m_spec.bounded);
    if (!outcome.error.isEmpty())
        AfxMessageBox(outcome.error, MB_OK | MB_ICONEXCLAMATION);
}
