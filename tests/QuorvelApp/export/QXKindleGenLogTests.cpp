// The converter's output as the writer reads it after a Kindle export: only warnings and errors, each
// with its coloured label and the text after its first colon, in the user font at 12 points.

#include "QuorvelApp/model/export/QXKindleGen.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <gtest/gtest.h>

namespace {

// Reads back the styled log that QXKindleGen::preflightLog makes from raw converter output and
// compares it with a table of expected entries. entriesOf walks the log's attribute runs in order:
// a coloured run opens an entry and a run without a colour extends the last one, so the pairing of
// label and text rests on their order alone. Fonts, paragraph styles and label colours are checked
// during that walk, against what the platform classes and QXKindleGen return. The label colours
// themselves are pinned by their components in the second test.
enum class Label { Warning,
    Error };

struct Entry {
    Label label;
    QString text; // after the label, line end included
};

// The log's paragraphs read back as label and text, checking each run's attributes on the way.
QList<Entry> entriesOf(const qv::AttributedString& log)
{
    QList<Entry> entries;
    const QString string = log.string();
    qint64 index = 0;
    while (index < log.length()) {
        qv::Range run;
        // Besides the attributes, the call reports in `run` the stretch that shares them, which
        // may start before or after a paragraph's edge.
        const qv::ValueDictionary attributes = log.attributesAtIndex(index, &run);
        const QString text = string.mid(run.location, run.length);
        auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>();
        EXPECT_TRUE(font && font->isEqual(*qv::Font::userFontOfSize(12))) << text.toStdString();
        auto* style = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        EXPECT_TRUE(style && style->isEqual(*qv::ParagraphStyle::defaultParagraphStyle())) << text.toStdString();
        // No foreground colour means the default colour, and that alone tells text from a label
        // here.
        auto* color = attributes.value(qv::ForegroundColorAttributeName).object<qv::Color>();
        if (color) {
            // A label: coloured after its kind, followed by its text in the default colour.
            const bool warning = text == QStringLiteral("Warning: ");
            EXPECT_TRUE(warning || text == QStringLiteral("Error: ")) << text.toStdString();
            EXPECT_TRUE(color->isEqual(warning ? *QXKindleGen::warningLabelColor() : *QXKindleGen::errorLabelColor())) << text.toStdString();
            entries.append({ warning ? Label::Warning : Label::Error, QString() });
        } else {
            // Text ahead of the first label has no entry to join; it is reported and dropped,
            // because last() must not be called on an empty list.
            EXPECT_FALSE(entries.isEmpty()) << "text without a label: " << text.toStdString();
            if (!entries.isEmpty())
                entries.last().text += text;
        }
        // Moves on by whole runs, so the loop ends only if each run reaches past the index it was
        // asked for.
        index = run.location + run.length;
    }
    return entries;
}

bool operator==(const Entry& a, const Entry& b) { return a.label == b.label && a.text == b.text; }

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Entry; without
// it a mismatch would print raw bytes.
void PrintTo(const Entry& entry, std::ostream* out)
{
    *out << (entry.label == Label::Warning ? "Warning: " : "Error: ") << entry.text.toStdString();
}

TEST(KindleGenLog, OnlyWarningsAndErrorsAreShownEachWithItsLabel)
{
    struct Case {
        const char* name;
        QString output;
        QList<Entry> expected;
    };
    // Only the first colon splits a line: "Warning(prcgen):W14001: hyperlink not resolved" keeps
    // "W14001: hyperlink not resolved", with its second colon.
    const QList<Case> cases {
        { "empty output", QString(), {} },
        { "nothing to report", QStringLiteral("Info(prcgen):I1047: Added metadata\nInfo(prcgen):I15000: Approximate Standard Mobi Deliverable file size\n"), {} },
        { "a warning between infos",
            QStringLiteral("Info(prcgen):I1047: Added metadata\nWarning(prcgen):W14001: hyperlink not resolved\nInfo(prcgen):I1037: done\n"),
            { { Label::Warning, QStringLiteral("W14001: hyperlink not resolved\n") } } },
        { "warning and error, CRLF line ends kept",
            QStringLiteral("Warning(index):W15008: no index\r\nError(prcgen):E23006: Lossy conversion\r\n"),
            { { Label::Warning, QStringLiteral("W15008: no index\r\n") }, { Label::Error, QStringLiteral("E23006: Lossy conversion\r\n") } } },
        { "the last line without a line end", QStringLiteral("Error:E1: stopped"), { { Label::Error, QStringLiteral("E1: stopped") } } },
        { "lines without a colon, or not at the start, are skipped",
            QStringLiteral("Warning without colon\n  Warning(x): indented\nThe Error: is not first\nerror(x): lower case\n"), {} },
        { "CR alone ends a paragraph", QStringLiteral("Warning(a):one\rError(b):two\r"),
            { { Label::Warning, QStringLiteral("one\r") }, { Label::Error, QStringLiteral("two\r") } } },
    };
    for (const Case& test : cases) {
        // Names the case in failures raised inside entriesOf too, which knows nothing of the
        // table.
        SCOPED_TRACE(test.name);
        qv::Ref<qv::AttributedString> log = QXKindleGen::preflightLog(test.output);
        EXPECT_EQ(entriesOf(*log), test.expected);
        // entriesOf also returns an empty list for a log of unlabelled text, so the length is
        // checked as well.
        if (test.expected.isEmpty()) {
            EXPECT_EQ(log->length(), 0);
        }
    }
}

TEST(KindleGenLog, TheLabelsAreYellowAndRed)
{
    // Yellow: red and green strong, no blue; red: red only.
    const qv::Ref<qv::Color> warning = QXKindleGen::warningLabelColor();
    EXPECT_GT(warning->redComponent(), 0.5);
    EXPECT_GT(warning->greenComponent(), 0.5);
    EXPECT_EQ(warning->blueComponent(), 0.0);
    const qv::Ref<qv::Color> error = QXKindleGen::errorLabelColor();
    EXPECT_EQ(error->redComponent(), 1.0);
    EXPECT_EQ(error->greenComponent(), 0.0);
    EXPECT_EQ(error->blueComponent(), 0.0);
}

} // namespace
