// SPDX-License-Identifier: MIT
// Runs test steps inside a modal dialog's own event loop, once the dialog is shown.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace zorve::test {

// What a dialog that its steps left open ends with after kModalStepsTimeout ms, so
// that a test fails instead of hanging.
inline constexpr int kLeftOpen = -2;
inline constexpr int kModalStepsTimeout = 10000;

// Arms a timer that waits until a modal dialog of type Dialog is shown, active
// and the active modal widget, and then calls steps with it; call just before the
// code that runs the dialog. The steps end the dialog themselves (a click on a
// button, a key). Gives up after ten seconds without such a dialog.
template<class Dialog> void WhenModal(std::function<void(Dialog *)> steps)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(
        timer, &QTimer::timeout, timer, [timer, steps = std::move(steps), tries = 0]() mutable {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible() || !dialog->isActiveWindow()) {
                if (++tries == kModalStepsTimeout / 5) {
                    timer->stop();
                    timer->deleteLater();
                }
                return;
            }
            timer->stop();
            timer->deleteLater();
            QPointer<QDialog> guard(dialog);
            QTimer::singleShot(kModalStepsTimeout, [guard] {
                if (guard && guard->isVisible())
                    guard->done(kLeftOpen);
            });
            steps(dialog);
        });
    timer->start();
}

} // namespace zorve::test
