#pragma once

// The icons of project items, as outlines, panes and menus show them. Two tables, made on first use: one
// by item URI (the project root, the manuscript as a text with its outline) and one by item type (the
// sheets, characters, plot points, settings, texts, bookmarks, comments, images, books, folders, and
// "_textOutlineItems" for headings inside a text). Texts show the program theme's text-file icons (its
// `textFileImageName`, and `textFileWithOutlineImageName` for texts with an outline): the tables are
// built again when the theme changes either of them or all of its keys, so views that redraw on those
// notices pick up the new icons. Sections, scenes, characters, plot points and settings show the
// program's own pictures (resources/chrome/icons, the story-sheet plug-ins' images). The other images are
// the desktop theme's icons of the nearest kind, with the toolkit's standard icons where the theme has
// none (and where a picture of the program's is missing). Every picture read from a file is made the first
// time a type of it is asked for: a window that shows none of its kinds never reads it.

#include "platform/foundation/NotificationCenter.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QString>

class RDFResource;

class ProjectItemIcons {
public:
    static const ProjectItemIcons& shared();

    // The key of headings and story objects inside a text in the type table.
    static inline const QString TextOutlineItemsKey = QStringLiteral("_textOutlineItems");

    QIcon iconForURI(const QString& uri) const { return m_byURI.value(uri); }
    QIcon iconForType(const QString& type) const;
    // The type's icon as a plug-in's resource image, 32 by 32 pixels; null for an unknown type.
    static constexpr int ResourceImageSide = 32;
    QImage resourceImageForType(const QString& type) const;

    // The item's icon, first hit wins: its own "interfaceIcon" (one of the program's icons by its chrome:
    // URL, or an image file when it loads); its URI's
    // entry; for a text file the manuscript's icon when it shows its outline, else the text files'; for a
    // heading inside a text (neither bookmark nor comment) the outline items'; else its type's. A null
    // icon when nothing matches. `isTextFile` and `isTextFragment` are the document's item tests.
    QIcon iconForResource(const RDFResource& resource, bool isTextFile, bool isTextFragment) const;

    // How many times the tables were built.
    int buildCount() const { return m_buildCount; }

private:
    ProjectItemIcons();
    ~ProjectItemIcons();
    void build();
    void themeDidChange(const qv::Notification& notification);

    int m_buildCount { 0 };
    QHash<QString, QIcon> m_byURI;
    // Filled as types are asked for: a type's picture moves in from `m_unmadeByType` (type → picture name)
    // then, one icon for every type of the same picture.
    mutable QHash<QString, QIcon> m_byType;
    mutable QHash<QString, QString> m_unmadeByType;
    QHash<QString, QIcon> m_byInterfaceIcon;
};
