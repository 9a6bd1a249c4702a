// Copy, paste and drop in the real project window, as a writer uses them: text with a comment, a bookmark
// and a picture copied (Edit ▸ Copy) and pasted (Edit ▸ Paste) into another text keeps all three, the
// markers under new names; files dropped from outside become pictures of the project (a PDF is refused);
// Project ▸ Split Text File at Insertion Point; File ▸ Export Text as TextBundle…; and Format ▸ Stylesheet.

#include "TextEditorWindowSupport.h"

#include "platform/ui/textview/TextChecker.h"

#include "QuorvelApp/editors/itemchooser/QXProjectItemChooser.h"
#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/commentpopover/QXCommentController.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/editor/pasteboard/QXTextMarkerPasteboard.h"
#include "QVAppKit/model/styles/sheetchange/QXChangeStylesheetController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/itemviews/Pasteboard.h"
#include "platform/ui/textview/TextViewPasteboardTypes.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>

namespace {

// Puts real menu choices, key presses and synthetic drag events through a project window, then
// reads the outcome from the text storage's attributes, the text's list of markers, the project
// model and the files written to the scratch folder. Most tests start with a new project and this
// class's own newText, which hands back the controller of the text just made; its view and storage
// are what the checks look at. File panels are either answered as sheets or replaced beforehand by
// a chooser function set on the editor. Much of the work finishes only after events have run, so
// checks on newly shown editors and sheets wait or process events first. Positions are character
// indexes in which a picture or a marker icon takes one character, so inserting one shifts
// whatever follows it.
class TextPasteboardWindow : public windowtest::TextEditorWindowFixture {
protected:
    // Answers null both where no marker lies and for an index at or past the end, so a test
    // expecting a marker fails on its own check and not on a read outside the text. Comparing two
    // results compares marker objects, not their contents.
    static QXTextMarker* markerAt(const qv::TextStorage& text, qint64 index)
    {
        return index < text.length() ? text.attribute(QXTextMarkerAttributeName, index).object<QXTextMarker>() : nullptr;
    }
    // Format ▸ Stylesheet ▸ the item with the tag (0 Default, 1 Novel, 2 Screenplay): its sheet asks how
    // the styles in use map.
    static void chooseStylesheet(MainWindowController& window, qint64 tag)
    {
        // The stylesheet items share one action and differ only in their tag, so both are needed
        // to find the right one.
        qv::MenuItem* found = findMenuItem(window, [&](const qv::MenuItem& item) { return item.action() == "changeStylesheet" && item.tag() == tag; });
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // check for the sheet themselves before they use it.
        ASSERT_TRUE(found) << tag;
        found->trigger();
        QCoreApplication::processEvents();
    }
    // The text without the characters that stand for pictures and icons.
    static QString words(const qv::TextStorage& text) { return QString(text.string()).remove(QChar(0xFFFC)); }

    // Project ▸ New Text File: the new text is shown, ready for typing.
    QXTextController& newText(MainWindowController& window)
    {
        // The title field of a new item opens inside the sidebar's outline view, so that view is
        // where it is looked for below.
        auto& sidebar = *dynamic_cast<ProjectSidebarController*>(window.partController(MainWindowSidebarPart))->outlineController();
        // Remembered before the menu choice, because the old editor may still be the one shown for
        // a while and must not be taken for the new one.
        QXTextController* before = editorOf(window);
        chooseMenuItem(window, "addTextFile");
        QLineEdit* title = nullptr;
        // The new row opens for renaming. Until that field is there, Escape would have nothing to
        // close, and while it is open the typing meant for the text could land in the title.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (title = sidebar.outlineView()->findChild<QLineEdit*>()) && title->isVisible(); }, 2000));
        if (title)
            QTest::keyClick(title, Qt::Key_Escape);
        QXTextController* editor = nullptr;
        // Three things have to hold: an editor is shown, it is a different one from before, and
        // its text view exists. The view is used right below, so waiting for the controller alone
        // would not be enough.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (editor = editorOf(window)) && editor != before && editor->firstTextView(); }, 3000));
        qv::TextView& view = *editor->firstTextView();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        view.setFocus();
        // Tests keep this reference while they make a second text and go on asking the first
        // controller for its markers or base URL, so they count on it outliving the moment it is
        // shown.
        return *editor;
    }
    // Writes a picture of one plain colour to the scratch folder and answers its path. The size
    // given here is the one tests later compare with the size shown in the text, and two pictures
    // differ in name and size so that they can be told apart.
    QString savedPicture(const QString& name, QSize size, QColor colour)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // Counts the project's picture items in the model. Taken before and after a step, it tells
    // whether a picture was brought in as a new item or an existing one was used again.
    static qsizetype imageItems(MainWindowController& window) { return window.quorvelDocument()->model()->resourcesOfType(QVImageClass).size(); }
    // Drags `data` over the view and drops it there, as a drag from another program does; answers whether
    // the view took it.
    static bool drop(qv::TextView& view, QMimeData& data, QPoint at)
    {
        // Sent in the order Qt delivers a drag: enter, move, drop. The events go to the viewport,
        // which is where a scrolling view receives them, and sendEvent returns only once each is
        // handled, so the caller's data need live no longer than this call.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        // A drag that is not accepted while moving gets no drop from Qt, so the helper stops here
        // as well. A false answer can thus mean a refusal during the move or at the drop itself.
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dropped);
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }
    static QPoint pointOfIndex(qv::TextView& view, qint64 index)
    {
        // The insertion rectangle is in the view's coordinates while the drag events need the
        // viewport's, hence the conversion. The centre of the caret's rectangle is used so that
        // the drop falls between two characters, at the index asked for.
        return view.viewportRectFromView(view.insertionRectForCharacterIndex(index)).center().toPoint();
    }
};

