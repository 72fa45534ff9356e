// SPDX-License-Identifier: MIT
// Reading .map palette files, refusing what is not one.
#include "palette_file.h"

#include "engine/palettes.h"

#include <QFile>

namespace {

// 256 lines with long comments fit many times over; larger is no palette.
constexpr qint64 kMaxPaletteFileBytes = 1 << 20;

} // namespace

// A built-in name wins over a file of the same name. The name and entries are filled in just
// before a successful return, so a refused palette carries only its error.
FoundPalette FindPalette(const QString &nameOrPath)
{
    FoundPalette found;
    if (const NamedPalette *builtIn = BuiltInPalette(nameOrPath.toStdString())) {
        found.name = builtIn->name;
        found.entries = builtIn->entries;
        return found;
    }
    // The ending is compared without regard to case, so "warm.MAP" goes on to be opened. A name
    // without it is never tried as a file and is answered with the list of built-in names.
    if (!nameOrPath.endsWith(QLatin1String(".map"), Qt::CaseInsensitive)) {
        QStringList names;
        for (const NamedPalette &palette : BuiltInPalettes())
            names.append(QString::fromStdString(palette.name));
        found.error = QStringLiteral("%1 is neither a palette (%2) nor a .map file")
                          .arg(nameOrPath, names.join(QStringLiteral(", ")));
        return found;
    }
    QFile file(nameOrPath);
    if (!file.open(QIODevice::ReadOnly)) {
        found.error = QStringLiteral("%1: %2").arg(nameOrPath, file.errorString());
        return found;
    }
    // One byte beyond the limit is asked for, so that an oversized file shows without being read
    // whole: 1048576 bytes pass, and a file of 1048577 or more yields 1048577 and is refused.
    const QByteArray text = file.read(kMaxPaletteFileBytes + 1);
    if (text.size() > kMaxPaletteFileBytes) {
        found.error = QStringLiteral("%1 is too large for a palette").arg(nameOrPath);
        return found;
    }
    const MapPaletteText read = ParseMapPalette(std::string_view(text.constData(), text.size()));
    if (!read.error.empty()) {
        found.error = QStringLiteral("%1: %2").arg(nameOrPath, QString::fromStdString(read.error));
        return found;
    }
    found.name = nameOrPath.toStdString();
    found.entries = read.entries;
    return found;
}
