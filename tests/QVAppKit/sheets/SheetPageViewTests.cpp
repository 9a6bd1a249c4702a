// A sheet page driven as a writer drives it: keys and clicks into the page's real text view, the sheet
// written back as XHTML.

#include "SheetModelTestSupport.h"
#include "SheetPageTestSupport.h"

#include <QImage>
#include <QTest>

#include <functional>

using namespace sheettest;

// Typing into the name field, Tab to the role field and typing into it: the XHTML holds both; a click
// into a label keeps the caret in the field.
TEST(SheetPageView, TypeIntoAFieldTabToTheNextAndWriteBack)
{
    SheetPage page = showSheetPage();
    page.controller->scrollView()->show();
    page.view->setFocus();
    QApplication::processEvents();
    const qint64 name = page.start(QStringLiteral("name"));
    page.view->setSelectedRange({ name + 2, 0 }); // "Ma|ra"
    typeKeys(page.view, QStringLiteral("rt"));
    QTest::keyClick(page.view, Qt::Key_Tab);
    QApplication::processEvents();
    const qv::Range role = element(*page.sheet, QStringLiteral("role")).range();
    EXPECT_EQ(page.view->selectedRange(), (qv::Range { role.location, role.length - 1 }));
    // Typing replaces the selected text of the field.
    typeKeys(page.view, QStringLiteral("old keeper"));

    const QString xhtml = QString::fromUtf8(page.sheet->XHTMLData());
    EXPECT_TRUE(xhtml.contains(QStringLiteral("<address id=\"name\" kind=\"title\">Martra</address>"))) << xhtml.toStdString();
    EXPECT_TRUE(xhtml.contains(QStringLiteral("<address id=\"role\" kind=\"property\">old keeper</address>"))) << xhtml.toStdString();
    EXPECT_TRUE(xhtml.contains(QStringLiteral(">Role</p>")));

    // A click into a label keeps the caret where it was; typing then goes to the field.
    const qv::Range before = page.view->selectedRange();
    QTest::mouseClick(page.view->viewport(), Qt::LeftButton, {}, pointOfCharacter(*page.view, page.start(QStringLiteral("notes-label")) + 2));
    QApplication::processEvents();
    EXPECT_EQ(page.view->selectedRange(), before);
    typeKeys(page.view, QStringLiteral(" too"));
    EXPECT_TRUE(QString::fromUtf8(page.sheet->XHTMLData()).contains(QStringLiteral(">Notes</p>")));
    EXPECT_TRUE(QString::fromUtf8(page.sheet->XHTMLData()).contains(QStringLiteral(">old keeper too</address>")));
}

