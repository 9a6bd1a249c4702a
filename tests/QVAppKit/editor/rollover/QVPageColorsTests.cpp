/*
 * Checks how a page theme reaches a text view as paper brush, text colour, caret, selection and
 * palette. The fixture joins a storage, layout manager, container and view, then gives the theme
 * and the view to the colours object under test. A test edits its theme, passes it on again with
 * setTheme, and then triggers the update through a changed key, the full-screen switch or a direct
 * call. The results are read back from the view, and for the text colour also from the layout
 * manager.
 */
#include "QVAppKit/editors/editor/rollover/QVPageColors.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"
#include "QVWP/layout/QVLayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

namespace {

class PageColors : public ::testing::Test {
protected:
    PageColors()
    {
        storage = qv::TextStorage::create(QStringLiteral("Some words of text."));
        manager = QVLayoutManager::create();
        storage->addLayoutManager(qv::Ref<qv::AbstractLayoutManager>(*manager));
        auto container = qv::TextContainer::create();
        manager->addTextContainer(container);
        view = std::make_unique<QXRolloverTextView>(*container);
        // Four different colours, so that taking the wrong one for paper shows up in a comparison.
        theme.paperColor = QColor(250, 245, 230);
        theme.fullScreenPaperColor = QColor(20, 20, 30);
        theme.pageBackgroundColor = QColor(200, 200, 200);
        theme.fullScreenPageBackgroundColor = QColor(10, 10, 10);
        colors.setTheme(theme);
        colors.setTextView(view.get());
    }

    // Members are destroyed in reverse order, so colors goes before the view whose plain pointer
    // it was given.
    qv::RefPtr<qv::TextStorage> storage;
    qv::RefPtr<QVLayoutManager> manager;
    std::unique_ptr<QXRolloverTextView> view;
    QVPageTheme theme;
    QVPageColors colors;
};

} // namespace

TEST_F(PageColors, PaperFollowsTheFullScreenStateWhateverKeyChanged)
{
    colors.updatePaperColor(false);
    EXPECT_EQ(view->paperBrush().color(), theme.paperColor);
    colors.setIsInFullScreenMode(true);
    EXPECT_EQ(view->paperBrush().color(), theme.fullScreenPaperColor);
    // Only the normal paper colour changes while in full screen: the full-screen variant stays.
    theme.paperColor = Qt::red;
    colors.setTheme(theme);
    colors.themeDidChange(QStringLiteral("paperColor"));
    EXPECT_EQ(view->paperBrush().color(), theme.fullScreenPaperColor);
    // The red set during full screen appears only now, which shows that the switch reads the
    // current theme and not a colour remembered on entering.
    colors.setIsInFullScreenMode(false);
    EXPECT_EQ(view->paperBrush().color(), QColor(Qt::red));
}

TEST_F(PageColors, UnknownKeysChangeNothing)
{
    colors.updatePaperColor(false);
    theme.paperColor = Qt::green;
    colors.setTheme(theme);
    // The new theme is already set, yet the view must stay at the old paper colour: handing over a
    // theme does not repaint, a recognised key does.
    for (const char* key : { "outlineBackgroundColor", "", "indexCardTitleFont" }) {
        colors.themeDidChange(QString::fromLatin1(key));
        EXPECT_EQ(view->paperBrush().color(), QColor(250, 245, 230)) << key;
    }
    colors.themeDidChange(QVPageColors::AllKeysChangedKey);
    EXPECT_EQ(view->paperBrush().color(), QColor(Qt::green));
}

TEST_F(PageColors, FullScreenTextColourColoursTextSelectionAndCaret)
{
    theme.fullScreenTextColor = QColor(230, 220, 180);
    colors.setTheme(theme);
    colors.setIsInFullScreenMode(true);
    ASSERT_TRUE(manager->alternateTextAttributes());
    auto* color = manager->alternateTextAttributes()->value(qv::ForegroundColorAttributeName).object<qv::Color>();
    ASSERT_TRUE(color);
    EXPECT_EQ(color->toQColor().rgb(), theme.fullScreenTextColor->rgb());
    EXPECT_EQ(view->insertionPointColor(), *theme.fullScreenTextColor);
    // rgb() leaves out alpha, so the selection may be translucent as long as its hue is that of
    // the text.
    EXPECT_EQ(view->selectedTextBackgroundColor().rgb(), theme.fullScreenTextColor->rgb());

    colors.setIsInFullScreenMode(false);
    EXPECT_FALSE(manager->alternateTextAttributes());
    EXPECT_EQ(view->insertionPointColor(), QColor(Qt::black));
    // Outside full screen the selection returns to the view's own palette and does not keep the
    // theme's colour.
    EXPECT_EQ(view->selectedTextBackgroundColor(), view->palette().color(QPalette::Highlight));

    // Without a full-screen text colour the text keeps its colours in full screen.
    theme.fullScreenTextColor.reset();
    colors.setTheme(theme);
    colors.setIsInFullScreenMode(true);
    EXPECT_FALSE(manager->alternateTextAttributes());
}

TEST_F(PageColors, ImageSettingsTileTheImageAndFallBackToTheColour)
{
    QTemporaryDir dir;
    QImage texture(8, 8, QImage::Format_RGB32);
    texture.fill(QColor(1, 2, 3));
    const QString path = dir.filePath(QStringLiteral("paper.png"));
    ASSERT_TRUE(texture.save(path));
    // PNG keeps pixels exactly, so the tile's colour can be compared without tolerance. A file
    // that cannot be loaded gives the fallback colour, and with false the path is ignored even
    // though the image exists.
    EXPECT_EQ(QVPageColors::brush(true, path, Qt::white).textureImage().pixelColor(0, 0), QColor(1, 2, 3));
    EXPECT_EQ(QVPageColors::brush(true, dir.filePath(QStringLiteral("missing.png")), Qt::white).color(), QColor(Qt::white));
    EXPECT_EQ(QVPageColors::brush(false, path, Qt::blue).style(), Qt::SolidPattern);
}

TEST_F(PageColors, DarkEditorAppearanceInOneScrollingView)
{
    theme.textEditorAppearance = 2;
    colors.setTheme(theme);
    colors.updateAppearance();
    // Lightness runs from 0 to 255 and only the side of 60 matters, so the exact shade may change.
    // The dark palette is set by a direct call, the way back goes through the changed key.
    EXPECT_LT(view->palette().color(QPalette::Base).lightness(), 60);
    theme.textEditorAppearance = 0;
    colors.setTheme(theme);
    colors.themeDidChange(QStringLiteral("textEditorAppearance"));
    EXPECT_GT(view->palette().color(QPalette::Base).lightness(), 60);
}
