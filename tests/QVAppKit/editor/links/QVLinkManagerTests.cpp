/*
 * Checks how typed and chosen links become link spans, and how those spans follow the titles of
 * the items they point to. The tests type through LinkingOwner, or set link attributes and
 * rebuild, then compare things that must agree: the text, the span and link attributes on it, and
 * the manager's link map. The map files spans under the URI of an item in the model; links to web
 * pages get a span but no entry. Tests that swap the shared URL opener reset it at their end, as
 * the replacement captures a local list.
 */
#include "QVAppKit/editor/links/LinkTestSupport.h"
#include "QVAppKit/views/controls/QVLinkOpening.h"
#include "QVAppKit/editors/editor/links/QVLinkSpanDialogController.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributeNames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString ChapterURI = QStringLiteral("file:///wc/chapter-one.xml");

// Null where the index carries no span, which is why the tests assert the result before they read
// from it.
QVLinkSpan* linkSpanAt(QXRolloverTextView& view, qint64 index)
{
    return view.textStorage()->attribute(QVTextSpanAttributeName, index).object<QVLinkSpan>();
}

class LinkTyping : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.view->show();
        owner.view->setFocus();
        QApplication::processEvents();
    }
    LinkingOwner owner;
};

} // namespace

TEST_F(LinkTyping, TypedLinkToAnItemFollowsItsTitleAndUndoTakesItBack)
{
    auto chapter = owner.addItem(ChapterURI, QVNoteClass, QStringLiteral("Chapter One"));
    // The item is found by its title, so the brackets become a link without makeResourceOfType
    // being called, and made stays 0.
    owner.type(QStringLiteral("See [[Chapter One]] now"));
    qv::TextStorage& text = *owner.view->textStorage();
    EXPECT_EQ(text.string(), QStringLiteral("See Chapter One now"));
    QVLinkSpan* span = linkSpanAt(*owner.view, 4);
    ASSERT_TRUE(span);
    EXPECT_TRUE(span->automaticallyUpdates());
    EXPECT_FALSE(span->isEditable());
    EXPECT_EQ(QVLinkString(text.attribute(qv::LinkAttributeName, 4)), ChapterURI);
    EXPECT_EQ(owner.manager->rangeOfLinkSpan(*span), qv::Range(4, 11));
    EXPECT_EQ(owner.manager->linkMap().value(ChapterURI).size(), 1);
    EXPECT_EQ(owner.made, 0);

    chapter->setTitle(QStringLiteral("Prologue"));
    QApplication::processEvents();
    EXPECT_EQ(text.string(), QStringLiteral("See Prologue now"));
    // The same span object carries on with the new text; it is not replaced by a new one.
    EXPECT_EQ(linkSpanAt(*owner.view, 4), span);

    // The text that followed the title is one undo step, so the typing before it undoes cleanly: then
    // the typing after the link, then the link itself.
    owner.undo->undo();
    EXPECT_EQ(text.string(), QStringLiteral("See Chapter One now"));
    owner.undo->undo();
    EXPECT_EQ(text.string(), QStringLiteral("See Chapter One"));
    owner.undo->undo();
    // Only one closing bracket comes back, because the second one completed the link and was never
    // put into the text.
    EXPECT_EQ(text.string(), QStringLiteral("See [[Chapter One]"));
    EXPECT_TRUE(owner.manager->linkMap().isEmpty());
    owner.undo->redo();
    EXPECT_EQ(text.string(), QStringLiteral("See Chapter One"));
    EXPECT_EQ(owner.manager->linkMap().value(ChapterURI).size(), 1);
    // Redo brings back the very span that undo removed, so a pointer to it stays good across the
    // two.
    EXPECT_EQ(linkSpanAt(*owner.view, 4), span);
}

