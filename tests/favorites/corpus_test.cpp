// SPDX-License-Identifier: MIT
// The fuzzer's seed files, and every input it ever crashed on, opened as documents:
// files named valid-* must open and save back stably, damaged-* must fail cleanly.
#include "favorites/zorve_doc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

QString CorpusFolder()
{
    const std::filesystem::path here(__FILE__);
    return QString::fromStdString((here.parent_path() / "corpus").string());
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Corpus, ValidFilesOpenAndSaveBackStablyAndDamagedOnesFail)
{
    const QDir corpus(CorpusFolder());
    const QStringList files = corpus.entryList({QStringLiteral("*.zvr")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << CorpusFolder().toStdString();
    QTemporaryDir scratch;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        CZorveDoc document;
        const DocumentResult opened = document.OnOpenDocument(corpus.filePath(name));
        if (name.startsWith(QStringLiteral("damaged-"))) {
            EXPECT_FALSE(opened.ok());
            EXPECT_TRUE(document.Favorites().empty());
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened.message.toStdString();
        // Each save of a loaded list reverses it, so two rounds give the first save again.
        const QString once = scratch.filePath(QStringLiteral("once.zvr"));
        const QString twice = scratch.filePath(QStringLiteral("twice.zvr"));
        const QString thrice = scratch.filePath(QStringLiteral("thrice.zvr"));
        ASSERT_TRUE(document.OnSaveDocument(once).ok());
        ASSERT_TRUE(document.OnOpenDocument(once).ok());
        ASSERT_TRUE(document.OnSaveDocument(twice).ok());
        ASSERT_TRUE(document.OnOpenDocument(twice).ok());
        ASSERT_TRUE(document.OnSaveDocument(thrice).ok());
        EXPECT_EQ(ReadAll(thrice), ReadAll(once));
    }
}

} // namespace
