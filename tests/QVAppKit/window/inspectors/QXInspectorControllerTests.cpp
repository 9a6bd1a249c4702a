/*
 * Exercises the inspector panel as its window shows one content controller after another. The
 * fixture places the panel's view in a window, and the tests hand it Provider objects through
 * didShowController(). The panel asks the provider which types it supports and which inspector to
 * use, puts that inspector's view into its container, and tells the provider about each show and
 * hide, which the provider logs. The chosen type is also kept in the user defaults, here a
 * temporary file, so a test can compare panel, log and stored value. The last test measures the
 * colour of the button icons.
 */
#include "InspectorTestSupport.h"

#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"
#include "QVAppKit/themes/ScratchThemes.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerClient.h"

#include "QVAppKit/views/workspace/QXViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include "platform/ui/textview/TextView.h"

#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A content controller of a pane: offers the types it is given and records what the panel tells it.
class Provider : public QXViewController, public QXHistoryViewControllerClient, public QXInspectorProvider {
public:
    // The types are bits: 1 for file, 2 for format, 4 for comment, so 7 offers all three and 3
    // leaves out the comment. The view becomes a child of the given window, and this decides
    // whether the panel takes the provider for one of its own window's.
    Provider(QWidget& window, quint64 types)
        : types(types), view(new QWidget(&window)) { }
    QWidget* historyContentView() override { return view; }
    qv::Value representedObject() const override { return {}; }
    void setRepresentedObject(const qv::Value&) override { }

    // Null unless a test sets file, so a provider can support the file type and still have no
    // inspector to give.
    qv::ViewController* fileInspectorForController(QXInspectorController&) override { return file.get(); }
    // Hands back the panel's own format inspector, so providers of the same panel share one
    // instance.
    qv::ViewController* formatInspectorForController(QXInspectorController& panel) override { return &panel.textFormatInspector(); }
    void willShowInspector(qv::ViewController& inspector) override { log << "show:" + inspector.className(); }
    // The inspector comes as a pointer and may be null, which is logged as "none".
    void willHideInspector(qv::ViewController* inspector) override { log << "hide:" + (inspector ? inspector->className() : QStringLiteral("none")); }
    quint64 supportedInspectorTypes() const override { return types; }
    qv::ViewController* inspectorForType(QXInspectorController&, quint64 type) override { return type == QXCommentInspectorType ? comment.ptr() : nullptr; }

    quint64 types;
    // The window owns this view and may delete it first; the QPointer then turns null instead of
    // dangling.
    QPointer<QWidget> view;
    qv::RefPtr<qv::ViewController> file;
    qv::Ref<qv::ViewController> comment = qv::make<qv::ViewController>();
    QStringList log;
};

class InspectorPanel : public ::testing::Test {
protected:
    InspectorPanel()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(panel->view());
    }
    void show(Provider& provider) { panel->didShowController(&provider); }
    qint64 storedType() const { return qv::UserDefaults::standardUserDefaults().integerForKey(QXInspectorTypeDefaultsKey); }
    QStringList visibleButtons() const
    {
        QStringList names;
        for (quint64 type : { 1, 2, 4 }) {
            // The window is never shown, so isVisible() would be false for every button.
            // isHidden() tells whether the panel hid the button itself.
            if (!panel->buttonForType(type)->isHidden())
                names << panel->buttonForType(type)->objectName();
        }
        return names;
    }

    // Must precede the panel, which reads and writes the stored type while it is being built.
    inspectortest::DefaultsInTemporaryFile defaults;
    QWidget window;
    qv::Ref<QXInspectorController> panel = qv::make<QXInspectorController>();
};

TEST_F(InspectorPanel, StoredTypeIsKeptBelowFiveElseFormat)
{
    // Integers from 0 to 4 are kept, even 0 and 3, which match no single button. A missing value,
    // 5, -1 and the string "4" all become 2, the format type.
    const std::pair<qv::Value, quint64> cases[] = { { qv::Value(), 2 }, { qv::Value(qint64(4)), 4 }, { qv::Value(qint64(0)), 0 },
        { qv::Value(qint64(3)), 3 }, { qv::Value(qint64(5)), 2 }, { qv::Value(qint64(-1)), 2 }, { qv::Value(QStringLiteral("4")), 2 } };
    for (const auto& [stored, expected] : cases) {
        qv::UserDefaults::standardUserDefaults().setObject(stored, QXInspectorTypeDefaultsKey);
        // The stored type is read on construction, so each case needs a panel of its own.
        qv::Ref<QXInspectorController> fresh = qv::make<QXInspectorController>();
        EXPECT_EQ(fresh->currentInspectorType(), expected);
        // The corrected type is written back: a stored 5 reads as 2 afterwards.
        EXPECT_EQ(storedType(), qint64(expected));
    }
}

