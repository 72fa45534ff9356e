// SPDX-License-Identifier: MIT
// The Favorites dialog's data exchange, message map and handlers.
#include "favorites/favorites_dlg.h"

#include "favorites/favorite_name.h"
#include "favorites/favorite_texts.h"
#include "favorites/zorve_doc.h"
#include "res/command_ids.h"
#include "res/dialog_ids.h"

#include <QStringList>
#include <QWidget>

QString FavoriteTitle(const QString &pathName, const QByteArray &favoriteName)
{
    const QString file = pathName.isEmpty()
        ? QStringLiteral("Untitled")
        : pathName.mid(pathName.lastIndexOf(QLatin1Char('/')) + 1);
    return file + QStringLiteral(" -> ") + DisplayName(favoriteName);
}

namespace {

// A number of up to thousands of digits, in lines that a tip can show.
QString InLines(const QString &digits)
{
    constexpr int kLine = 64;
    QStringList lines;
    for (int at = 0; at < digits.size(); at += kLine)
        lines << digits.mid(at, kLine);
    return lines.join(QStringLiteral("\n    "));
}

} // namespace

CFavoritesDlg::CFavoritesDlg(QWidget *owner)
    : CDialog(IDD_FAVORITES, owner)
{
    OnControlNotify(BN_CLICKED, IDC_ADD, [this] { OnAdd(); });
    OnControlNotify(BN_CLICKED, IDC_DELETE, [this] { OnDelete(); });
    OnControlNotify(BN_CLICKED, IDC_RENAME, [this] { OnRename(); });
    OnControlNotify(EN_CHANGE, IDC_NAME, [this] { OnChangeName(); });
    OnControlNotify(LBN_SELCHANGE, IDC_LIST, [this] { OnSelchangeList(); });
}

CFavoritesDlg::~CFavoritesDlg() = default;

void CFavoritesDlg::DoDataExchange(CDataExchange *exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_RENAME, m_btnRename);
    DDX_Control(exchange, IDC_DELETE, m_btnDelete);
    DDX_Control(exchange, IDC_ADD, m_btnAdd);
    DDX_Control(exchange, IDC_LIST, m_list);
    DDX_Text(exchange, IDC_SCALE, m_strScale);
    DDX_Text(exchange, IDC_X, m_strX);
    DDX_Text(exchange, IDC_Y, m_strY);
    DDX_Text(exchange, IDC_NAME, m_strName);
}

void CFavoritesDlg::ShowFavorite(const Favorite &f)
{
    const FavoriteTexts texts = TextsOfLocation(f.GetLocation());
    m_strX = texts.x;
    m_strY = texts.y;
    m_strScale = texts.scale;
    m_strName = DisplayName(f.name);
    m_shownName = f.name;
    UpdateData(FALSE);
    // A deep location's digits run past the texts' boxes: their tip shows them whole.
    const QString tip = HasDeepTexts(f.GetLocation())
        ? QStringLiteral("X = %1\nY = %2\nScale = %3")
              .arg(InLines(m_strX.trimmed()), InLines(m_strY.trimmed()), m_strScale.trimmed())
        : QString();
    for (const int id : {IDC_X, IDC_Y, IDC_SCALE})
        if (QWidget *box = GetDlgItem(id))
            box->setToolTip(tip);
}

QByteArray CFavoritesDlg::NameToStore(const QByteArray &original) const
{
    return m_strName == DisplayName(original) ? original : StoredName(m_strName);
}

namespace {

// An entry's data is its favourite's index plus one, so that 0 stands for none.
quintptr EntryData(std::size_t favorite)
{
    return quintptr(favorite) + 1;
}

std::optional<std::size_t> FavoriteOfData(quintptr data)
{
    if (data == 0)
        return std::nullopt;
    return std::size_t(data - 1);
}

} // namespace

std::optional<std::size_t> CFavoritesDlg::SelectedFavorite(int *entry) const
{
    *entry = m_list.GetCurSel();
    if (*entry == LB_ERR || m_pDoc == nullptr)
        return std::nullopt;
    const std::optional<std::size_t> favorite = FavoriteOfData(m_list.GetItemData(*entry));
    if (!favorite || *favorite >= m_pDoc->Favorites().size())
        return std::nullopt;
    return favorite;
}

int CFavoritesDlg::AddEntry(const QString &text, std::size_t favorite)
{
    const int entry = m_list.AddString(text);
    m_list.SetItemData(entry, EntryData(favorite));
    return entry;
}