// Follows one copy from the source text over the system clipboard into a second text, then checks
// the three things that travel with the words: the comment, the bookmark and the picture. The
// source is looked at again afterwards, since a copy must leave it as it was.
TEST_F(TextPasteboardWindow, TextWithACommentABookmarkAndAPicturePastesIntoAnotherTextWithAllThree)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& source = newText(window);
    qv::TextView& view = *source.firstTextView();
    const QString paragraph = "The pier was empty at dawn.";
    QTest::keyClicks(&view, paragraph);
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view.textStorage();

    // A comment over "pier", a bookmark before "empty", a picture at the end.
    view.setSelectedRange({ 4, 4 });
    // Ranges are a start and a length, so { 4, 4 } covers characters 4 to 7, the word "pier".
    // Index 5, read further down, lies inside it.
    chooseMenuItem(window, "addNote");
    ASSERT_TRUE(source.comments().commentController());
    QTest::keyClicks(source.comments().commentController()->textView(), "Which pier?");
    source.comments().closeCommentPopover();
    view.setFocus();
    // "empty" starts at 13. The comment covers a stretch of words and adds no character, so the
    // index in the typed paragraph still holds in the text.
    view.setSelectedRange({ paragraph.indexOf("empty"), 0 });
    chooseMenuItem(window, "addBookmark");
    const QString picture = savedPicture("harbour.png", { 240, 120 }, QColor(30, 110, 170));
    // With this chooser set, Insert Image takes the given file at once instead of opening a panel.
    source.setImageFileChooser([picture](auto done) { done({ QUrl::fromLocalFile(picture) }); });
    view.setFocus();
    // The storage's own length is used, not the paragraph's, because the bookmark's icon has made
    // the text one character longer.
    view.setSelectedRange({ text.length(), 0 });
    chooseMenuItem(window, "insertImage");
    const qint64 imageAt = indexOfImage(text);
    ASSERT_NE(imageAt, qv::NotFound);
    const QString imageItem = imageCellAt(text, imageAt)->resourceIdentifier();
    ASSERT_EQ(source.styledTextObject()->markers().size(), 2);
    const QString commentID = markerAt(text, 5)->identifier();
    // Counted after the first picture is in, so that a paste which imported it a second time would
    // show as one more.
    const qsizetype itemsBefore = imageItems(window);

    // Edit ▸ Select All, Edit ▸ Copy: the markers and the picture's properties are on the clipboard.
    view.setFocus();
    chooseMenuItem(window, "selectAll");
    chooseMenuItem(window, "copy");
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(clipboard);
    // The clipboard speaks in MIME types, so the program's pasteboard types are translated before
    // they are looked up.
    EXPECT_TRUE(clipboard->hasFormat(qv::mimeTypeForPasteboardType(QXTextMarkerPboardType)));
    EXPECT_TRUE(clipboard->hasFormat(qv::mimeTypeForPasteboardType(QXImagePropertiesPboardType)));

    // A second text; Edit ▸ Paste.
    QXTextController& target = newText(window);
    qv::TextView& into = *target.firstTextView();
    chooseMenuItem(window, "paste");
    const qv::TextStorage& pasted = *into.textStorage();
    EXPECT_EQ(words(pasted), paragraph);

    // The comment covers "pier" again, under a name the new text gave it (each text numbers its own
    // markers), with its text; the bookmark came too.
    const qint64 pier = words(pasted).indexOf("pier");
    // The index was found in the text without its icon characters, yet it fits the full text too:
    // the bookmark and the picture both come after "pier", so nothing before it was taken out.
    QXTextMarker* comment = markerAt(pasted, pier + 1);
    ASSERT_TRUE(comment) << "the comment is pasted";
    EXPECT_EQ(comment->textMarkerType(), QXTextMarker::Comment);
    // Compared as objects: the marker lying on the words has to be the very one the text's list
    // finds under that name, or changes to one would not reach the other.
    EXPECT_EQ(target.styledTextObject()->markerForIdentifier(comment->identifier()).get(), comment);
    EXPECT_TRUE(source.styledTextObject()->markerForIdentifier(commentID)) << "the copied text keeps its comment";
    EXPECT_EQ(comment->representedObject().toString(), "Which pier?");
    const QList<qv::Ref<QXTextMarker>> markers = target.styledTextObject()->markers();
    ASSERT_EQ(markers.size(), 2) << "the pasted text's file knows both markers";
    QStringList types;
    for (const auto& marker : markers)
        types << QString::number(marker->textMarkerType());
    // Sorted because the order of the markers is not what is tested, only that there is one of
    // each type.
    types.sort();
    EXPECT_EQ(types, QStringList({ "1", "2" }));
    // Names may repeat from one text to another, since each text numbers its own. So the source
    // may well have a marker of the same name; it only must not be the same object, shared by both
    // texts.
    for (const auto& marker : markers)
        EXPECT_FALSE(source.styledTextObject()->markerForIdentifier(marker->identifier()) == marker.ptr());

    // The picture is the same project item at the same size: nothing new in the project.
    const qint64 pastedImage = indexOfImage(pasted);
    ASSERT_NE(pastedImage, qv::NotFound);
    EXPECT_EQ(imageCellAt(pasted, pastedImage)->resourceIdentifier(), imageItem);
    EXPECT_EQ(imageCellAt(pasted, pastedImage)->image().deviceIndependentSize(), QSizeF(240, 120));
    EXPECT_EQ(imageItems(window), itemsBefore);

    // Pasting again gives the comment yet another name: a text never holds two of one name.
    into.setSelectedRange({ pasted.length(), 0 });
    chooseMenuItem(window, "paste");
    QStringList names;
    for (const auto& marker : target.styledTextObject()->markers())
        names << marker->identifier();
    EXPECT_EQ(names.size(), 4);
    // With duplicates removed the count must still be four, which proves that the names all
    // differ.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 4);
}

