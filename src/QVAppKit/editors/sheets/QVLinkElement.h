#pragma once

// "a" of a story sheet: its text carries the link attribute, the "href" resolved against the sheet's
// address (the "href" text itself when it makes no URL). A later "href" change reaches only text inserted
// after it.

#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"

class QVLinkElement : public QVXMLStorageElement {
public:
    explicit QVLinkElement(xmlNodePtr node)
        : QVXMLStorageElement(node) { }
    QString className() const override { return QStringLiteral("QVLinkElement"); }

    qv::ValueDictionary styleAttributes() override;
    void setAttribute(const QString& name, const QString& value) override;
    using QVXMLStorageElement::setAttribute;

private:
    bool m_hasLinkAttributes { false };
};
