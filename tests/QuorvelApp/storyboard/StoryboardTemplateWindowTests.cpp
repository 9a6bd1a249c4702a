// The storyboards of a project made from the built-in Novel template, as a writer makes and opens it:
// the manuscript's chapter headings as cards, the characters as photos with their kind's picture.

#include "StoryboardWindowSupport.h"

namespace storyboardtest {
namespace {

// The share of the pixels that differ from the top-left one (the empty well around a picture).
double drawnShare(const QImage& area)
{
    if (area.isNull())
        return 0;
    const QRgb well = area.pixel(0, 0);
    qint64 drawn = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            drawn += area.pixel(x, y) != well;
    return double(drawn) / (double(area.width()) * area.height());
}

TEST_F(StoryboardWindow, TheNovelsManuscriptShowsItsChaptersAsCards)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    EXPECT_FALSE(projectOf(*window).undoManager().canUndo()) << "a new project has nothing to undo";
    // The template opens its manuscript in the pane; Ctrl+3 there, as after a click on its row.
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("My Manuscript"));
    ASSERT_TRUE(storyboard);
    EXPECT_EQ(storyboard->className(), QStringLiteral("QXTextStoryboardController"));
    const QStringList chapters { QStringLiteral("Chapter One"), QStringLiteral("Chapter Two") };
    EXPECT_EQ(cardTitles(*storyboard), chapters);
    EXPECT_EQ(boardOf(*storyboard).stackViewItems().size(), 2);
}

TEST_F(StoryboardWindow, TheNovelsCharactersAndSettingsShowAsPhotosWithTheirKindsPicture)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    struct Folder {
        const char* folder;
        QStringList cards;
    };
    const Folder folders[] = {
        { "Characters", { QStringLiteral("Protagonist"), QStringLiteral("Antagonist") } },
        { "Settings", { QStringLiteral("Main Setting") } },
    };
    QList<QImage> pictures;
    for (const Folder& folder : folders) {
        QXStoryboardController* storyboard = showStoryboard(*window, QString::fromLatin1(folder.folder));
        ASSERT_TRUE(storyboard) << folder.folder;
        EXPECT_EQ(cardTitles(*storyboard), folder.cards) << folder.folder;
        for (const QString& title : folder.cards) {
            const QImage area = pictureArea(paintedCard(*storyboard, title));
            ASSERT_FALSE(area.isNull()) << title.toStdString();
            // A picture fills a good part of the well, not a bare grey rectangle.
            EXPECT_GT(drawnShare(area), 0.2) << title.toStdString() << " shows no picture";
            pictures << area;
        }
    }
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures[0], pictures[1]) << "two characters show the same picture";
    EXPECT_NE(pictures[0], pictures[2]) << "a setting shows its own";
}

} // namespace
} // namespace storyboardtest