void CFavoritesDlg::RenumberEntries(std::size_t first, int delta)
{
    for (int entry = 0; entry < m_list.GetCount(); ++entry) {
        const std::optional<std::size_t> favorite = FavoriteOfData(m_list.GetItemData(entry));
        if (favorite && *favorite >= first)
            m_list.SetItemData(entry, EntryData(std::size_t(std::ptrdiff_t(*favorite) + delta)));
    }
}

void CFavoritesDlg::EnableSelectionButtons(BOOL enable)
{
    m_btnDelete.EnableWindow(enable);
    m_btnRename.EnableWindow(enable);
}

BOOL CFavoritesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowFavorite(m_current);
    m_btnAdd.EnableWindow(FALSE);
    m_list.ResetContent();
    const std::vector<Favorite> none;
    const std::vector<Favorite> &favorites = m_pDoc != nullptr ? m_pDoc->Favorites() : none;
    for (std::size_t i = 0; i < favorites.size(); ++i) {
        const Favorite &favorite = favorites[i];
        const int entry = AddEntry(DisplayName(favorite.name), i);
        // The last match in list order wins.
        if (m_current.Matches(favorite)) {
            m_list.SetCurSel(entry);
            m_strName = DisplayName(favorite.name);
            m_shownName = favorite.name;
        }
    }
    EnableSelectionButtons(m_list.GetCurSel() != LB_ERR);
    UpdateData(FALSE);
    return TRUE;
}

void CFavoritesDlg::OnChangeName()
{
    if (m_bAdded)
        return;
    UpdateData(TRUE);
    // A name of blanks is a name.
    m_btnAdd.EnableWindow(!m_strName.isEmpty());
}

void CFavoritesDlg::OnAdd()
{
    if (m_pDoc == nullptr)
        return;
    // The box may have been edited while an earlier added favourite existed,
    // when its changes were not read: store the name the user sees.
    UpdateData(TRUE);
    m_current.name = NameToStore(m_shownName);
    // The location handed in by the view, whatever the texts show now, at the head.
    m_pDoc->PrependFavorite(m_current);
    RenumberEntries(0, +1);
    m_bAdded = true;
    const int entry = AddEntry(DisplayName(m_current.name), 0);
    m_list.SetCurSel(entry);
    EnableSelectionButtons(TRUE);
    m_btnAdd.EnableWindow(FALSE);
    m_pDoc->SetModifiedFlag(TRUE);
}

void CFavoritesDlg::OnDelete()
{
    int entry = LB_ERR;
    const std::optional<std::size_t> favorite = SelectedFavorite(&entry);
    if (!favorite)
        return;
    if (m_bAdded && *favorite == 0) {
        m_bAdded = false;
        m_btnAdd.EnableWindow(TRUE);
    }
    m_pDoc->RemoveFavorite(*favorite);
    m_list.DeleteString(entry);
    RenumberEntries(*favorite + 1, -1);
    m_list.SetCurSel(-1);
    EnableSelectionButtons(FALSE);
    m_pDoc->SetModifiedFlag(TRUE);
}

void CFavoritesDlg::OnRename()
{
    int entry = LB_ERR;
    const std::optional<std::size_t> favorite = SelectedFavorite(&entry);
    if (!favorite)
        return;
    // The name now in the box, also after an Add, when its changes are not read.
    UpdateData(TRUE);
    const QByteArray name = NameToStore(m_pDoc->Favorites()[*favorite].name);
    m_pDoc->RenameFavorite(*favorite, name);
    // Inserted where it was: the list is not sorted again until it is reopened.
    m_list.DeleteString(entry);
    m_list.InsertString(entry, DisplayName(name));
    m_list.SetItemData(entry, EntryData(*favorite));
    m_list.SetCurSel(entry);
    m_pDoc->SetModifiedFlag(TRUE);
}

void CFavoritesDlg::OnSelchangeList()
{
    int entry = LB_ERR;
    if (const std::optional<std::size_t> favorite = SelectedFavorite(&entry)) {
        ShowFavorite(m_pDoc->Favorites()[*favorite]);
        EnableSelectionButtons(TRUE);
    } else {
        EnableSelectionButtons(FALSE);
    }
}

void CFavoritesDlg::OnOK()
{
    int entry = LB_ERR;
    if (const std::optional<std::size_t> favorite = SelectedFavorite(&entry)) {
        m_current = m_pDoc->Favorites()[*favorite];
        m_pDoc->SetTitle(FavoriteTitle(m_pDoc->GetPathName(), m_current.name));
    }
    CDialog::OnOK();
}

void CFavoritesDlg::OnCancel()
{
    if (m_bAdded && m_pDoc != nullptr) {
        m_pDoc->RemoveFavorite(0);
        m_bAdded = false;
    }
    CDialog::OnCancel();
}
