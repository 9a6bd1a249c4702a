/*
 * Passes the link command, clicked links and typed changes on to the page controller's link
 * manager, and has the pages centre the selection. Without a link manager the link command and
 * clicks go unhandled and typed changes are allowed.
 */
#include "QVAppKit/editors/pages/textpages/QVPageLinksFeature.h"

#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"

#include "QVAppKit/editors/editor/links/QVLinkManager.h"

bool QVPageLinksFeature::doCommand(qv::TextView& view, const QString& selector)
{
    if (m_page.hasMultiplePages() && selector == QLatin1String("centerSelectionInVisibleArea:")) {
        m_page.scrolling().centerSelectionInVisibleArea();
        return true;
    }
    QVLinkManager* links = m_page.linkManager();
    if (!links || selector != QLatin1String("orderFrontLinkPanel:"))
        return false;
    links->insertLinkInTextView(view);
    return true;
}

bool QVPageLinksFeature::clickedOnLink(QXRolloverTextView&, const qv::Value& link, qint64)
{
    QVLinkManager* links = m_page.linkManager();
    // False leaves the click to whoever is asked next.
    return m_opensClickedLinks && links && links->openLink(link);
}

bool QVPageLinksFeature::shouldChangeText(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements)
{
    return !m_followsTypedLinks || m_page.linksAllowChange(view, ranges, replacements);
}
