// The text editor as its window's inspector provider and status-bar provider: the three inspector types,
// the comment inspector over the text's comments (shown comments once the text is laid out, rebuilt when
// markers come or go), the format inspector pointed at the focused view, and the placards of the user's
// status options.

#include "TextEditorTestSupport.h"

#include "QuorvelApp/editors/fileinspectors/QXTextFileInspector.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/window/inspectors/QXCommentInspector.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

class TextInspectorsTest : public texteditortest::TextEditorFixture {
protected:
    void SetUp() override
    {
        TextEditorFixture::SetUp();
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(defaultsFolder.filePath(QStringLiteral("defaults.plist"))));
        chapter = qv::RefPtr<RDFResource>(textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain had not stopped.\n" } }).ptr());
        text = qv::RefPtr<QXStyledTextObject>(textOf(*chapter).ptr());
        editor = &open(*chapter);
    }
    void TearDown() override
    {
        TextEditorFixture::TearDown();
        qv::UserDefaults::setStandardUserDefaults(nullptr);
    }
    QStringList placardNames(const std::optional<QList<QXPlacardView*>>& placards) const
    {
        QStringList names;
        for (QXPlacardView* placard : placards.value_or(QList<QXPlacardView*>()))
            names << placard->objectName();
        return names;
    }

    QTemporaryDir defaultsFolder;
    qv::RefPtr<RDFResource> chapter;
    qv::RefPtr<QXStyledTextObject> text;
    QXTextController* editor {};
    qv::Ref<QXInspectorController> panel = qv::make<QXInspectorController>();
};

TEST_F(TextInspectorsTest, OffersAllThreeTypesAndPointsTheFormatInspectorAtItsText)
{
    EXPECT_EQ(editor->supportedInspectorTypes(), 7u);
    // The window's one text file inspector, kept by the panel and pointed at this text.
    auto* file = dynamic_cast<QXTextFileInspector*>(editor->fileInspectorForController(*panel));
    ASSERT_TRUE(file);
    EXPECT_EQ(file, panel->textFileInspector());
    EXPECT_EQ(file->styledTextObject(), text.get());
    qv::ViewController* format = editor->formatInspectorForController(*panel);
    ASSERT_EQ(format, &panel->textFormatInspector());
    editor->willShowInspector(*format);
    EXPECT_EQ(panel->textFormatInspector().textView(), editor->firstTextView());
    EXPECT_EQ(panel->textFormatInspector().masterPage(), &editor->masterPage());
    EXPECT_EQ(editor->currentInspector(), format);
    editor->willHideInspector(format);
    EXPECT_EQ(editor->currentInspector(), nullptr);
    EXPECT_EQ(editor->inspectorForType(*panel, 8), nullptr);
}

TEST_F(TextInspectorsTest, TheCommentInspectorListsTheTextsCommentsAndFollowsMarkerChanges)
{
    auto comment = qv::make<QXTextMarker>();
    comment->setTextMarkerType(QXTextMarker::Comment);
    comment->setRepresentedObject(QStringLiteral("Which rain?"));
    text->textStorage()->addAttribute(QXTextMarkerAttributeName, qv::Value(comment), { 12, 4 });

    auto* inspector = dynamic_cast<QXCommentInspector*>(editor->inspectorForType(*panel, QXCommentInspectorType));
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->textView(), editor->firstTextView());
    ASSERT_EQ(inspector->numberOfRows(), 1);

    // Comments hidden in the text are shown with the inspector once the text has been laid out (the
    // scrolling view is, as soon as it shows).
    ASSERT_TRUE(editor->didFinishLayout());
    text->setCommentsHidden(true);
    editor->willShowInspector(*inspector);
    EXPECT_FALSE(text->commentsHidden());

    auto second = qv::make<QXTextMarker>();
    second->setTextMarkerType(QXTextMarker::Comment);
    text->textStorage()->addAttribute(QXTextMarkerAttributeName, qv::Value(second), { 0, 3 });
    qv::NotificationCenter::defaultCenter().post(QXStyledTextObjectMarkersDidChangeNotification, text.get(), { { QStringLiteral("newMarkers"), qv::ValueArray { qv::Value(second) } } });
    EXPECT_EQ(inspector->numberOfRows(), 2);
}

