// SPDX-License-Identifier: MIT
// Tests of the Favorites dialog, driven through its controls as a user would.
#include "engine/deep_location.h"
#include "favorites/favorites_dlg.h"
#include "favorites/zorve_doc.h"
#include "framework/base/archive.h"
#include "res/command_ids.h"
#include "res/dialog_ids.h"
#include "res/dialogs.h"
#include "tests/support/favorite_records.h"
#include "tests/support/favorites_driver.h"
#include "tests/support/modal_dialog.h"

#include <QBuffer>
#include <QMainWindow>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace zorve::test;

// At scale 2 the match tolerance is 0.04 / 2 = 0.02, so a favourite 0.01 away from this centre
// still counts as the place on screen.
constexpr double kScreenX = -0.75;
constexpr double kScreenY = 0.1;
constexpr double kScreenScale = 2.0;

// Each test has its own document and may call Run several times on it, each time with a new
// dialog, so what one dialog leaves in the list is what the next one opens on. After Run the
// dialog object stays alive, and the tests read the handed-back favourite from m_current.
class FavoritesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZorveDialogs();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        document.OnNewDocument();
        owner.resize(800, 600);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    // The default locale outlives the fixture, so SetUp's choice has to be undone here.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Opens the dialog on the location on screen with the view's favourite name
    // and runs steps in it; returns DoModal's result.
    int Run(const std::function<void(const Driver &)> &steps, const QByteArray &viewName = "Start")
    {
        dialog = std::make_unique<CFavoritesDlg>(&owner);
        dialog->m_pDoc = &document;
        // SetLocation takes the whole location, digits included; copying x, y and scale would lose
        // what a deep location has beyond its doubles.
        dialog->m_current.SetLocation(screen);
        dialog->m_current.name = viewName;
        // The steps are arranged before DoModal, which does not return until the dialog closes. So
        // the steps must end with a click or key that closes it. The reference to them stays valid
        // because Run waits for DoModal.
        WhenModal<CFavoritesDlg>([&steps](CFavoritesDlg *shown) { steps(Driver(shown)); });
        return dialog->DoModal();
    }

    // The document in its stored form. Comparing two of these also finds a changed name byte that
    // the dialog would show as the same text.
    QByteArray Saved()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CArchive archive(&buffer, CArchive::store);
        document.Serialize(archive);
        return buffer.data();
    }

    CZorveDoc document;
    QMainWindow owner;
    // Declared after the document and the owner, so it is destroyed before them; it is handed
    // pointers to both.
    std::unique_ptr<CFavoritesDlg> dialog;
    // The location on screen that Run hands in.
    Location screen {kScreenX, kScreenY, kScreenScale};
};

