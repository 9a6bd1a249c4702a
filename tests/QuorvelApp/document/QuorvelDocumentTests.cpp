/*
 * Checks parts of the document class that need no project on disk: the error made for each code,
 * the test whether a path lies in the working copy, and the flag that says the working copy is up
 * to date. Each test makes its own plain document or calls a static function, so they share no
 * state and can run in any order.
 */
#include "QuorvelApp/model/document/QuorvelDocument.h"

#include <gtest/gtest.h>

namespace {

TEST(QuorvelDocumentErrors, CodesCarryTheirTextsInTheProgramsDomain)
{
    struct Case {
        qint64 code;
        const char* description;
        const char* failureReason;
    };
    // The last two rows, 6 and 12, have no text of their own: they get the general description and
    // an empty reason, but keep their code.
    const Case cases[] = {
        { 3, "File could not be opened because a required temporary directory could not be created.", "Could not create a required temporary directory." },
        { 7, "The file could not be created because the project database could not be created.", "Could not create the project database." },
        { 9, "The document could not be saved because of an internal error.", "An internal error prevented Quorvel from converting recently-edited text to the proper format." },
        { 10, "The document could not be saved because of an internal error.", "The project was modified while it was being saved." },
        { 11, "The format is not recognized by this version.", "It was created by a more recent version of Quorvel." },
        { 1, "File could not be opened because the unzip utility is missing.", "The unzip utility needed to open it could not be located." },
        { 6, "The operation could not be completed.", "" },
        { 12, "The operation could not be completed.", "" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.code);
        const qv::Error error = QuorvelDocument::errorForCode(test.code);
        EXPECT_EQ(error.domain(), QStringLiteral("com.quorvel.quorvel.ErrorDomain"));
        EXPECT_EQ(error.code(), test.code);
        EXPECT_EQ(error.localizedDescription(), QString::fromUtf8(test.description));
        EXPECT_EQ(error.localizedFailureReason(), QString::fromUtf8(test.failureReason));
    }
}

// Paths are normalised and then compared component by component. "/tmp/wc/NovelAb12Cdx" shares the
// prefix but is a sibling, and "NovelAb12Cd/../other" leaves the folder, so both are outside. The
// folder itself counts as inside.
TEST(QuorvelDocumentState, ContainsPathComparesWholeComponents)
{
    auto document = qv::make<QuorvelDocument>();
    EXPECT_FALSE(document->containsPath(QStringLiteral("/tmp/wc/NovelAb12Cd/story.rdf"))) << "no working copy contains nothing";
    document->setTemporaryDirectory(QStringLiteral("/tmp/wc/NovelAb12Cd"));
    const std::pair<const char*, bool> cases[] = {
        { "/tmp/wc/NovelAb12Cd", true },
        { "/tmp/wc/NovelAb12Cd/story.rdf", true },
        { "/tmp/wc/NovelAb12Cd/notes/../story.rdf", true },
        { "/tmp/wc/NovelAb12Cdx/story.rdf", false },
        { "/tmp/wc/NovelAb12Cd/../other/story.rdf", false },
        { "/tmp/wc", false },
        { "", false },
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(document->containsPath(QString::fromUtf8(path)), inside) << path;
}

TEST(QuorvelDocumentState, EveryChangeCountUpdateMarksTheWorkingCopyOutOfDate)
{
    auto document = qv::make<QuorvelDocument>();
    for (auto change : { qv::DocumentChangeType::Done, qv::DocumentChangeType::Undone, qv::DocumentChangeType::Cleared }) {
        // Set again for each change; otherwise the first round would leave the flag false and the
        // later rounds would prove nothing.
        document->setTemporaryFileUpdated(true);
        document->updateChangeCount(change);
        EXPECT_FALSE(document->temporaryFileUpdated());
    }
    EXPECT_EQ(document->changeCount(), 0);
}

} // namespace
