// The sheet page's filters, commands, placards, scripts, drags and completion, asked directly with the
// page's own text view.

#include "SheetPageTestSupport.h"

#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"

#include "QVRDF/RDFConstants.h"
#include "QVXML/QVXMLEvent.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/ui/itemviews/Pasteboard.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLocale>
#include <QMimeData>
#include <QSignalSpy>

#include <vector>

using namespace sheettest;

namespace {

using Ranges = QList<qv::Range>;

// Records the drag events an element receives, accepting them when asked to.
class DragRecorder : public QVXMLEventListener {
public:
    DragRecorder(QStringList& log, const QString& name, bool accept)
        : m_log(log)
        , m_name(name)
        , m_accept(accept)
    {
    }
    void handleEvent(QVXMLEvent& event) override
    {
        m_log.append(QStringLiteral("%1 %2").arg(m_name).arg(event.eventID()));
        if (m_accept)
            event.setPreventDefault(true);
    }

private:
    QStringList& m_log;
    QString m_name;
    bool m_accept;
};

constexpr int AllDragEvents = QVXMLPageController::DragEntered | QVXMLPageController::DragUpdated | QVXMLPageController::DragExited | QVXMLPageController::DragDropped;

} // namespace

// A caret goes only into fields; a click into a label keeps the previous selection, while a selection
// dragged over labels is free; with allowAll everything passes.
// Markup the flow cannot show (text directly in a table row) is logged and leaves the page empty; it does
// not escape to the caller, and the page can show another sheet afterwards.
TEST(XMLPageController, ASheetTheFlowRefusesLeavesThePageEmpty)
{
    SheetPage page = showSheetPage();
    const qv::Ref<QVXMLStorageDocument> refused = parseFields(sheettest::page(QStringLiteral("<table><tr>stray<td>c</td></tr></table>")));
    WarningCapture warnings;
    bool shown = true;
    EXPECT_NO_THROW(shown = page.controller->showSheet(refused, qv::Value()));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(warnings.contains(QStringLiteral("WARNING: the sheet cannot be shown: Block range not equal to element range"))) << warnings.lines().join(u'|').toStdString();
    EXPECT_EQ(refused->textStorage()->length(), 0);
    EXPECT_EQ(refused->displayElement(), nullptr);

    const qv::Ref<QVXMLStorageDocument> fine = parseFields(sheettest::page(QStringLiteral("<p>Harbour</p>")));
    ASSERT_TRUE(page.controller->showSheet(fine, qv::Value()));
    EXPECT_EQ(QString(fine->textStorage()->string()), QStringLiteral("Harbour\n"));
}

TEST(XMLPageController, SelectionFilterKeepsTheCaretInFields)
{
    SheetPage page = showSheetPage();
    const qint64 name = page.start(QStringLiteral("name"));
    const qint64 label = page.start(QStringLiteral("role-label")) + 1;
    const qint64 role = page.start(QStringLiteral("role")) + 2;
    const Ranges old { { name + 1, 0 } };
    const struct {
        const char* what;
        qv::Range proposed;
        bool allowAll;
        qv::Range expected;
    } cases[] = {
        { "caret in a label", { label, 0 }, false, { name + 1, 0 } },
        { "caret in a field", { role, 0 }, false, { role, 0 } },
        { "selection over labels", { label, 10 }, false, { label, 10 } },
        { "caret in a label, allowAll", { label, 0 }, true, { label, 0 } },
    };
    for (const auto& c : cases) {
        page.controller->setAllowAll(c.allowAll);
        EXPECT_EQ(page.controller->textViewWillChangeSelection(*page.view, old, { c.proposed }), Ranges { c.expected }) << c.what;
    }
}

TEST(XMLPageController, MismatchedRangeCountsKeepTheOldSelection)
{
    SheetPage page = showSheetPage();
    const qint64 role = page.start(QStringLiteral("role"));
    const Ranges old { { role, 0 } };
    WarningCapture warnings;
    EXPECT_EQ(page.controller->textViewWillChangeSelection(*page.view, old, { { role + 1, 0 }, { role + 2, 0 } }), old);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Ranges counts are not equal")));
}