// Before its pages are laid out the text's hidden comments stay hidden when the comment inspector shows
// (the inspector would list comments the text cannot point at yet).
TEST_F(TextInspectorsTest, HiddenCommentsStayHiddenWithTheInspectorUntilThePagesAreLaidOut)
{
    auto comment = qv::make<QXTextMarker>();
    comment->setTextMarkerType(QXTextMarker::Comment);
    text->textStorage()->addAttribute(QXTextMarkerAttributeName, qv::Value(comment), { 12, 4 });
    text->setCommentsHidden(true);
    // A text long enough that its pages are laid out after it shows (a short one is laid out at once).
    const QString longer = QStringLiteral("More rain on the harbour. ").repeated(int(QVPageController::ImmediateLayoutLimit / 26 + 1));
    text->textStorage()->replaceCharactersInRange({ text->textStorage()->length(), 0 }, longer);
    qv::Ref<QXHistoryViewController> pages = qv::make<QXHistoryViewController>();
    pages->setDelegate(paneDelegate.ptr());
    pages->setViewMode(1);
    pages->navigate(chapter->URL());
    auto* inPages = dynamic_cast<QXTextController*>(pages->selectedViewController());
    ASSERT_TRUE(inPages);
    ASSERT_FALSE(inPages->didFinishLayout()) << "pages are laid out after the text shows";
    qv::ViewController* inspector = inPages->inspectorForType(*panel, QXCommentInspectorType);
    ASSERT_TRUE(inspector);
    inPages->willShowInspector(*inspector);
    EXPECT_TRUE(text->commentsHidden());
    pages->setSelectedIndex(-1);
}

// The text object writes each comment's item's text into its marker when it saves: an edit made in the
// inspector must reach the item, or the save puts the old text back.
TEST_F(TextInspectorsTest, ACommentEditedInTheInspectorReachesItsItemAndTheSavedTextAndUndoes)
{
    qv::TextView& view = viewOf(*editor);
    view.setFocus();
    view.setSelectedRange({ 12, 4 });
    editor->comments().addNote();
    QApplication::processEvents();
    editor->comments().closeCommentPopover();
    auto* comment = text->textStorage()->attribute(QXTextMarkerAttributeName, 13).object<QXTextMarker>();
    ASSERT_TRUE(comment);
    const qv::RefPtr<RDFResource> item = editor->comments().commentResource(*comment);
    ASSERT_TRUE(item) << "the text object made the comment's item";

    auto* inspector = dynamic_cast<QXCommentInspector*>(editor->inspectorForType(*panel, QXCommentInspectorType));
    ASSERT_TRUE(inspector);
    ASSERT_EQ(inspector->numberOfRows(), 1);
    inspector->view()->resize(260, 400);
    inspector->view()->show();
    inspector->selectAndEditComment(*comment);
    auto* field = inspector->tableView()->findChild<QPlainTextEdit*>(QStringLiteral("commentEditor"));
    ASSERT_TRUE(field) << "the row is being edited";
    QTest::keyClicks(field, "Still raining?");
    QTest::keyClick(field, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(comment->representedObject().toString(), "Still raining?");
    EXPECT_EQ(item->valueForKey("summary").toString(), "Still raining?");

    qv::Result<QByteArray> written = text->dataOfType(QString());
    ASSERT_TRUE(written);
    EXPECT_EQ(comment->representedObject().toString(), "Still raining?") << "the save keeps the edit";
    EXPECT_TRUE(written->contains("Still raining?"));

    undo.undo();
    EXPECT_NE(comment->representedObject().toString(), "Still raining?");
    EXPECT_EQ(item->valueForKey("summary").toString(), comment->representedObject().toString()) << "undo reaches the item too";
}

TEST_F(TextInspectorsTest, StatusPlacardsFollowTheUsersOptions)
{
    QXToolbarStatusView bar;
    const std::pair<qv::Value, QStringList> cases[] = {
        { qv::Value(), { "Word Count Placard", "Tab/Return Placard", "Style Placard" } },
        { qv::ValueArray { QXStatusOptionSelectionInfo, QXStatusOptionNone, QXStatusOptionKind }, { "Style Placard", QXStatusOptionKind } },
        { qv::ValueArray { QXStatusOptionProjectWordCount, QXStatusOptionStats, QStringLiteral("QXStatusOptionBogus") }, { "Word Count Placard" } },
    };
    for (const auto& [stored, expected] : cases) {
        qv::UserDefaults::standardUserDefaults().setObject(stored, QXFileStatusOptionsKey);
        QStringList names = placardNames(editor->statusBarItemsForView(bar));
        if (editor->hasMultiplePages()) {
            EXPECT_EQ(names.takeLast(), QStringLiteral("Page Count Placard"));
        }
        EXPECT_EQ(names, expected);
    }
    EXPECT_EQ(editor->placardForOption(QXStatusOptionKind)->title(), QStringLiteral("Text File"));
    EXPECT_EQ(editor->placards().wordCountPlacard().title(), QStringLiteral("6 words"));
}

} // namespace
