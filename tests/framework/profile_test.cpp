// SPDX-License-Identifier: MIT
// Tests of the profile, the recent-file list and command targets.
#include "framework/base/cmd_target.h"
#include "framework/base/profile.h"
#include "framework/base/recent_file_list.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// The settings file outlives a test and even the whole run, so it is emptied before each test;
// otherwise values from an earlier one could hide a missing write.
class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two names must match those given to app, or a different file would be cleared.
        QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve")).clear();
    }
    Profile app {QStringLiteral("Orlent Software"), QStringLiteral("Zorve")};
};

TEST_F(ProfileTest, ValuesRoundTripThroughTheSettingsFile)
{
    EXPECT_TRUE(app.WriteProfileInt(QStringLiteral("Framesize"), QStringLiteral("x1"), -12));
    // The trailing spaces belong to the value and must come back untrimmed.
    EXPECT_TRUE(app.WriteProfileString(QStringLiteral("Initial"), QStringLiteral("x"),
                                       QStringLiteral("-0.7500000000000   ")));
    // QSettings reads an unquoted comma in its file as a list separator, so this checks that such
    // text stays one string.
    app.WriteProfileString(QStringLiteral("Initial"), QStringLiteral("favorite"),
                           QStringLiteral("Sea, horse valley"));
    // A fresh reader sees what a later run would.
    QSettings file(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    EXPECT_TRUE(file.fileName().endsWith(QStringLiteral("Orlent Software/Zorve.conf")));
    // Section and entry are joined with a slash into one key, and the number is stored as text.
    EXPECT_EQ(file.value(QStringLiteral("Framesize/x1")).toString(), "-12");

    EXPECT_EQ(app.GetProfileInt(QStringLiteral("Framesize"), QStringLiteral("x1"), 0), -12);
    EXPECT_EQ(app.GetProfileString(QStringLiteral("Initial"), QStringLiteral("x")),
              "-0.7500000000000   ");
    EXPECT_EQ(app.GetProfileString(QStringLiteral("Initial"), QStringLiteral("favorite")),
              "Sea, horse valley");
}

TEST_F(ProfileTest, MissingOrUnreadableValuesGiveTheDefault)
{
    EXPECT_EQ(app.GetProfileInt(QStringLiteral("Framesize"), QStringLiteral("x2"), 639), 639);
    EXPECT_EQ(app.GetProfileString(QStringLiteral("Initial"), QStringLiteral("scale"),
                                   QStringLiteral("1.0")),
              "1.0");
    app.WriteProfileString(QStringLiteral("Initial"), QStringLiteral("bound"),
                           QStringLiteral("yes"));
    // The entry exists but is not a number, so the default is returned. Once the same entry holds
    // the text "5", it reads as 5.
    EXPECT_EQ(app.GetProfileInt(QStringLiteral("Initial"), QStringLiteral("bound"), 0), 0);
    app.WriteProfileString(QStringLiteral("Initial"), QStringLiteral("bound"), QStringLiteral("5"));
    EXPECT_EQ(app.GetProfileInt(QStringLiteral("Initial"), QStringLiteral("bound"), 0), 5);
}

TEST_F(ProfileTest, RecentListKeepsEightNewestFirstWithoutDuplicates)
{
    CRecentFileList list(QStringLiteral("Recent File List"), 8);
    for (int i = 0; i < 10; ++i)
        list.Add(QStringLiteral("/maps/%1.zvr").arg(i));
    // The path is cleaned to /maps/5.zvr and so matches an entry already there. After ten
    // additions the list holds 9 down to 2; this moves 5 to the front, giving 5, 9, 8, 7, 6, 4, 3,
    // 2.
    list.Add(QStringLiteral("/maps/./5.zvr"));
    ASSERT_EQ(list.GetSize(), 8);
    EXPECT_EQ(list[0], "/maps/5.zvr");
    EXPECT_EQ(list[1], "/maps/9.zvr");
    EXPECT_EQ(list[7], "/maps/2.zvr");

    list.WriteList(app);
    // The same section name as the list that was written, or nothing would be found.
    CRecentFileList read(QStringLiteral("Recent File List"), 8);
    read.ReadList(app);
    EXPECT_EQ(read.Paths(), list.Paths());

    CRecentFileList names(QStringLiteral("x"), 8);
    names.Add(QStringLiteral("/a/R&D.zvr"));
    names.Add(
        QStringLiteral("/very/long/folder/name/that/goes/on/and/on/for/ever/and/ever/map.zvr"));
    // The path added first is now second, hence the 2. An ampersand marks the shortcut key in a
    // menu, so one in the path is doubled to be shown as itself.
    EXPECT_EQ(names.GetMenuText(1), "&2 /a/R&&D.zvr");
    // Shortening takes from the folders and keeps the file name, the part that tells entries
    // apart.
    const QString elided = names.GetMenuText(0, 30);
    EXPECT_TRUE(elided.contains(QStringLiteral("...")));
    EXPECT_TRUE(elided.endsWith(QStringLiteral("map.zvr")));
}

TEST(CommandTarget, UpdateHandlerDecidesElseAHandlerEnables)
{
    CCmdTarget target;
    int runs = 0;
    target.OnCommand(1, [&] { ++runs; });
    // Command 2 has an update handler but nothing to execute, and updating it still succeeds.
    target.OnUpdateCommandUI(2, [](CCmdUI *ui) { ui->SetCheck(1); });
    target.OnCommandRange(10, 17, [&](UINT id) { runs += int(id); });

    CCmdUI handled(1), checked(2), unknown(3);
    EXPECT_TRUE(target.UpdateCommand(&handled));
    EXPECT_TRUE(handled.IsEnabled());
    // A command handler alone enables the item but leaves its check state unset.
    EXPECT_FALSE(handled.HasCheck());
    EXPECT_TRUE(target.UpdateCommand(&checked));
    EXPECT_TRUE(checked.IsChecked());
    EXPECT_FALSE(target.UpdateCommand(&unknown));

    EXPECT_TRUE(target.ExecuteCommand(1));
    EXPECT_TRUE(target.ExecuteCommand(12));
    // The range ends at 17, so 18 has no handler.
    EXPECT_FALSE(target.ExecuteCommand(18));
    // Command 1 adds 1 and command 12 adds its own id, 13 together. The UpdateCommand calls above
    // add nothing because they do not run the handlers.
    EXPECT_EQ(runs, 13);
}

} // namespace
