// SPDX-License-Identifier: MIT
// The dialog of File > Export Picture: the size and the file of the picture to write.
#include "app/export_dialog.h"

#include "engine/picture.h"
#include "framework/base/checked_save.h"
#include "framework/base/dialog_folder.h"
#include "framework/base/profile.h"
#include "framework/ui/message_box.h"
#include "picture/picture_export.h"
#include "picture/picture_files.h"
#include "picture/streamed_render.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

// Asks for the size, supersampling and file of an exported picture and lets the dialog close only
// when they can be used. The constructor restores the last choices from the profile and only then
// connects the signals. From then on the preset list and the two size boxes follow each other,
// with m_bFollowingPreset keeping a preset's own changes from being taken for edits. On Export,
// accept asks Problem for a reason to refuse, asks before replacing a file, and stores the choices
// for next time. The caller reads the results through the getters.
constexpr const char *kSection = "Export";
// libjpeg's own limit on either side.
constexpr const char *kOtherKey = "other";

QString Section()
{
    return QString::fromLatin1(kSection);
}

// The pictures folder, else the home folder; never the working directory.
QString StandardFolder()
{
    return CDialogFolder(QString(), QStandardPaths::PicturesLocation).Folder(nullptr);
}

// The picture last exported, while its folder is there; else zorve.png, or the
// last picture's name, in the standard folder.
QString InitialPath(const QString &stored)
{
    // What counts is that the folder exists, not the file. If /mnt/stick/a.png was last and the
    // folder is gone, the result is a.png in the standard folder. An empty or relative setting
    // also ends up there.
    const QFileInfo last(stored);
    if (last.isAbsolute() && last.absoluteDir().exists())
        return stored;
    const QString name = last.fileName().isEmpty() ? QStringLiteral("zorve.png") : last.fileName();
    return QDir(StandardFolder()).filePath(name);
}

// Writes a number with the separators of the user's locale, for the messages of Problem.
QString Grouped(long long number)
{
    return QLocale().toString(number);
}

} // namespace

// An index into this table is also an index into the dialog's list. The view's entry has to stay
// first, as the fallback for an unknown stored key, and the other size last, as OnSizeEdited picks
// the last entry. The keys are written to the settings, so renaming one loses a stored choice.
// Example of the page sizes: 210 mm / 25.4 x 300 = 2480.3, hence 2480.
const std::vector<ExportSizePreset> &ExportSizePresets()
{
    // 300 dpi pages: 210 x 297 mm and 297 x 420 mm, rounded to whole pixels.
    static const std::vector<ExportSizePreset> presets = {
        {"view", "The view's size", QSize()},
        {"1920x1080", "Full HD, 1920 x 1080", QSize(1920, 1080)},
        {"3840x2160", "4K, 3840 x 2160", QSize(3840, 2160)},
        {"7680x4320", "8K, 7680 x 4320", QSize(7680, 4320)},
        {"a4-portrait", "A4 portrait at 300 dpi, 2480 x 3508", QSize(2480, 3508)},
        {"a4-landscape", "A4 landscape at 300 dpi, 3508 x 2480", QSize(3508, 2480)},
        {"a3-portrait", "A3 portrait at 300 dpi, 3508 x 4961", QSize(3508, 4961)},
        {"a3-landscape", "A3 landscape at 300 dpi, 4961 x 3508", QSize(4961, 3508)},
        {kOtherKey, "Other size", QSize()},
    };
    return presets;
}

// Goes by what follows the last dot, in any case, so "a.b.TIF" is TIFF. An empty answer means that
// no format fits; Problem relies on that and also compares the answer with "JPEG".
QString ExportFormatName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return QStringLiteral("PNG");
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return QStringLiteral("TIFF");
    if (suffix == QLatin1String("bmp"))
        return QStringLiteral("BMP");
    if (suffix == QLatin1String("ppm"))
        return QStringLiteral("PPM");
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QStringLiteral("JPEG");
    return {};
}

