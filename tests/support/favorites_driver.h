// SPDX-License-Identifier: MIT
// The Favorites dialog's controls as a user meets them, for tests that drive it.
#pragma once

#include "favorites/favorites_dlg.h"
#include "res/command_ids.h"
#include "res/dialog_ids.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zorve::test {

// The dialog's controls as the user meets them.
class Driver
{
public:
    explicit Driver(CFavoritesDlg *dialog)
        : m_dialog(dialog)
    { }

    QLineEdit *Name() const { return qobject_cast<QLineEdit *>(m_dialog->GetDlgItem(IDC_NAME)); }
    QListWidget *List() const
    {
        return qobject_cast<QListWidget *>(m_dialog->GetDlgItem(IDC_LIST));
    }
    QPushButton *Button(int id) const
    {
        return qobject_cast<QPushButton *>(m_dialog->GetDlgItem(id));
    }
    bool Enabled(int id) const { return Button(id)->isEnabled(); }
    QLabel *Label(int id) const { return qobject_cast<QLabel *>(m_dialog->GetDlgItem(id)); }
    QString Text(int id) const { return Label(id)->text(); }

    void Click(int id) const { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // Selects the entry with this text by clicking on it.
    void Select(const QString &text) const
    {
        const QList<QListWidgetItem *> found = List()->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                          List()->visualItemRect(found.constFirst()).center());
    }
    // Replaces the name box's text: key by key, or as pasted where QTest has
    // no keys for its characters.
    void TypeName(const QString &text) const
    {
        Name()->setFocus();
        QTest::keyClick(Name(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Name(), Qt::Key_Delete);
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(Name(), text);
        else
            Name()->insert(text);
    }
    QStringList Entries() const
    {
        QStringList texts;
        for (int row = 0; row < List()->count(); ++row)
            texts.append(List()->item(row)->text());
        return texts;
    }
    QString Selected() const
    {
        const QList<QListWidgetItem *> selected = List()->selectedItems();
        return selected.isEmpty() ? QString() : selected.constFirst()->text();
    }

private:
    CFavoritesDlg *m_dialog;
};

} // namespace zorve::test