// Text copied with Edit ▸ Copy and pasted into the same text keeps its fonts and paragraph styles, also
// where the text's style sheet is not the default one (the fonts its styles define travel with it).
TEST_F(TextPasteboardWindow, TextPastedIntoItsOwnTextKeepsItsFontsAndStyles)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "The pier was empty at dawn.");
    // The default sheet would hide a failure: text that lost its fonts and fell back to the
    // defaults would look the same as text that kept them. The check on the family names below
    // makes sure the two sheets do differ.
    chooseStylesheet(window, 1); // Novel
    ASSERT_TRUE(editor.changeStylesheetSheet());
    editor.changeStylesheetSheet()->changeStylesheet();
    QCoreApplication::processEvents();
    const qv::Ref<QVStylesheet> defaults = QVStylesheet::defaultStylesheet();
    auto* bodyFont = view.textStorage()->attribute(qv::FontAttributeName, 0).object<qv::Font>();
    ASSERT_TRUE(bodyFont);
    ASSERT_NE(bodyFont->familyName(), defaults->defaultParagraphStyle()->font()->familyName()) << "the novel's fonts are its own";
    view.setFocus();
    view.setSelectedRange({ view.textStorage()->length(), 0 });
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, "Gulls walked the planks.");
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view.textStorage();
    // Taken before the copy is pasted: 27 characters, a line break and 24 more make 52. It later
    // serves both as the place to search from and as the amount of text to compare.
    const qint64 length = text.length();

    view.setFocus();
    chooseMenuItem(window, "selectAll");
    chooseMenuItem(window, "copy");
    // Drops the Select All selection. With everything still selected, Return would replace the
    // whole text instead of starting a new paragraph.
    view.setSelectedRange({ length, 0 });
    QTest::keyClick(&view, Qt::Key_Return);
    chooseMenuItem(window, "paste");
    // The search starts at the old length because the same words also stand at index 0. With 52
    // characters and the break typed after them, the copy starts at 53.
    const qint64 start = text.string().indexOf(QStringLiteral("The pier"), length);
    ASSERT_GT(start, 0) << text.string().toStdString();
    ASSERT_EQ(text.string().mid(start, length), text.string().left(length));
    // Samples the first character, one inside the first paragraph and one near the end of the
    // second, so both paragraphs are covered. The casts are needed because the elements of such a
    // list must all have one type, that of length.
    for (qint64 index : { qint64(0), qint64(5), length - 3 }) {
        auto* original = text.attribute(qv::FontAttributeName, index).object<qv::Font>();
        auto* copy = text.attribute(qv::FontAttributeName, start + index).object<qv::Font>();
        ASSERT_TRUE(original && copy) << index;
        EXPECT_EQ(copy->familyName().toStdString(), original->familyName().toStdString()) << index;
        EXPECT_EQ(copy->pointSize(), original->pointSize()) << index;
        EXPECT_EQ(text.attribute(QVParagraphStyleAttributeName, start + index), text.attribute(QVParagraphStyleAttributeName, index)) << index;
    }
}