// Typing over a field's whole text and at the very end of a field's text: the field keeps what was
// typed, and its closing newline stays its own.
TEST(SheetPageView, TypeOverAFieldAndAtItsEnd)
{
    struct Case {
        const char* name;
        std::function<void(SheetPage&)> place;
        const char* typed;
        const char* expected;
    };
    const std::vector<Case> cases {
        { "Tab selects the field, typing replaces it", [](SheetPage& page) {
             page.view->setSelectedRange({ page.start(QStringLiteral("name")) + 1, 0 });
             QTest::keyClick(page.view, Qt::Key_Tab);
         },
            "sage", ">sage</address>" },
        { "End of the field, then typing", [](SheetPage& page) {
             page.view->setSelectedRange({ page.start(QStringLiteral("role")) + 1, 0 });
             QTest::keyClick(page.view, Qt::Key_End);
         },
            "s", ">keepers</address>" },
        { "the whole text deleted, then typed anew", [](SheetPage& page) {
             const qv::Range role = element(*page.sheet, QStringLiteral("role")).range();
             page.view->setSelectedRange({ role.location, role.length - 1 });
             QTest::keyClick(page.view, Qt::Key_Backspace);
         },
            "warden", ">warden</address>" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SheetPage page = showSheetPage();
        page.controller->scrollView()->show();
        page.view->setFocus();
        QApplication::processEvents();
        test.place(page);
        QApplication::processEvents();
        typeKeys(page.view, QString::fromUtf8(test.typed));
        const QString xhtml = QString::fromUtf8(page.sheet->XHTMLData());
        EXPECT_TRUE(xhtml.contains(QString::fromUtf8(test.expected))) << xhtml.toStdString();
        EXPECT_EQ(page.sheet->body()->range().length, page.text().size());
        EXPECT_TRUE(xhtml.contains(QStringLiteral(">Notes</p>")));
    }
}

// The real fields: Return in the name field selects its default text, typing a name writes the
// character's name, Tab goes on to the notes, typing there writes them; undo takes each back out of the
// model and shows the default text again.
TEST(SheetPageView, TypeANameIntoATextFieldTabOnAndUndo)
{
    SheetModel model;
    SheetPage page = showSheetPage(fixture(QStringLiteral("character-text-areas.xhtml")), &model);
    page.controller->scrollView()->show();
    page.view->setFocus();
    QApplication::processEvents();
    const qv::Range name = element(*page.sheet, QStringLiteral("name")).range();
    page.view->setSelectedRange({ name.location + 2, 0 });
    QTest::keyClick(page.view, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(page.view->selectedRange(), (qv::Range { name.location, name.length - 1 }));

    typeKeys(page.view, QStringLiteral("Mara"));
    EXPECT_EQ(model.values(NameProperty), QStringList { QStringLiteral("Mara") });
    QTest::keyClick(page.view, Qt::Key_Tab);
    QApplication::processEvents();
    const qv::Range notes = element(*page.sheet, QStringLiteral("notes")).range();
    EXPECT_EQ(page.view->selectedRange(), (qv::Range { notes.location, notes.length - 1 }));
    EXPECT_TRUE(page.text().contains(QStringLiteral("Name\nMara\nNotes\nNo notes yet.\n"))) << page.text().toStdString();
    typeKeys(page.view, QStringLiteral("Shy"));
    EXPECT_EQ(model.values(NotesProperty), QStringList { QStringLiteral("<p>Shy</p>") });
    saveScreenshotIfAsked(page, QStringLiteral("-fields"));

    page.view->undoManager()->undo();
    QApplication::processEvents();
    EXPECT_TRUE(model.values(NotesProperty).isEmpty()) << model.values(NotesProperty).join(u'|').toStdString();
    page.view->undoManager()->undo();
    QApplication::processEvents();
    EXPECT_TRUE(model.values(NameProperty).isEmpty()) << model.values(NameProperty).join(u'|').toStdString();
    EXPECT_TRUE(page.text().contains(QStringLiteral("Name\nUnnamed\nNotes\nNo notes yet.\n"))) << page.text().toStdString();
    EXPECT_EQ(page.sheet->body()->range().length, page.text().size());
}

// A click on the label runs its "onclick" script, a double click its "ondblclock" one.
TEST(SheetPageView, ClicksRunTheLabelsScripts)
{
    SheetPage page = showSheetPage();
    page.controller->scrollView()->show();
    QApplication::processEvents();
    const QPoint label = pointOfCharacter(*page.view, page.start(QStringLiteral("role-label")) + 1);
    QTest::mouseClick(page.view->viewport(), Qt::LeftButton, {}, label);
    QApplication::processEvents();
    EXPECT_EQ(page.controller->notes, QStringList { QStringLiteral("click") });
    page.controller->notes.clear();
    QTest::mouseDClick(page.view->viewport(), Qt::LeftButton, {}, label);
    QApplication::processEvents();
    EXPECT_TRUE(page.controller->notes.contains(QStringLiteral("double")));
    EXPECT_FALSE(page.controller->notes.contains(QStringLiteral("dblclick")));
}

// The page as shown.
TEST(SheetPageView, ShowsTheSheet)
{
    SheetPage page = showSheetPage();
    page.controller->scrollView()->show();
    QApplication::processEvents();
    const QImage picture = page.controller->scrollView()->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // Text was drawn: the picture is not one colour.
    const QRgb first = picture.pixel(picture.width() / 2, picture.height() / 2);
    bool varied = false;
    for (int y = 0; y < picture.height() && !varied; y += 3) {
        for (int x = 0; x < picture.width() && !varied; x += 3)
            varied = picture.pixel(x, y) != first;
    }
    EXPECT_TRUE(varied);
    saveScreenshotIfAsked(page);
}
