// SPDX-License-Identifier: MIT
// Tests of View > Colours: the picture follows the dialog (smooth too), OK keeps, Cancel restores,
// .map files load or are refused with their line, and the colours are remembered.
#include "engine/palettes.h"
#include "tests/support/modal_dialog.h"
#include "view/colours_dlg.h"
#include "view/view_settings.h"
#include "view_fixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace zorve::test;

class ColoursTest : public ViewTest
{
protected:
    // The command as the menu gives it, with steps in the dialog.
    void Colours(const std::function<void(CColoursDlg *)> &steps)
    {
        bool ran = false;
        WhenModal<CColoursDlg>([&](CColoursDlg *shown) {
            steps(shown);
            ran = true;
        });
        EXPECT_TRUE(Frame()->SendCommand(ID_COLOURS));
        EXPECT_TRUE(ran);
    }

    static int Row(CColoursDlg *dialog, const QString &name)
    {
        const auto found = dialog->PaletteList()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? -1 : dialog->PaletteList()->row(found.first());
    }

    // The centre pixel is what the view's colours make of the centre's count.
    static QRgb Centre(CZorveView *view) { return view->GetPicture().Bitmap()->pixel(320, 240); }

    QString WriteMap(const char *name, const char *text)
    {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_F(ColoursTest, ThePictureFollowsTheChoicesAndCancelRestoresThem)
{
    CZorveView *view = Start();
    const QImage before = *view->GetPicture().Bitmap();
    const int depth = UndoDepth(view->GetHistory());
    Colours([&](CColoursDlg *dialog) {
        EXPECT_EQ(dialog->PaletteList()->currentItem()->text(), "Classic");
        EXPECT_EQ(dialog->PaletteList()->count(), int(BuiltInPalettes().size()));
        dialog->PaletteList()->setCurrentRow(Row(dialog, "Sunset"));
        EXPECT_EQ(view->GetSpec().colouring.paletteName, "Sunset");
        EXPECT_NE(*view->GetPicture().Bitmap(), before);
        dialog->DensityBox()->setValue(0.5);
        dialog->OffsetBox()->setValue(9);
        EXPECT_EQ(view->GetSpec().colouring.density, 0.5);
        EXPECT_EQ(view->GetSpec().colouring.offset, 9);
        const QImage cycled = *view->GetPicture().Bitmap();
        dialog->RuleBox()->setCurrentIndex(1);
        EXPECT_EQ(view->GetSpec().colouring.rule, ColouringRule::Smooth);
        EXPECT_NE(*view->GetPicture().Bitmap(), cycled);
        // F1 asks for the dialog's own topic and leaves it open.
        std::vector<DWORD> contexts;
        dialog->SetHelpHandler([&](DWORD context, UINT) { contexts.push_back(context); });
        QTest::keyClick(dialog->RuleBox(), Qt::Key_F1);
        EXPECT_EQ(contexts, std::vector<DWORD> {HID_BASE_RESOURCE + IDD_COLOURS});
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    EXPECT_EQ(view->GetSpec().colouring, Colouring {});
    EXPECT_EQ(*view->GetPicture().Bitmap(), before);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
}

TEST_F(ColoursTest, OkKeepsTheColoursForTheScreenAndTheNextRun)
{
    CZorveView *view = Start();
    const QString map = WriteMap("two.map", "255 0 0\n0 0 255 blue\n");
    Colours([&](CColoursDlg *dialog) {
        EXPECT_FALSE(dialog->LoadPaletteFile(WriteMap("bad.map", "1 2 3\n4 five 6\n")));
        EXPECT_TRUE(dialog->Message()->text().contains("line 2"))
            << qPrintable(dialog->Message()->text());
        EXPECT_EQ(dialog->PaletteList()->count(), int(BuiltInPalettes().size()));
        EXPECT_TRUE(dialog->LoadPaletteFile(map));
        EXPECT_EQ(dialog->PaletteList()->currentItem()->text(), "two.map");
        dialog->RuleBox()->setCurrentIndex(1);
        dialog->accept();
    });
    const Colouring chosen = view->GetSpec().colouring;
    EXPECT_EQ(chosen.paletteName, map.toStdString());
    EXPECT_EQ(chosen.entries, (std::vector<COLORREF> {RGB(255, 0, 0), RGB(0, 0, 255)}));
    EXPECT_EQ(chosen.rule, ColouringRule::Smooth);
    // Smooth: the set (the centre) keeps an entry, outside the colours lie between.
    const QRgb centre = Centre(view);
    EXPECT_TRUE(centre == 0xFFFF0000 || centre == 0xFF0000FF) << std::hex << centre;
    const QRgb corner = view->GetPicture().Bitmap()->pixel(0, 0);
    EXPECT_EQ(qGreen(corner), 0) << std::hex << corner;
    EXPECT_GT(qRed(corner), 0) << std::hex << corner;
    EXPECT_GT(qBlue(corner), 0) << std::hex << corner;
    Close();
    EXPECT_EQ(ReadColours(m_profile), chosen);

    // The next run starts with them, and the dialog lists the file among the palettes.
    view = Start();
    EXPECT_EQ(view->GetSpec().colouring, chosen);
    EXPECT_EQ(Centre(view), centre);
    Colours([&](CColoursDlg *dialog) {
        EXPECT_EQ(dialog->PaletteList()->currentItem()->text(), "two.map");
        EXPECT_EQ(dialog->Chosen(), chosen);
        dialog->accept();
    });
    EXPECT_EQ(view->GetSpec().colouring, chosen);
}

} // namespace
