// SPDX-License-Identifier: MIT
// The About box's instruction lines.
#include "res/about_text.h"

// Returns the instruction text as a fresh list, one entry for each line to show. Nothing here
// wraps the text: sentences are broken by hand across entries, so a longer wording has to be split
// again to keep the lines short. Empty strings make the blank lines between paragraphs, and
// leading spaces are the only indentation, so neither should be trimmed or dropped as leftovers.
QStringList AboutInstructionLines()
{
    return {
        QStringLiteral("Instructions are contained in the Help file"),
        QString(),
        QStringLiteral("Put the cursor anywhere on the picture and press F1"),
        QStringLiteral(" Then select 'Getting Started' from the main menu"),
        QString(),
        QStringLiteral("Click to centre, drag to zoom in, right-drag to zoom"),
        QString(),
        QStringLiteral("Zorve is written in C++ with the Qt 6 toolkit."),
        QStringLiteral("Besides Qt's libraries it is made of the program"),
        QStringLiteral("and its help book, those two files:"),
        QStringLiteral("     zorve"),
        QStringLiteral("     Zorve.rcc"),
        QString(),
        QStringLiteral("Zorve is free: there is nothing to pay and"),
        QStringLiteral("nothing to register. You may use, change and"),
        QStringLiteral("share it under the terms of the MIT licence."),
        QString(),
        QStringLiteral("     Written by the Zorve authors"),
        QStringLiteral("     The licence's full text comes with"),
        QStringLiteral("     the program (LICENSE in its sources)"),
        QString(),
        QStringLiteral("A question about a command or a dialog?"),
        QString(),
        QStringLiteral("     F1, Shift+F1 or Help > Help Topics"),
    };
}
