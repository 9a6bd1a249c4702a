#pragma once

// A small XML element tree that writers build and serialise themselves, so that no libxml2 tree (and so
// none of the XML model's node hooks) is involved. Text and attribute values are escaped on output and
// cleaned of characters XML 1.0 cannot hold, so user text never changes the document's structure.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>
#include <utility>

class QXXMLElement {
public:
    explicit QXXMLElement(QString name)
        : m_name(std::move(name))
    {
    }

    const QString& name() const { return m_name; }
    // Appends an attribute (a name set twice keeps its place and takes the new value).
    void setAttribute(const QString& name, const QString& value);
    QString attribute(const QString& name) const;
    const QList<std::pair<QString, QString>>& attributes() const { return m_attributes; }
    QXXMLElement& appendElement(const QString& name);
    void appendText(const QString& text);
    // Child elements in order (text children left out).
    QList<const QXXMLElement*> elements() const;

    // The document: the declaration, then this element, indented by two spaces wherever an element holds
    // only elements; an element without content is written as "<name/>".
    QByteArray documentData(bool standalone) const;

private:
    struct Child {
        std::unique_ptr<QXXMLElement> element;
        QString text;
    };
    void write(QString& out, int depth) const;

    QString m_name;
    QList<std::pair<QString, QString>> m_attributes;
    std::vector<Child> m_children;
};

// Text XML 1.0 can hold: tab, line feed, carriage return and everything from U+0020 except U+FFFE, U+FFFF,
// the object replacement character U+FFFC and unpaired surrogates.
QString QXXMLCleanText(const QString& text);
