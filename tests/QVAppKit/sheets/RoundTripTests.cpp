#include "SheetFieldTestSupport.h"

#include "QVWP/storage/QVXMLStorage.h"

using namespace sheettest;

// A sheet of every flow class read, edited through its text (typing, deleting, Return and a tab, each
// inside one text node) and written back: the XHTML carries exactly the typed text.
TEST(SheetRoundTrip, EditedTextIsWrittenBackIntoTheXHTML)
{
    qv::Ref<QVXMLStorageDocument> sheet = showSheet(fixture(QStringLiteral("every-flow-class.xhtml")));
    QVXMLStorage& storage = *sheet->textStorage();
    const QString shown = storage.string();
    ASSERT_TRUE(shown.startsWith(QStringLiteral("Character Sheet\nName of the hero here\n"))) << shown.toStdString();

    // "Character Sheet" → "Main Character" (a deletion and an insertion in the heading).
    storage.replaceCharactersInRange({ 9, 6 }, QString());
    storage.replaceCharactersInRange({ 0, 0 }, QStringLiteral("Main "));
    // Return and a tab typed into the last paragraph.
    const qint64 notes = element(*sheet, QStringLiteral("notes")).range().location;
    storage.replaceCharactersInRange({ notes + 2, 0 }, QStringLiteral("\n\t"));
    // Typing inside the link.
    const qint64 hero = shown.indexOf(QStringLiteral("hero")) + 5 - 6;
    storage.replaceCharactersInRange({ hero + 2, 0 }, QStringLiteral("-"));

    EXPECT_EQ(QString::fromUtf8(sheet->XHTMLData()), QString::fromUtf8(fixture(QStringLiteral("every-flow-class-edited.xhtml"))));
    // Reading the written sheet shows the edited text again, its typed whitespace collapsed as XHTML's is.
    qv::Ref<QVXMLStorageDocument> again = showSheet(sheet->XHTMLData());
    EXPECT_EQ(again->textStorage()->string(), QString(storage.string()).replace(QStringLiteral("No\n\ttes"), QStringLiteral("No tes")));
}
