// SPDX-License-Identifier: MIT
// The About box: template 100's controls as widgets, the instruction list, F1.
#include "app/about_dlg.h"

#include "framework/ui/message_box.h"
#include "res/about_box.h"
#include "res/about_text.h"
#include "res/resources.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// value * numerator / denominator rounded half away from zero.
int Scale(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return int(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// The desktop's UI font stands in for the template's, grown by its point size over 8.
QFont TemplateFont(int pointSize)
{
    QFont font = QApplication::font("QDialog");
    const double factor = pointSize / 8.0;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * factor + 0.5)));
    return font;
}

} // namespace

DialogUnits DialogUnits::Of(const QFont &font)
{
    static const QString letters
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    return {std::max(1, (metrics.horizontalAdvance(letters) / 26 + 1) / 2),
            std::max(1, metrics.height())};
}

QRect DialogUnits::ToPixels(const QRect &units) const
{
    const int left = Scale(units.left(), averageWidth, 4);
    const int top = Scale(units.top(), height, 8);
    return QRect(left, top, Scale(units.left() + units.width(), averageWidth, 4) - left,
                 Scale(units.top() + units.height(), height, 8) - top);
}

CAboutDlg::CAboutDlg(QWidget *owner, HelpHandler help)
    : QDialog(owner != nullptr ? owner->window() : nullptr)
    , m_help(std::move(help))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
    CreateControls();
}

void CAboutDlg::CreateControls()
{
    const AboutBoxTemplate &box = AboutBoxTemplate100();
    m_nTemplateId = box.id;
    setWindowTitle(box.caption);
    setFont(TemplateFont(box.pointSize));
    const DialogUnits units = DialogUnits::Of(font());
    setFixedSize(units.ToPixels(QRect(QPoint(0, 0), box.size)).size());
    for (const AboutBoxControl &control : box.controls) {
        QWidget *widget = nullptr;
        switch (control.kind) {
        case AboutBoxControlKind::icon: {
            auto *label = new QLabel(this);
            QIcon icon;
            for (const char *path : kIcon128Paths)
                icon.addFile(QLatin1String(path));
            label->setPixmap(icon.pixmap(32, 32));
            label->move(units.ToPixels(control.rect).topLeft());
            label->adjustSize(); // an icon keeps its own size
            widget = label;
            break;
        }
        case AboutBoxControlKind::staticText: {
            auto *label = new QLabel(control.text, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setGeometry(units.ToPixels(control.rect));
            widget = label;
            break;
        }
        case AboutBoxControlKind::defaultPushButton: {
            auto *button = new QPushButton(control.text, this);
            button->setDefault(true);
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::StrongFocus);
            button->setGeometry(units.ToPixels(control.rect));
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
            widget = button;
            break;
        }
        case AboutBoxControlKind::listBox: {
            auto *list = new QListWidget(this);
            list->setSelectionMode(QAbstractItemView::NoSelection);
            list->setFocusPolicy(Qt::ClickFocus); // no tab stop
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            list->setGeometry(units.ToPixels(control.rect));
            widget = list;
            break;
        }
        }
        if (control.id != -1)
            m_controls[control.id] = widget;
    }
}

QWidget *CAboutDlg::GetDlgItem(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

QListWidget *CAboutDlg::Instructions() const
{
    return qobject_cast<QListWidget *>(GetDlgItem(IDC_INSTRUCTIONS));
}

QPushButton *CAboutDlg::OkButton() const
{
    return qobject_cast<QPushButton *>(GetDlgItem(IDOK));
}

BOOL CAboutDlg::OnInitDialog()
{
    if (QListWidget *list = Instructions())
        list->addItems(AboutInstructionLines());
    return TRUE;
}

int CAboutDlg::DoModal()
{
    if (OnInitDialog())
        if (QPushButton *ok = OkButton())
            ok->setFocus(Qt::TabFocusReason);
    setWindowModality(Qt::WindowModal);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CAboutDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (m_help)
            m_help(GetHelpContext(), HELP_CONTEXT);
        return;
    }
    QDialog::keyPressEvent(event);
}
