// A second opinion on our Fountain output: the npm package fountain-js (installed by scripts/setup into
// tools/node) parses what our writer makes, and must find the same sequence of elements as our own
// parser does. Skips when node or the package is missing.

#include "FountainTestSupport.h"

#include "../ExternalTools.h"

#include "QVWP/converters/fountain/QXFountainScript.h"
#include "support/TestSourceDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Relative to the tests folder. The package.json inside it decides whether the test runs, and the
// node script receives the folder as process.argv[2] to load the package from.
const QString PackageFolder = qvtest::sourcePath(QStringLiteral("../tools/node/node_modules/fountain-js"));

// fountain-js's token types, one a line; the markers of dialogue groups and the title page left out.
const char* const TokenScript = R"(
const { Fountain } = require(process.argv[2]);
const text = require('fs').readFileSync(0, 'utf8');
const skipped = new Set(['title', 'credit', 'author', 'authors', 'source', 'draft_date', 'date', 'contact', 'copyright', 'notes',
    'dialogue_begin', 'dialogue_end', 'dual_dialogue_begin', 'dual_dialogue_end', 'spaces', 'boneyard_begin', 'boneyard_end']);
const tokens = new Fountain().parse(text, true).tokens.filter(t => !t.is_title && !skipped.has(t.type));
process.stdout.write(tokens.map(t => t.type).join('\n'));
)";

// Gives our element the name fountain-js uses for the same token, so that the two lists compare as
// plain strings. An empty name means the element is left out of the comparison.
QString ourTypeName(const QXFountainElement& element)
{
    using Type = QXFountainElement::Type;
    switch (element.type) {
    case Type::SceneHeading: return QStringLiteral("scene_heading");
    // Centred text is an action with a flag on our side but a token type of its own in
    // fountain-js.
    case Type::Action: return element.isCentered ? QStringLiteral("centered") : QStringLiteral("action");
    case Type::Character: return QStringLiteral("character");
    case Type::Dialogue: return QStringLiteral("dialogue");
    case Type::Parenthetical: return QStringLiteral("parenthetical");
    case Type::Transition: return QStringLiteral("transition");
    case Type::SectionHeading: return QStringLiteral("section");
    case Type::Synopsis: return QStringLiteral("synopsis");
    case Type::Comment: return QStringLiteral("note");
    case Type::PageBreak: return QStringLiteral("page_break");
    case Type::Lyrics: return QStringLiteral("lyrics");
    // The node script filters out the boneyard tokens as well, so neither list mentions them.
    case Type::Boneyard: return QString();
    }
    return QString();
}

TEST(QXFountainSecondOpinionTests, FountainJsReadsOurOutputAsWeDo)
{
    const QString node = toolPath(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed (scripts/setup installs it)";
    if (!QFile::exists(PackageFolder + QStringLiteral("/package.json")))
        GTEST_SKIP() << "fountain-js is not installed in tools/node (scripts/setup installs it)";
    // The folder is deleted when this object goes out of scope, so it has to outlive the loop that
    // runs the script inside it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile script(folder.filePath(QStringLiteral("tokens.js")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(TokenScript);
    // Closing flushes the buffered text to disk; node could otherwise read an empty or cut-off
    // script.
    script.close();

    // Scripts our reader takes in, written back by our writer: what fountain-js sees is our output.
    const QString sources[] = {
        QStringLiteral("Title: The Keys\nAuthor: A. Writer\n\nFADE IN:\n\nINT. KITCHEN - NIGHT\n\nAnna *drops* the **keys**. [[Too loud?]]\n\n"
                       "ANNA (V.O.)\n(quietly)\nHome _and_ dry.\n\nBEN ^\nLeft.\n\n.FLASHBACK\n\n!SILENCE.\n\n@McClane\nYippee.\n\n> THE END <\n\n> CUT TO:\n\nEXT. GARDEN - DAY\n\nRain.\n"),
        QStringLiteral("# Act One\n\n= The hero leaves.\n\nEXT. ROAD - DAY\n\nA car. *It* waits \\*here\\*.\n\nDRIVER\nGet in.\n\nSMASH CUT TO:\n\nINT. CAR - CONTINUOUS\n\nSilence.\n"),
    };
    for (const QString& source : sources) {
        const ReadFountain read = readFountain(source);
        ASSERT_TRUE(read.text);
        const QString ours = writeFountain(*read.text, read.attributes);
        SCOPED_TRACE(ours.toStdString());

        QStringList expected;
        // The expected list comes from the written text and not from the source, so both parsers
        // judge the same input.
        for (const QXFountainElement& element : QXFountainScript::parse(ours).elements) {
            const QString name = ourTypeName(element);
            if (!name.isEmpty())
                expected.append(name);
        }
        // Node puts its own path and the script's in argv[0] and argv[1], which makes the package
        // folder argv[2]. The Fountain text is what the script reads from descriptor 0.
        const std::optional<ToolRun> run = runTool(node, { script.fileName(), PackageFolder }, ours.toUtf8());
        ASSERT_TRUE(run && run->exitCode == 0) << (run ? run->errors.toStdString() : std::string("node did not run"));
        // With empty output, a plain split would give one empty string; skipping empty parts gives
        // an empty list.
        const QStringList theirs = QString::fromUtf8(run->output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(theirs, expected);
        // Two lists that are both nearly empty would also be equal. The sources hold three and two
        // scene headings, so at least two must be found.
        EXPECT_GE(expected.count(QStringLiteral("scene_heading")), 2);
    }
}

} // namespace
