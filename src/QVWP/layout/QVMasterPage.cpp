/*
 * Keeps the common, first-page and left-page header and footer texts in step with their switches,
 * and archives the whole master page. The four variant setters share one helper, which fills or
 * drops the variant text when its switch really changes. Reading an archive runs through the same
 * setters, so the switches have to be restored before the texts.
 */
#include "QVWP/layout/QVMasterPage.h"

#include "QVWP/layout/QVCodingSupport.h"

static const qv::ClassRegistration<QVMasterPage> QVMasterPageRegistration(QStringLiteral("QVMasterPage"));

QVMasterPage::QVMasterPage(qv::RefPtr<QVPageLayout> pageLayout)
    : m_pageLayout(std::move(pageLayout))
{
}

qv::Ref<QVMasterPage> QVMasterPage::masterPageWithPrintInfo(const qv::PrintInfo& printInfo)
{
    return qv::make<QVMasterPage>(QVPageLayout::pageLayoutWithPrintInfo(printInfo));
}

// The variant takes over the source's pointer, so both names refer to one text until a setter
// replaces either of them. A null source gives a null variant although the switch is on.
void QVMasterPage::switchVariant(bool& flag, bool on, Text& variant, const Text& source)
{
    // Setting a switch to the value it already has must not touch the variant; otherwise turning
    // it on twice would replace a text set apart with the common one.
    if (flag == on)
        return;
    flag = on;
    variant = on ? source : nullptr;
}

void QVMasterPage::setDifferentFirstHeader(bool different)
{
    switchVariant(m_differentFirstHeader, different, m_firstHeader, m_header);
}

// This switch governs the left-page header; the common header then stands for the other pages.
void QVMasterPage::setDifferentHeaders(bool different)
{
    switchVariant(m_differentHeaders, different, m_leftHeader, m_header);
}

void QVMasterPage::setDifferentFirstFooter(bool different)
{
    switchVariant(m_differentFirstFooter, different, m_firstFooter, m_footer);
}

// The footer counterpart: the variant it fills or drops is the left-page footer.
void QVMasterPage::setDifferentFooters(bool different)
{
    switchVariant(m_differentFooters, different, m_leftFooter, m_footer);
}

// Variants are written whether or not their switches are on. The key strings must match those read
// in initWithCoder().
void QVMasterPage::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVStyleObject::encodeWithCoder(coder);
    coder.encodeObject(m_pageLayout, QStringLiteral("PageLayout"));
    coder.encodeBool(m_hasHeaders, QStringLiteral("_hasHeaders"));
    coder.encodeBool(m_hasFooters, QStringLiteral("_hasFooters"));
    coder.encodeBool(m_differentFirstHeader, QStringLiteral("_differentFirstHeader"));
    coder.encodeBool(m_differentFirstFooter, QStringLiteral("_differentFirstFooter"));
    coder.encodeBool(m_differentHeaders, QStringLiteral("_differentHeaders"));
    coder.encodeBool(m_differentFooters, QStringLiteral("_differentFooters"));
    QVCoding::encodeText(coder, m_header, QStringLiteral("Header"));
    QVCoding::encodeText(coder, m_footer, QStringLiteral("Footer"));
    QVCoding::encodeText(coder, m_firstHeader, QStringLiteral("FirstHeader"));
    QVCoding::encodeText(coder, m_firstFooter, QStringLiteral("FirstFooter"));
    QVCoding::encodeText(coder, m_leftHeader, QStringLiteral("LeftHeader"));
    QVCoding::encodeText(coder, m_leftFooter, QStringLiteral("LeftFooter"));
    QVCoding::encodeOptionalString(coder, m_nextStyleName, QStringLiteral("NextStyleName"));
    coder.encodeBool(m_canMirrorPages, QStringLiteral("_canMirrorPages"));
}

void QVMasterPage::initWithCoder(qv::KeyedUnarchiver& coder)
{
    QVStyleObject::initWithCoder(coder);
    setPageLayout(coder.decodeObjectOfClassForKey<QVPageLayout>(QStringLiteral("PageLayout")));
    setHasHeaders(coder.decodeBoolForKey(QStringLiteral("_hasHeaders")));
    setHasFooters(coder.decodeBoolForKey(QStringLiteral("_hasFooters")));
    // At this point a fresh object has no common texts, so turning a switch on stores a null
    // variant. Were the texts read first, a header B and a first-page header A would end up as B
    // for both.
    setDifferentFirstHeader(coder.decodeBoolForKey(QStringLiteral("_differentFirstHeader")));
    setDifferentFirstFooter(coder.decodeBoolForKey(QStringLiteral("_differentFirstFooter")));
    setDifferentHeaders(coder.decodeBoolForKey(QStringLiteral("_differentHeaders")));
    setDifferentFooters(coder.decodeBoolForKey(QStringLiteral("_differentFooters")));
    setHeader(QVCoding::decodeText(coder, QStringLiteral("Header")));
    setFooter(QVCoding::decodeText(coder, QStringLiteral("Footer")));
    // Stored as read, whatever the switch says; this replaces the null that the switch left
    // behind.
    setFirstHeader(QVCoding::decodeText(coder, QStringLiteral("FirstHeader")));
    setFirstFooter(QVCoding::decodeText(coder, QStringLiteral("FirstFooter")));
    setLeftHeader(QVCoding::decodeText(coder, QStringLiteral("LeftHeader")));
    setLeftFooter(QVCoding::decodeText(coder, QStringLiteral("LeftFooter")));
    setNextStyleName(QVCoding::decodeOptionalString(coder, QStringLiteral("NextStyleName")));
    setCanMirrorPages(coder.decodeBoolForKey(QStringLiteral("_canMirrorPages")));
}