TEST_F(InspectorPanel, FollowsTheShownControllerAndOffersItsTypes)
{
    // The outline's 3 is 1 + 2, so it lacks the comment type that the text's 7 includes.
    Provider text(window, 7), outline(window, 3);
    show(text);
    EXPECT_EQ(panel->currentInspectorProvider(), &text);
    EXPECT_EQ(panel->currentInspector(), &panel->textFormatInspector());
    EXPECT_EQ(visibleButtons(), (QStringList { "fileButton", "formatButton", "commentButton" }));
    EXPECT_EQ(panel->textFormatInspector().view()->parentWidget(), panel->container());

    QTest::mouseClick(panel->buttonForType(QXCommentInspectorType), Qt::LeftButton);
    EXPECT_EQ(panel->currentInspector(), text.comment.ptr());
    EXPECT_EQ(storedType(), 4);
    EXPECT_TRUE(panel->buttonForType(QXCommentInspectorType)->isChecked());
    EXPECT_FALSE(panel->buttonForType(QXFormatInspectorType)->isChecked());

    // The outline has no comment inspector: the panel falls back to Format and says so.
    text.log.clear();
    show(outline);
    EXPECT_EQ(panel->currentInspectorType(), 2u);
    // The fallback replaces the stored 4, so going back to a controller with comments would not by
    // itself select them again.
    EXPECT_EQ(storedType(), 2);
    EXPECT_EQ(visibleButtons(), (QStringList { "fileButton", "formatButton" }));
    // The test's comment inspector is a plain ViewController, hence the name. The old provider
    // hears of the hide and the new one of the show, never both in one log.
    EXPECT_EQ(text.log, QStringList { "hide:ViewController" });
    EXPECT_EQ(outline.log, QStringList { "show:QXTextFormatInspector" });
}

TEST_F(InspectorPanel, TheSameControllerAgainOrAnotherWindowsControllerChangesNothing)
{
    QWidget otherWindow;
    Provider text(window, 7), elsewhere(otherWindow, 7);
    show(text);
    text.log.clear();
    show(text);
    // This provider's view sits in the other window, so the panel must neither take it up nor log
    // anything to it.
    show(elsewhere);
    // A null controller is ignored here and the provider stays; letting go of it takes
    // didShowNothing().
    panel->didShowController(nullptr);
    EXPECT_TRUE(text.log.isEmpty());
    EXPECT_TRUE(elsewhere.log.isEmpty());
    EXPECT_EQ(panel->currentInspectorProvider(), &text);
}

