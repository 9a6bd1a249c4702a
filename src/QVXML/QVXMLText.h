#pragma once

// The wrapper of libxml2 text nodes: splitting, the whitespace test and the whitespace normalisation
// the story-sheet layout applies.

#include "QVXML/QVXMLCharacterData.h"

class QVXMLText : public QVXMLCharacterData {
public:
    explicit QVXMLText(xmlNodePtr node)
        : QVXMLCharacterData(node) { }
    // A new text node (not in a tree) bound to this wrapper; a null string gives an empty text.
    explicit QVXMLText(const QString& string);
    QVXMLText()
        : QVXMLText(QString()) { }
    QString className() const override { return QStringLiteral("QVXMLText"); }

    template<typename T = QVXMLText>
    static qv::Ref<T> textWithString(const QString& string)
    {
        return qv::make<T>(string);
    }
    template<typename T = QVXMLText>
    static qv::Ref<T> text()
    {
        return qv::make<T>();
    }

    qv::Ref<QVXMLNode> copy() const override;
    void encodeWithWriter(QVXMLWriter& writer) override;
    QString nodeName() const override { return QStringLiteral("#text"); }
    QString nodeValue() const override { return string(); }

    qv::RefPtr<QVXMLNode> splitAtIndex(quint64 index) override;
    using QVXMLCharacterData::splitAtIndex;
    bool isWhitespace() const;
    // Collapses whitespace as the layout shows it; runs at most once per node.
    void normalizeContent();
    bool isNormalized() const { return m_normalized; }

private:
    bool m_normalized { false };
};
