// The text field whose caret takes the theme's accent colour while it is edited.

#include "QVAppKit/views/themes/views/QXTextFieldCell.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Checks the caret colour of a text field as focus comes and goes, both through its accessors and
// in grabbed pixels. The fixture places the field beside a plain line edit, which takes the focus
// first so that each test decides when editing starts. The palette uses distinct colours for text,
// base and highlight, so a caret pixel can be told from its surroundings. Key presses then place
// the caret before its column is searched.
struct FieldWindow {
    QWidget window;
    QXTextFieldCell* field = new QXTextFieldCell;
    QLineEdit* other = new QLineEdit;

    FieldWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        // Adding the fields to the layout makes the window their parent, so it deletes them.
        layout->addWidget(field);
        layout->addWidget(other);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, QColor(20, 120, 20));
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Highlight, QColor(250, 240, 160));
        field->setPalette(palette);
        field->setText(QStringLiteral("Chapter"));
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        static_cast<void>(QTest::qWaitForWindowActive(&window, 2000)); // focus is checked below
        // The window gave the field focus when it opened; editing starts with the tests.
        other->setFocus();
    }

    // Whether the caret line shows in the colour, looked for in the caret's column.
    bool caretDrawnIn(const QColor& colour) const
    {
        const QImage image = field->grab().toImage();
        // Clipping keeps the reads inside the image. An empty intersection gives the loop no rows,
        // and the answer is false.
        const QRect caret = field->insertionPointRect().intersected(image.rect());
        for (int y = caret.top(); y <= caret.bottom(); ++y) {
            if (image.pixelColor(caret.left(), y) == colour)
                return true;
        }
        return false;
    }
};

} // namespace

TEST(QXTextFieldCell, TheCaretTakesTheAccentColourWhileEditingAndItsOwnColourAfterwards)
{
    FieldWindow test;
    // The accent is read from the current theme, so the test does not depend on a particular
    // colour.
    const QColor accent = QXThemeRegistry::currentTheme().headerBarSelectedButtonColor();
    EXPECT_EQ(test.field->insertionPointColor(), QColor(20, 120, 20).toRgb()) << "before editing: the text colour";

    test.field->setFocus();
    ASSERT_TRUE(test.field->hasFocus());
    EXPECT_EQ(test.field->insertionPointColor(), accent);
    EXPECT_EQ(test.field->originalSelectionColor(), QColor(20, 120, 20));
    // End moves the caret behind the last letter, where glyphs in the text colour are not mistaken
    // for a caret.
    QTest::keyClick(test.field, Qt::Key_End);
    EXPECT_TRUE(test.caretDrawnIn(accent)) << "the caret line itself is drawn in the accent colour";
    EXPECT_FALSE(test.caretDrawnIn(QColor(20, 120, 20))) << "the toolkit's caret in the text colour is gone";

    // Focus moving to the other field is what ends the editing.
    test.other->setFocus();
    ASSERT_FALSE(test.field->hasFocus());
    EXPECT_EQ(test.field->insertionPointColor(), test.field->originalSelectionColor()) << "editing ended: the previous colour again";
    EXPECT_FALSE(test.caretDrawnIn(accent));
}

TEST(QXTextFieldCell, TheCaretFollowsTypingAndIsHiddenBehindASelection)
{
    FieldWindow test;
    test.field->setFocus();
    ASSERT_TRUE(test.field->hasFocus());
    const QColor accent = QXThemeRegistry::currentTheme().headerBarSelectedButtonColor();
    QTest::keyClick(test.field, Qt::Key_Home);
    // The position at the start of the text is the reference for the movement after typing.
    const int atStart = test.field->insertionPointRect().x();
    QTest::keyClicks(test.field, QStringLiteral("One "));
    EXPECT_GT(test.field->insertionPointRect().x(), atStart);
    EXPECT_TRUE(test.caretDrawnIn(accent)) << "typing shows the caret at once";
    // The field keeps its focus here, so the caret disappears because of the selection alone.
    test.field->selectAll();
    EXPECT_FALSE(test.caretDrawnIn(accent));
}
