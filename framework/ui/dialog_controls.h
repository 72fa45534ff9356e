// SPDX-License-Identifier: MIT
// The members through which a dialog works its controls: buttons, list boxes, edits, statics.
#pragma once

#include "framework/base/framework_types.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QListWidget;

// List box answers.
inline constexpr int LB_ERR = -1;

// Notification codes a control sends its dialog.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;
inline constexpr UINT EN_CHANGE = 0x0300;

// A dialog member bound to one of its controls (DDX_Control attaches it). Before
// it is bound, or once its dialog is gone, every call does nothing and answers
// with a neutral value.
class CDialogItem
{
public:
    CDialogItem() = default;
    virtual ~CDialogItem();
    CDialogItem(const CDialogItem &) = delete;
    CDialogItem &operator=(const CDialogItem &) = delete;

    // FALSE when the widget is not of the kind this member works.
    BOOL Attach(QWidget *widget);
    QWidget *GetWidget() const { return m_widget.data(); }
    BOOL IsAttached() const { return m_widget != nullptr; }

    // Returns whether the control was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(const QString &text);
    QString GetWindowText() const;
    int GetDlgCtrlID() const;

protected:
    virtual bool Accepts(QWidget *widget) const = 0;

private:
    QPointer<QWidget> m_widget;
};

class CButton : public CDialogItem
{
protected:
    bool Accepts(QWidget *widget) const override;
};

class CEdit : public CDialogItem
{
protected:
    bool Accepts(QWidget *widget) const override;
};

class CStatic : public CDialogItem
{
protected:
    bool Accepts(QWidget *widget) const override;
};

// A list of texts with one selected entry at most, each entry carrying a pointer
// of the owner's. A sorted list (LBS_SORT) places what AddString adds by name,
// case-insensitively and in the order of the user's language (QCollator);
// InsertString always puts an entry where it is told. Changes made through these
// calls send no notification, as only the user's own selections do.
class CListBox : public CDialogItem
{
public:
    int GetCount() const;
    // The index of the new entry; LB_ERR before the list box is bound.
    int AddString(const QString &text);
    // At index, or at the end for -1; LB_ERR for an index beyond the end.
    int InsertString(int index, const QString &text);
    // The number of entries left; LB_ERR for an index out of range. Deleting
    // the selected entry leaves nothing selected.
    int DeleteString(int index);
    void ResetContent();
    // LB_ERR when nothing is selected.
    int GetCurSel() const;
    // -1 clears the selection; LB_ERR for an index out of range (and for -1).
    int SetCurSel(int index);
    QString GetText(int index) const;
    int SetItemDataPtr(int index, void *data);
    // nullptr for an index out of range.
    void *GetItemDataPtr(int index) const;
    // The same data as a number: what SetItemDataPtr stores, SetItemData does too.
    int SetItemData(int index, quintptr data);
    // 0 for an index out of range.
    quintptr GetItemData(int index) const;

    // Whether AddString sorts; the dialog sets it from the template's LBS_SORT.
    static void SetSorted(QListWidget *list, bool sorted);
    static bool IsSorted(const QListWidget *list);

protected:
    bool Accepts(QWidget *widget) const override;

private:
    QListWidget *List() const;
};

// The template id the dialog gives each control it creates; 0 for other widgets.
void setDialogControlId(QWidget *widget, int id);
int dialogControlId(const QWidget *widget);

// The text a control shows: a button's, an edit's or a static's; nothing for others.
void setControlText(QWidget *widget, const QString &text);
QString controlText(const QWidget *widget);

// Where a sorted list box places a new text among the texts it holds: after
// every entry that sorts before it or equal to it, by the user's locale and
// without regard to case.
// count entries, textAt(i) the i-th; they are in that order already.
int sortedInsertIndex(int count, const std::function<QString(int)> &textAt, const QString &text);