// A marker grows over text put inside it but not over text put before it. Both cases use the same
// copied word, so only the place of the paste differs.
TEST_F(TextPasteboardWindow, TextPastedInsideACommentJoinsIt)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "The old pier. Fog.");
    // Characters 4 to 11. The pop-over is closed with nothing written in it, and the comment is
    // still expected to be there.
    view.setSelectedRange({ 4, 8 }); // "old pier"
    chooseMenuItem(window, "addNote");
    ASSERT_TRUE(editor.comments().commentController());
    editor.comments().closeCommentPopover();
    const qv::TextStorage& text = *view.textStorage();
    QXTextMarker* comment = markerAt(text, 4);
    ASSERT_TRUE(comment);

    // "Fog" copied and pasted between "old" and " pier": inside the comment, so part of it (pasted as it
    // is, without Smart Copy/Paste's blank).
    view.textChecker().setSmartInsertDeleteEnabled(false);
    view.setFocus();
    // "Fog" is at 14 to 16 and the paste goes in at 7, right behind "old". The three pasted
    // letters then stand at 7 to 9, the stretch the loop checks.
    view.setSelectedRange({ 14, 3 });
    chooseMenuItem(window, "copy");
    view.setSelectedRange({ 7, 0 });
    chooseMenuItem(window, "paste");
    ASSERT_EQ(QString(text.string()), "The oldFog pier. Fog.");
    for (qint64 i = 7; i < 10; ++i)
        EXPECT_EQ(markerAt(text, i), comment) << i;
    // At the very start of the text no marker grows.
    view.setSelectedRange({ 0, 0 });
    // The word still on the clipboard now goes in front of everything, so index 0 is its first
    // letter and lies outside the comment.
    chooseMenuItem(window, "paste");
    EXPECT_EQ(markerAt(text, 0), nullptr);
}

TEST_F(TextPasteboardWindow, FilesDroppedFromOutsideBecomePicturesOrLinksAndAPDFIsRefused)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "Map: ");
    QCoreApplication::processEvents();
    const qv::TextStorage& text = *view.textStorage();
    const qsizetype itemsBefore = imageItems(window);
    const QString map = savedPicture("map.png", { 2000, 1000 }, Qt::darkGreen);
    const QString plan = savedPicture("plan.png", { 40, 20 }, Qt::darkRed);
    // The ending is in capitals on purpose, so a check that knew only ".pdf" in small letters
    // would not be enough here.
    QFile pdf(scratch.filePath("scan.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();

    // A PDF among pictures: the whole drop is refused.
    QMimeData withPDF;
    // The picture comes first and the PDF second. The refusal has to look at the whole list before
    // anything is imported, otherwise the map would already be in the project.
    withPDF.setUrls({ QUrl::fromLocalFile(map), QUrl::fromLocalFile(pdf.fileName()) });
    EXPECT_FALSE(drop(view, withPDF, pointOfIndex(view, 5)));
    EXPECT_EQ(QString(text.string()), "Map: ");
    EXPECT_EQ(imageItems(window), itemsBefore);

    // Two pictures: each a new project item, in the text one after the other, the large one fitted.
    QMimeData pictures;
    pictures.setUrls({ QUrl::fromLocalFile(map), QUrl::fromLocalFile(plan) });
    ASSERT_TRUE(drop(view, pictures, pointOfIndex(view, 5)));
    EXPECT_EQ(imageItems(window), itemsBefore + 2);
    // "Map: " has five characters and each picture adds one, which gives 7, with the pictures at 5
    // and 6 in the order of the files dropped.
    ASSERT_EQ(text.length(), 7);
    QXResizableTextAttachmentCell* first = imageCellAt(text, 5);
    QXResizableTextAttachmentCell* second = imageCellAt(text, 6);
    ASSERT_TRUE(first && second);
    const QSizeF limit = editor.imageFittingLimit();
    EXPECT_LE(first->image().deviceIndependentSize().width(), limit.width());
    // The map is 2000 by 1000, so its sides must stay at two to one after fitting. The tolerance
    // leaves room for a size rounded to whole units.
    EXPECT_NEAR(first->image().deviceIndependentSize().width() / first->image().deviceIndependentSize().height(), 2.0, 0.01);
    EXPECT_EQ(second->image().deviceIndependentSize(), QSizeF(40, 20)) << "never enlarged";
    EXPECT_NE(first->resourceIdentifier(), second->resourceIdentifier());
    EXPECT_TRUE(window.quorvelDocument()->model()->findResource(first->resourceIdentifier()));

    // A file that holds no picture goes in as its path, linked to the file.
    QFile notes(scratch.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("call the harbour master");
    notes.close();
    QMimeData file;
    file.setUrls({ QUrl::fromLocalFile(notes.fileName()) });
    // Dropped at the very start, so the path is what the text now begins with, and index 1 in the
    // link check lies within it.
    ASSERT_TRUE(drop(view, file, pointOfIndex(view, 0)));
    EXPECT_TRUE(QString(text.string()).startsWith(notes.fileName()));
    EXPECT_EQ(text.attribute(qv::LinkAttributeName, 1).toUrl(), QUrl::fromLocalFile(notes.fileName()));
    EXPECT_EQ(imageItems(window), itemsBefore + 2);
    // One undo has to take out the path together with its link.
    chooseMenuItem(window, "undo");
    EXPECT_FALSE(QString(text.string()).contains("notes.txt"));
}

TEST_F(TextPasteboardWindow, ProjectItemsDroppedOnATextBecomeTheirPictureOrALinkTitledAfterThem)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& notes = newText(window);
    // Read while this text is at hand. The model finds the text's project item by this same
    // address, which gives the test the item's title and identifier.
    const QUrl notesURL = notes.styledTextObject()->baseURL();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "See ");
    const QString picture = savedPicture("gull.png", { 80, 40 }, Qt::gray);
    editor.setImageFileChooser([picture](auto done) { done({ QUrl::fromLocalFile(picture) }); });
    // "See " fills 0 to 3, so the picture lands at 4 and the text has five characters.
    view.setSelectedRange({ 4, 0 });
    chooseMenuItem(window, "insertImage");
    const qv::TextStorage& text = *view.textStorage();
    ASSERT_EQ(text.length(), 5);
    const QString imageItem = imageCellAt(text, 4)->resourceIdentifier();
    RDFModel& model = *window.quorvelDocument()->model();
    const qv::RefPtr<RDFResource> notesItem = model.findResource(notesURL.toString());
    ASSERT_TRUE(notesItem && !notesItem->title().isEmpty());
    // Builds the data a drag of project items carries: a list of identifiers under the project's
    // own pasteboard type. The pasteboard gives up its data to the unique pointer, so the data
    // outlives the local pasteboard and is freed by the test.
    const auto itemsDrag = [](const QStringList& identifiers) {
        qv::Pasteboard pasteboard;
        qv::ValueArray list;
        for (const QString& identifier : identifiers)
            list.append(qv::Value(identifier));
        EXPECT_TRUE(pasteboard.setPropertyList(qv::Value(list), QXResourceIdentifiersPboardType));
        return std::unique_ptr<QMimeData>(pasteboard.takeMimeData());
    };

    // An item that is not in the project is passed over; the text file after it goes in as a link.
    std::unique_ptr<QMimeData> items = itemsDrag({ "urn:quorvel:nothing-here", notesItem->stringValue(), imageItem });
    // The drop goes in before the picture at 4. Of the three identifiers the unknown one is
    // skipped, the text file is used and the picture's item is left out, so the length grows by
    // the title alone.
    ASSERT_TRUE(drop(view, *items, pointOfIndex(view, 4)));
    const QString title = notesItem->title();
    EXPECT_EQ(QString(text.string()).mid(4, title.size()), title) << "only the first usable item";
    EXPECT_EQ(text.length(), 5 + title.size());
    // Index 5 is the second character of the title. The link is checked both as a plain attribute
    // and as the span object that goes with it.
    EXPECT_EQ(text.attribute(qv::LinkAttributeName, 5).toUrl(), notesItem->URL());
    EXPECT_TRUE(text.attribute(QVTextSpanAttributeName, 5).object<QVLinkSpan>());

    // The picture's item goes in as the picture itself.
    std::unique_ptr<QMimeData> image = itemsDrag({ imageItem });
    ASSERT_TRUE(drop(view, *image, pointOfIndex(view, 0)));
    ASSERT_TRUE(imageCellAt(text, 0));
    EXPECT_EQ(imageCellAt(text, 0)->resourceIdentifier(), imageItem);
}

