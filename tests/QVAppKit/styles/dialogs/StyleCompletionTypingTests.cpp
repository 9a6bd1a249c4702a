// Keys typed while the style pop-up shows: they narrow its list, or go into the text when they choose no
// style; nothing a writer types is lost.

#include "QVAppKit/editors/styles/dialogs/QVStyleCompletionController.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The names of the rows the list shows.
QStringList shownStyles(QListWidget& list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row) {
        // Filtering hides rows and leaves them in the list, so count() alone would also take in
        // the styles that no longer match.
        if (!list.item(row)->isHidden())
            names << list.item(row)->text();
    }
    return names;
}

// A key as the keyboard sends it to the view's window: the pop-up, while it shows, takes it.
// "\x1b" is Escape, "\b" Backspace, "\t" Tab, "\r" Return; an input method's text comes in braces.
void typeOnKeyboard(qv::TextView& view, QListWidget& list, const QString& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        if (c == u'{') {
            // For "{Ch}" the closing brace is at 3, so mid(1, 2) gives "Ch"; setting i to 3 lets
            // the loop's increment step past the brace.
            const qsizetype end = keys.indexOf(u'}', i);
            QInputMethodEvent commit;
            commit.setCommitString(keys.mid(i + 1, end - i - 1));
            // Sent straight to the list, unlike the keys below, which go to the window of the text
            // view.
            QApplication::sendEvent(&list, &commit);
            i = end;
            continue;
        }
        // Key_unknown marks an ordinary character, which is then sent as Latin-1; text beyond
        // plain letters goes in braces instead.
        const Qt::Key special = c == u'\x1b' ? Qt::Key_Escape : c == u'\b' ? Qt::Key_Backspace
            : c == u'\t'                                                   ? Qt::Key_Tab
            : c == u'\r'                                                   ? Qt::Key_Return
                                                                           : Qt::Key_unknown;
        if (special != Qt::Key_unknown)
            QTest::keyClick(view.window()->windowHandle(), special);
        else
            QTest::keyClick(view.window()->windowHandle(), char(c.toLatin1()));
    }
    QApplication::processEvents();
}

} // namespace

TEST(QVStyleCompletionTyping, TypedKeysNarrowTheListOrGoIntoTheText)
{
    const qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    QList<qv::Ref<QVStyle>> styles;
    // Styles are looked up by their stored name, "Scene_20_Heading", while the rows show the
    // display name "Scene Heading".
    for (const char* name : { "Action", "Character", "Dialogue", "Scene_20_Heading" })
        styles.append(qv::Ref<QVStyle>(*sheet->styleForName(QString::fromLatin1(name))));
    // Seven characters with the line break, so the caret set at size() stands at the very end and
    // typed text is appended.
    const QString line = QStringLiteral("A line\n");

    struct Case {
        const char* what;
        QString keys;
        QStringList shown; // while the pop-up still shows; empty once it closed
        QString text;
        QString chosen;
    };
    // In "Charles" the letters up to "Char" still match Character. The "l" matches nothing, so the
    // pop-up closes and hands over all it had collected, and "es" is typed into the text directly.
    // A lone Backspace has no collected letter to remove, so it deletes the line break of the
    // text.
    const Case cases[] = {
        { "a beginning narrows the list", QStringLiteral("c"), { QStringLiteral("Character") }, line, {} },
        { "case does not count", QStringLiteral("SCE"), { QStringLiteral("Scene Heading") }, line, {} },
        { "Backspace takes a letter back", QStringLiteral("ch\b\b"), { QStringLiteral("Action"), QStringLiteral("Character"), QStringLiteral("Dialogue"), QStringLiteral("Scene Heading") }, line, {} },
        { "Return picks what is left", QStringLiteral("di\r"), {}, line, QStringLiteral("Dialogue") },
        { "what begins no style goes into the text", QStringLiteral("Charles"), {}, line + QStringLiteral("Charles"), {} },
        { "typing goes on in the text", QStringLiteral("x y\r"), {}, line + QStringLiteral("x y\n"), {} },
        { "Escape hands the typed letters to the text", QStringLiteral("Act\x1b"), {}, line + QStringLiteral("Act"), {} },
        { "Tab leaves the list", QStringLiteral("A\t"), {}, line + QStringLiteral("A\t"), {} },
        { "Backspace with nothing typed reaches the text", QStringLiteral("\b"), {}, QStringLiteral("A line"), {} },
        { "an input method's text narrows", QStringLiteral("{Ch}"), { QStringLiteral("Character") }, line, {} },
        { "an input method's text goes into the text", QStringLiteral("{ï}s"), {}, line + QStringLiteral("ïs"), {} },
    };
    for (const Case& c : cases) {
        // View and pop-up are new for each case, since the keys change the text and may leave the
        // list narrowed.
        qv::TextView view;
        view.textStorage()->replaceCharactersInRange({ 0, 0 }, line, {});
        view.resize(400, 200);
        view.show();
        view.activateWindow();
        // Keys go to the window, so it has to be active before the first one is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.setSelectedRange({ line.size(), 0 });
        QVStyleCompletionController popup;
        popup.setStyles(styles);
        QString chosen;
        // Held for the whole case: a style is sent only while the delegate lives.
        auto delegate = qv::make<qv::Object>();
        popup.displayCompletionsForRange({ line.size(), 0 }, view, delegate.ptr(), [&](QVStyle& style) { chosen = style.displayName(); });
        QApplication::processEvents();
        ASSERT_TRUE(popup.isShown()) << c.what;

        typeOnKeyboard(view, *popup.tableView(), c.keys);
        // An empty list of expected rows stands for a closed pop-up, so one column checks both
        // whether it shows and what it shows.
        EXPECT_EQ(popup.isShown(), !c.shown.isEmpty()) << c.what;
        if (popup.isShown()) {
            EXPECT_EQ(shownStyles(*popup.tableView()), c.shown) << c.what;
        }
        EXPECT_EQ(view.textStorage()->string(), c.text) << c.what;
        // Also catches a style chosen by mistake: only the Return case expects a name, the others
        // an empty string.
        EXPECT_EQ(chosen, c.chosen) << c.what;
        // The narrowing cases end with the pop-up still open; it is closed before the view it
        // hangs on goes.
        popup.window()->cancelOperation();
    }
}
