// SPDX-License-Identifier: MIT
// File > Export Picture: asks for the size and file, exports, says what was written.
#include "app/export_dialog.h"
#include "app/export_run.h"
#include "app/main_frame.h"
#include "framework/ui/message_box.h"
#include "framework/ui/win_app.h"
#include "view/zorve_view.h"

#include <QFileInfo>

void CMainFrame::OnFileExportPicture()
{
    const auto *view = qobject_cast<CZorveView *>(GetActiveView());
    CWinApp *app = AfxGetApp();
    if (view == nullptr || app == nullptr)
        return;
    CExportDialog dialog(QSize(view->GetSpec().width, view->GetSpec().height), app->GetProfile(),
                         this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The view may move while the export runs; the picture is of where it was.
    // The picture on screen, at the dialog's size: its location, bounded switch and limit.
    PictureSpec pictureSpec = view->GetSpec();
    pictureSpec.width = dialog.PictureSize().width();
    pictureSpec.height = dialog.PictureSize().height();
    pictureSpec.supersample = dialog.Supersample();
    const ExportOutcome outcome = RunExport(this, dialog.PathName(), pictureSpec);
    if (!outcome.error.isEmpty())
        AfxMessageBox(outcome.error, MB_OK | MB_ICONEXCLAMATION);
    else if (!outcome.cancelled)
        SetMessageText(QStringLiteral("Exported %1, %2 x %3")
                           .arg(QFileInfo(dialog.PathName()).fileName())
                           .arg(dialog.PictureSize().width())
                           .arg(dialog.PictureSize().height()));
}