TEST_F(TextPasteboardWindow, RichTextWithMarkersIsNotDroppedOntoAMarker)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "Gulls over the bay. Rain.");
    view.setSelectedRange({ 0, 5 });
    chooseMenuItem(window, "addNote");
    editor.comments().closeCommentPopover();
    view.setFocus();
    view.setSelectedRange({ 0, 5 });
    chooseMenuItem(window, "copy");
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasFormat(qv::mimeTypeForPasteboardType(QXTextMarkerPboardType)));
    // The clipboard keeps its data and offers it only for reading, while the drop helper needs
    // data it may change, so every format is copied into an object of the test's own.
    QMimeData dragged;
    for (const QString& format : copied->formats())
        dragged.setData(format, copied->data(format));
    const QString before = view.textStorage()->string();
    // Index 2 lies in the commented "Gulls". The same data is taken at the end of the text further
    // down, so it is the place that decides and not what is dragged.
    EXPECT_FALSE(drop(view, dragged, pointOfIndex(view, 2))) << "onto the comment";
    EXPECT_EQ(QString(view.textStorage()->string()), before);
    EXPECT_TRUE(drop(view, dragged, pointOfIndex(view, view.textStorage()->length()))) << "elsewhere";
    EXPECT_EQ(view.textStorage()->length(), before.size() + 5);
}

TEST_F(TextPasteboardWindow, SplitTextFileAtInsertionPointShowsTheNewFile)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "First half. Second half.");
    QCoreApplication::processEvents();
    // Held by a counted reference, because the window moves on to the new file and the first text
    // must still be there to be checked and compared with.
    qv::Ref<QXStyledTextObject> first(*editor.styledTextObject());

    // "First half. " is 12 characters long with its blank, so the blank stays with the first file.
    view.setSelectedRange({ 12, 0 });
    ASSERT_TRUE(menuItemOf(window, "splitFileAtSelection")->isEnabled());
    chooseMenuItem(window, "splitFileAtSelection");
    EXPECT_EQ(QString(first->textStorage()->string()), "First half. ");
    QXTextController* shown = nullptr;
    // Only a different text object counts as the new file; an editor merely being shown could
    // still be the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = editorOf(window)) && shown->styledTextObject() != first.ptr(); }, 3000)) << "the new file is shown";
    // Trimmed so that a line end or a blank around the words makes no difference.
    EXPECT_EQ(QString(shown->textStorage().string()).trimmed(), "Second half.");
}

