// SPDX-License-Identifier: MIT
// The Print Setup dialog: printer, paper and orientation for the rest of the run.
#include "framework/ui/print_setup_dialog.h"

#include "framework/ui/printer_setup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <utility>

namespace {

// The ids travel as item data and are looked up by it, so the order here only sets the order in
// the list.
constexpr QPageSize::PageSizeId kPaperSizes[] = {
    QPageSize::A3,     QPageSize::A4,    QPageSize::A5,      QPageSize::B5,
    QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid, QPageSize::Executive,
};

} // namespace

// Reads the current values from a temporary printer made from the set-up, so defaults for whatever
// the set-up leaves open are filled in. The set-up itself is not changed here.
CPrintSetupDialog::CPrintSetupDialog(const CPrinterSetup &setup, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Setup"));
    const std::unique_ptr<QPrinter> printer = setup.CreatePrinter();

    m_pPrinter = new QComboBox(this);
    m_pPrinter->setObjectName(QStringLiteral("printer"));
    m_pPrinter->addItems(CPrinterSetup::InstalledPrinters());
    // Must stay the last entry: PdfChosen knows it by its position.
    m_pPrinter->addItem(QStringLiteral("PDF file"));
    m_pOutputFile = new QLineEdit(this);
    m_pOutputFile->setObjectName(QStringLiteral("outputFile"));
    const QString file = setup.GetOutputFile();
    const QString proposed = setup.GetApplicationName().toLower() + QStringLiteral(".pdf");
    // A path is proposed even while a real printer is selected, so the field is filled when the
    // user switches to PDF. An application named Sketch gets sketch.pdf in the home directory.
    m_pOutputFile->setText(file.isEmpty() ? QDir::home().filePath(proposed) : file);
    // The printer can be a PDF one without a file being set, as when Qt finds no printer to use.
    if (!file.isEmpty() || printer->outputFormat() == QPrinter::PdfFormat)
        m_pPrinter->setCurrentIndex(m_pPrinter->count() - 1);
    else
        m_pPrinter->setCurrentText(printer->printerName());
    // Connected after the first selection, so the call below sets the file field's initial state
    // by hand.
    connect(m_pPrinter, &QComboBox::currentIndexChanged, this, &CPrintSetupDialog::PrinterChosen);
    PrinterChosen();

    m_pPaper = new QComboBox(this);
    m_pPaper->setObjectName(QStringLiteral("paper"));
    const QPageSize current = printer->pageLayout().pageSize();
    bool listed = false;
    for (const QPageSize::PageSizeId id : kPaperSizes) {
        m_pPaper->addItem(QPageSize::name(id), int(id));
        listed = listed || current.id() == id;
    }
    // A paper of the printer's own that the list lacks is offered as it is.
    if (!listed)
        m_pPaper->addItem(current.name(), -1);
    // A listed paper is found by its id, not its translated name; an unlisted one was just added
    // at the end, with -1 as its data.
    m_pPaper->setCurrentIndex(listed ? m_pPaper->findData(int(current.id()))
                                     : m_pPaper->count() - 1);

    auto *portrait = new QRadioButton(QStringLiteral("&Portrait"), this);
    auto *landscape = new QRadioButton(QStringLiteral("&Landscape"), this);
    portrait->setObjectName(QStringLiteral("portrait"));
    landscape->setObjectName(QStringLiteral("landscape"));
    m_pOrientation = new QButtonGroup(this);
    // Qt's orientation values serve as button ids, so ApplyTo can cast checkedId() straight back.
    m_pOrientation->addButton(portrait, QPageLayout::Portrait);
    m_pOrientation->addButton(landscape, QPageLayout::Landscape);
    (printer->pageLayout().orientation() == QPageLayout::Landscape ? landscape : portrait)
        ->setChecked(true);
    auto *orientation = new QHBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK only closes the dialog; the choices reach the set-up when the caller runs ApplyTo.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("P&rinter:"), m_pPrinter);
    form->addRow(QStringLiteral("&File:"), m_pOutputFile);
    form->addRow(QStringLiteral("Paper &size:"), m_pPaper);
    form->addRow(QStringLiteral("Orientation:"), orientation);
    form->addRow(buttons);
}

CPrintSetupDialog::~CPrintSetupDialog() = default;

// Compares positions rather than texts, so a queue that happens to be called "PDF file" is not
// mistaken for the entry.
bool CPrintSetupDialog::PdfChosen() const
{
    return m_pPrinter->currentIndex() == m_pPrinter->count() - 1;
}

// Only disables the field; its text stays for a switch back to PDF.
void CPrintSetupDialog::PrinterChosen()
{
    m_pOutputFile->setEnabled(PdfChosen());
}

// The printer or file is stored first, because CreatePrinter below builds on it.
void CPrintSetupDialog::ApplyTo(CPrinterSetup &setup) const
{
    if (PdfChosen()) {
        setup.SetOutputFile(m_pOutputFile->text().trimmed());
    } else {
        // The file has to be cleared, since CreatePrinter prefers a file to any printer name.
        setup.SetOutputFile(QString());
        setup.SetPrinterName(m_pPrinter->currentText());
    }
    // Starting from the printer's whole layout keeps what the dialog does not offer, such as the
    // margins.
    QPageLayout layout = setup.CreatePrinter()->pageLayout();
    // The -1 of an unlisted paper skips this, which leaves the layout's own paper in place.
    if (const int paper = m_pPaper->currentData().toInt(); paper >= 0)
        layout.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
    layout.setOrientation(QPageLayout::Orientation(m_pOrientation->checkedId()));
    setup.SetPageLayout(layout);
}

namespace {

// A static inside the function exists from its first use, whatever order other files' globals are
// set up in.
PrintSetupDialogHook &SetupHook()
{
    static PrintSetupDialogHook hook;
    return hook;
}

} // namespace

// With a hook set no dialog is built, and the hook has to change the set-up itself. Cancel returns
// before ApplyTo, so the set-up stays as it was.
BOOL runPrintSetupDialog(CPrinterSetup &setup, QWidget *parent)
{
    if (SetupHook())
        return SetupHook()(setup);
    CPrintSetupDialog dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    dialog.ApplyTo(setup);
    return TRUE;
}

// Passing the returned hook back in later puts the earlier state back.
PrintSetupDialogHook setPrintSetupDialogHook(PrintSetupDialogHook hook)
{
    return std::exchange(SetupHook(), std::move(hook));
}
