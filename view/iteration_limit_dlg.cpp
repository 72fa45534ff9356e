// SPDX-License-Identifier: MIT
// The Iteration Limit dialog: presets, the typed limit and its check.
#include "view/iteration_limit_dlg.h"

#include "engine/picture_description.h"
#include "framework/ui/beep.h"
#include "res/command_ids.h"
#include "res/dialog_ids.h"

#include <QLineEdit>

namespace {

constexpr unsigned int kRefusedBeep = 0xFFFFFFFF;

const QString kRangeText = QStringLiteral("A whole number from 2 to 1,000,000,000.");
const QString kRefusedText = QStringLiteral("Enter a whole number from 2 to 1,000,000,000.");

// Ties a preset button's control id to the number it puts in the box. The constructor loops over
// the table, so a further preset needs a row here and a button with that id.
struct Preset
{
    int id;
    int limit;
};
constexpr Preset kPresets[] = {
    {IDC_PRESET_254, 254},
    {IDC_PRESET_1000, 1000},
    {IDC_PRESET_10000, 10000},
    {IDC_PRESET_100000, 100000},
};

// Digit groups of three after the first group of one to three digits.
bool HasWellPlacedCommas(const QString &text)
{
    // split keeps empty parts, so a leading, trailing or doubled comma shows up as a group of the
    // wrong size. "1,000,000" gives 1, 000 and 000 and passes; "1000,000" fails on its first group
    // and "1,000," on its empty last one. Only sizes are checked here; the caller checks the
    // characters.
    const QStringList groups = text.split(QLatin1Char(','));
    if (groups.size() == 1)
        return true;
    if (groups.front().isEmpty() || groups.front().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3)
            return false;
    return true;
}

} // namespace

std::optional<int> ParseIterationLimit(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !HasWellPlacedCommas(trimmed))
        return std::nullopt;
    QString digits = trimmed;
    digits.remove(QLatin1Char(','));
    // Also refuses signs, decimal points, inner blanks and the digits of other scripts, so "-5"
    // and "1 000" are no limits.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Leading zeros aside, anything longer than the largest limit is too large.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > 10)
        return std::nullopt;
    // Ten digits can reach 9,999,999,999, which overflows an int but not a long long, so the range
    // is checked before the value is narrowed.
    const long long value = digits.toLongLong();
    if (!IsIterationLimit(value))
        return std::nullopt;
    return int(value);
}

CIterationLimitDlg::CIterationLimitDlg(QWidget *owner)
    : CDialog(IDD_ITERATION_LIMIT, owner)
    , m_nLimit(kDefaultIterationLimit)
{
    // The limit is captured by value, so each button's handler keeps its own number.
    for (const Preset &preset : kPresets)
        OnControlNotify(BN_CLICKED, preset.id, [this, limit = preset.limit] { OnPreset(limit); });
}

CIterationLimitDlg::~CIterationLimitDlg() = default;

// Only the controls are tied here. The number itself is written to the box by OnInitDialog and
// read back by OnOK.
void CIterationLimitDlg::DoDataExchange(CDataExchange *exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_LIMIT, m_edit);
    DDX_Control(exchange, IDC_LIMIT_RANGE, m_range);
}

BOOL CIterationLimitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_edit.SetWindowText(QString::number(m_nLimit));
    m_range.SetWindowText(kRangeText);
    // The box has the focus with its number selected, so typing replaces it.
    if (auto *box = qobject_cast<QLineEdit *>(m_edit.GetWidget())) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
    // As in MFC, FALSE says that the focus was set here and is not to be moved to the default
    // control.
    return FALSE;
}

// Puts back the range text too, since a refusal may still be showing. m_nLimit stays as it was
// until OK.
void CIterationLimitDlg::OnPreset(int limit)
{
    m_edit.SetWindowText(QString::number(limit));
    m_range.SetWindowText(kRangeText);
}

void CIterationLimitDlg::OnOK()
{
    const std::optional<int> limit = ParseIterationLimit(m_edit.GetWindowText());
    if (!limit) {
        MessageBeep(kRefusedBeep);
        m_range.SetWindowText(kRefusedText);
        if (auto *box = qobject_cast<QLineEdit *>(m_edit.GetWidget())) {
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
        }
        return;
    }
    // Reached only with a valid limit, so a refused text leaves the caller's value untouched.
    m_nLimit = *limit;
    EndDialog(IDOK);
}