TEST_F(InspectorPanel, WhenTheWindowShowsNothingTheProviderIsLetGoAndTheFormatInspectorForgetsItsText)
{
    Provider text(window, 7), next(window, 7);
    show(text);
    qv::TextView editor;
    panel->textFormatInspector().setTextView(&editor); // as a text's controller points it
    text.log.clear();

    panel->didShowNothing();
    EXPECT_EQ(text.log, QStringList { "hide:QXTextFormatInspector" }) << "told once, as in any switch";
    EXPECT_EQ(panel->currentInspectorProvider(), nullptr);
    EXPECT_EQ(panel->currentInspector(), nullptr);
    EXPECT_TRUE(panel->container()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(panel->container()->emptyViewText(), "No selection");
    // The format inspector is shared and outlives the text view it was pointed at, so it must not
    // keep that pointer.
    EXPECT_EQ(panel->textFormatInspector().textView(), nullptr);
    // With no provider to ask, the file and format buttons remain and only the comment button is
    // hidden.
    EXPECT_EQ(visibleButtons(), (QStringList { "fileButton", "formatButton" }));

    // Again: nobody is told anything; the next controller shown is taken up.
    panel->didShowNothing();
    EXPECT_EQ(text.log.size(), 1);
    show(next);
    EXPECT_EQ(panel->currentInspectorProvider(), &next);
    EXPECT_EQ(next.log, QStringList { "show:QXTextFormatInspector" });
    EXPECT_EQ(panel->currentInspector(), &panel->textFormatInspector());
}

TEST_F(InspectorPanel, ShowingTheShownInspectorAgainTellsTheProviderBothWays)
{
    Provider text(window, 7);
    show(text);
    text.log.clear();
    // Asking for the inspector already on screen runs a full switch. The container must still end
    // up with one child, so the view is not added a second time.
    panel->showFormatInspector();
    EXPECT_EQ(text.log, (QStringList { "hide:QXTextFormatInspector", "show:QXTextFormatInspector" }));
    EXPECT_EQ(panel->container()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(InspectorPanel, AProviderWithoutTheInspectorLeavesTheContainerEmptyWithAWord)
{
    Provider text(window, 7);
    show(text);
    // The provider's 7 includes the file type, but its file inspector is null. The panel keeps
    // type 1 and shows a message; it does not fall back to format as it does for an unsupported
    // type.
    panel->showFileInspector();
    EXPECT_EQ(panel->currentInspector(), nullptr);
    EXPECT_EQ(panel->container()->emptyViewText(), QStringLiteral("No File Inspector"));
    EXPECT_TRUE(panel->container()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(panel->currentInspectorType(), 1u);
}

TEST_F(InspectorPanel, ChoosingATypeWithoutAProviderOnlySavesIt)
{
    panel->view();
    // There is no provider to ask for an inspector, so the choice goes to the defaults and the
    // button, and nothing is shown.
    panel->showCommentInspector();
    EXPECT_EQ(storedType(), 4);
    EXPECT_TRUE(panel->buttonForType(QXCommentInspectorType)->isChecked());
    EXPECT_EQ(panel->currentInspector(), nullptr);
}

TEST_F(InspectorPanel, OnlyAppearanceChangesDropTheSharedInspectors)
{
    Provider text(window, 7);
    show(text);
    QXTextFormatInspector* before = &panel->textFormatInspector();
    // A change of some other theme key must leave the shared inspector in place, so the address is
    // still the same.
    qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, nullptr, { { QXThemeChangedKeyKey, QStringLiteral("indexCardTitleFont") } });
    EXPECT_EQ(&panel->textFormatInspector(), before);
    qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, nullptr, { { QXThemeChangedKeyKey, QXThemeDarkModeKey } });
    // The old inspector may be gone by now, so the checks no longer use the earlier pointer. They
    // ask whether the panel's present format inspector is the current one and sits in the
    // container.
    EXPECT_NE(panel->currentInspector(), nullptr);
    EXPECT_EQ(panel->currentInspector(), &panel->textFormatInspector());
    EXPECT_EQ(panel->textFormatInspector().view()->parentWidget(), panel->container());
}

// The colour of an icon's solid pixels (their mean), in its off state.
QColor inkOf(const QIcon& icon)
{
    // This format stores colours not multiplied by alpha, so a partly transparent pixel keeps its
    // true red, green and blue.
    const QImage image = icon.pixmap(QSize(18, 18), QIcon::Normal, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 red = 0, green = 0, blue = 0, count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Skips the background and the soft edges, leaving nearly opaque pixels for the mean.
            if (qAlpha(pixel) < 200)
                continue;
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    }
    // An icon without solid pixels gives an invalid colour, which the caller asserts against; this
    // also avoids dividing by zero.
    return count ? QColor(int(red / count), int(green / count), int(blue / count)) : QColor();
}

TEST_F(InspectorPanel, TheTypeButtonsAreDrawnInTheHeadersButtonColourSoADarkThemeShowsThemWhite)
{
    ScratchThemes themes;
    QXTheme& theme = QXThemeRegistry::currentTheme();
    Provider text(window, 7);
    show(text);
    // Dark comes first and light second, so the icons also have to change back.
    for (const bool dark : { true, false }) {
        theme.setDarkMode(dark); // the theme's notice restyles the panel
        const QColor expected = theme.headerBarButtonColor();
        // Pins down the theme's colour itself, so the icons are not merely compared with a value
        // that failed to change.
        EXPECT_EQ(expected, dark ? QColor(Qt::white) : QXUITheme::navButtonColor9());
        for (quint64 type : { 1, 2, 4 }) {
            const QColor ink = inkOf(panel->buttonForType(type)->icon());
            ASSERT_TRUE(ink.isValid()) << type;
            // The differences of the three channels are added up: 8 in each makes 24 and passes,
            // while 25 in a single channel fails. This leaves room for rounding when the icon is
            // drawn.
            EXPECT_LE(std::abs(ink.red() - expected.red()) + std::abs(ink.green() - expected.green()) + std::abs(ink.blue() - expected.blue()), 24)
                << "type " << type << (dark ? " dark: " : " light: ") << ink.name().toStdString() << " instead of " << expected.name().toStdString();
        }
    }
}

} // namespace
