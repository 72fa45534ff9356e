// SPDX-License-Identifier: MIT
// View > Colours...: the picture follows the dialog's choices while it is open.
#include "view/colours_dlg.h"
#include "view/zorve_view.h"

// Colours are no step of the location's history: the picture is computed again
// without an entry, on every change and once more at the end.
void CZorveView::OnColours()
{
    CColoursDlg dialog(
        m_spec.colouring,
        [this](const Colouring &colouring) {
            if (colouring == m_spec.colouring)
                return;
            m_spec.colouring = colouring;
            RenderPicture(FALSE);
        },
        this);
    if (dialog.exec() == QDialog::Accepted && dialog.Chosen() != m_spec.colouring) {
        m_spec.colouring = dialog.Chosen();
        RenderPicture(FALSE);
    }
}
