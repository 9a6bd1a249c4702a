#pragma once

// A screenplay in Fountain, the plain-text screenplay markup: an ordered list of elements and a title page,
// with our own parser (Fountain text to a script) and generator (a script to Fountain text).
//
// The parser splits the text into elements by the public Fountain rules and leaves inline emphasis
// ("*", "**", "***", "_"), notes ("[[ ]]") and backslash escapes in the element text for the reader. It
// works line by line in one pass, so any input is read in time and memory linear in its size; there is no
// input it refuses.
//
// The generator lays elements out so that the parser reads them back as the same types: an element whose
// text would be taken for another type is forced ("." scene heading, "!" action, "@" character, ">"
// transition), and the characters that would start emphasis, notes or boneyard inside a text are escaped
// with a backslash by the writer, so no user text changes the structure of the file.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

struct QXFountainElement {
    enum Type {
        SceneHeading,
        Action,
        Character,
        Dialogue,
        Parenthetical,
        Transition,
        SectionHeading,
        Synopsis,
        Comment,
        PageBreak,
        Lyrics,
        Boneyard,
    };

    Type type { Action };
    QString text; // lines joined by "\n"
    bool isCentered { false };
    int sectionDepth { 0 };
    bool isDualDialogue { false }; // a character cue marked "^"
    QString sceneNumber;

    bool operator==(const QXFountainElement&) const = default;
};

struct QXFountainScript {
    // Title page entries in file order: a lower-case key (as read; as given when written) and its values.
    QList<std::pair<QString, QStringList>> titlePage;
    QList<QXFountainElement> elements;
    bool suppressSceneNumbers { false };

    static QXFountainScript parse(const QString& text);
    // Fountain text; title-page keys are written as given.
    QString fountainText() const;

    static QString typeName(QXFountainElement::Type type);
    // Whether a heading's text reads as a scene heading without the forcing "." (it begins with a scene
    // intro such as "INT." in any case, and holds no "#" that would read as a scene number).
    static bool readsAsSceneHeading(const QString& heading);
};
