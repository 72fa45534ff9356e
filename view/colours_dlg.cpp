// SPDX-License-Identifier: MIT
// The Colours dialog: palette list with previews, a .map file, cycle or smooth, density and offset.
#include "view/colours_dlg.h"

#include "framework/base/framework_ids.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/help_context.h"
#include "picture/palette_file.h"
#include "res/command_ids.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace {

// Used for the drawn strip and for the list's icon size alike, so the previews are shown unscaled.
constexpr QSize kPreviewSize(160, 16);

// The palette's entries side by side, one turn of its cycle across the strip.
QIcon PalettePreview(const std::vector<COLORREF> &entries)
{
    QImage strip(kPreviewSize, QImage::Format_RGB32);
    for (int x = 0; x < strip.width(); ++x) {
        // Spreads the entries over the 160 columns: 16 entries get ten columns each, while of 256
        // entries some are skipped and column 159 shows entry 254. The index stays below the size
        // as long as there is at least one entry, which callers must ensure.
        const std::size_t entry = std::size_t(x) * entries.size() / std::size_t(strip.width());
        const QRgb colour = ToArgb(entries[entry]);
        for (int y = 0; y < strip.height(); ++y)
            strip.setPixel(x, y, colour);
    }
    return QIcon(QPixmap::fromImage(strip));
}

} // namespace

// Fills the controls from the current colouring and keeps a copy of it, so that done() can bring
// it back. The show callback receives the chosen colouring at each later change and may be empty.
CColoursDlg::CColoursDlg(const Colouring &current, std::function<void(const Colouring &)> show,
                         QWidget *owner)
    : QDialog(owner)
    , m_original(current)
    , m_show(std::move(show))
    , m_palettes(new QListWidget(this))
    , m_load(new QPushButton(tr("&Load .map File..."), this))
    , m_rule(new QComboBox(this))
    , m_density(new QDoubleSpinBox(this))
    , m_offset(new QSpinBox(this))
    , m_message(new QLabel(this))
{
    setWindowTitle(tr("Colours"));
    m_palettes->setIconSize(kPreviewSize);
    SetHelpContext(this, HID_BASE_RESOURCE + IDD_COLOURS);
    // The order counts: index 1 is taken as Smooth both below and in Chosen().
    m_rule->addItem(tr("Cycle"));
    m_rule->addItem(tr("Smooth"));
    m_rule->setToolTip(
        tr("Cycle: one entry for each count; smooth: between entries, without bands"));
    m_density->setRange(kMinDensity, kMaxDensity);
    m_density->setDecimals(2);
    m_density->setSingleStep(0.1);
    m_density->setToolTip(tr("Palette entries per iteration"));
    // The range must be set before the value: a new QSpinBox reaches from 0 to 99 and would cut an
    // offset of 500 down to 99.
    m_offset->setRange(-1'000'000, 1'000'000);
    m_offset->setToolTip(tr("Where in the palette the cycle starts"));
    m_message->setWordWrap(true);

    for (const NamedPalette &palette : BuiltInPalettes())
        AddChoice(palette);
    // Name and entries must both match. A palette that shares a built-in's name but has other
    // entries gets a row of its own below, so opening the dialog does not swap it for the built-in
    // one.
    int chosen = -1;
    for (std::size_t k = 0; k < m_choices.size(); ++k)
        if (m_choices[k].entries == current.entries && m_choices[k].name == current.paletteName)
            chosen = int(k);
    if (chosen < 0) {
        AddChoice({current.paletteName, current.entries});
        chosen = int(m_choices.size()) - 1;
    }
    m_palettes->setCurrentRow(chosen);
    m_rule->setCurrentIndex(current.rule == ColouringRule::Smooth ? 1 : 0);
    m_density->setValue(current.density);
    m_offset->setValue(current.offset);

    auto *form = new QFormLayout;
    form->addRow(tr("&Colouring:"), m_rule);
    form->addRow(tr("&Density:"), m_density);
    form->addRow(tr("&Offset:"), m_offset);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    auto *listLabel = new QLabel(tr("&Palette:"), this);
    listLabel->setBuddy(m_palettes);
    layout->addWidget(listLabel);
    layout->addWidget(m_palettes);
    layout->addWidget(m_load);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(buttons);

    // Connected after the controls have their values, so filling the dialog does not call the show
    // callback.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_load, &QPushButton::clicked, this, &CColoursDlg::OnLoad);
    connect(m_palettes, &QListWidget::currentRowChanged, this, &CColoursDlg::Changed);
    connect(m_rule, &QComboBox::currentIndexChanged, this, &CColoursDlg::Changed);
    connect(m_density, &QDoubleSpinBox::valueChanged, this, &CColoursDlg::Changed);
    connect(m_offset, &QSpinBox::valueChanged, this, &CColoursDlg::Changed);
}