TEST_F(TextPasteboardWindow, ExportedTextBundleHoldsTheTextItsPictureAndInfo)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "Harbour *notes*");
    const QString picture = savedPicture("harbour.png", { 60, 30 }, Qt::darkBlue);
    editor.setImageFileChooser([picture](auto done) { done({ QUrl::fromLocalFile(picture) }); });
    view.setSelectedRange({ view.textStorage()->length(), 0 });
    chooseMenuItem(window, "insertImage");
    // The suggested name is the text's title with the ending added, or a fixed name when the title
    // is empty.
    EXPECT_EQ(editor.suggestedTextBundleName(), editor.title().isEmpty() ? QString("TextBundle.textbundle") : editor.title() + ".textbundle");

    chooseMenuItem(window, "exportTextBundle");
    const QString bundle = scratch.filePath("Harbour.textbundle");
    answerSavePanel(window.window(), bundle);
    QCoreApplication::processEvents();
    const QDir folder(bundle);
    ASSERT_TRUE(folder.exists());
    QFile info(folder.filePath("info.json"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    // This is the type identifier for Markdown, by which a program opening the bundle knows how to
    // read its text.
    EXPECT_TRUE(info.readAll().contains("net.daringfireball.markdown"));
    QFile markdown(folder.filePath("text.md"));
    ASSERT_TRUE(markdown.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(markdown.readAll());
    // The typed asterisks are plain characters to the writer, so they must come out with a
    // backslash before them; bare ones would turn the word into emphasis in Markdown.
    EXPECT_TRUE(written.contains("Harbour \\*notes\\*")) << written.toStdString();
    EXPECT_TRUE(written.contains("![](assets/")) << written.toStdString();
    const QStringList assets = QDir(folder.filePath("assets")).entryList(QDir::Files);
    ASSERT_EQ(assets.size(), 1);
    // An image that cannot be read loads as null, so this proves the asset is a whole picture and
    // not merely a file of that name.
    EXPECT_FALSE(QImage(folder.filePath("assets/" + assets.first())).isNull());
}

TEST_F(TextPasteboardWindow, ExportedTextBundleLeavesOutMarkerIconsAndReplacesAnOldBundleWhole)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    const QString paragraph = "The rain had not stopped.";
    QTest::keyClicks(&view, paragraph);
    // A point comment after "The" and a bookmark before "had", both shown as icons in the text.
    view.setSelectedRange({ 3, 0 });
    // With nothing selected the comment has no words to cover, so it is kept at a point and shown
    // by an icon character.
    chooseMenuItem(window, "addNote");
    editor.comments().closeCommentPopover();
    view.setFocus();
    // Looked up in the text as it now stands: the comment's icon at 3 has moved "had" from 9 to
    // 10.
    view.setSelectedRange({ view.textStorage()->string().indexOf("had"), 0 });
    chooseMenuItem(window, "addBookmark");
    view.setFocus();
    const QString picture = savedPicture("rain.png", { 40, 20 }, Qt::darkGreen);
    editor.setImageFileChooser([picture](auto done) { done({ QUrl::fromLocalFile(picture) }); });
    view.setSelectedRange({ view.textStorage()->length(), 0 });
    chooseMenuItem(window, "insertImage");
    qsizetype icons = 0;
    // An icon is a character with both a marker and an attachment. The picture has an attachment
    // but no marker, so it is not counted, and each match adds one to the sum.
    for (qint64 index = 0; index < view.textStorage()->length(); ++index)
        icons += markerAt(*view.textStorage(), index) && !view.textStorage()->attribute(qv::AttachmentAttributeName, index).isNull();
    ASSERT_EQ(icons, 2) << "the comment and the bookmark show their icons";

    // An old bundle of that name, with a picture and a text of another program's.
    const QString bundle = scratch.filePath("Rain.textbundle");
    ASSERT_TRUE(QDir().mkpath(bundle + "/assets"));
    for (const char* stale : { "/assets/old.png", "/text.markdown" }) {
        QFile file(bundle + stale);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    editor.setExportLocationChooser([bundle](const QString&, auto done) { done(bundle); });
    chooseMenuItem(window, "exportTextBundle");

    const QDir folder(bundle);
    // Hidden entries are listed too, and the list must match exactly. Old files that were merely
    // left in place or files written halfway would show up here.
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), (QStringList { "assets", "info.json", "text.md" }));
    const QStringList assets = QDir(folder.filePath("assets")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(assets.size(), 1) << assets.join(", ").toStdString();
    EXPECT_FALSE(QImage(folder.filePath("assets/" + assets.first())).isNull()) << "the one asset is the picture";
    QFile markdown(folder.filePath("text.md"));
    ASSERT_TRUE(markdown.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(markdown.readAll());
    // The paragraph has to come out unbroken, although the text on screen has an icon after "The"
    // and another before "had".
    EXPECT_TRUE(written.startsWith(paragraph)) << written.toStdString();
    // One picture link in all: an icon exported like a picture would make it two or three.
    EXPECT_EQ(written.count("![]("), 1) << written.toStdString();
    // Nothing is left beside the bundle either.
    EXPECT_EQ(QDir(scratch.path()).entryList({ "*Rain.textbundle*" }, QDir::AllEntries | QDir::Hidden), QStringList { "Rain.textbundle" });
}

TEST_F(TextPasteboardWindow, ExportedPDFHoldsTheTextsPagesAndAnAddressThatIsNoFileIsRefused)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "Harbour lights at dusk.");
    EXPECT_TRUE(menuItemOf(window, "exportPDF")->isEnabled());

    const QString path = scratch.filePath("Harbour.pdf");
    qv::Error error;
    // Called directly and not through the menu, so that the address and the error can be given and
    // looked at.
    ASSERT_TRUE(editor.exportPDFToURL(QUrl::fromLocalFile(path), &error)) << error.message().toStdString();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF starts with these five bytes. The size check after it rules out a file with little
    // more than that header.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 500);

    // The address is well formed but names no local file. Refusing it must also leave a message
    // that can be shown.
    EXPECT_FALSE(editor.exportPDFToURL(QUrl("https://example.com/text.pdf"), &error));
    EXPECT_FALSE(error.message().isEmpty());
    EXPECT_TRUE(editor.diagnosticPDFPath().endsWith(".pdf"));
}