// An edit must lie inside one field's editable range: labels, a field's closing newline and edits that
// straddle two elements are refused.
TEST(XMLPageController, EditsOnlyInsideOneField)
{
    SheetPage page = showSheetPage();
    const qv::Range name = element(*page.sheet, QStringLiteral("name")).range(); // "Mara\n"
    const qv::Range role = element(*page.sheet, QStringLiteral("role")).range();
    const qint64 label = page.start(QStringLiteral("role-label"));
    const struct {
        const char* what;
        qv::Range range;
        bool allowed;
    } cases[] = {
        { "typing inside a field", { name.location + 2, 0 }, true },
        { "replacing a field's text", { name.location, 4 }, true },
        { "deleting the field's newline", { name.location + 4, 1 }, false },
        { "typing in a label", { label + 1, 0 }, false },
        { "field into label", { name.location + 2, 5 }, false },
        { "across two fields", { name.location + 2, role.location - name.location }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(page.controller->textViewShouldChangeTextInRanges(*page.view, { c.range }, QStringList { QStringLiteral("x") }), c.allowed) << c.what;
    page.controller->setAllowAll(true);
    EXPECT_TRUE(page.controller->textViewShouldChangeTextInRanges(*page.view, { { label + 1, 0 } }, QStringList { QStringLiteral("x") }));
}

TEST(XMLPageController, UserEditRangesAreCutToTheField)
{
    SheetPage page = showSheetPage();
    const qv::Range name = element(*page.sheet, QStringLiteral("name")).range();
    const qint64 label = page.start(QStringLiteral("role-label"));
    QXRolloverTextView& view = *page.view;
    EXPECT_EQ(page.controller->qvTextViewFilteredRangesForUserTextChange(view, { { name.location, name.length } }), (Ranges { { name.location, name.length - 1 } }));
    EXPECT_EQ(page.controller->qvTextViewFilteredRangesForUserTextChange(view, { { label, 0 } }), Ranges {});
    page.controller->setAllowAll(true);
    EXPECT_EQ(page.controller->qvTextViewFilteredRangesForUserTextChange(view, { { label, 0 } }), (Ranges { { label, 0 } }));
}

// Tab goes to the next field's editable range when Tab commands are processed, else to the view.
TEST(XMLPageController, TabMovesToTheNextFieldOnlyWhenRouted)
{
    SheetPage page = showSheetPage();
    const qv::Range role = element(*page.sheet, QStringLiteral("role")).range();
    page.view->setSelectedRange({ page.start(QStringLiteral("name")) + 1, 0 });
    EXPECT_TRUE(page.controller->textViewDoCommandBySelector(*page.view, QStringLiteral("insertTab:")));
    EXPECT_EQ(page.view->selectedRange(), (qv::Range { role.location, role.length - 1 }));
    page.controller->setProcessTabCommands(false);
    EXPECT_FALSE(page.controller->textViewDoCommandBySelector(*page.view, QStringLiteral("insertTab:")));
    EXPECT_FALSE(page.controller->textViewDoCommandBySelector(*page.view, QStringLiteral("moveWordForward:")));
}

// What Tab and Return do and what the selection is in, as the placards show them.
TEST(XMLPageController, ShortcutAndSelectionPlacardTexts)
{
    SheetPage page = showSheetPage();
    const struct {
        const char* what;
        qv::Range selection;
        const char* tab;
        const char* ret;
        const char* selected;
    } cases[] = {
        { "title text area", { page.start(QStringLiteral("name")) + 1, 0 }, "Next Field", "Select Field", "Text Area" },
        { "property row", { page.start(QStringLiteral("role")) + 1, 0 }, "Next Field", "Insert Return", "Text Field" },
        { "other text area", { page.start(QStringLiteral("notes")) + 1, 0 }, "Insert Tab", "Insert Return", "Text Area" },
        { "image well", { page.start(QStringLiteral("portrait")) + 1, 0 }, "Not Available", "Insert Return", "Image" },
        { "sheet label", { page.start(QStringLiteral("role-label")) + 1, 2 }, "Not Available", "Insert Return", "Sheet Label" },
    };
    page.controller->setAllowAll(true);
    for (const auto& c : cases) {
        page.view->setSelectedRanges({ c.selection });
        const qvsheets::ShortcutTexts texts = page.controller->shortcutTextsForTextView(page.view);
        EXPECT_EQ(texts, (qvsheets::ShortcutTexts { QString::fromUtf8(c.tab), QString::fromUtf8(c.ret), QString::fromUtf8(c.selected) })) << c.what;
    }
    EXPECT_EQ(page.controller->shortcutTextsForTextView(nullptr), (qvsheets::ShortcutTexts { QStringLiteral("Not Available"), QStringLiteral("Insert Return"), QString() }));
    EXPECT_EQ(qvsheets::shortcutTexts(qvsheets::SelectionPlace::NoSelection), (qvsheets::ShortcutTexts { QStringLiteral("Not Available"), QStringLiteral("Not Available"), QStringLiteral("No Selection") }));

    // The placards follow the selection.
    QXPlacardView& shortcuts = page.controller->shortcutsPlacard();
    QXPlacardView& selection = page.controller->selectionPlacard();
    page.view->setSelectedRange({ page.start(QStringLiteral("name")) + 1, 0 });
    QApplication::processEvents();
    EXPECT_EQ(shortcuts.title(), QStringLiteral("\u21E5 Next Field   \u21B5 Select Field"));
    EXPECT_EQ(selection.title(), QStringLiteral("Text Area"));
}

// The word placard is sized for 100,000 words and grows only past that; the page placard estimates in
// the scrolling view and counts pages in page mode.
TEST(XMLPageController, CountPlacards)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SheetPage page = showSheetPage();
    QXPlacardView& words = page.controller->wordCountPlacard();
    EXPECT_EQ(words.title(), QStringLiteral("%1 Words").arg(page.sheet->textStorage()->wordCount()));
    const int sampleWidth = words.width();
    page.controller->updateWordCountPlacard(1);
    EXPECT_EQ(words.title(), QStringLiteral("1 Word"));
    page.controller->updateWordCountPlacard(100000);
    EXPECT_EQ(words.width(), sampleWidth);
    page.controller->updateWordCountPlacard(123456789);
    EXPECT_EQ(words.title(), QStringLiteral("123,456,789 Words"));
    EXPECT_GT(words.width(), sampleWidth);
    // A placard given less room than its title needs (a bar laid out for shorter titles) grows with its
    // next title, for words, pages and the selection alike.
    QXPlacardView& selection = page.controller->selectionPlacard();
    for (QXPlacardView* placard : { &words, &selection }) {
        placard->resize(12, placard->height());
        page.view->setSelectedRange({ page.start(QStringLiteral("name")) + 1, 0 });
        page.controller->updateWordCountPlacard(12);
        page.controller->updatePlacardsForSelectionInTextView(page.view);
        EXPECT_GE(placard->width(), placard->sizeHint().width()) << placard->title().toStdString();
    }

    QXPlacardView& pages = page.controller->pageCountPlacard();
    const int pageSampleWidth = pages.width();
    page.controller->updatePageCount(1);
    EXPECT_EQ(pages.title(), QStringLiteral("~ 1 Pages"));
    page.controller->setViewMode(1);
    page.controller->updatePageCount(1);
    EXPECT_EQ(pages.title(), QStringLiteral("1 Page"));
    page.controller->updatePageCount(1000);
    EXPECT_EQ(pages.width(), pageSampleWidth);
    page.controller->updatePageCount(1000000);
    EXPECT_GT(pages.width(), pageSampleWidth);
    pages.resize(12, pages.height());
    page.controller->updatePageCount(2);
    EXPECT_GE(pages.width(), pages.sizeHint().width());
    QLocale::setDefault(QLocale::system());
}

TEST(XMLPageController, PlacardsByStatusOption)
{
    SheetPage page = showSheetPage();
    EXPECT_EQ(page.controller->placardForOption(QXStatusOptionStats), &page.controller->wordCountPlacard());
    EXPECT_EQ(page.controller->placardForOption(QXStatusOptionShortcuts), &page.controller->shortcutsPlacard());
    QXPlacardView* kind = page.controller->placardForOption(QXStatusOptionKind);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->title(), QStringLiteral("Story Sheet"));
    EXPECT_EQ(page.controller->placardForOption(QXStatusOptionNone), nullptr);
    WarningCapture warnings;
    EXPECT_EQ(page.controller->placardForOption(QStringLiteral("Bogus")), nullptr);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Unknown file status option Bogus")));
}

