// SPDX-License-Identifier: MIT
// The Favorites dialog's data exchange, message map and handlers.
#include "favorites/favorites_dlg.h"

#include "favorites/favorite_name.h"
#include "favorites/zorve_doc.h"
#include "framework/base/c_runtime.h"
#include "res/command_ids.h"
#include "res/dialog_ids.h"

QString FavoriteTitle(const QString &pathName, const QByteArray &favoriteName)
{
    const QString file = pathName.isEmpty()
        ? QStringLiteral("Untitled")
        : pathName.mid(pathName.lastIndexOf(QLatin1Char('/')) + 1);
    return file + QStringLiteral(" -> ") + DisplayName(favoriteName);
}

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
    m_strX = formatC("%-16.13f", f.x);
    m_strY = formatC("%-16.13f", f.y);
    m_strScale = formatC("%-17.1f", f.scale);
    m_strName = DisplayName(f.name);
    m_shownName = f.name;
    UpdateData(FALSE);
}

QByteArray CFavoritesDlg::NameToStore(const QByteArray &original) const
{
    return m_strName == DisplayName(original) ? original : StoredName(m_strName);
}

FavoriteNode *CFavoritesDlg::SelectedNode(int *index) const
{
    *index = m_list.GetCurSel();
    if (*index == LB_ERR)
        return nullptr;
    return static_cast<FavoriteNode *>(m_list.GetItemDataPtr(*index));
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
    for (FavoriteNode *node = m_pDoc != nullptr ? m_pDoc->favorites : nullptr; node != nullptr;
         node = node->next) {
        const int index = m_list.AddString(DisplayName(node->favorite.name));
        m_list.SetItemDataPtr(index, node);
        // The last match in list order wins.
        if (m_current.Matches(node->favorite)) {
            m_list.SetCurSel(index);
            m_strName = DisplayName(node->favorite.name);
            m_shownName = node->favorite.name;
        }
    }
    EnableSelectionButtons(m_list.GetCurSel() != LB_ERR);
    UpdateData(FALSE);
    return TRUE;
}

void CFavoritesDlg::OnChangeName()
{
    if (m_pAdded != nullptr)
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
    auto *node = new FavoriteNode;
    node->next = m_pDoc->favorites;
    m_pDoc->favorites = node;
    m_pAdded = node;
    m_current.name = NameToStore(m_shownName);
    // The location handed in by the view, whatever the texts show now.
    node->favorite = m_current;
    const int index = m_list.AddString(DisplayName(node->favorite.name));
    m_list.SetItemDataPtr(index, node);
    m_list.SetCurSel(index);
    EnableSelectionButtons(TRUE);
    m_btnAdd.EnableWindow(FALSE);
    m_pDoc->SetModifiedFlag(TRUE);
}

void CFavoritesDlg::OnDelete()
{
    int index = LB_ERR;
    FavoriteNode *node = SelectedNode(&index);
    if (node == nullptr || m_pDoc == nullptr)
        return;
    if (node == m_pAdded) {
        m_pAdded = nullptr;
        m_btnAdd.EnableWindow(TRUE);
    }
    m_pDoc->RemoveFavorite(node);
    m_list.DeleteString(index);
    m_list.SetCurSel(-1);
    EnableSelectionButtons(FALSE);
    m_pDoc->SetModifiedFlag(TRUE);
}

void CFavoritesDlg::OnRename()
{
    int index = LB_ERR;
    FavoriteNode *node = SelectedNode(&index);
    if (node == nullptr || m_pDoc == nullptr)
        return;
    // The name now in the box, also after an Add, when its changes are not read.
    UpdateData(TRUE);
    node->favorite.name = NameToStore(node->favorite.name);
    // Inserted where it was: the list is not sorted again until it is reopened.
    m_list.DeleteString(index);
    m_list.InsertString(index, DisplayName(node->favorite.name));
    m_list.SetItemDataPtr(index, node);
    m_list.SetCurSel(index);
    m_pDoc->SetModifiedFlag(TRUE);
}

void CFavoritesDlg::OnSelchangeList()
{
    int index = LB_ERR;
    if (FavoriteNode *node = SelectedNode(&index)) {
        ShowFavorite(node->favorite);
        EnableSelectionButtons(TRUE);
    } else {
        EnableSelectionButtons(FALSE);
    }
}

void CFavoritesDlg::OnOK()
{
    int index = LB_ERR;
    if (FavoriteNode *node = SelectedNode(&index)) {
        m_current = node->favorite;
        if (m_pDoc != nullptr)
            m_pDoc->SetTitle(FavoriteTitle(m_pDoc->GetPathName(), m_current.name));
    }
    CDialog::OnOK();
}

void CFavoritesDlg::OnCancel()
{
    if (m_pAdded != nullptr && m_pDoc != nullptr) {
        m_pDoc->RemoveFavorite(m_pAdded);
        m_pAdded = nullptr;
    }
    CDialog::OnCancel();
}
