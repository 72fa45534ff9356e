// SPDX-License-Identifier: MIT
// CFavoritesDlg: names the location on screen, stores, renames, deletes and shows favourites.
#pragma once

#include "favorites/favorite.h"
#include "framework/ui/dialog.h"
#include "framework/ui/dialog_controls.h"

#include <QString>
#include <cstddef>
#include <optional>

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
    // A favourite was added while the dialog is open; it is the head of the list.
    bool m_bAdded = false;
    CButton m_btnRename;
    CButton m_btnDelete;
    CButton m_btnAdd;
    CListBox m_list;
    QString m_strScale;
    QString m_strX;
    QString m_strY;
    QString m_strName;

    // Puts f's location in the texts (TextsOfLocation) and its name in the name box.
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
    // Each entry of the list box carries the index of its favourite in the
    // document's list. The favourite of the selected entry, whose list box index
    // goes to *entry; nothing when no entry is selected.
    std::optional<std::size_t> SelectedFavorite(int *entry) const;
    // The list box index of the new entry.
    int AddEntry(const QString &text, std::size_t favorite);
    // Adds delta to the favourite index of every entry at first or later.
    void RenumberEntries(std::size_t first, int delta);
    void EnableSelectionButtons(BOOL enable);
    // The name box's text as the bytes to store: the bytes of the name the box
    // was given (original) while it still shows that name, UTF-8 otherwise.
    QByteArray NameToStore(const QByteArray &original) const;

    // The stored bytes of the name ShowFavorite or the opening match put in the box.
    QByteArray m_shownName;
};
