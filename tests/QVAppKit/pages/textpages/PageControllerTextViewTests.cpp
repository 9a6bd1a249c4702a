// The views the page controller makes are the editors' rollover text views with the controller as their
// delegate: a "[[…]]" link typed into a page becomes a link through the controller's link manager, and
// the page colours follow the mode and the full-screen state.

#include "QVAppKit/editor/links/LinkTestSupport.h"
#include "TextPagesTestSupport.h"

#include "QVAppKit/editors/editor/rollover/QVPageColors.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/AttributeNames.h"

#include <QApplication>
#include <QTest>

using namespace textpages;

namespace {

const QString ChapterURI = QStringLiteral("file:///wc/chapter-one.xml");

// Makes the items a typed title names when no item has it.
class ItemMaker : public QVLinkManagerDelegate {
public:
    explicit ItemMaker(RDFModel& model)
        : m_model(model) { }
    qv::RefPtr<RDFResource> makeResourceOfType(const QString& type) override
    {
        ++made;
        return m_model.createResource(QStringLiteral("file:///wc/new-%1.xml").arg(made), type);
    }
    int made { 0 };

private:
    RDFModel& m_model;
};

} // namespace

TEST(PageControllerTextViewTests, ALinkTypedIntoAPageFollowsItsItemAndUndoTakesItBack)
{
    TemporaryDefaults defaults;
    StyledText text;
    text.add(QStringLiteral("Start"), style());
    auto controller = pagedController(text.storage);
    auto model = qv::make<RDFModel>();
    auto chapter = model->createResource(ChapterURI, QVNoteClass);
    chapter->setTitle(QStringLiteral("Chapter One"));
    ItemMaker maker(*model);
    auto manager = qv::make<QVLinkManager>();
    manager->setModel(model);
    manager->setTextStorage(qv::RefPtr<qv::TextStorage>(text.storage));
    manager->setDelegate(&maker);
    controller->setLinkManager(manager);

    auto* view = dynamic_cast<QXRolloverTextView*>(controller->firstTextView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->delegate(), static_cast<qv::TextViewDelegate*>(controller.get()));
    EXPECT_EQ(view->pageNumber(), 0);
    view->textChecker().setAutomaticSpellingCorrectionEnabled(false);
    view->textChecker().setAutomaticTextReplacementEnabled(false);
    controller->scrollView()->show();
    view->setFocus();
    view->setSelectedRange({ 5, 0 });
    QApplication::processEvents();
    // Key by key, the event loop turning between keys as when a person types.
    for (QChar c : QStringLiteral(" see [[Chapter One]]")) {
        QTest::keyClicks(view, QString(c));
        QApplication::processEvents();
    }

    EXPECT_EQ(text.storage->string(), QStringLiteral("Start see Chapter One\n"));
    EXPECT_EQ(QVLinkString(text.storage->attribute(qv::LinkAttributeName, 10)), ChapterURI);
    EXPECT_EQ(manager->linkMap().value(ChapterURI).size(), 1);
    EXPECT_EQ(maker.made, 0);
    chapter->setTitle(QStringLiteral("Prologue"));
    QApplication::processEvents();
    EXPECT_EQ(text.storage->string(), QStringLiteral("Start see Prologue\n"));

    // Undo takes the title's text back, then the link (the typed text returns) and files nothing again.
    view->undoManager()->undo();
    EXPECT_EQ(text.storage->string(), QStringLiteral("Start see Chapter One\n"));
    view->undoManager()->undo();
    EXPECT_EQ(text.storage->string(), QStringLiteral("Start see [[Chapter One]\n"));
    EXPECT_TRUE(manager->linkMap().isEmpty());

    // The scrolling view is the same kind of view with the same owner.
    controller->setViewMode(0);
    auto* scrolling = dynamic_cast<QXRolloverTextView*>(controller->firstTextView());
    ASSERT_NE(scrolling, nullptr);
    EXPECT_EQ(scrolling->delegate(), static_cast<qv::TextViewDelegate*>(controller.get()));
    controller->setLinkManager(nullptr);
    EXPECT_EQ(manager->delegate(), nullptr); // the controller let go of the manager
}

TEST(PageControllerTextViewTests, PageColoursFollowTheModeAndTheFullScreenState)
{
    StyledText text;
    text.add(QStringLiteral("Some text"), style());
    auto controller = pagedController(text.storage);
    QVPageTheme theme;
    theme.paperColor = QColor(250, 245, 230);
    theme.pageBackgroundColor = QColor(200, 200, 210);
    theme.fullScreenPaperColor = QColor(20, 20, 20);
    theme.fullScreenPageBackgroundColor = QColor(40, 40, 40);
    controller->pageColors().setTheme(theme);
    controller->pageColors().themeDidChange(QVPageColors::AllKeysChangedKey);
    struct Case {
        bool fullScreen;
        QColor paper;
        QColor background;
    };
    const Case cases[] = {
        { true, theme.fullScreenPaperColor, theme.fullScreenPageBackgroundColor },
        { false, theme.paperColor, theme.pageBackgroundColor },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullScreen ? "full screen" : "window");
        controller->setIsInFullScreenMode(c.fullScreen);
        EXPECT_EQ(controller->pageView()->marginColor(), c.paper);
        EXPECT_EQ(controller->pageAtIndex(0)->pageColor(), c.paper);
        EXPECT_EQ(controller->pageView()->backgroundColor(), c.background);
    }
    controller->setViewMode(0);
    auto* scrolling = dynamic_cast<QXRolloverTextView*>(controller->firstTextView());
    ASSERT_NE(scrolling, nullptr);
    EXPECT_EQ(scrolling->paperBrush().color(), theme.paperColor);
}