TEST_F(TextPasteboardWindow, ChangingTheStylesheetMapsTheStylesAndUndoBringsTheOldSheetBack)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "INT. HOUSE - DAY");
    QCoreApplication::processEvents();
    // Kept as a plain pointer: the checks below ask for this same sheet object again, both after
    // Cancel and after Undo, and an equal copy would not pass.
    QVStylesheet* before = editor.stylesheet();
    ASSERT_TRUE(before);
    const auto chooseSheet = [&](qint64 tag) { chooseStylesheet(window, tag); };

    // Cancelled: nothing changes.
    chooseSheet(2);
    ASSERT_TRUE(editor.changeStylesheetSheet()) << "the style map sheet is up";
    EXPECT_FALSE(editor.changeStylesheetSheet()->stylesInUse().isEmpty());
    editor.changeStylesheetSheet()->cancelChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.stylesheet(), before);

    // Accepted: the screenplay sheet, every paragraph on one of its styles; one undo step puts it back.
    chooseSheet(2);
    ASSERT_TRUE(editor.changeStylesheetSheet());
    // Pictures of the windows are taken only when a folder is named in the environment. The wait
    // gives the sheet time to be drawn, and the test's result does not depend on it.
    if (const QString shots = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QTest::qWait(300);
        window.window()->grab().save(shots + "/change-stylesheet-window.png");
        editor.changeStylesheetSheet()->window()->grab().save(shots + "/change-stylesheet-sheet.png");
    }
    editor.changeStylesheetSheet()->changeStylesheet();
    QCoreApplication::processEvents();
    QVStylesheet* after = editor.stylesheet();
    ASSERT_NE(after, before);
    auto* style = view.textStorage()->attribute(QVParagraphStyleAttributeName, 0).object<QVStyle>();
    ASSERT_TRUE(style);
    EXPECT_TRUE(after->styleForName(style->styleName())) << "the text's style belongs to the new sheet";
    // The editor and the text's file object each answer for the sheet, so both are checked after
    // the change and again after Undo; if they differed, the text shown and the text saved would
    // go by different styles.
    EXPECT_EQ(editor.styledTextObject()->stylesheet(), after) << "the file keeps the new sheet";
    chooseMenuItem(window, "undo");
    EXPECT_EQ(editor.stylesheet(), before);
    EXPECT_EQ(editor.styledTextObject()->stylesheet(), before);
}

TEST_F(TextPasteboardWindow, AnotherTextsStylesheetIsChosenFromTheProjectsTexts)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& play = newText(window);
    QTest::keyClicks(play.firstTextView(), "INT. HOUSE - DAY");
    // Tag 2 goes straight to the editor here, without the menu, and the style map is accepted as
    // proposed.
    play.changeStylesheet(2);
    ASSERT_TRUE(play.changeStylesheetSheet());
    play.changeStylesheetSheet()->changeStylesheet();
    QCoreApplication::processEvents();
    ASSERT_TRUE(play.stylesheet()->styleForName("Action")) << "the first text is a screenplay";
    QXTextController& novel = newText(window);
    QTest::keyClicks(novel.firstTextView(), "Chapter one.");
    // "Action" is the style that tells the two sheets apart: the first text has it and this one
    // does not. Were it here already, finding it at the end would prove nothing.
    ASSERT_FALSE(novel.stylesheet()->styleForName("Action"));
    // Saved, so that the lender is read back from its file.
    qv::Ref<QuorvelDocument> project(*window.quorvelDocument());
    // The project has no file yet, so saving asks for a place, which the next line answers. The
    // lender can be read from disk only after the save has finished.
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), scratch.filePath("Sheets.quorv"));
    waitForSave(*project);
    qv::RefPtr<RDFResource> root = project->model()->findResource("urn:quorvel:projectItems");
    ASSERT_TRUE(root);
    ASSERT_GE(root->items().size(), 2);
    // The two texts were made one after the other and stand last among the project's items, so the
    // last but one is the screenplay. Adding another item after them would make this pick the
    // wrong text.
    const QUrl lender = root->items().at(root->items().size() - 2)->URL();

    // Format ▸ Stylesheet ▸ From Text File…: the project item chooser offers the project's texts; the
    // other text chosen, its sheet is the one the style map goes to.
    novel.firstTextView()->setFocus();
    novel.changeStylesheet(3);
    auto* chooser = dynamic_cast<QXProjectItemChooser*>(waitForSheet(window.window()));
    ASSERT_TRUE(chooser);
    QTreeWidgetItem* lenderRow = nullptr;
    // Goes through rows at every depth until the iterator yields null. A row may have no item
    // behind it, hence the check before the address is compared; the address is used because
    // titles could be alike.
    for (QTreeWidgetItemIterator it(chooser->outlineView()); *it; ++it) {
        if (QXExportItem* item = chooser->itemOfRow(*it); item && item->resource().URL() == lender)
            lenderRow = *it;
    }
    ASSERT_TRUE(lenderRow) << "the other text is offered";
    chooser->outlineView()->setCurrentItem(lenderRow);
    chooser->okButton()->click();
    // Choosing the text closes one sheet and brings up the next, which happens only as events run,
    // so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return novel.changeStylesheetSheet() != nullptr; }, 2000)) << "the style map follows";
    ASSERT_TRUE(novel.changeStylesheetSheet()->replacementStylesheet());
    EXPECT_TRUE(novel.changeStylesheetSheet()->replacementStylesheet()->styleForName("Action"));
    novel.changeStylesheetSheet()->cancelChange();
}

