#pragma once

// What a project holds, as the soak compares it before closing and after opening again: every text (its
// characters, and its runs of paragraph and character style, bold and italic, links, pictures and
// markers) and every statement of the story model, sheet values, sheet points and card colours among
// them. What the project keeps beside the story model is compared too: the storyboards' card places and
// kinds (their view states) and the books' folders of the working copy (each book's items and its built
// PDF), file by file. Paths inside the working copy (a new folder at each opening) and the names of blank
// nodes (made afresh at each reading) are written in a form that does not depend on them.

#include <QMap>
#include <QString>
#include <QStringList>

class QuorvelDocument;
class QUrl;

namespace qv {
class AttributedString;
}

namespace soak {

struct ProjectSnapshot {
    struct Text {
        QString characters;
        QStringList runs;
        bool operator==(const Text&) const = default;
    };
    QMap<QString, Text> texts; // by the text's place in the working copy
    QStringList statements; // sorted
    QStringList boardCards; // each card's state in its storyboard's view state, sorted
    QMap<QString, QString> bookFiles; // the digest of each file under the working copy's books folder

    static ProjectSnapshot of(QuorvelDocument& project);
    // The key of the text of that file URL in `texts`.
    static QString textKey(const QuorvelDocument& project, const QUrl& url);
    // The characters of a text a window shows, less the icons of shown comments and bookmarks: the file
    // holds the markers alone and a text read from it has no icons.
    static QString charactersWithoutMarkerIcons(const qv::AttributedString& shown);
    // Where two strings first differ, with a little of each around it.
    static QString firstDifference(const QString& before, const QString& after);
    // What differs, at most `limit` lines, each saying where and what was held before and after.
    static QStringList differences(const ProjectSnapshot& before, const ProjectSnapshot& after, int limit = 20);
};

} // namespace soak
