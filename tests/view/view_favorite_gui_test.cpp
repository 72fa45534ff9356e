// SPDX-License-Identifier: MIT
// Tests of the view's Favorite command: the dialog on the real frame, Show, Cancel and a file round
// trip.
#include "engine/deep_location.h"
#include "favorites/favorites_dlg.h"
#include "favorites/zorve_doc.h"
#include "framework/base/archive.h"
#include "framework/ui/message_box.h"
#include "res/dialogs.h"
#include "tests/support/favorite_records.h"
#include "tests/support/favorites_driver.h"
#include "tests/support/modal_dialog.h"
#include "view_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

namespace {

using namespace zorve::test;

// Fixture for driving the Favorite command from end to end. A test calls Start(), puts records in
// the document or moves the view, hands Favorite() the steps to take in the dialog, and then
// checks the view, its history and the document's bytes.
class ViewFavoriteTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        RegisterZorveDialogs();
        // Set before a test calls Start(), so that the active document is a CZorveDoc, the type
        // Document() casts to.
        m_newDocument = [] {
            return std::make_unique<CZorveDoc>();
        };
        // Answers message boxes with No, so that a question does not wait for a user. The earlier
        // hook is kept for TearDown(), which puts it back so that this answer does not leak into
        // other tests.
        m_previousMessageHook = setMessageBoxHook([](const QString &, UINT) { return IDNO; });
    }
    void TearDown() override
    {
        setMessageBoxHook(m_previousMessageHook);
        setFileDialogHook({});
        ViewTest::TearDown();
    }

    // Null unless the active document is a CZorveDoc. Callers use the result unchecked, so they
    // need Start() first.
    CZorveDoc *Document() const { return qobject_cast<CZorveDoc *>(Frame()->GetActiveDocument()); }
    QString Caption() const { return Frame()->GetWindowText(); }
    // Serializes to memory, so a test can compare the document's bytes before and after a command
    // without saving a file.
    QByteArray Stored() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CArchive archive(&buffer, CArchive::store);
        Document()->Serialize(archive);
        return buffer.data();
    }
    // The Favorite command as the menu or the toolbar gives it, with steps in the dialog.
    void Favorite(const std::function<void(const Driver &)> &steps)
    {
        // Registered before the command is sent, because SendCommand returns only once the modal
        // dialog has closed. The steps must therefore end by closing it, with OK, Cancel or
        // Return.
        WhenModal<CFavoritesDlg>([&steps](CFavoritesDlg *shown) { steps(Driver(shown)); });
        EXPECT_TRUE(Frame()->SendCommand(ID_FAVORITE));
    }
    // Adds one step to the history, so tests read the undo depth they compare against after
    // calling this.
    void ShowLocation(CZorveView *view, const Location &location)
    {
        view->SetLocation(location);
        view->RenderPicture(TRUE);
    }

    MessageBoxHook m_previousMessageHook;
};

TEST_F(ViewFavoriteTest, ShowTakesTheFavouriteAndPushesItOnTheHistory)
{
    CZorveView *view = Start();
    EXPECT_TRUE(Frame()->QueryCommandUI(ID_FAVORITE).IsEnabled());
    Prepend(*Document(), "Tip", -1.25, 0.02, 400.0);
    // Read after Start() and before the dialog, so the difference of one below is the step made by
    // Show alone.
    const int depth = UndoDepth(view->GetHistory());
    Favorite([](const Driver &d) {
        d.Select("Tip");
        d.Click(IDOK);
    });
    EXPECT_EQ(view->GetLocation(), (Location {-1.25, 0.02, 400.0}));
    EXPECT_EQ(view->GetFavoriteName(), "Tip");
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
    EXPECT_EQ(Pane(1), "scale = 400");
    EXPECT_TRUE(Caption().startsWith("Untitled -> Tip")) << Caption().toStdString();
}