// Appends to m_choices and to the list together. Row k of the list must stay entry k of m_choices,
// because Chosen() uses the row as the index.
void CColoursDlg::AddChoice(const NamedPalette &palette)
{
    m_choices.push_back(palette);
    const QString name = QString::fromStdString(palette.name);
    // Creating the item with the list as its parent appends it and makes the list its owner. A
    // palette from a file shows just its file name, with the full name in the tool tip.
    auto *item = new QListWidgetItem(PalettePreview(palette.entries), QFileInfo(name).fileName(),
                                     m_palettes);
    item->setToolTip(name);
}

Colouring CColoursDlg::Chosen() const
{
    Colouring colouring;
    const int row = m_palettes->currentRow();
    if (row >= 0 && row < int(m_choices.size())) {
        colouring.paletteName = m_choices[std::size_t(row)].name;
        colouring.entries = m_choices[std::size_t(row)].entries;
    }
    // The box rounds to its decimals: an unchanged box keeps the exact density.
    colouring.density = m_density->value() == QString::number(m_original.density, 'f', 2).toDouble()
        ? m_original.density
        : m_density->value();
    colouring.offset = m_offset->value();
    colouring.rule = m_rule->currentIndex() == 1 ? ColouringRule::Smooth : ColouringRule::Cycle;
    return colouring;
}

// Adds the file's palette as a new last row and selects it. On an error the list and the selection
// stay as they are, the message label shows the reason and the result is false.
bool CColoursDlg::LoadPaletteFile(const QString &path)
{
    const FoundPalette found = FindPalette(path);
    if (!found.error.isEmpty()) {
        m_message->setText(found.error);
        return false;
    }
    m_message->clear();
    AddChoice({found.name, found.entries});
    // Selecting the new row emits currentRowChanged, which runs Changed() and so shows the palette
    // at once. The row has to exist before this.
    m_palettes->setCurrentRow(int(m_choices.size()) - 1);
    return true;
}

void CColoursDlg::OnLoad()
{
    const QString path
        = QFileDialog::getOpenFileName(this, tr("Load Palette"), QString(), tr("Palettes (*.map)"));
    // The path is empty when the user cancels the file dialog.
    if (!path.isEmpty())
        LoadPaletteFile(path);
}

void CColoursDlg::Changed()
{
    if (m_show)
        m_show(Chosen());
}

// Accepting and rejecting both end here, including Escape. After anything but OK the original
// colouring is shown again, which takes back the previews; after OK the last change is already on
// show.
void CColoursDlg::done(int result)
{
    if (result != Accepted && m_show)
        m_show(m_original);
    QDialog::done(result);
}

void CColoursDlg::keyPressEvent(QKeyEvent *event)
{
    // F1 without modifiers is handled here; other keys go to the base class, which needs Enter and
    // Escape to end the dialog.
    if (event->key() != Qt::Key_F1 || event->modifiers() != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A help handler, if set, takes precedence over the frame. Otherwise the frame is looked up as
    // the top-level window of the dialog's parent, and without one F1 does nothing.
    const DWORD context = HID_BASE_RESOURCE + IDD_COLOURS;
    if (m_helpHandler)
        m_helpHandler(context, HELP_CONTEXT);
    else if (auto *frame
             = qobject_cast<CFrameWnd *>(parentWidget() ? parentWidget()->window() : nullptr))
        frame->WinHelp(context, HELP_CONTEXT);
}
