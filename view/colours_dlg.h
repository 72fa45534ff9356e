// SPDX-License-Identifier: MIT
// CColoursDlg: the palette, density and offset of the view's colours, shown live.
#pragma once

#include "engine/colouring.h"
#include "engine/palettes.h"

#include <QDialog>
#include <functional>
#include <vector>

class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// The View > Colours... dialog. Every change is handed to show at once, so that the
// picture follows; OK keeps the last, Cancel (or closing) hands back the colours
// the dialog started from.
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
    QDoubleSpinBox *DensityBox() const { return m_density; }
    QSpinBox *OffsetBox() const { return m_offset; }
    QLabel *Message() const { return m_message; }

    void done(int result) override;

private:
    void AddChoice(const NamedPalette &palette);
    void Changed();
    void OnLoad();

    const Colouring m_original;
    std::function<void(const Colouring &)> m_show;
    std::vector<NamedPalette> m_choices;
    QListWidget *m_palettes;
    QPushButton *m_load;
    QDoubleSpinBox *m_density;
    QSpinBox *m_offset;
    QLabel *m_message;
};
