// SPDX-License-Identifier: MIT
// The registered string table and frame resources.
#include "framework/base/resources.h"

#include <QStringList>

namespace {

// Holds the program's string table and frame resources in function-local statics, which are built
// on first use and so are ready even for registration during static initialisation. Lookups by id
// read them, and the command texts are cut from the loaded strings.
StringTable &Strings()
{
    static StringTable table;
    return table;
}

std::map<UINT, FrameResources> &Frames()
{
    static std::map<UINT, FrameResources> frames;
    return frames;
}

} // namespace

void setStringTable(const StringTable &table)
{
    // Replaces the whole table; earlier strings are not merged in.
    Strings() = table;
}

void registerFrameResources(UINT id, const FrameResources &resources)
{
    Frames()[id] = resources;
}

const FrameResources *findFrameResources(UINT id)
{
    const auto found = Frames().find(id);
    return found == Frames().end() ? nullptr : &found->second;
}

BOOL hasString(UINT id)
{
    return Strings().count(id) != 0;
}

QString AfxLoadString(UINT id)
{
    const auto found = Strings().find(id);
    return found == Strings().end() ? QString() : found->second;
}

QString AfxExtractSubString(const QString &text, int index)
{
    // "Open a file\nOpen" gives the prompt "Open a file" and the tooltip "Open"; without a newline
    // the tooltip is empty.
    const QStringList fields = text.split(QLatin1Char('\n'));
    return index >= 0 && index < fields.size() ? fields[index] : QString();
}

QString commandPrompt(UINT id)
{
    return AfxExtractSubString(AfxLoadString(id), 0);
}

QString commandTooltip(UINT id)
{
    return AfxExtractSubString(AfxLoadString(id), 1);
}
