// SPDX-License-Identifier: MIT
// The whole program for a test: fresh settings, message boxes answered and recorded, the frame
// torn down afterwards.
#pragma once

#include "app/zorve_app.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "view/zorve_view.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace zorve::test {

class ProgramTest : public ::testing::Test
{
protected:
    // answer: what every message box is answered with (IDOK, IDYES, ...).
    explicit ProgramTest(int answer = IDOK)
        : m_nAnswer(answer)
    { }

    void SetUp() override
    {
        g_bSkipFirstSize = TRUE;
        QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve")).clear();
        setMessageBoxHook([this](const QString &text, UINT) {
            m_messages.append(text);
            return m_nAnswer;
        });
    }
    void TearDown() override
    {
        if (CFrameWnd *frame = AfxGetMainWnd())
            frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        setMessageBoxHook({});
    }

    std::unique_ptr<CZorveApp> m_app;
    QStringList m_messages;

private:
    int m_nAnswer;
};

} // namespace zorve::test
