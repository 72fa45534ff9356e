// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the .zvr loader. Whatever loads must store and load
// again to exactly the same bytes (after the two reversals of order).
#include "favorites/zorve_doc.h"
#include "framework/base/archive.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

bool Load(CZorveDoc &document, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        CArchive archive(&buffer, CArchive::load);
        document.Serialize(archive);
    } catch (const CArchiveException &) {
        return false;
    }
    return true;
}

QByteArray Store(CZorveDoc &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive archive(&buffer, CArchive::store);
    document.Serialize(archive);
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    CZorveDoc document;
    if (!Load(document, input))
        return 0;
    // A name past the limit must have failed the load.
    for (const Favorite &favorite : document.Favorites())
        if (favorite.name.size() > Favorite::kMaxStoredNameBytes)
            std::abort();
    const QByteArray reversed = Store(document);
    if (!Load(document, reversed))
        std::abort();
    const QByteArray original = Store(document);
    if (!Load(document, original) || Store(document) != reversed)
        std::abort();
    return 0;
}
