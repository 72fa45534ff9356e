// SPDX-License-Identifier: MIT
// Tests of the dialog control members, chiefly the list box's order and selection.
#include "framework/ui/dialog_controls.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Works plain Qt widgets through the dialog control members and checks what these return and in
// what order the list box shows its entries. The list box tests share a fixture with a sorted
// QListWidget attached to a CListBox, and this helper reads the entries back through the member.
// The item tests follow one selection and its data through insertions and deletions, where indexes
// shift. The last test covers members that are not attached to a widget yet.
QStringList Texts(const CListBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts.append(list.GetText(i));
    return texts;
}

class ListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CListBox::SetSorted(&widget, true);
        ASSERT_TRUE(list.Attach(&widget));
    }
    // One test replaces the process-wide default locale. The old one was copied when the fixture
    // was built, before any test body ran.
    void TearDown() override { QLocale::setDefault(m_locale); }

    QListWidget widget;
    CListBox list;
    QLocale m_locale;
};

TEST_F(ListBoxTest, SortsByNameIgnoringCaseInTheUsersLanguage)
{
    struct Case
    {
        QLocale locale;
        QStringList added;
        QStringList shown;
    };
    // In the last row "a10" precedes "a9" because the character 1 sorts before 9.
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"gamma", "Beta", "alpha", "Delta", "épée", "Eagle"},
         {"alpha", "Beta", "Delta", "Eagle", "épée", "gamma"}},
        // Where the language puts a letter is its own: Ö follows Z in Swedish.
        {QLocale(QLocale::German, QLocale::Germany),
         {"Zebra", "Öland", "oak"},
         {"oak", "Öland", "Zebra"}},
        {QLocale(QLocale::Swedish, QLocale::Sweden),
         {"Zebra", "Öland", "oak"},
         {"oak", "Zebra", "Öland"}},
        // Equal names keep the order they came in; digits are not read as numbers.
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {"tip", "Tip", "TIP", "a10", "a9"},
         {"a10", "a9", "tip", "Tip", "TIP"}},
    };
    for (const Case &c : cases) {
        // The locale has to be in place before the entries are added, since AddString already
        // settles and returns their places.
        QLocale::setDefault(c.locale);
        list.ResetContent();
        for (const QString &name : c.added)
            list.AddString(name);
        EXPECT_EQ(Texts(list), c.shown) << c.locale.name().toStdString();
    }
}

TEST_F(ListBoxTest, InsertStringPutsAnEntryWhereItIsTold)
{
    list.AddString("b");
    list.AddString("d");
    // The given index wins over the sort order. -1 appends, here at index 3, and 9 lies beyond the
    // four entries and adds nothing.
    EXPECT_EQ(list.InsertString(0, "z"), 0);
    EXPECT_EQ(list.InsertString(-1, "a"), 3);
    EXPECT_EQ(list.InsertString(9, "x"), LB_ERR);
    EXPECT_EQ(Texts(list), (QStringList {"z", "b", "d", "a"}));
    // An unsorted list box adds at the end.
    CListBox::SetSorted(&widget, false);
    // The new entry gets index 4, after the "a" that it follows in the alphabet only by chance.
    EXPECT_EQ(list.AddString("c"), 4);
}

TEST_F(ListBoxTest, SelectionAndItemDataFollowTheirEntries)
{
    int first = 1, second = 2;
    // Counts the selection signals of the whole test; the last line expects none.
    QSignalSpy selections(&widget, &QListWidget::itemSelectionChanged);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    const int b = list.AddString("b");
    list.SetItemDataPtr(b, &second);
    EXPECT_EQ(list.SetCurSel(b), b);
    // Sorted in at index 0, it pushes the selected "b" to index 1. Selection and data must move
    // along.
    const int a = list.AddString("a"); // before the selected entry
    list.SetItemDataPtr(a, &first);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetItemDataPtr(0), &first);
    EXPECT_EQ(list.GetItemDataPtr(1), &second);
    EXPECT_EQ(list.GetItemDataPtr(2), nullptr);
    // The same slot as a number.
    EXPECT_EQ(list.GetItemData(0), reinterpret_cast<quintptr>(&first));
    // Returns 0 for success and overwrites the pointer kept in the slot, which is why the pointer
    // is set again below.
    EXPECT_EQ(list.SetItemData(1, 7), 0);
    EXPECT_EQ(list.GetItemData(1), 7u);
    EXPECT_EQ(list.GetItemData(2), 0u);
    EXPECT_EQ(list.SetItemData(2, 7), LB_ERR);
    list.SetItemDataPtr(1, &second);

    // Deleting another entry keeps the selection, deleting the selected one leaves none.
    EXPECT_EQ(list.DeleteString(0), 1);
    EXPECT_EQ(list.GetCurSel(), 0);
    list.AddString("c");
    // DeleteString returns how many entries are left. "b" was selected and goes; "c" moves to
    // index 0 but does not inherit the selection.
    EXPECT_EQ(list.DeleteString(0), 1);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.DeleteString(5), LB_ERR);

    EXPECT_EQ(list.SetCurSel(0), 0);
    // LB_ERR is the regular result of clearing the selection with -1, not a sign that it failed.
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(selections.count(), 0) << "the owner's own calls notify nobody";
}

TEST(DialogItem, WorksOnlyTheWidgetsOfItsKindAndNothingBeforeThat)
{
    QPushButton button("Add");
    QLineEdit edit;
    CButton member;
    EXPECT_FALSE(member.IsWindowEnabled());
    EXPECT_FALSE(member.EnableWindow(TRUE));
    // A refused widget leaves the member free, so the button can still be attached.
    EXPECT_FALSE(member.Attach(&edit));
    ASSERT_TRUE(member.Attach(&button));
    // Set on the widget after attaching, so the member has to ask the widget for its number.
    setDialogControlId(&button, 1000);
    EXPECT_EQ(member.GetDlgCtrlID(), 1000);
    // The result tells whether the control was disabled before the call, not whether the call
    // worked.
    EXPECT_FALSE(member.EnableWindow(FALSE)) << "was enabled";
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(member.EnableWindow(TRUE)) << "was disabled";
    member.SetWindowText("Rename");
    EXPECT_EQ(member.GetWindowText(), "Rename");

    CListBox unbound;
    EXPECT_EQ(unbound.AddString("a"), LB_ERR);
    EXPECT_EQ(unbound.GetCurSel(), LB_ERR);
    EXPECT_EQ(unbound.GetCount(), 0);
}

} // namespace
