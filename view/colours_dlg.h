// SPDX-License-Identifier: MIT
// CColoursDlg: the palette, rule, density and offset of the view's colours, shown live.
#pragma once

#include "engine/colouring.h"
#include "engine/palettes.h"
#include "framework/base/framework_types.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// The View > Colours... dialog. Every change is handed to show at once, so that the
// picture follows; OK keeps the last, Cancel (or closing) hands back the colours
// the dialog started from. F1 asks for the help context HID_BASE_RESOURCE +
// IDD_COLOURS.
class CColoursDlg : public QDialog
{
    Q_OBJECT

public:
    CColoursDlg(const Colouring &current, std::function<void(const Colouring &)> show,
                QWidget *owner = nullptr);

    // The colours as the dialog's controls say.
    Colouring Chosen() const;
    // Adds the .map file to the list and chooses it; false, with the reason shown in
    // the dialog, when it is no palette.
    bool LoadPaletteFile(const QString &path);

    QListWidget *PaletteList() const { return m_palettes; }
    // "Cycle" and "Smooth", in the order of ColouringRule.
    QComboBox *RuleBox() const { return m_rule; }
    QDoubleSpinBox *DensityBox() const { return m_density; }
    QSpinBox *OffsetBox() const { return m_offset; }
    QLabel *Message() const { return m_message; }

    void done(int result) override;

    // Where F1 goes: by default the owner's frame (its WinHelp).
    using HelpHandler = std::function<void(DWORD context, UINT command)>;
    void SetHelpHandler(HelpHandler handler) { m_helpHandler = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void AddChoice(const NamedPalette &palette);
    void Changed();
    void OnLoad();

    const Colouring m_original;
    std::function<void(const Colouring &)> m_show;
    std::vector<NamedPalette> m_choices;
    HelpHandler m_helpHandler;
    QListWidget *m_palettes;
    QPushButton *m_load;
    QComboBox *m_rule;
    QDoubleSpinBox *m_density;
    QSpinBox *m_offset;
    QLabel *m_message;
};