CExportDialog::CExportDialog(QSize viewSize, Profile &profile, QWidget *parent)
    : QDialog(parent)
    , m_viewSize(viewSize)
    , m_profile(profile)
{
    setWindowTitle(QStringLiteral("Export Picture"));
    m_pSizeList = new QComboBox(this);
    for (const ExportSizePreset &preset : ExportSizePresets()) {
        QString label = QString::fromLatin1(preset.label);
        // The view's entry gets its numbers here, since they are known only when the dialog opens.
        if (QLatin1String(preset.key) == QLatin1String("view"))
            label += QStringLiteral(", %1 x %2").arg(viewSize.width()).arg(viewSize.height());
        m_pSizeList->addItem(label);
    }
    m_pWidth = new QSpinBox(this);
    m_pHeight = new QSpinBox(this);
    for (QSpinBox *side : {m_pWidth, m_pHeight}) {
        side->setRange(1, kMaxPictureSide);
        side->setSuffix(QStringLiteral(" pixels"));
        side->setGroupSeparatorShown(true);
    }
    m_pSupersample = new QSpinBox(this);
    m_pSupersample->setRange(1, kMaxSupersample);
    // The special text replaces the number at the lowest value, so a factor of 1 reads "None" and
    // a factor of 3 reads "K = 3".
    m_pSupersample->setSpecialValueText(QStringLiteral("None"));
    m_pSupersample->setPrefix(QStringLiteral("K = "));
    m_pSupersample->setToolTip(
        QStringLiteral("Each pixel the mean of K x K pixels of the picture at K times the size"));
    m_pPath = new QLineEdit(this);
    m_pPath->setMinimumWidth(320);
    auto *browse = new QPushButton(QStringLiteral("&Browse..."), this);
    m_pFormat = new QLabel(this);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_pPath, 1);
    fileRow->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Size:"), m_pSizeList);
    form->addRow(QStringLiteral("&Width:"), m_pWidth);
    form->addRow(QStringLiteral("&Height:"), m_pHeight);
    form->addRow(QStringLiteral("S&upersample:"), m_pSupersample);
    // The label is made by hand because the row's field is a layout, for which the form sets no
    // buddy; without one, Alt+F would not reach the path.
    auto *fileLabel = new QLabel(QStringLiteral("&File:"), this);
    fileLabel->setBuddy(m_pPath);
    form->addRow(fileLabel, fileRow);
    form->addRow(QStringLiteral("Format:"), m_pFormat);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The last choices; the view's size stands for itself, so it follows the view.
    const QString key
        = m_profile.GetProfileString(Section(), QStringLiteral("size"), QStringLiteral("view"));
    // Stays at 0, the view's size, when the stored key is not in the table.
    int chosen = 0;
    for (std::size_t index = 0; index < ExportSizePresets().size(); ++index)
        if (QLatin1String(ExportSizePresets()[index].key) == key)
            chosen = int(index);
    // Read before the preset is applied: a preset overwrites both numbers, while the other size
    // keeps them as they were stored.
    m_pWidth->setValue(m_profile.GetProfileInt(Section(), QStringLiteral("width"), 1920));
    m_pHeight->setValue(m_profile.GetProfileInt(Section(), QStringLiteral("height"), 1080));
    m_pSizeList->setCurrentIndex(chosen);
    // Called by hand because nothing is connected yet; it brings the width and height in line with
    // the restored entry.
    OnPresetChosen(chosen);
    m_pSupersample->setValue(m_profile.GetProfileInt(Section(), QStringLiteral("supersample"), 1));
    // Must be set before PathName is first used, which OnPathEdited does below, because a bare
    // name is resolved against this path's folder.
    m_strInitialPath = InitialPath(m_profile.GetProfileString(Section(), QStringLiteral("path")));
    m_pPath->setText(m_strInitialPath);
    OnPathEdited();

    // Connected after the values are restored. Any earlier, setting the stored width would count
    // as an edit and switch the list to the other size.
    connect(m_pSizeList, &QComboBox::currentIndexChanged, this, &CExportDialog::OnPresetChosen);
    connect(m_pWidth, &QSpinBox::valueChanged, this, &CExportDialog::OnSizeEdited);
    connect(m_pHeight, &QSpinBox::valueChanged, this, &CExportDialog::OnSizeEdited);
    connect(m_pPath, &QLineEdit::textChanged, this, &CExportDialog::OnPathEdited);
    connect(browse, &QPushButton::clicked, this, &CExportDialog::OnBrowse);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CExportDialog::reject);
}

QSize CExportDialog::PictureSize() const
{
    return QSize(m_pWidth->value(), m_pHeight->value());
}

int CExportDialog::Supersample() const
{
    return m_pSupersample->value();
}

// A bare name goes where the last picture went, not where the program was started.
QString CExportDialog::PathName() const
{
    // With /home/me/Pictures/zorve.png as the initial path, "deep.png" becomes
    // /home/me/Pictures/deep.png. The base folder stays the same while the dialog is open, even
    // after Browse. An empty text is returned as it is, so that Problem can ask for a name.
    const QString text = m_pPath->text().trimmed();
    if (text.isEmpty() || QDir::isAbsolutePath(text))
        return text;
    return QDir(QFileInfo(m_strInitialPath).absolutePath()).filePath(text);
}

void CExportDialog::OnPresetChosen(int index)
{
    const ExportSizePreset &preset = ExportSizePresets()[std::size_t(index)];
    const QLatin1String key(preset.key);
    if (key == QLatin1String(kOtherKey))
        return; // the width and height stay as they are, to be edited
    const QSize size = key == QLatin1String("view") ? m_viewSize : preset.size;
    // setValue calls OnSizeEdited at once through the signal. Without this flag the first change
    // would switch the list to the other size, although the user chose a preset.
    m_bFollowingPreset = true;
    m_pWidth->setValue(size.width());
    m_pHeight->setValue(size.height());
    m_bFollowingPreset = false;
}

