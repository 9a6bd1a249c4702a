// Characters a writer types that show little or nothing themselves but change the words: the Persian
// zero-width non-joiner, the joiners of an emoji family, direction marks, a soft hyphen, a word joiner and
// the tag characters of a regional flag. Typed and pasted into a text, saved, the window closed and the
// project opened again, every one of them is still there; copied and pasted into another text, too.

#include "TextEditorWindowSupport.h"

#include <QClipboard>

namespace {

using FormatCharactersWindow = windowtest::TextEditorWindowFixture;

// The text with every character beyond ASCII as "<U+XXXX>", so that a difference shows.
std::string escaped(const QString& text)
{
    std::string shown;
    for (const char32_t c : text.toUcs4())
        shown += c < 0x80 ? std::string(1, char(c)) : QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper().toStdString();
    return shown;
}

// Types `text` as a keyboard layout of its script does: one key press carrying each character.
void typeCharacters(QWidget* view, const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length;
    }
}

// One line each, as the writer enters them: typed on the keyboard, or pasted (the emoji sequences).
struct Line {
    QString text;
    bool typed;
};

const Line Lines[] = {
    { QStringLiteral("می\u200Cخواهم"), true },
    { QStringLiteral("abc\u200Fdef\u200Eghi"), true },
    { QStringLiteral("Soft\u00ADhyphen"), true },
    { QStringLiteral("Word\u2060joiner"), true },
    { QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), false },
    { QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"), false },
};

TEST_F(FormatCharactersWindow, FormatCharactersTypedOrPastedAreSavedAndCopiedAsTheyWere)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    QString expected;
    for (const Line& line : Lines) {
        if (!expected.isEmpty()) {
            QTest::keyClick(view, Qt::Key_Return);
            expected += u'\n';
        }
        if (line.typed) {
            typeCharacters(view, line.text);
        } else {
            QApplication::clipboard()->setText(line.text);
            chooseMenuItem(window, "paste");
        }
        expected += line.text;
    }
    QCoreApplication::processEvents();
    const QString entered = view->textStorage()->string();
    ASSERT_EQ(escaped(entered.left(expected.size())), escaped(expected)) << "the text holds what was entered";

    // File ▸ Save, closed, opened again: character for character.
    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Words"));
    ASSERT_TRUE(reopened);
    qv::TextView& back = *editorOf(*reopened)->firstTextView();
    EXPECT_EQ(escaped(back.textStorage()->string()), escaped(entered));

    // Edit ▸ Select All, Edit ▸ Copy, and Edit ▸ Paste into a new text: the same characters arrive.
    back.setFocus();
    chooseMenuItem(*reopened, "selectAll");
    chooseMenuItem(*reopened, "copy");
    qv::TextView* other = newText(*reopened);
    ASSERT_TRUE(other);
    ASSERT_NE(other, &back);
    chooseMenuItem(*reopened, "paste");
    EXPECT_EQ(escaped(other->textStorage()->string().left(expected.size())), escaped(expected));
}

} // namespace
