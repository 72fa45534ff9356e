// SPDX-License-Identifier: MIT
// CFavoritesDlg: names the location on screen, stores, renames, deletes and shows favourites.
#pragma once

#include "favorites/favorite.h"
#include "framework/ui/dialog.h"
#include "framework/ui/dialog_controls.h"

#include <QString>

class CZorveDoc;

// The document title after a favourite is shown: the document's file name (the
// part after the last "/", "Untitled" for a document never saved), " -> " and
// the favourite's name as text.
QString FavoriteTitle(const QString &pathName, const QByteArray &favoriteName);

// The Favorites dialog (template 130). The caller sets m_pDoc and m_current (the
// location on screen and the view's favourite name) before DoModal; after IDOK
// m_current holds the location to show. The dialog edits the document's list
// directly and marks the document modified after each change; Cancel takes back
// only the favourite added while it was open.
class CFavoritesDlg : public CDialog
{
    Q_OBJECT

public:
    // owner: the main frame or one of its children.
    explicit CFavoritesDlg(QWidget *owner = nullptr);
    ~CFavoritesDlg() override;

    CZorveDoc *m_pDoc = nullptr;
    Favorite m_current;
    FavoriteNode *m_pAdded = nullptr; // added while open; belongs to the document
    CButton m_btnRename;
    CButton m_btnDelete;
    CButton m_btnAdd;
    CListBox m_list;
    QString m_strScale;
    QString m_strX;
    QString m_strY;
    QString m_strName;

    // Puts f's location in the texts and its name in the name box.
    void ShowFavorite(const Favorite &f);

protected:
    void DoDataExchange(CDataExchange *exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnChangeName();
    void OnAdd();
    void OnDelete();
    void OnRename();
    void OnSelchangeList();

private:
    FavoriteNode *SelectedNode(int *index) const;
    void EnableSelectionButtons(BOOL enable);
    // The name box's text as the bytes to store: the bytes of the name the box
    // was given (original) while it still shows that name, UTF-8 otherwise.
    QByteArray NameToStore(const QByteArray &original) const;

    // The stored bytes of the name ShowFavorite or the opening match put in the box.
    QByteArray m_shownName;
};
