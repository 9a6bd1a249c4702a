#include "QVWP/layout/QVMasterPage.h"

QVMasterPage::QVMasterPage(qv::RefPtr<QVPageLayout> pageLayout)
    : m_pageLayout(std::move(pageLayout))
{
}

qv::Ref<QVMasterPage> QVMasterPage::masterPageWithPrintInfo(const qv::PrintInfo& printInfo)
{
    return qv::make<QVMasterPage>(QVPageLayout::pageLayoutWithPrintInfo(printInfo));
}

void QVMasterPage::switchVariant(bool& flag, bool on, Text& variant, const Text& source)
{
    if (flag == on)
        return;
    flag = on;
    variant = on ? source : nullptr;
}

void QVMasterPage::setDifferentFirstHeader(bool different)
{
    switchVariant(m_differentFirstHeader, different, m_firstHeader, m_header);
}

void QVMasterPage::setDifferentHeaders(bool different)
{
    switchVariant(m_differentHeaders, different, m_leftHeader, m_header);
}

void QVMasterPage::setDifferentFirstFooter(bool different)
{
    switchVariant(m_differentFirstFooter, different, m_firstFooter, m_footer);
}

void QVMasterPage::setDifferentFooters(bool different)
{
    switchVariant(m_differentFooters, different, m_leftFooter, m_footer);
}