TEST_F(ViewFavoriteTest, ShowWithoutSelectionRendersTheSameLocationAgainAndCancelNothing)
{
    CZorveView *view = Start();
    view->SetFavoriteName("Mine");
    ShowLocation(view, {-0.75, 0.1, 4.0});
    // Lies at another place than the view, so the dialog opens with no entry selected and Return
    // has no favourite to show.
    Prepend(*Document(), "Tip", -1.25, 0.02, 400.0);
    const QString caption = Caption();
    const int depth = UndoDepth(view->GetHistory());
    Favorite([](const Driver &d) {
        EXPECT_EQ(d.Name()->text(), "Mine");
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);

    // Return in the name field acts as Show. Without a selection the typed text is dropped and the
    // view keeps its name and location, yet the picture is rendered again and counts as a new
    // history step.
    Favorite([](const Driver &d) {
        d.TypeName("Typed, not added");
        QTest::keyClick(d.Name(), Qt::Key_Return);
    });
    EXPECT_EQ(view->GetLocation(), (Location {-0.75, 0.1, 4.0}));
    EXPECT_EQ(view->GetFavoriteName(), "Mine");
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
    EXPECT_EQ(view->GetHistory().Top()->scale, 4.0);
    EXPECT_EQ(Caption(), caption);
}

TEST_F(ViewFavoriteTest, AStoredLocationThatCannotBeComputedShowsAUsablePicture)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        Location stored;
        Location shown;
    };
    // An unusable scale (zero, NaN, negative or infinite) becomes 1 and the centre stays.
    // Coordinates that are not finite become 0 and a good scale stays: {inf, nan, 16} is shown as
    // {0, 0, 16}.
    const Case cases[] = {
        {{0.25, -0.5, 0.0}, {0.25, -0.5, 1.0}},  {{0.25, -0.5, nan}, {0.25, -0.5, 1.0}},
        {{0.25, -0.5, -8.0}, {0.25, -0.5, 1.0}}, {{0.25, -0.5, inf}, {0.25, -0.5, 1.0}},
        {{inf, nan, 16.0}, {0.0, 0.0, 16.0}},
    };
    CZorveView *view = Start();
    for (const Case &c : cases) {
        // Leaves one record named "Broken" in each round, so selecting by name cannot pick that of
        // an earlier case.
        Document()->ClearFavorites();
        Prepend(*Document(), "Broken", c.stored.x, c.stored.y, c.stored.scale);
        const QByteArray stored = Stored();
        Favorite([](const Driver &d) {
            d.Select("Broken");
            d.Click(IDOK);
        });
        EXPECT_EQ(view->GetLocation(), c.shown) << c.stored.x << " " << c.stored.scale;
        EXPECT_TRUE(view->GetPicture().HasBitmap());
        EXPECT_TRUE(Pane(0).startsWith("Done - ")) << Pane(0).toStdString();
        // The correction applies to the view only. Bytes are compared because a NaN is unequal
        // even to itself, so comparing the values would fail on an untouched record.
        EXPECT_EQ(Stored(), stored) << "the record keeps its bytes";
    }
}

TEST_F(ViewFavoriteTest, TheFavouriteNameIsTextAndStoredAsTheDisplayRuleGivesIt)
{
    CZorveView *view = Start();
    ShowLocation(view, {0.3, 0.5, 10.0});
    // A lone E9 byte is é in Latin-1 but is not valid UTF-8, so this covers names stored in a
    // single-byte encoding.
    Prepend(*Document(), "Caf\xE9", 0.3, 0.5, 10.0);
    Favorite([](const Driver &d) {
        EXPECT_EQ(d.Selected(), "Café");
        d.Click(IDOK);
    });
    EXPECT_EQ(view->GetFavoriteName(), "Café");

    // The view's name goes in as UTF-8 and comes back as the same text.
    view->SetFavoriteName("Zoë");
    ShowLocation(view, {-1.0, 0.0, 2.0});
    Favorite([](const Driver &d) {
        EXPECT_EQ(d.Name()->text(), "Zoë");
        d.TypeName("Zoë"); // Add waits for the user to type
        d.Click(IDC_ADD);
        d.Click(IDOK);
    });
    // Add puts the new record at the front, ahead of "Café". C3 AB is the UTF-8 form of ë.
    EXPECT_EQ(Document()->Favorites().front().name, "Zo\xC3\xAB");
    EXPECT_EQ(view->GetFavoriteName(), "Zoë");
    // The settings are written when the view closes, so they are read only after this.
    Close();
    QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    EXPECT_EQ(settings.value(QStringLiteral("Initial/favorite")).toString(), "Zoë");
}

