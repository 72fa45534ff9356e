// Zorve - an explorer of the Mandelbrot set.
#include "framework/resources.h"

#include <QStringList>

namespace {

// Holds the string table and the frame resources in function-local statics and looks them up by
// id. A new string table replaces the old one whole, while frame resources are registered id by
// id. Command strings are split at newlines on each request, with the prompt in field 0 and the
// tooltip in field 1.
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

void AfxSetStringTable(const StringTable &table)
{
    Strings() = table;
}

void AfxRegisterFrameResources(UINT id, const FrameResources &resources)
{
    Frames()[id] = resources;
}

const FrameResources *AfxFindFrameResources(UINT id)
{
    const auto found = Frames().find(id);
    // Points into the map, so registering the same id again changes what the caller sees.
    return found == Frames().end() ? nullptr : &found->second;
}

BOOL AfxHasString(UINT id)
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
    const QStringList fields = text.split(QLatin1Char('\n'));
    return index >= 0 && index < fields.size() ? fields[index] : QString();
}

QString AfxCommandPrompt(UINT id)
{
    return AfxExtractSubString(AfxLoadString(id), 0);
}

QString AfxCommandTooltip(UINT id)
{
    return AfxExtractSubString(AfxLoadString(id), 1);
}
