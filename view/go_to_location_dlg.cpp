// SPDX-License-Identifier: MIT
// The Go To Location dialog: the location's text and its check.
#include "view/go_to_location_dlg.h"

#include "engine/deep_location.h"
#include "framework/ui/beep.h"
#include "res/command_ids.h"
#include "res/dialog_ids.h"

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr unsigned int kRefusedBeep = 0xFFFFFFFF;

// Room for three coordinates of the most digits a location takes and blanks around them;
// a text that fills the box was cut short by it and is refused.
constexpr int kLongestText = 1 << 20;

const QString kFormText = QStringLiteral("Three numbers with commas between them, such as "
                                         "-0.7436,0.1318,1e20.");
const QString kRefusedText
    = QStringLiteral("That is no location. Enter X,Y,SCALE: three numbers with\ncommas "
                     "between them, the scale above 0 and at most %1.")
          .arg(QLatin1String(kLargestScaleText));

void SelectAll(CEdit &edit)
{
    if (auto *box = qobject_cast<QLineEdit *>(edit.GetWidget())) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

} // namespace

CGoToLocationDlg::CGoToLocationDlg(QWidget *owner)
    : CDialog(IDD_GO_TO_LOCATION, owner)
    , m_location(kHomeLocation)
{ }

CGoToLocationDlg::~CGoToLocationDlg() = default;

void CGoToLocationDlg::DoDataExchange(CDataExchange *exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LOCATION, m_edit);
    DDX_Control(exchange, IDC_LOCATION_FORM, m_form);
}

BOOL CGoToLocationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto *box = qobject_cast<QLineEdit *>(m_edit.GetWidget()))
        box->setMaxLength(kLongestText);
    m_edit.SetWindowText(QString::fromStdString(LocationText(m_location)));
    m_form.SetWindowText(kFormText);
    // A refusal takes two lines, wider fonts more.
    if (auto *label = qobject_cast<QLabel *>(m_form.GetWidget()))
        label->setWordWrap(true);
    SelectAll(m_edit);
    return FALSE;
}

void CGoToLocationDlg::OnOK()
{
    const QString text = m_edit.GetWindowText();
    const std::optional<Location> location
        = text.size() < kLongestText ? ParseLocationText(text.toStdString()) : std::nullopt;
    if (!location) {
        MessageBeep(kRefusedBeep);
        m_form.SetWindowText(kRefusedText);
        SelectAll(m_edit);
        return;
    }
    m_location = *location;
    EndDialog(IDOK);
}