TEST_F(ViewFavoriteTest, TheFrameTakesNoInputWhileTheDialogIsOpen)
{
    CZorveView *view = Start();
    const Location before = view->GetLocation();
    // Events go to the window rather than to the view widget, so they pass through Qt's modality
    // check, which is what holds them back while the dialog is open.
    QWindow *frame = Frame()->windowHandle();
    // Given in the frame's coordinates, as the events are sent to its window. It must lie away
    // from the view's middle, since re-centring on the middle would leave the location as it was
    // and prove nothing.
    const QPoint offCentre = view->mapTo(Frame(), QPoint(100, 100));
    // A left click as the window system delivers it re-centres the view; the
    // press waits in the band tracker until the release comes.
    const auto click = [&] {
        QTimer::singleShot(0, view,
                           [&] { QTest::mouseRelease(frame, Qt::LeftButton, {}, offCentre); });
        QTest::mousePress(frame, Qt::LeftButton, {}, offCentre);
    };
    Favorite([&](const Driver &d) {
        click();
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(view->GetLocation(), before);
    click();
    EXPECT_NE(view->GetLocation(), before) << "the same click once the dialog is closed";
}

TEST_F(ViewFavoriteTest, FavouritesAddedInTheDialogSurviveSavingAndReopening)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("trip.zvr");
    const Location first {-0.75, 0.1, 4.0};
    const Location second {-1.25, 0.02, 64.0};
    CZorveView *view = Start();

    for (const auto &[location, name] :
         {std::pair {first, "First"}, std::pair {second, "Second"}}) {
        ShowLocation(view, location);
        // The init-capture gives the steps their own QString; C++17 does not let a lambda capture
        // a structured binding directly.
        Favorite([name = QString::fromLatin1(name)](const Driver &d) {
            d.TypeName(name);
            d.Click(IDC_ADD);
            d.Click(IDOK);
        });
    }
    EXPECT_TRUE(Document()->IsModified());
    // Stands in for the file dialog. It holds path by reference, so it must not be called once the
    // test body has ended; TearDown() clears it.
    setFileDialogHook([&](const FileDialogRequest &) { return path; });
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    // Records are stored newest first, so "Second" precedes "First", and "#" ends the file.
    EXPECT_EQ(saved,
              kHeader + Record("Second", second.x, second.y, second.scale)
                  + Record("First", first.x, first.y, first.scale) + "#");

    // A new document, as File New makes it (the application's command).
    ASSERT_NE(m_template->OpenDocumentFile(QString()), nullptr);
    EXPECT_TRUE(Document()->Favorites().empty());
    // The view is still at the second location. Moving it home keeps a reopened favourite from
    // matching it, so the dialog opens with nothing selected.
    view->OnHome();
    ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
    Favorite([](const Driver &d) {
        EXPECT_EQ(d.Entries(), (QStringList {"First", "Second"}));
        EXPECT_EQ(d.Selected(), "");
        d.Select("First");
        d.Click(IDOK);
    });
    EXPECT_EQ(view->GetLocation(), first);
    EXPECT_EQ(view->GetFavoriteName(), "First");
    EXPECT_TRUE(Caption().startsWith("trip.zvr -> First")) << Caption().toStdString();
    // Showing a favourite changes the view, not the document, so there is nothing to save and the
    // file keeps its bytes.
    EXPECT_FALSE(Document()->IsModified());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
}

TEST_F(ViewFavoriteTest, ADeepFavouriteKeepsEveryDigitThroughTheDialogAndItsFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("deep.zvr");
    // At this scale the view is about 4.2 / 2.5e30 = 1.7e-30 wide, while doubles near 0.74 are
    // about 1.1e-16 apart. A centre rounded to doubles anywhere on the way would land far outside
    // the picture.
    const std::optional<Location> deep = LocationFromDecimals(
        "-0.7436438870371587047521915246370965", "0.1318259042053119704931320563851", "2.5e30");
    ASSERT_TRUE(deep.has_value());
    CZorveView *view = Start();
    ShowLocation(view, *deep);
    Favorite([](const Driver &d) {
        d.TypeName("Deep");
        d.Click(IDC_ADD);
        d.Click(IDOK);
    });
    EXPECT_EQ(view->GetLocation(), *deep);
    setFileDialogHook([&](const FileDialogRequest &) { return path; });
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));

    ASSERT_NE(m_template->OpenDocumentFile(QString()), nullptr);
    // Takes the deep location out of the view, so the digits compared below can only have come
    // from the reopened file.
    view->OnHome();
    ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
    Favorite([](const Driver &d) {
        d.Select("Deep");
        d.Click(IDOK);
    });
    EXPECT_EQ(view->GetLocation(), *deep);
    EXPECT_EQ(LocationText(view->GetLocation()), LocationText(*deep));
}

} // namespace
