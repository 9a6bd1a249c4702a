#pragma once

// The page controller's own feature, the last one every page editor asks: a typed "[[…]]" link goes to
// the link manager (which may make the change itself), a clicked link opens through it, the link panel
// command opens its insert-link sheet, and in the page modes the pages centre the selection (a page's
// body view has no scroll range of its own). An editor that takes typed or clicked links its own way
// turns those off. Main thread only.

#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

class QVPageController;

class QVPageLinksFeature final : public QVKeyHandling, public QVClickHandling, public QVEditChecking {
public:
    explicit QVPageLinksFeature(QVPageController& page)
        : m_page(page) { }

    bool followsTypedLinks() const { return m_followsTypedLinks; }
    void setFollowsTypedLinks(bool follows) { m_followsTypedLinks = follows; }
    bool opensClickedLinks() const { return m_opensClickedLinks; }
    void setOpensClickedLinks(bool opens) { m_opensClickedLinks = opens; }

    bool doCommand(qv::TextView& view, const QString& selector) override;
    bool clickedOnLink(QXRolloverTextView& view, const qv::Value& link, qint64 characterIndex) override;
    bool shouldChangeText(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) override;

private:
    QVPageController& m_page;
    bool m_followsTypedLinks { true };
    bool m_opensClickedLinks { true };
};
