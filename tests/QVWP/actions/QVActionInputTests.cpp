/*
 * Runs a table of paths and numbers through numberedPath: number 1 leaves the path alone, while a
 * higher number goes after a space before the last extension. A name with no dot, or with only a
 * leading one as in ".rtf", takes it at the end.
 */
#include "QVWP/actions/QVActionInput.h"

#include <gtest/gtest.h>

namespace {

TEST(QVActionInputTests, NumberedPathsNumberTheNameBeforeTheLastExtension)
{
    struct Case {
        const char* path;
        qsizetype number;
        const char* expected;
    };
    const Case cases[] = {
        { "/out/novel.epub", 1, "/out/novel.epub" },
        { "/out/novel.epub", 2, "/out/novel 2.epub" },
        { "/out/my.novel.epub", 2, "/out/my.novel 2.epub" },
        { "/out/Act 1.2.rtf", 3, "/out/Act 1.2 3.rtf" },
        { "/out/v1.5 draft.txt", 2, "/out/v1.5 draft 2.txt" },
        { "/out/archive.tar.gz", 2, "/out/archive.tar 2.gz" },
        { "/out/notes", 2, "/out/notes 2" },
        { "/out/.rtf", 2, "/out/.rtf 2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVActionInput::numberedPath(QString::fromUtf8(c.path), c.number), QString::fromUtf8(c.expected)) << c.path << " #" << c.number;
}

} // namespace
