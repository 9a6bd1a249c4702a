// Return in the empty last paragraph of a Novel's manuscript offers the style pop-up; a writer who goes on
// typing keeps every key: a line typed at once goes into the text as typed and no style is chosen by
// accident, while the beginning of a style's name narrows the list and Return picks that style.

#include "NovelWindowSupport.h"

#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionController.h"

#include <QListWidget>

using namespace windowtest;

namespace {

class StylePopUpTypingWindow : public NovelWindowFixture {
protected:
    // The Return style shortcut is on, as the program starts it.
    const LaunchPreferences launched;

    static QVStyleCompletionController& popUp() { return QVStyleCompletionController::sharedInstance(); }
    // The names of the styles the pop-up shows.
    static QStringList shownStyles()
    {
        QListWidget& list = *popUp().tableView();
        QStringList names;
        for (int row = 0; row < list.count(); ++row) {
            if (!list.item(row)->isHidden())
                names << list.item(row)->text();
        }
        return names;
    }
    // The display names of the paragraph styles of the characters in `range`, each once.
    static QStringList stylesIn(const qv::TextStorage& text, qv::Range range)
    {
        QStringList names;
        for (qint64 i = range.location; i < std::min(range.end(), text.length()); ++i) {
            QVStyle* style = styleAt(text, i);
            const QString name = style ? style->displayName() : QString();
            if (!names.contains(name))
                names << name;
        }
        return names;
    }
    static QString typingStyle(qv::TextView& view)
    {
        auto* style = view.typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>();
        return style ? style->displayName() : QString();
    }
    // Ctrl+End, then Return in the empty last paragraph: true when the pop-up shows.
    static bool returnAtTheEnd(MainWindowController& window)
    {
        pressOnKeyboard(window, Qt::Key_End, Qt::ControlModifier);
        pressOnKeyboard(window, Qt::Key_Return);
        return popUp().isShown();
    }
};

TEST_F(StylePopUpTypingWindow, ALineTypedAtOnceAfterReturnGoesIntoTheTextAsTyped)
{
    MainWindowController* window = novelWithManuscriptShown();
    ASSERT_TRUE(window);
    qv::TextView& view = *editorOf(*window)->firstTextView();
    clickIntoText(view);
    const qv::TextStorage& text = *view.textStorage();
    // Lines that begin no style, and lines that begin as a style's name does and then leave it.
    for (const QString& line : { QStringLiteral("Alpha first line."), QStringLiteral("Section two began slowly."), QStringLiteral("Chapter and verse, said Bo.") }) {
        ASSERT_TRUE(returnAtTheEnd(*window)) << "Return in the empty last paragraph offers the styles; the caret at " << view.selectedRange().location
                                             << " of " << text.length() << ", the text ending \"" << text.string().right(40).toStdString() << '"';
        const qint64 start = view.selectedRange().location;
        const QString style = typingStyle(view);
        ASSERT_NE(style, QStringLiteral("Chapter"));

        typeOnKeyboard(*window, line);
        pressOnKeyboard(*window, Qt::Key_Return);
        EXPECT_FALSE(popUp().isShown()) << line.toStdString();
        const qv::Range typed { start, line.size() + 1 };
        EXPECT_EQ(text.string().mid(typed.location, typed.length), line + QStringLiteral("\n")) << line.toStdString();
        EXPECT_TRUE(text.string().mid(typed.end()).trimmed().isEmpty()) << "nothing else: " << text.string().mid(start).toStdString();
        EXPECT_EQ(stylesIn(text, typed), QStringList { style }) << line.toStdString() << ": no other style was chosen";
        EXPECT_NE(typingStyle(view), QStringLiteral("Chapter")) << line.toStdString() << ": the next paragraph";
        EXPECT_TRUE(projectOf(*window).isDocumentEdited());
    }
}

TEST_F(StylePopUpTypingWindow, TheBeginningOfAStylesNameNarrowsTheListAndReturnPicksIt)
{
    MainWindowController* window = novelWithManuscriptShown();
    ASSERT_TRUE(window);
    qv::TextView& view = *editorOf(*window)->firstTextView();
    clickIntoText(view);
    ASSERT_TRUE(returnAtTheEnd(*window));
    const QString before = view.string();
    const qint64 start = view.selectedRange().location;
    const QStringList all = shownStyles();
    ASSERT_TRUE(all.contains(QStringLiteral("Scene Break")) && all.contains(QStringLiteral("Section"))) << all.join(", ").toStdString();

    typeOnKeyboard(*window, QStringLiteral("s"));
    EXPECT_EQ(shownStyles(), (QStringList { QStringLiteral("Section"), QStringLiteral("Scene Break") }));
    typeOnKeyboard(*window, QStringLiteral("c"));
    EXPECT_EQ(shownStyles(), QStringList { QStringLiteral("Scene Break") });
    pressOnKeyboard(*window, Qt::Key_Backspace);
    EXPECT_EQ(shownStyles(), (QStringList { QStringLiteral("Section"), QStringLiteral("Scene Break") }));
    typeOnKeyboard(*window, QStringLiteral("C"));
    pressOnKeyboard(*window, Qt::Key_Return);

    EXPECT_FALSE(popUp().isShown());
    EXPECT_EQ(view.string(), before) << "the letters that chose the style stay out of the text";
    EXPECT_EQ(typingStyle(view), QStringLiteral("Scene Break"));
    typeOnKeyboard(*window, QStringLiteral("#"));
    EXPECT_EQ(view.string().mid(start), QStringLiteral("#"));
    EXPECT_EQ(styleAt(*view.textStorage(), start)->displayName(), QStringLiteral("Scene Break"));
}

} // namespace
