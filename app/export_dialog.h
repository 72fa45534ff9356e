// SPDX-License-Identifier: MIT
// The dialog of File > Export Picture: the size and the file of the picture to write.
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <vector>

class Profile;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// One entry of the size list; an empty size stands for the view's own.
struct ExportSizePreset
{
    const char *key; // as stored in the settings
    const char *label;
    QSize size;
};

// The view's size, the screen sizes and A4 and A3 at 300 dpi, then "Other size".
const std::vector<ExportSizePreset> &ExportSizePresets();

// The formats a picture is written in, by the file name's extension; empty for others.
QString ExportFormatName(const QString &path);

// Asks for the size (a preset or any width and height), the supersampling and the
// file name. The
// choices are read from and, on OK, written back to the settings section "Export".
// OK checks the size against what the format can be made at and the room on the
// disk, and asks
// before replacing a file; the caller then exports.
class CExportDialog : public QDialog
{
    Q_OBJECT

public:
    CExportDialog(QSize viewSize, Profile &profile, QWidget *parent = nullptr);

    QSize PictureSize() const;
    // Each pixel the mean of K x K of the picture at K times the size: 1 (none) to 8.
    int Supersample() const;
    // Absolute: a name without a folder is in the folder of the path first shown.
    QString PathName() const;

    void accept() override;

    QComboBox *m_pSizeList = nullptr;
    QSpinBox *m_pWidth = nullptr;
    QSpinBox *m_pHeight = nullptr;
    QSpinBox *m_pSupersample = nullptr;
    QLineEdit *m_pPath = nullptr;

private:
    void OnPresetChosen(int index);
    void OnSizeEdited();
    void OnBrowse();
    void OnPathEdited();
    // Empty when the choices can be exported, otherwise what stands in the way.
    QString Problem() const;
    void StoreChoices();

    QSize m_viewSize;
    Profile &m_profile;
    QLabel *m_pFormat = nullptr;
    QString m_strInitialPath; // the last picture's path, or one in the pictures folder
    bool m_bFollowingPreset = false;
};
