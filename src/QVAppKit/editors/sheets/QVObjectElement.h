#pragma once

// An XHTML "object" of a story sheet: a field placeholder of the program's own control type. Its "param"
// children name what the field edits; its other children are the authored default text. A placeholder no
// editor replaced stays this plain element and says so when it loads.
//
// An editor that shows one prepared text in place of its children (`showsContent`: text areas, resource
// choosers, image wells) flows that text as a whole: it enters the flow once, even empty, and leaves it
// with the characters its range holds. Programming error: "%1 is not loaded in reflow" (the class name).

#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

class QVObjectElement : public QVXMLStorageElement {
public:
    static inline const QString ControlType = QStringLiteral("application/x-quorvel-control");

    explicit QVObjectElement(xmlNodePtr node);
    QVObjectElement(const QString& qualifiedName, const QString& uri);
    QString className() const override { return QStringLiteral("QVObjectElement"); }

    void doLoad() override;
    // The "param" children, in order: a later one of the same name wins, one without a value removes the
    // name, one without a name is ignored.
    void parseParams();
    std::optional<QString> paramWithName(const QString& name) const;
    const QHash<QString, QString>& params() const { return m_params; }
    void setParams(const QHash<QString, QString>& params) { m_params = params; }

    // The text an editor shows; none before it has made one.
    const qv::RefPtr<qv::AttributedString>& content() const { return m_content; }

    qint64 insertIntoFlow(qv::MutableAttributedString& storage, qint64 location) override;
    void removeFromFlow(qv::MutableAttributedString& storage, qint64 location) override;
    qint64 reflow(qv::MutableAttributedString& storage, qint64 location) override;

protected:
    bool contributesToInnerText(const QVXMLNode& child) const override;
    // Whether the element flows `content` instead of its children (a placeholder and a property list,
    // whose rows are its children, do not).
    virtual bool showsContent() const { return false; }
    // Takes `content` (not copied) as the shown text and puts it in place of the old one.
    void showContent(const qv::Ref<qv::AttributedString>& content);

private:
    QHash<QString, QString> m_params;
    qv::RefPtr<qv::AttributedString> m_content;
};