// One click runs "onclick", a double click "ondblclock" alone; without a script of its own a click
// runs the nearest ancestor's.
TEST(XMLPageController, ClicksRunTheElementsScripts)
{
    SheetPage page = showSheetPage();
    const qint64 label = page.start(QStringLiteral("role-label")) + 1;
    const struct {
        const char* what;
        qint64 index;
        int clicks;
        const char* note;
    } cases[] = {
        { "click", label, 1, "click" },
        { "double click", label, 2, "double" },
        { "click in a field without a script", page.start(QStringLiteral("role")) + 1, 1, "body" },
    };
    for (const auto& c : cases) {
        page.controller->notes.clear();
        EXPECT_TRUE(page.controller->clickAtIndex(c.index, c.clicks)) << c.what;
        EXPECT_EQ(page.controller->notes, QStringList { QString::fromUtf8(c.note) }) << c.what;
    }
    // Nothing handles a click outside the text.
    page.controller->notes.clear();
    EXPECT_FALSE(page.controller->clickAtIndex(page.view->textStorage()->length() + 5, 1));
    EXPECT_TRUE(page.controller->notes.isEmpty());
}

// A drag moving from one element to another tells the new one first; the drop goes to the last one.
TEST(XMLPageController, DragEventsReachTheElementUnderThePointer)
{
    SheetPage page = showSheetPage();
    QStringList log;
    DragRecorder name(log, QStringLiteral("name"), true);
    DragRecorder role(log, QStringLiteral("role"), false);
    element(*page.sheet, QStringLiteral("name")).addListener(&name, AllDragEvents, false);
    element(*page.sheet, QStringLiteral("role")).addListener(&role, AllDragEvents, false);
    const qint64 inName = page.start(QStringLiteral("name")) + 1;
    const qint64 inRole = page.start(QStringLiteral("role")) + 1;

    page.controller->dragEntered();
    EXPECT_EQ(page.controller->dragUpdated(inName, false), std::optional<int>(4)); // accepted: generic
    EXPECT_EQ(page.controller->dragUpdated(inName + 1, false), std::optional<int>(4));
    EXPECT_EQ(page.controller->dragUpdated(inRole, false), std::nullopt); // refused: the view decides
    EXPECT_EQ(page.controller->prepareForDrop(), std::optional<bool>(true));
    EXPECT_EQ(page.controller->performDrop(), std::nullopt);
    EXPECT_EQ(log, (QStringList { "name 32", "name 64", "role 32", "name 128", "role 256" }));

    log.clear();
    EXPECT_FALSE(page.controller->dragExited());
    EXPECT_EQ(log, QStringList { "role 128" });
    EXPECT_EQ(page.controller->dragTarget(), nullptr);
    EXPECT_EQ(page.controller->prepareForDrop(), std::nullopt);

    // Project items: only an image well that can show them takes them, however a listener answers.
    page.controller->dragEntered();
    EXPECT_EQ(page.controller->dragUpdated(inName, true), std::optional<int>(0));
    EXPECT_EQ(page.controller->dragUpdated(page.start(QStringLiteral("portrait")) + 1, true), std::optional<int>(1));
    (void)page.controller->dragExited();
    element(*page.sheet, QStringLiteral("name")).removeListener(&name, AllDragEvents, false);
    element(*page.sheet, QStringLiteral("role")).removeListener(&role, AllDragEvents, false);
}