// An edited side is a size of its own.
void CExportDialog::OnSizeEdited()
{
    // Selecting the last entry runs OnPresetChosen again, which returns early for the other size
    // and so leaves the edited numbers alone.
    if (!m_bFollowingPreset)
        m_pSizeList->setCurrentIndex(int(ExportSizePresets().size()) - 1);
}

// Shows the format that the extension stands for, or the list of choices while it stands for none.
void CExportDialog::OnPathEdited()
{
    const QString format = ExportFormatName(PathName());
    m_pFormat->setText(
        format.isEmpty() ? QStringLiteral("PNG, TIFF, BMP, PPM or JPEG by the extension") : format);
}

void CExportDialog::OnBrowse()
{
    FileDialogRequest request;
    request.open = false;
    request.title = QStringLiteral("Export Picture");
    request.fileName = PathName();
    request.filter = QStringLiteral("PNG pictures (*.png);;TIFF pictures (*.tif *.tiff);;"
                                    "BMP pictures (*.bmp);;PPM pictures (*.ppm);;"
                                    "JPEG pictures (*.jpg *.jpeg)");
    request.defaultSuffix = QStringLiteral("png");
    const QString chosen = chooseFile(request);
    // An empty answer leaves the path as it was. Otherwise setText sends textChanged, which
    // updates the format label.
    if (!chosen.isEmpty())
        m_pPath->setText(QDir::toNativeSeparators(chosen));
}

// Returns the first reason why the export cannot start, or an empty string. The tests on the name
// come first, because the format found there decides which size limits apply.
QString CExportDialog::Problem() const
{
    const QSize size = PictureSize();
    const QString path = PathName();
    if (path.isEmpty())
        return QStringLiteral("Give the name of the file to write.");
    const QString format = ExportFormatName(path);
    if (format.isEmpty())
        return QStringLiteral(
            "Name the file with .png, .tif, .bmp, .ppm or .jpg to choose its format.");
    if (QFileInfo(path).isDir())
        return QStringLiteral("%1 is a folder.").arg(path);
    if (const QString refusal = CheckedSaveFile::TargetRefusal(path); !refusal.isEmpty())
        return QStringLiteral("%1: %2").arg(path, refusal);
    // PNG and TIFF are written in bands at any size the disk can take.
    if (const auto streamed = StreamedFormatFor(path))
        return CheckRoomFor(path, *streamed, size.width(), size.height());
    // The cast comes before the multiplication, which is then done in 64 bits: 100000 x 100000 is
    // 10,000,000,000 and does not fit a 32-bit int.
    const long long pixels = (long long)size.width() * size.height();
    if (pixels > CPicture::kMaxPixels)
        return QStringLiteral("A %1 picture of %2 x %3 pixels is too large to make in memory "
                              "(at most %4 pixels); .png and .tif pictures can be of any size.")
            .arg(format, Grouped(size.width()), Grouped(size.height()),
                 Grouped(CPicture::kMaxPixels));
    if (format == QLatin1String("JPEG")
        && (size.width() > kMaxJpegSide || size.height() > kMaxJpegSide))
        return QStringLiteral("A JPEG picture is at most %1 pixels wide and high.")
            .arg(Grouped(kMaxJpegSide));
    // Known now rather than after the rows are computed.
    if (QImage(size, QImage::Format_RGB32).isNull())
        return QStringLiteral("There is not enough memory for a picture of %1 x %2 pixels.")
            .arg(Grouped(size.width()), Grouped(size.height()));
    return {};
}

// Runs when Export is pressed. Each early return leaves the dialog open with its entries intact,
// so the user can correct them.
void CExportDialog::accept()
{
    const QString problem = Problem();
    if (!problem.isEmpty()) {
        AfxMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const QFileInfo target(PathName());
    // Any answer but Yes goes back to the dialog.
    if (target.exists()
        && AfxMessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                             .arg(target.fileName()),
                         MB_YESNO | MB_ICONEXCLAMATION)
            != IDYES)
        return;
    // Stored only once everything is accepted, so a cancelled dialog leaves the last choices
    // unchanged.
    StoreChoices();
    QDialog::accept();
}

// The keys written here are the ones the constructor reads and must match them. The preset is
// stored by its key rather than its index, so entries can be added to the table without changing
// what a stored choice means. The path is the resolved one, since InitialPath takes a stored path
// as it is only when it is absolute.
void CExportDialog::StoreChoices()
{
    const ExportSizePreset &preset = ExportSizePresets()[std::size_t(m_pSizeList->currentIndex())];
    m_profile.WriteProfileString(Section(), QStringLiteral("size"),
                                 QString::fromLatin1(preset.key));
    m_profile.WriteProfileInt(Section(), QStringLiteral("width"), m_pWidth->value());
    m_profile.WriteProfileInt(Section(), QStringLiteral("height"), m_pHeight->value());
    m_profile.WriteProfileInt(Section(), QStringLiteral("supersample"), m_pSupersample->value());
    m_profile.WriteProfileString(Section(), QStringLiteral("path"), PathName());
}
