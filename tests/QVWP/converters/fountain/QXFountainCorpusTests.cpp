#include "FountainTestSupport.h"
#include "support/PeerCorpus.h"

#include "QVWP/converters/fountain/QXFountainScript.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Screenplays written by other programs: each reads, every screenplay element and page break becomes a
// paragraph, and what a screenplay has plenty of (scenes, cues and dialogue) is there.
TEST(QXFountainCorpusTests, PeerScriptsReadWithPlausibleElements)
{
    const QStringList files = testsupport::peerCorpusFiles(QString(), { QStringLiteral("*.fountain"), QStringLiteral("*.FOUNTAIN") });
    if (files.isEmpty())
        GTEST_SKIP() << testsupport::peerCorpusSkipReason(QString(), "Fountain files");
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();

        QXFountainReader reader;
        qv::ValueDictionary attributes;
        qv::Error error;
        const qv::RefPtr<QVStyledTextStorage> text = reader.attributedStringWithData(data, nullptr, &attributes, &error);
        ASSERT_TRUE(text) << error.localizedDescription().toStdString();

        const QXFountainScript script = QXFountainScript::parse(QString::fromUtf8(data));
        qsizetype styled = 0, scenes = 0, cues = 0, dialogue = 0;
        using Type = QXFountainElement::Type;
        for (const QXFountainElement& element : script.elements) {
            switch (element.type) {
            case Type::SceneHeading:
                ++scenes;
                ++styled;
                break;
            case Type::Character:
                ++cues;
                ++styled;
                break;
            case Type::Dialogue:
                ++dialogue;
                ++styled;
                break;
            case Type::Action:
            case Type::Parenthetical:
            case Type::Transition:
            case Type::SectionHeading:
            case Type::PageBreak: ++styled; break;
            default: break;
            }
        }
        const bool endsWithNote = !script.elements.isEmpty() && script.elements.last().type == Type::Comment;
        const qsizetype paragraphs = text->string().count(QLatin1Char('\n'));
        EXPECT_EQ(paragraphs, styled + (endsWithNote ? 1 : 0));
        EXPECT_GT(cues, 0);
        EXPECT_GE(dialogue, cues / 2);
        EXPECT_LT(scenes, qsizetype(script.elements.size()));
        // Headings in other alphabets than the Latin one are action to Fountain; a script of some length
        // has scenes, and scenes are rarely longer than a few thousand characters.
        if (data.size() > 2500) {
            EXPECT_GT(scenes, 0);
            EXPECT_GT(scenes * 20000, qsizetype(data.size()));
        }
    }
}

} // namespace