// With no match nothing is selected, and the view's name fills the box. That name alone does not
// enable Add: the user has to edit the box first.
TEST_F(FavoritesDialogTest, OpensOnALocationWithoutAFavourite)
{
    Prepend(document, "Spiral", 0.3, 0.5, 10.0);
    const int result = Run([](const Driver &d) {
        EXPECT_EQ(d.Entries(), QStringList {"Spiral"});
        EXPECT_EQ(d.Selected(), "");
        EXPECT_EQ(d.Name()->text(), "Start");
        // Left-aligned and padded: 16 (17) characters at least, with a point on any desktop.
        EXPECT_EQ(d.Text(IDC_X), "-0.7500000000000");
        EXPECT_EQ(d.Text(IDC_Y), "0.1000000000000 ");
        EXPECT_EQ(d.Text(IDC_SCALE), "2.0              ");
        EXPECT_FALSE(d.Enabled(IDC_ADD));
        EXPECT_FALSE(d.Enabled(IDC_DELETE));
        EXPECT_FALSE(d.Enabled(IDC_RENAME));
        // Show has the focus and is the default button, so Enter right after opening means Show.
        EXPECT_EQ(QApplication::focusWidget(), d.Button(IDOK));
        EXPECT_TRUE(d.Button(IDOK)->isDefault());

        d.TypeName("x");
        EXPECT_TRUE(d.Enabled(IDC_ADD));
        QTest::keyClick(d.Name(), Qt::Key_Backspace);
        EXPECT_FALSE(d.Enabled(IDC_ADD));
        QTest::keyClick(d.Name(), Qt::Key_Space); // blanks are a name
        EXPECT_TRUE(d.Enabled(IDC_ADD));
        EXPECT_FALSE(d.Enabled(IDC_DELETE));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Entries(document), (std::vector<Entry> {{"Spiral", 0.3, 0.5, 10.0}}));
    // Typing a name without adding it does not count as a change.
    EXPECT_FALSE(document.IsModified());
}

// Both tips match the screen: each is 0.01 away in one coordinate, within 0.02, and the scale
// ratio 2 / 2.01 is about 0.995. The one further down the stored list wins, whatever the sorted
// order shown.
TEST_F(FavoritesDialogTest, OpensOnTheMatchingFavouriteLatestInListOrder)
{
    Prepend(document, "Tip B", kScreenX + 0.01, kScreenY, kScreenScale);
    Prepend(document, "Other", 0.3, 0.5, 10.0);
    Prepend(document, "Tip A", kScreenX, kScreenY - 0.01, kScreenScale * 1.005);
    Run([](const Driver &d) {
        EXPECT_EQ(d.Entries(), (QStringList {"Other", "Tip A", "Tip B"}));
        EXPECT_EQ(d.Selected(), "Tip B"); // the list goes Tip A, Other, Tip B from the head
        EXPECT_EQ(d.Name()->text(), "Tip B");
        EXPECT_EQ(d.Text(IDC_X), "-0.7500000000000") << "the location on screen";
        EXPECT_FALSE(d.Enabled(IDC_ADD));
        EXPECT_TRUE(d.Enabled(IDC_DELETE));
        EXPECT_TRUE(d.Enabled(IDC_RENAME));
        d.Click(IDCANCEL);
    });
}

// Deleting and renaming act on the document at once and stay after Cancel. The added favourite
// alone is provisional until Show.
TEST_F(FavoritesDialogTest, CancelTakesBackOnlyTheFavouriteAddedWhileOpen)
{
    Prepend(document, "Spiral", 0.3, 0.5, 10.0);
    Prepend(document, "Other", 0.2, 0.2, 3.0);
    Prepend(document, "Old", 0.1, 0.1, 5.0);
    Run([](const Driver &d) {
        d.TypeName("New");
        d.Click(IDC_ADD);
        EXPECT_EQ(d.Entries(), (QStringList {"New", "Old", "Other", "Spiral"}));
        EXPECT_EQ(d.Selected(), "New");
        // One favourite can be added at a time; the button comes back once the added one is
        // deleted.
        EXPECT_FALSE(d.Enabled(IDC_ADD));
        EXPECT_TRUE(d.Enabled(IDC_DELETE));
        EXPECT_TRUE(d.Enabled(IDC_RENAME));
        d.Select("Other");
        d.Click(IDC_DELETE);
        d.Select("Spiral");
        d.TypeName("Spiral arm");
        d.Click(IDC_RENAME);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Entries(document),
              (std::vector<Entry> {{"Old", 0.1, 0.1, 5.0}, {"Spiral arm", 0.3, 0.5, 10.0}}));
    EXPECT_TRUE(document.IsModified());
}

TEST_F(FavoritesDialogTest, DeletingTheAddedFavouriteAllowsAnotherAddAndCancelKeepsIt)
{
    Prepend(document, "Old", 0.1, 0.1, 5.0);
    Run([](const Driver &d) {
        d.TypeName("First");
        d.Click(IDC_ADD);
        d.Click(IDC_DELETE);
        EXPECT_EQ(d.Entries(), QStringList {"Old"});
        // The added favourite is gone and its name is still in the box, so Add is possible without
        // typing again.
        EXPECT_TRUE(d.Enabled(IDC_ADD));
        EXPECT_FALSE(d.Enabled(IDC_DELETE));
        EXPECT_FALSE(d.Enabled(IDC_RENAME));
        // There is nothing left to take back here. Removing the head of the list regardless would
        // cost the user "Old".
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(Entries(document), (std::vector<Entry> {{"Old", 0.1, 0.1, 5.0}}));
    // The list is as it was before, yet the add and the delete still leave the document marked as
    // modified.
    EXPECT_TRUE(document.IsModified());

    // A second Add after the first was deleted stores the name the box shows,
    // though it was typed while the first existed.
    Run([](const Driver &d) {
        d.TypeName("First");
        d.Click(IDC_ADD);
        d.TypeName("Second");
        d.Click(IDC_DELETE);
        d.Click(IDC_ADD);
        EXPECT_EQ(d.Entries(), (QStringList {"Old", "Second"}));
        d.Click(IDOK);
    });
    EXPECT_EQ(Entries(document),
              (std::vector<Entry> {{"Second", kScreenX, kScreenY, kScreenScale},
                                   {"Old", 0.1, 0.1, 5.0}}));
}

// The two parts of the new favourite come from different places: the name from the box, which
// selecting has overwritten, and the location from the screen, although the texts show the
// selected one's.
TEST_F(FavoritesDialogTest, AddAfterSelectingStoresTheSelectedNameAtTheLocationOnScreen)
{
    Prepend(document, "Spiral", 0.3, 0.5, 10.0);
    Run([](const Driver &d) {
        d.TypeName("Mine");
        d.Select("Spiral");
        EXPECT_EQ(d.Name()->text(), "Spiral");
        EXPECT_EQ(d.Text(IDC_X), "0.3000000000000 ");
        EXPECT_EQ(d.Text(IDC_SCALE), "10.0             ");
        EXPECT_TRUE(d.Enabled(IDC_ADD));
        d.Click(IDC_ADD);
        // Names need not be unique, so the dialog cannot find a favourite by its name.
        EXPECT_EQ(d.Entries(), (QStringList {"Spiral", "Spiral"}));
        d.Click(IDCANCEL);
    });
    // Cancel took it back; the same steps ending in Show keep it.
    EXPECT_EQ(Entries(document), (std::vector<Entry> {{"Spiral", 0.3, 0.5, 10.0}}));
    // The coordinates tell the two namesakes apart: the new one at the head has those of the
    // screen.
    Run([](const Driver &d) {
        d.TypeName("Mine");
        d.Select("Spiral");
        d.Click(IDC_ADD);
        d.Click(IDOK);
    });
    EXPECT_EQ(Entries(document),
              (std::vector<Entry> {{"Spiral", kScreenX, kScreenY, kScreenScale},
                                   {"Spiral", 0.3, 0.5, 10.0}}));
}

TEST_F(FavoritesDialogTest, ShowHandsBackTheSelectedFavouriteAndTitlesTheDocument)
{
    struct Case
    {
        QString path;
        QString title;
    };
    // The title takes what follows the last slash of the path, or "Untitled" when there is no
    // path.
    const Case cases[] = {
        {"", "Untitled -> Tip"},
        {"/maps/Spiral.zvr", "Spiral.zvr -> Tip"},
        // A backslash is part of a file name here.
        {"/maps/old\\Spiral.zvr", "old\\Spiral.zvr -> Tip"},
    };
    Prepend(document, "Tip", -1.25, 0.02, 400.0);
    for (const Case &c : cases) {
        document.SetPathName(c.path);
        const int result = Run([](const Driver &d) {
            d.Select("Tip");
            d.Click(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(document.GetTitle(), c.title);
        EXPECT_EQ(dialog->m_current.name, "Tip");
        EXPECT_EQ(dialog->m_current.x, -1.25);
        EXPECT_EQ(dialog->m_current.y, 0.02);
        EXPECT_EQ(dialog->m_current.scale, 400.0);
    }
    // Percent signs in a name must come through literally, so the title cannot be built by using
    // the name as a format or by filling in numbered places after the name is in.
    EXPECT_EQ(FavoriteTitle("/a/b", "100%s %1"), "b -> 100%s %1");
}

// A typed name counts for Add and Rename, not for Show: the name handed back is the view's own,
// and the title stays.
TEST_F(FavoritesDialogTest, ShowWithoutSelectionHandsBackTheLocationOnScreen)
{
    Prepend(document, "Tip", -1.25, 0.02, 400.0);
    document.SetTitle("kept");
    const int result = Run([](const Driver &d) {
        d.TypeName("Typed");
        d.Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(document.GetTitle(), "kept");
    EXPECT_EQ(dialog->m_current.name, "Start");
    EXPECT_EQ(dialog->m_current.x, kScreenX);
    EXPECT_EQ(dialog->m_current.scale, kScreenScale);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(FavoritesDialogTest, EnterInTheNameBoxIsShowNeverAdd)
{
    const int result = Run([](const Driver &d) {
        d.TypeName("Typed");
        // Add has to be enabled here, or Enter leaving the list empty would prove nothing.
        ASSERT_TRUE(d.Enabled(IDC_ADD));
        QTest::keyClick(d.Name(), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(document.Favorites().empty());
}

TEST_F(FavoritesDialogTest, DoubleClickOnlySelects)
{
    Prepend(document, "Tip", -1.25, 0.02, 400.0);
    Run([](const Driver &d) {
        const QPoint centre = d.List()->visualItemRect(d.List()->item(0)).center();
        // A list widget receives its mouse events on the viewport, so the click goes there and the
        // point is in the viewport's coordinates.
        QTest::mouseDClick(d.List()->viewport(), Qt::LeftButton, {}, centre);
        EXPECT_TRUE(d.List()->isVisible());
        EXPECT_EQ(d.Selected(), "Tip");
        EXPECT_EQ(d.Name()->text(), "Tip");
        d.Click(IDCANCEL);
    });
    // Had the double click closed the dialog as Show does, the result would be IDOK.
    EXPECT_EQ(dialog->result(), IDCANCEL);
}

TEST_F(FavoritesDialogTest, RenameKeepsItsPlaceAndTakesTheNameInTheBox)
{
    Prepend(document, "Gamma", 0.3, 0.3, 3.0);
    Prepend(document, "Beta", 0.2, 0.2, 2.0);
    Prepend(document, "Alpha", 0.1, 0.1, 1.0);
    Run([](const Driver &d) {
        d.Select("Alpha");
        d.TypeName("Zulu");
        d.Click(IDC_RENAME);
        // The renamed entry stays where it was in the open dialog even though Z sorts last; the
        // next opening below sorts it again.
        EXPECT_EQ(d.Entries(), (QStringList {"Zulu", "Beta", "Gamma"}));
        EXPECT_EQ(d.Selected(), "Zulu");
        EXPECT_TRUE(d.Enabled(IDC_RENAME));
        // After an Add the box's edits are not read as they happen; Rename reads it.
        d.TypeName("New");
        d.Click(IDC_ADD);
        d.TypeName("Renamed");
        d.Click(IDC_RENAME);
        EXPECT_EQ(d.Selected(), "Renamed");
        d.Click(IDOK);
    });
    // A rename changes the name in place, so the stored order and the locations stay. "Renamed"
    // leads because Add puts a new favourite at the head.
    EXPECT_EQ(Entries(document),
              (std::vector<Entry> {{"Renamed", kScreenX, kScreenY, kScreenScale},
                                   {"Zulu", 0.1, 0.1, 1.0},
                                   {"Beta", 0.2, 0.2, 2.0},
                                   {"Gamma", 0.3, 0.3, 3.0}}));
    Run([](const Driver &d) {
        EXPECT_EQ(d.Entries(), (QStringList {"Beta", "Gamma", "Renamed", "Zulu"}));
        d.Click(IDCANCEL);
    });
}

// The rows shown and the stored list change their places separately, so each row must keep track
// of its own favourite. Gamma starts as number 2 from the head, becomes 3 after the add, 2 after
// Alpha goes and 1 after the added one goes; a place remembered from the start would then point
// past the end.
TEST_F(FavoritesDialogTest, EveryEntryStaysWithItsFavouriteAcrossAddsDeletesAndRenames)
{
    Prepend(document, "Gamma", 0.3, 0.3, 3.0);
    Prepend(document, "Beta", 0.2, 0.2, 2.0);
    Prepend(document, "Alpha", 0.1, 0.1, 1.0);
    const int result = Run([](const Driver &d) {
        d.TypeName("Added"); // goes to the head of the list: the others move down one
        d.Click(IDC_ADD);
        d.Select("Gamma");
        EXPECT_EQ(d.Text(IDC_X), "0.3000000000000 ");
        d.Select("Alpha"); // the first of the old ones goes: those after it move up one
        d.Click(IDC_DELETE);
        d.Select("Beta");
        d.TypeName("Bravo");
        d.Click(IDC_RENAME);
        d.Select("Added");
        EXPECT_EQ(d.Text(IDC_X), "-0.7500000000000");
        d.Click(IDC_DELETE); // the added one: Add is possible again
        EXPECT_TRUE(d.Enabled(IDC_ADD));
        d.Select("Gamma");
        EXPECT_EQ(d.Text(IDC_SCALE), "3.0              ");
        d.Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog->m_current.name, "Gamma");
    EXPECT_EQ(dialog->m_current.x, 0.3);
    EXPECT_EQ(Entries(document),
              (std::vector<Entry> {{"Bravo", 0.2, 0.2, 2.0}, {"Gamma", 0.3, 0.3, 3.0}}));
}

// Deleting clears the selection but not the box or the texts, so they may describe a favourite
// that is no longer in the list.
TEST_F(FavoritesDialogTest, AfterDeleteTheTextsStillShowTheDeletedFavourite)
{
    Prepend(document, "Tip", -1.25, 0.02, 400.0);
    Run([](const Driver &d) {
        d.Select("Tip");
        d.Click(IDC_DELETE);
        EXPECT_EQ(d.Entries(), QStringList {});
        EXPECT_EQ(d.Name()->text(), "Tip");
        EXPECT_EQ(d.Text(IDC_X), "-1.2500000000000");
        EXPECT_EQ(d.Text(IDC_Y), "0.0200000000000 ");
        EXPECT_EQ(d.Text(IDC_SCALE), "400.0            ");
        // The box holds a name, but Add stays off: deleting an older favourite is no reason to
        // enable it, unlike deleting the one added in this dialog.
        EXPECT_FALSE(d.Enabled(IDC_ADD)) << "not the favourite added";
        d.Click(IDOK);
    });
    EXPECT_TRUE(document.Favorites().empty());
    EXPECT_TRUE(document.IsModified());
}

TEST_F(FavoritesDialogTest, StoredNamesThatAreNotUtf8SurviveUnchanged)
{
    // E9 is é in Windows-1252 and is not valid UTF-8 on its own. Such a name is shown as text but
    // must keep its byte.
    const QByteArray cafe1252 = "Caf\xE9";
    Prepend(document, "Tip", -1.25, 0.02, 400.0);
    Prepend(document, cafe1252, 0.3, 0.5, 10.0);
    Prepend(document, "\x93quoted\x94", 0.2, 0.2, 2.0);
    const QByteArray before = Saved();
    Run([](const Driver &d) {
        // Punctuation sorts before letters.
        EXPECT_EQ(d.Entries(), (QStringList {"“quoted”", "Café", "Tip"}));
        d.Select("Café");
        EXPECT_EQ(d.Name()->text(), "Café");
        // Renaming to the text already shown must leave the stored bytes alone. Storing the text
        // anew would turn E9 into C3 A9 and change the file though the user changed nothing.
        d.Click(IDC_RENAME); // to the text the box already showed
        d.Select("“quoted”");
        d.TypeName("“quoted”"); // typed again: still the same text
        d.Click(IDC_RENAME);
        d.Select("Café");
        d.Click(IDOK);
    });
    EXPECT_EQ(Saved(), before);
    // The name handed back is the stored one in bytes, while the title needs it as text.
    EXPECT_EQ(dialog->m_current.name, cafe1252);
    EXPECT_EQ(document.GetTitle(), "Untitled -> Café");

    // A name the user changes is stored as UTF-8.
    Run([](const Driver &d) {
        d.Select("Café");
        d.TypeName("Café au lait");
        d.Click(IDC_RENAME);
        d.Click(IDCANCEL);
    });
    // From the head the list is the quoted name, Café, Tip, so index 1 is the renamed one. Cancel
    // did not undo the rename.
    EXPECT_EQ(Entries(document)[1].name, "Caf\xC3\xA9 au lait");
}

TEST_F(FavoritesDialogTest, ALocationThatCannotBeComputedIsShownAsStored)
{
    Prepend(document, "Broken", std::nan(""), 0.5, 0.0);
    const QByteArray before = Saved();
    Run([](const Driver &d) {
        d.Select("Broken");
        EXPECT_EQ(d.Text(IDC_X), "nan             ");
        EXPECT_EQ(d.Text(IDC_SCALE), "0.0              ");
        d.Click(IDOK);
    });
    // A NaN is unequal to itself, so EXPECT_EQ could not check this value; the saved bytes are
    // compared below for the same reason.
    EXPECT_TRUE(std::isnan(dialog->m_current.x));
    EXPECT_EQ(Saved(), before);
}

Favorite DeepFavorite(const QByteArray &name, const char *x, const char *y, const char *scale)
{
    Favorite favorite;
    favorite.name = name;
    favorite.SetLocation(LocationFromDecimals(x, y, scale).value_or(kHomeLocation));
    // Fails if the text was not read and the home location took its place, or if the doubles alone
    // hold the location. Either way the deep tests would no longer test digits.
    EXPECT_FALSE(favorite.digits.Empty()) << name.constData();
    return favorite;
}

// Two favourites whose doubles are equal, 1000 match tolerances apart.
const Favorite kNear
    = DeepFavorite("Near", "-0.743643887037158704752191524637", "0.131825904205311970493", "1e30");
const Favorite kFar
    = DeepFavorite("Far", "-0.743643887037158704752191524537", "0.131825904205311970493", "1e30");

TEST_F(FavoritesDialogTest, DeepFavouritesMatchShowAndAddWithEveryDigit)
{
    // Far goes in first and so ends up behind Near. Since the last match in the list wins, a
    // comparison of doubles would select Far.
    document.PrependFavorite(kFar);
    document.PrependFavorite(kNear);
    screen = kNear.GetLocation();
    Run([](const Driver &d) {
        EXPECT_EQ(d.Selected(), "Near") << "not Far, whose doubles are the same";
        EXPECT_EQ(d.Text(IDC_X), "-0.743643887037158704752191524637");
        EXPECT_EQ(d.Text(IDC_SCALE), "1e+30            ");
        // The tip gives the full digits of all three values, without the padding of the texts,
        // whichever label it is read from.
        EXPECT_EQ(d.Label(IDC_Y)->toolTip(),
                  "X = -0.743643887037158704752191524637\n"
                  "Y = 0.131825904205311970493\n"
                  "Scale = 1e+30");
        d.TypeName("Added");
        d.Click(IDC_ADD);
        d.Select("Far");
        EXPECT_EQ(d.Text(IDC_X), "-0.743643887037158704752191524537");
        d.Click(IDOK);
    });
    // Locations are compared whole here; comparing x, y and scale could not tell Far from Near.
    EXPECT_EQ(dialog->m_current.GetLocation(), kFar.GetLocation());
    ASSERT_EQ(document.Favorites().size(), 3U);
    // The new favourite at the head has every digit of the screen's location, which was set to
    // Near's before the dialog opened.
    EXPECT_EQ(document.Favorites().front().GetLocation(), kNear.GetLocation()) << "Added";
    // Shallow favourites show no tip.
    screen = {kScreenX, kScreenY, kScreenScale};
    Run([](const Driver &d) {
        EXPECT_EQ(d.Label(IDC_X)->toolTip(), "");
        d.Click(IDCANCEL);
    });
}

} // namespace