// The same drags as the sheet's text view delivers them from the window: the elements hear them in the
// same order, a drop goes to the element under it first, and project items are refused (the move may not
// drop) everywhere but over an image well. (A drag that leaves the view is the window's to deliver.)
TEST(XMLPageController, DragsDeliveredByTheTextViewReachTheElementsInOrder)
{
    SheetPage page = showSheetPage();
    QStringList log;
    DragRecorder name(log, QStringLiteral("name"), true);
    DragRecorder role(log, QStringLiteral("role"), false);
    element(*page.sheet, QStringLiteral("name")).addListener(&name, AllDragEvents, false);
    element(*page.sheet, QStringLiteral("role")).addListener(&role, AllDragEvents, false);
    const auto pointAt = [&](qint64 index) {
        const std::optional<QRectF> rect = page.view->boundingRectForCharacterRange({ index, 1 });
        EXPECT_TRUE(rect.has_value()) << index;
        const QPointF inside = rect ? QPointF(rect->left() + 1, rect->center().y()) : QPointF();
        return page.view->viewportPointFromView(inside + page.view->textContainerOrigin()).toPoint();
    };
    QWidget* viewport = page.view->viewport();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QMimeData text;
    text.setText(QStringLiteral("dropped"));

    QDragEnterEvent enter(pointAt(page.start(QStringLiteral("name")) + 1), actions, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent overName(pointAt(page.start(QStringLiteral("name")) + 2), actions, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &overName);
    EXPECT_TRUE(overName.isAccepted()) << "the name field takes the drag";
    QDragMoveEvent overRole(pointAt(page.start(QStringLiteral("role")) + 1), actions, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &overRole);
    QDropEvent drop(pointAt(page.start(QStringLiteral("role")) + 1), actions, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(log, (QStringList { "name 32", "name 64", "role 32", "name 128", "role 256" }));

    // The drop leaves its element the target until the next drag enters, which forgets it unheard.
    EXPECT_EQ(page.controller->dragTarget(), &element(*page.sheet, QStringLiteral("role")));
    log.clear();
    QDragEnterEvent again(pointAt(page.start(QStringLiteral("name")) + 1), actions, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &again);
    EXPECT_EQ(log, QStringList { "name 32" });

    // Project items: refused over a text field, taken over the image well.
    QMimeData items;
    items.setData(qv::Pasteboard::mimeTypeForType(QXResourceIdentifiersPboardType), QByteArrayLiteral("items"));
    QDragEnterEvent itemsIn(pointAt(page.start(QStringLiteral("name")) + 1), actions, &items, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &itemsIn);
    QDragMoveEvent itemsOverName(pointAt(page.start(QStringLiteral("name")) + 2), actions, &items, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &itemsOverName);
    EXPECT_FALSE(itemsOverName.isAccepted());
    QDragMoveEvent itemsOverWell(pointAt(page.start(QStringLiteral("portrait")) + 1), actions, &items, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &itemsOverWell);
    EXPECT_TRUE(itemsOverWell.isAccepted());
    EXPECT_EQ(itemsOverWell.dropAction(), Qt::CopyAction);
    element(*page.sheet, QStringLiteral("name")).removeListener(&name, AllDragEvents, false);
    element(*page.sheet, QStringLiteral("role")).removeListener(&role, AllDragEvents, false);
}

// Completion fires once after the pause; typing at the completion point keeps it pending, any other
// selection change cancels it.
TEST(XMLPageController, CompletionWaitsForAPauseInTyping)
{
    SheetPage page = showSheetPage();
    const qint64 role = page.start(QStringLiteral("role")) + 3;
    const Ranges old { { role - 1, 0 } };
    page.controller->startCompletionTimerAtIndex(role);
    ASSERT_TRUE(page.controller->isCompletionPending());
    EXPECT_EQ(page.controller->completionTimer()->interval(), 500);
    (void)page.controller->textViewWillChangeSelection(*page.view, old, { { role, 0 } });
    EXPECT_TRUE(page.controller->isCompletionPending());
    QSignalSpy fired(page.controller->completionTimer(), &QTimer::timeout);
    EXPECT_TRUE(fired.wait(5000));
    EXPECT_FALSE(page.controller->isCompletionPending());

    page.controller->startCompletionTimerAtIndex(role);
    (void)page.controller->textViewWillChangeSelection(*page.view, old, { { role + 1, 0 } });
    EXPECT_FALSE(page.controller->isCompletionPending());
}

// Showing another sheet unbinds the first one's document: its text is no longer shown.
TEST(XMLPageController, ReplacingTheSheetShowsTheNewText)
{
    SheetPage page = showSheetPage();
    qv::Ref<EditableFieldSheet> other = parseFields(sheettest::page(QStringLiteral("<p>Setting</p><address id='place'>Harbour</address>")));
    ASSERT_TRUE(page.controller->showSheet(other, qv::Value()));
    EXPECT_EQ(page.view->textStorage(), other->textStorage().get());
    EXPECT_EQ(page.view->textStorage()->string(), QStringLiteral("Setting\nHarbour\n"));
    page.controller->setXmlDocument(nullptr);
    EXPECT_EQ(page.controller->xmlDocument(), nullptr);
}

// Marking the links of a sheet passes over each element a bounded number of times, however many links
// there are: a walk of every element per link made a long list of points slow to show.
TEST(XMLPageController, MarkingLinksWalksTheSheetOncePerPass)
{
    for (const int links : { 100, 400 }) {
        RecordingSheetPage page;
        page.setScrollView(new QXScalingScrollView);
        page.setViewMode(0);
        QString body;
        for (int index = 0; index < links; ++index)
            body += QStringLiteral("<p>Point <a href='https://example.org/%1'>place %1</a> held</p>").arg(index);
        qv::Result<qv::Ref<QVXMLStorageDocument>> sheet = QVXMLStorageDocument::documentWithData(sheettest::page(body), QUrl::fromLocalFile(QStringLiteral("/tmp/points.xhtml")));
        ASSERT_TRUE(sheet);
        const quint64 before = (*sheet)->childrenWalkedByEdits();
        ASSERT_TRUE(page.showSheet(*sheet, qv::Value()));
        const quint64 walked = (*sheet)->childrenWalkedByEdits() - before;
        EXPECT_GT(walked, 0u) << "the sheet counts its walks";
        EXPECT_LE(walked, quint64(8 * links)) << links << " links";
        const qv::TextStorage& storage = *(*sheet)->textStorage();
        const QString text = storage.string();
        const qint64 last = text.lastIndexOf(QStringLiteral("place"));
        ASSERT_GE(last, 0);
        EXPECT_FALSE(storage.attribute(QVTextSpanAttributeName, last).isNull()) << links << " links";
        EXPECT_TRUE(storage.attribute(QVTextSpanAttributeName, text.lastIndexOf(QStringLiteral("Point"))).isNull());
    }
}

// A page that shows another sheet marks that sheet's links, not the first one's again: the link runs of
// the sheet shown now carry their spans, and the page's links follow its text.
TEST(XMLPageController, ASecondSheetShownOnThePageMarksItsOwnLinks)
{
    RecordingSheetPage page;
    page.setScrollView(new QXScalingScrollView);
    page.setViewMode(0);
    std::vector<qv::Ref<QVXMLStorageDocument>> sheets;
    for (const QString& place : { QStringLiteral("harbour"), QStringLiteral("market") }) {
        const QString body = QStringLiteral("<p>At <a href='https://example.org/%1'>%1</a></p>").arg(place);
        qv::Result<qv::Ref<QVXMLStorageDocument>> sheet = QVXMLStorageDocument::documentWithData(sheettest::page(body), QUrl::fromLocalFile(QStringLiteral("/tmp/%1.xhtml").arg(place)));
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(page.showSheet(*sheet, qv::Value()));
        const qv::TextStorage& storage = *(*sheet)->textStorage();
        EXPECT_FALSE(storage.attribute(QVTextSpanAttributeName, storage.string().indexOf(place)).isNull()) << place.toStdString();
        EXPECT_TRUE(storage.attribute(QVTextSpanAttributeName, 0).isNull()) << place.toStdString();
        ASSERT_TRUE(page.linkManager());
        EXPECT_EQ(page.linkManager()->textStorage(), &storage) << place.toStdString();
        sheets.push_back(*sheet);
    }
}