TEST_F(LinkTyping, TypedTitleWithoutAnItemMakesANewTextFile)
{
    owner.type(QStringLiteral("[[ Chapter Two ]]"));
    // The blanks next to the brackets belong neither to the text nor to the new item's title.
    EXPECT_EQ(owner.view->textStorage()->string(), QStringLiteral("Chapter Two"));
    ASSERT_EQ(owner.made, 1);
    auto made = owner.model->findResource(QStringLiteral("file:///wc/new-1.xml"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title(), QStringLiteral("Chapter Two"));
    EXPECT_EQ(QVLinkString(owner.view->textStorage()->attribute(qv::LinkAttributeName, 0)), made->stringValue());
}

TEST_F(LinkTyping, LinkWithABarShowsItsOwnTextAndDoesNotFollowTitles)
{
    auto chapter = owner.addItem(ChapterURI, QVNoteClass, QStringLiteral("Ch. 1"));
    // Left of the bar stands the title to look up, right of it the text to show. A span with its
    // own text is not rewritten when the title changes.
    owner.type(QStringLiteral("[[Ch. 1|the first chapter]]"));
    EXPECT_EQ(owner.view->textStorage()->string(), QStringLiteral("the first chapter"));
    QVLinkSpan* span = linkSpanAt(*owner.view, 0);
    ASSERT_TRUE(span);
    EXPECT_FALSE(span->automaticallyUpdates());
    chapter->setTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(owner.view->textStorage()->string(), QStringLiteral("the first chapter"));
}

TEST_F(LinkTyping, WebLinksAreNotFiledAndNothingIsOpenedByTyping)
{
    QStringList opened;
    QVLinkOpening::setURLOpener([&](const QUrl& url) {
        opened.append(url.toString());
        return true;
    });
    owner.type(QStringLiteral("[[https://example.com/page|site]]"));
    EXPECT_EQ(owner.view->textStorage()->string(), QStringLiteral("site"));
    EXPECT_EQ(QVLinkString(owner.view->textStorage()->attribute(qv::LinkAttributeName, 0)), QStringLiteral("https://example.com/page"));
    EXPECT_TRUE(owner.manager->linkMap().isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(owner.made, 0);
    // The opener holds a reference to the local list, so it has to be removed before the test
    // returns. The checks above are all EXPECT, which go on after a failure, so this line is
    // reached.
    QVLinkOpening::setURLOpener({});
}

TEST_F(LinkTyping, BracketsThatCloseNoLinkAreTypedAsTheyAre)
{
    owner.type(QStringLiteral("[[open\nclosed]] and x]] and [[]]"));
    // A "[[" in an earlier paragraph does not pair; "]]" with none before it stays.
    // "[[]]" names no item: nothing is made.
    EXPECT_EQ(owner.view->textStorage()->string(), QStringLiteral("[[open\nclosed]] and x]] and [[]]"));
    EXPECT_EQ(owner.made, 0);
}

// Works on the given text alone, so the manager needs no model or storage. The typed character is
// not yet in the text, and index is where it would go.
TEST(QVLinkManager, RecognisesOnlyASecondClosingBracketTypedInOneParagraph)
{
    auto manager = qv::make<QVLinkManager>();
    struct Case {
        QString text;
        QString typed;
        qint64 index;
        // 0 for no bracket of interest, 1 for the second opening bracket, 2 for the one that
        // completes a link.
        quint64 kind;
        // For "a [[Title]" the link is { 2, 8 }, the eight characters "[[Title]" without the
        // bracket being typed, and the text to show is { 4, 5 }. Without a bar the target is
        // NotFound. In "[[a]] [[b]" the nearest opening pair counts, so the link starts at 6.
        qv::Range link, target, display;
    } cases[] = {
        { "a [[Title]", "]", 10, 2, { 2, 8 }, { qv::NotFound, 0 }, { 4, 5 } },
        { "[[Ch. 1|shown]", "]", 14, 2, { 0, 14 }, { 2, 5 }, { 8, 5 } },
        { "[[a]] [[b]", "]", 10, 2, { 6, 4 }, { qv::NotFound, 0 }, { 8, 1 } },
        { "[[x\ny]", "]", 6, 0, {}, {}, {} },
        { "x]", "]", 2, 0, {}, {}, {} },
        { "a [[Title]", "]]", 10, 0, {}, {}, {} },
        { "a [", "[", 3, 1, {}, {}, {} },
        { "", "]", 0, 0, {}, {}, {} },
    };
    for (const Case& test : cases) {
        QVLinkInfo info;
        const bool found = manager->isLinkForTypedCharacter(test.typed, test.index, test.text, &info);
        EXPECT_EQ(found, test.kind != 0) << test.text.toStdString();
        EXPECT_EQ(info.kind, test.kind) << test.text.toStdString();
        // Ranges are compared only for a completed link; the other rows leave them empty.
        if (test.kind == 2) {
            EXPECT_EQ(info.linkRange, test.link) << test.text.toStdString();
            EXPECT_EQ(info.targetRange, test.target) << test.text.toStdString();
            EXPECT_EQ(info.displayRange, test.display) << test.text.toStdString();
        }
    }
}

TEST(QVLinkManager, RebuildGivesLinkRunsSpansAndFilesThoseOfItems)
{
    LinkingOwner owner;
    owner.addItem(ChapterURI, QVNoteClass, QStringLiteral("One"));
    qv::TextStorage& text = *owner.view->textStorage();
    text.replaceCharactersInRange({ 0, 0 }, QStringLiteral("One and other and web"));
    // Attributes set straight on the storage are not typed links, so it takes rebuildLinkMap below
    // to give them spans.
    text.addAttribute(qv::LinkAttributeName, QUrl(ChapterURI), { 0, 3 });
    text.addAttribute(qv::LinkAttributeName, QUrl(ChapterURI), { 8, 5 });
    text.addAttribute(qv::LinkAttributeName, QUrl(QStringLiteral("https://example.com")), { 18, 3 });
    owner.manager->rebuildLinkMap();
    QVLinkSpan* same = linkSpanAt(*owner.view, 0);
    QVLinkSpan* other = linkSpanAt(*owner.view, 8);
    QVLinkSpan* web = linkSpanAt(*owner.view, 18);
    ASSERT_TRUE(same && other && web);
    // The text "One" equals the item's title, so this link follows it. "other" differs, so it is
    // taken as wording of its own, editable and not updated.
    EXPECT_TRUE(same->automaticallyUpdates());
    EXPECT_FALSE(same->isEditable());
    EXPECT_FALSE(other->automaticallyUpdates());
    EXPECT_TRUE(other->isEditable());
    // Two spans under one URI: the map has a single key, and the web link adds none.
    EXPECT_EQ(owner.manager->linkMap().value(ChapterURI).size(), 2);
    EXPECT_EQ(owner.manager->linkMap().size(), 1);
}

TEST(QVLinkManager, DeletedLinksStopFollowingAndAVetoKeepsTheText)
{
    LinkingOwner owner;
    auto chapter = owner.addItem(ChapterURI, QVNoteClass, QStringLiteral("One"));
    qv::TextStorage& text = *owner.view->textStorage();
    text.replaceCharactersInRange({ 0, 0 }, QStringLiteral("One, One"));
    text.addAttribute(qv::LinkAttributeName, QUrl(ChapterURI), { 0, 3 });
    text.addAttribute(qv::LinkAttributeName, QUrl(ChapterURI), { 5, 3 });
    owner.manager->rebuildLinkMap();
    // While the owner refuses, the title changes but both texts stay.
    owner.vetoTitles = true;
    chapter->setTitle(QStringLiteral("Two"));
    EXPECT_EQ(text.string(), QStringLiteral("One, One"));
    owner.vetoTitles = false;
    // Deleting the whole first link takes its span out of the map.
    owner.view->setSelectedRange({ 0, 3 });
    // Deleted by a view command and not in the storage, so that the edit passes the delegate and
    // the manager can drop the span.
    owner.view->doCommandBySelector(QStringLiteral("deleteBackward:"));
    EXPECT_EQ(text.string(), QStringLiteral(", One"));
    EXPECT_EQ(owner.manager->linkMap().value(ChapterURI).size(), 1);
    chapter->setTitle(QStringLiteral("Three"));
    // The remaining link still said "One" after the refused change to "Two", yet it follows this
    // time: following hangs on the span and not on the text matching the last title.
    EXPECT_EQ(text.string(), QStringLiteral(", Three"));
    // A removed title un-files the span and leaves the text.
    chapter->removeValue(*chapter->valueForProperty(QVTitleProperty), QVTitleProperty);
    EXPECT_TRUE(owner.manager->linkMap().isEmpty());
    EXPECT_EQ(text.string(), QStringLiteral(", Three"));
}

TEST(QVLinkManager, ClickOpensItemsThroughTheOwnerAndOnlyWebAddressesOutside)
{
    LinkingOwner owner;
    owner.addItem(ChapterURI, QVNoteClass, QStringLiteral("One"));
    QStringList opened;
    QVLinkOpening::setURLOpener([&](const QUrl& url) {
        opened.append(url.toString());
        return true;
    });
    // This is a file address too, but it names an item of the model, so it goes to the delegate.
    // The file addresses below name none and are refused.
    EXPECT_TRUE(owner.manager->openLink(QUrl(ChapterURI)));
    EXPECT_EQ(owner.opened, QStringList { ChapterURI });
    struct Case {
        const char* link;
        bool opens;
    } cases[] = {
        { "https://example.com/a", true },
        { "http://example.com", true },
        { "mailto:me@example.com", true },
        { "file:///etc/passwd", false },
        { "file:///home/me/run.desktop", false },
        { "javascript:alert(1)", false },
        { "smb://host/share", false },
        { "https://", false },
    };
    for (const Case& test : cases) {
        opened.clear();
        EXPECT_EQ(owner.manager->openLink(QString::fromLatin1(test.link)), test.opens) << test.link;
        EXPECT_EQ(opened.size(), test.opens ? 1 : 0) << test.link;
    }
    QVLinkOpening::setURLOpener({});
}

TEST(QVLinkSpanDialog, StoryElementsAndWebPagesMakeTheirSpans)
{
    // setLinkType writes the choice to the standard defaults, so they must be temporary ones here.
    TemporaryDefaults defaults;
    auto model = qv::make<RDFModel>();
    auto one = model->createResource(QStringLiteral("urn:one"), QVCharacterClass);
    one->setTitle(QStringLiteral("Anna"));
    auto two = model->createResource(QStringLiteral("urn:two"), QVSettingClass);
    two->setTitle(QStringLiteral("Harbour"));
    QVLinkSpanDialogController dialog;
    dialog.setDisplayString(QStringLiteral("her"));
    dialog.setLinkableObjects({ { QStringLiteral("Anna"), QIcon(), one }, { QStringLiteral("Harbour"), QIcon(), two } });
    dialog.setLinkType(1);
    EXPECT_EQ(qv::UserDefaults::standardUserDefaults().integerForKey(QVLinkControllerLastLinkType), 1);
    // Set before the window loads: once windowDidLoad has run, row 1 is selected, and with
    // auto-update on its title has replaced "her".
    dialog.setInitialSelectedObjectIndex(1);
    dialog.windowDidLoad();
    EXPECT_EQ(dialog.resourceURI(), QStringLiteral("urn:two"));
    EXPECT_EQ(dialog.displayString(), QStringLiteral("Harbour"));
    EXPECT_TRUE(dialog.canInsert());
    // Auto-update on: choosing another element changes the text; off: it stays.
    dialog.elementList()->setCurrentRow(0);
    EXPECT_EQ(dialog.displayString(), QStringLiteral("Anna"));
    auto span = dialog.linkSpan();
    ASSERT_TRUE(span);
    EXPECT_TRUE(span->automaticallyUpdates());
    EXPECT_FALSE(span->isEditable());
    dialog.autoUpdateSwitch()->setChecked(false);
    dialog.elementList()->setCurrentRow(1);
    EXPECT_EQ(dialog.displayString(), QStringLiteral("Anna"));
    // Auto-update off makes the text independent of the title, so the span becomes editable.
    EXPECT_TRUE(dialog.linkSpan()->isEditable());

    dialog.setLinkType(0);
    dialog.updateUI();
    EXPECT_EQ(qv::UserDefaults::standardUserDefaults().integerForKey(QVLinkControllerLastLinkType), 0);
    EXPECT_EQ(dialog.currentView(), dialog.webPageDetails());
    // Nothing at all, no scheme, and a blank inside the host.
    for (const char* address : { "", "not a url", "https://exa mple.com" }) {
        dialog.setUrlString(QString::fromLatin1(address));
        EXPECT_FALSE(dialog.canInsert()) << address;
        EXPECT_FALSE(dialog.insertButton()->isEnabled()) << address;
    }
    dialog.setUrlString(QStringLiteral("https://example.com/x"));
    EXPECT_TRUE(dialog.canInsert());
    EXPECT_EQ(QVLinkString(dialog.linkSpan()->link()), QStringLiteral("https://example.com/x"));
    EXPECT_FALSE(dialog.linkSpan()->automaticallyUpdates());
}

TEST_F(LinkTyping, LinkPanelInsertsTheChosenElementOverTheSelection)
{
    // The dialog opens with the last used link type, so 1 makes it start with the story elements.
    qv::UserDefaults::standardUserDefaults().setInteger(1, QVLinkControllerLastLinkType);
    owner.addItem(QStringLiteral("urn:anna"), QVCharacterClass, QStringLiteral("Anna"));
    owner.addItem(ChapterURI, QVNoteClass, QStringLiteral("One"));
    owner.type(QStringLiteral("Meet her."));
    owner.view->setSelectedRange({ 5, 3 });
    owner.view->orderFrontLinkPanel();
    QVLinkSpanDialogController* dialog = owner.manager->linkSpanDialogController();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->linkType(), 1u);
    EXPECT_FALSE(dialog->autoUpdates()); // a plain selection
    EXPECT_EQ(dialog->displayString(), QStringLiteral("her"));
    ASSERT_EQ(dialog->elementList()->count(), 2);
    // Row 0 is Anna. With auto-update off her title does not replace "her", so the text stays and
    // only gains a link.
    dialog->elementList()->setCurrentRow(0);
    ASSERT_TRUE(dialog->insertButton()->isEnabled());
    dialog->insertButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(owner.view->textStorage()->string(), QStringLiteral("Meet her."));
    QVLinkSpan* span = linkSpanAt(*owner.view, 5);
    ASSERT_TRUE(span);
    EXPECT_TRUE(span->isEditable()); // auto-update off
    EXPECT_EQ(QVLinkString(span->link()), QStringLiteral("urn:anna"));
    // The caret after the editable link edits it in place (without its link); moving away puts it back.
    owner.view->setSelectedRange({ 0, 0 });
    EXPECT_EQ(QVLinkString(owner.view->textStorage()->attribute(qv::LinkAttributeName, 5)), QStringLiteral("urn:anna"));
    EXPECT_EQ(owner.manager->linkMap().value(QStringLiteral("urn:anna")).size(), 1);
    // Inserting ends the panel: the manager no longer holds a dialog.
    EXPECT_FALSE(owner.manager->linkSpanDialogController());
    QApplication::processEvents();
    owner.undo->undo();
    EXPECT_TRUE(owner.view->textStorage()->attribute(QVTextSpanAttributeName, 5).isNull());
}