TEST_F(TextPasteboardWindow, MenuTitlesAndAvailabilityFollowTheText)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QXTextController& editor = newText(window);
    qv::TextView& view = *editor.firstTextView();
    QTest::keyClicks(&view, "Dawn.");
    view.setSelectedRange({ 2, 0 });
    // Each toggle hides the markers when shown and shows them when hidden, its title saying what it
    // will do; a second choice puts them back.
    QXStyledTextObject& text = *editor.styledTextObject();
    // Both toggles follow the same steps, so each row holds the menu action, the member function
    // that tells whether its markers are hidden, and the title for either state.
    const struct {
        const char* action;
        bool (QXStyledTextObject::*hidden)() const;
        const char* whenShown;
        const char* whenHidden;
    } toggles[] = { { "toggleBookmarks", &QXStyledTextObject::bookmarksHidden, "Hide Bookmarks", "Show Bookmarks" },
        { "toggleComments", &QXStyledTextObject::commentsHidden, "Hide Comments", "Show Comments" } };
    for (const auto& toggle : toggles) {
        const auto title = [&](bool hidden) { return QString::fromLatin1(hidden ? toggle.whenHidden : toggle.whenShown); };
        // The starting state is read and not assumed, so the test holds whether the markers begin
        // shown or hidden. The second choice brings it back, which leaves the comment made below
        // unaffected by the loop.
        const bool before = (text.*toggle.hidden)();
        EXPECT_EQ(menuItemOf(window, toggle.action)->title(), title(before));
        chooseMenuItem(window, toggle.action);
        EXPECT_EQ((text.*toggle.hidden)(), !before) << toggle.action;
        EXPECT_EQ(menuItemOf(window, toggle.action)->title(), title(!before));
        chooseMenuItem(window, toggle.action);
        EXPECT_EQ((text.*toggle.hidden)(), before) << toggle.action;
        EXPECT_EQ(menuItemOf(window, toggle.action)->title(), title(before));
    }
    for (const char* action : { "exportTextBundle", "splitFileAtSelection", "logComments", "changeStylesheet" })
        EXPECT_TRUE(menuItemOf(window, action)->isEnabled()) << action;
    // Asked before any comment exists, so an empty list is the right answer.
    EXPECT_EQ(editor.logComments(), QStringList());
    // "Dawn" without its full stop, characters 0 to 3. The log is expected to end with this same
    // start and length.
    view.setSelectedRange({ 0, 4 });
    chooseMenuItem(window, "addNote");
    editor.comments().closeCommentPopover();
    const QStringList logged = editor.logComments();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().startsWith("Comment ")) << logged.first().toStdString();
    EXPECT_TRUE(logged.first().endsWith("actual range:{0, 4}")) << logged.first().toStdString();
}

// Needs no window, as the parser is a static function. Each of the three numbers becomes one
// hexadecimal digit: 3.2.1 gives 0x321 and 1.0.9 gives 0x109. Having no string at all counts as
// 0x100, which reads as 1.0.0, while a string that lacks a part, names another program or has a
// letter for a number gives -1. The version may stand in the middle of other words.
TEST(TextControllerVersionString, ReadsQuorvelVersionsOnly)
{
    const std::pair<std::optional<QString>, qint64> cases[] = {
        { std::nullopt, 0x100 },
        { QString("Quorvel/3.2.1"), 0x321 },
        { QString("made by Quorvel/1.0.9 on a Tuesday"), 0x109 },
        { QString("Quorvel/3.2"), -1 },
        { QString("Other/3.2.1"), -1 },
        { QString("Quorvel/x.2.1"), -1 },
    };
    for (const auto& [string, expected] : cases)
        EXPECT_EQ(QXTextController::parseVersionString(string), expected) << string.value_or("(none)").toStdString();
}

} // namespace
