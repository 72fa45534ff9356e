// SPDX-License-Identifier: MIT
// Dialog control members over Qt's buttons, list widget, line edit and label.
#include "framework/ui/dialog_controls.h"

#include <QCollator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Kept as dynamic properties on the widget itself, so the sort flag and the id live as long as the
// widget and can be read without a bound CDialogItem.
constexpr const char *kSortedProperty = "zorveSortedList";
constexpr const char *kControlIdProperty = "zorveControlId";

} // namespace

void setDialogControlId(QWidget *widget, int id)
{
    widget->setProperty(kControlIdProperty, id);
}

int dialogControlId(const QWidget *widget)
{
    // A widget that was never given an id has no such property; the invalid variant converts to 0.
    return widget != nullptr ? widget->property(kControlIdProperty).toInt() : 0;
}

CDialogItem::~CDialogItem() = default;

BOOL CDialogItem::Attach(QWidget *widget)
{
    // A refused widget leaves an earlier binding in place. An accepted one replaces it, and the
    // member never owns the widget.
    if (widget == nullptr || !Accepts(widget))
        return FALSE;
    m_widget = widget;
    return TRUE;
}

BOOL CDialogItem::EnableWindow(BOOL enable)
{
    if (!m_widget)
        return FALSE;
    // Read before the change, since this is the answer. isEnabled is also false when a parent is
    // disabled, so such a control counts as disabled here.
    const BOOL wasDisabled = m_widget->isEnabled() ? FALSE : TRUE;
    m_widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CDialogItem::IsWindowEnabled() const
{
    return m_widget && m_widget->isEnabled() ? TRUE : FALSE;
}

// The casts give null for a null widget, so an unbound member passes straight through both text
// functions without a check of its own.
void setControlText(QWidget *widget, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
}

QString controlText(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return QString();
}

void CDialogItem::SetWindowText(const QString &text)
{
    setControlText(m_widget, text);
}

QString CDialogItem::GetWindowText() const
{
    return controlText(m_widget);
}

int CDialogItem::GetDlgCtrlID() const
{
    return dialogControlId(m_widget);
}

bool CButton::Accepts(QWidget *widget) const
{
    return qobject_cast<QAbstractButton *>(widget) != nullptr;
}

bool CEdit::Accepts(QWidget *widget) const
{
    return qobject_cast<QLineEdit *>(widget) != nullptr;
}

bool CStatic::Accepts(QWidget *widget) const
{
    return qobject_cast<QLabel *>(widget) != nullptr;
}

bool CListBox::Accepts(QWidget *widget) const
{
    return qobject_cast<QListWidget *>(widget) != nullptr;
}

// Attach lets only a QListWidget in, so null here means not bound or already destroyed. Each list
// call tests for it first.
QListWidget *CListBox::List() const
{
    return qobject_cast<QListWidget *>(GetWidget());
}

void CListBox::SetSorted(QListWidget *list, bool sorted)
{
    list->setProperty(kSortedProperty, sorted);
}

bool CListBox::IsSorted(const QListWidget *list)
{
    return list->property(kSortedProperty).toBool();
}

// A text equal to existing entries goes after them. With apple, Berry, cherry and the new text
// berry, the first middle is 1 and compares equal, so low becomes 2; the next middle is 2, cherry
// sorts later, high becomes 2 and the answer is 2.
int sortedInsertIndex(int count, const std::function<QString(int)> &textAt, const QString &text)
{
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as characters, so "10" comes before "9".
    collator.setNumericMode(false);
    // The first entry that sorts after text: a binary search over the entries.
    int low = 0;
    int high = count;
    // Entries before low sort before text or equal to it, entries from high on sort after it. The
    // range shrinks each round, and an empty list gives 0 without calling textAt.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (collator.compare(text, textAt(middle)) < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int CListBox::GetCount() const
{
    const QListWidget *list = List();
    return list ? list->count() : 0;
}

int CListBox::AddString(const QString &text)
{
    QListWidget *list = List();
    if (!list)
        return LB_ERR;
    int index = list->count();
    // The search relies on the entries being in order already; entries placed out of order by
    // InsertString make its result arbitrary, though still within 0 to count.
    if (IsSorted(list)) {
        const auto textAt = [list](int row) {
            return list->item(row)->text();
        };
        index = sortedInsertIndex(list->count(), textAt, text);
    }
    return InsertString(index, text);
}

int CListBox::InsertString(int index, const QString &text)
{
    QListWidget *list = List();
    if (!list || index < -1 || index > list->count())
        return LB_ERR;
    if (index == -1)
        index = list->count();
    // Blocks only the list widget's own signals, so no selection change reaches the dialog. The
    // model and selection model behind it still signal, and the view repaints.
    const QSignalBlocker blocker(list);
    list->insertItem(index, text);
    return index;
}

int CListBox::DeleteString(int index)
{
    QListWidget *list = List();
    if (!list || index < 0 || index >= list->count())
        return LB_ERR;
    const QSignalBlocker blocker(list);
    // Must be asked before the removal, which shifts the rows and moves the selection.
    const bool wasSelected = GetCurSel() == index;
    // takeItem hands the entry over to the caller, so it has to be deleted here.
    delete list->takeItem(index);
    // Qt moves the selection to a neighbour; a list box keeps none.
    if (wasSelected)
        SetCurSel(-1);
    return list->count();
}

void CListBox::ResetContent()
{
    if (QListWidget *list = List()) {
        const QSignalBlocker blocker(list);
        list->clear();
    }
}

int CListBox::GetCurSel() const
{
    const QListWidget *list = List();
    if (!list)
        return LB_ERR;
    // Goes by the selection, not the current row: Qt can have a current row that is not selected.
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? LB_ERR : list->row(selected.constFirst());
}

int CListBox::SetCurSel(int index)
{
    QListWidget *list = List();
    if (!list)
        return LB_ERR;
    const QSignalBlocker blocker(list);
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        // Clearing the selection leaves the current item where it was. NoUpdate drops that too
        // without selecting anything.
        list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        return LB_ERR;
    }
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(index));
    return index;
}

QString CListBox::GetText(int index) const
{
    const QListWidget *list = List();
    if (!list || index < 0 || index >= list->count())
        return QString();
    return list->item(index)->text();
}

int CListBox::SetItemData(int index, quintptr data)
{
    QListWidget *list = List();
    if (!list || index < 0 || index >= list->count())
        return LB_ERR;
    const QSignalBlocker blocker(list);
    // Stored as an integer wide enough for a pointer, which lets SetItemDataPtr share this slot.
    // The list never frees what the pointer refers to.
    list->item(index)->setData(Qt::UserRole, QVariant::fromValue(data));
    return 0;
}

quintptr CListBox::GetItemData(int index) const
{
    const QListWidget *list = List();
    if (!list || index < 0 || index >= list->count())
        return 0;
    // An entry whose data was never set yields 0, the same answer as an index out of range.
    return list->item(index)->data(Qt::UserRole).value<quintptr>();
}

int CListBox::SetItemDataPtr(int index, void *data)
{
    return SetItemData(index, reinterpret_cast<quintptr>(data));
}

void *CListBox::GetItemDataPtr(int index) const
{
    return reinterpret_cast<void *>(GetItemData(index));
}
