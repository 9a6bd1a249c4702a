#pragma once

// The project the soak writes in: a Novel of the given number of words made through the project
// document and saved as a project file. The manuscript is the generated novel (chapters under "Heading 1"
// with scenes under "Heading 2", bold and italic words, a picture every five chapters) cut into one text
// per chapter, ten chapters to a part folder; beside it characters and settings with their summaries and
// ages, and plot points, each in its category as the story-sheet plug-ins keep them.

#include <QString>

namespace soak {

struct SoakProject {
    QString file;
    qint64 words { 0 };
    int texts { 0 };
    int sheets { 0 };
};

// Makes the project at `file`; false, with the reason in `failure`, when it cannot be made or saved.
bool makeNovelProject(const QString& file, qint64 words, SoakProject& made, QString* failure);

} // namespace soak
