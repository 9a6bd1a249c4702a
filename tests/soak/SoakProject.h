#pragma once

// The project the soak writes in: a Novel of the given number of words made through the project
// document and saved as a project file. The manuscript is the generated novel (chapters under "Heading 1"
// with scenes under "Heading 2", bold and italic words, a picture every five chapters) cut into one text
// per chapter, ten chapters to a part folder; beside it characters and settings with their summaries and
// ages, and plot points, each in its category as the story-sheet plug-ins keep them. Once its window is
// open the writer adds, as anyone does, a storyboard of the plot points in free style and a book of the
// first part's chapters, built.

#include <QString>

class MainWindowController;

namespace soak {

// The folder whose storyboard the writer arranges, and how many chapters (from the first) the book holds.
inline const QString BoardFolderTitle = QStringLiteral("Plot");
inline constexpr int BookChapters = 10;

struct SoakProject {
    QString file;
    qint64 words { 0 };
    int texts { 0 };
    int sheets { 0 };
};

// Makes the project at `file`; false, with the reason in `failure`, when it cannot be made or saved.
bool makeNovelProject(const QString& file, qint64 words, SoakProject& made, QString* failure);

// In the project's window: the plot folder shown as a storyboard and switched to free style from its
// context menu, then Project ▸ New Book… with the first book template, the first chapters added from the
// book editor's add menu, and the book built. False, with the step that failed in `failure`.
bool addBoardAndBook(MainWindowController& window, QString* failure);

} // namespace soak
