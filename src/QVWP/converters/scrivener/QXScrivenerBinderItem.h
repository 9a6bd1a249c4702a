#pragma once

// One item of the binder tree of a Scrivener package being written: a folder, text or image with its
// file (RTF text or image, under its preferred file name) and, for a text, its comments. The project
// writer numbers the items and asks each text for its comments file.

#include "QXScrivenerComment.h"

#include "platform/foundation/Object.h"
#include "platform/text/FileWrapper.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

inline const QString QXScrivenerBinderItemTextType = QStringLiteral("Text");
inline const QString QXScrivenerBinderItemImageType = QStringLiteral("Image");
inline const QString QXScrivenerBinderItemFolderType = QStringLiteral("Folder");
inline const QString QXScrivenerBinderItemPDFType = QStringLiteral("PDF");
inline const QString QXScrivenerBinderItemMediaType = QStringLiteral("Media");
inline const QString QXScrivenerBinderItemDraftFolderType = QStringLiteral("DraftFolder");
inline const QString QXScrivenerBinderItemResearchFolderType = QStringLiteral("ResearchFolder");
inline const QString QXScrivenerBinderItemTrashFolderType = QStringLiteral("TrashFolder");

class QXScrivenerBinderItem {
public:
    using Ptr = std::shared_ptr<QXScrivenerBinderItem>;

    static Ptr create(const QString& type = {}, const QString& title = {}, const QString& identifier = {});

    // Inserts into the children, making the list first when there is none.
    void insertChild(Ptr child, qsizetype index);
    void appendChild(Ptr child) { insertChild(std::move(child), m_children ? m_children->size() : 0); }
    void removeChildAtIndex(qsizetype index);
    // True once a children list exists, even an empty one.
    bool hasChildren() const { return m_children.has_value(); }
    const QList<Ptr>& children() const;

    // A new item with the same title, identifier, type, times, synopsis, file and comments; no children
    // and no screenplay flag.
    Ptr copyShallow() const;

    // The item's links file ("<identifier>.links", comments in the links-file form, each with the default
    // colour), or none when the item has no comments.
    qv::RefPtr<qv::FileWrapper> commentsFileWrapper() const;

    bool isScreenplay() const { return m_isScreenplay; }
    void setIsScreenplay(bool screenplay) { m_isScreenplay = screenplay; }
    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    const QDateTime& creationTime() const { return m_creationTime; }
    void setCreationTime(const QDateTime& time) { m_creationTime = time; }
    const QDateTime& modfiedTime() const { return m_modfiedTime; }
    void setModfiedTime(const QDateTime& time) { m_modfiedTime = time; }
    const QString& synopsis() const { return m_synopsis; }
    void setSynopsis(const QString& synopsis) { m_synopsis = synopsis; }
    const QList<QXScrivenerComment>& comments() const { return m_comments; }
    void setComments(QList<QXScrivenerComment> comments) { m_comments = std::move(comments); }
    const qv::RefPtr<qv::FileWrapper>& fileWrapper() const { return m_fileWrapper; }
    void setFileWrapper(qv::RefPtr<qv::FileWrapper> wrapper) { m_fileWrapper = std::move(wrapper); }

private:
    bool m_isScreenplay { false };
    QString m_identifier;
    QString m_title;
    QString m_type;
    QDateTime m_creationTime;
    QDateTime m_modfiedTime;
    std::optional<QList<Ptr>> m_children;
    QString m_synopsis;
    QList<QXScrivenerComment> m_comments;
    qv::RefPtr<qv::FileWrapper> m_fileWrapper;
};
