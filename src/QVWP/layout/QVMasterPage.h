#pragma once

// How the pages of a text are dressed: header and footer texts (with their own variants for the first
// page and for left-hand pages), the switches that turn them on, the page layout and the name of the
// master page that follows. A text uses the master page named "Standard".
//
// Turning a variant switch on starts the variant as the common text (the same object: the variant is
// edited apart only once someone sets a text of its own); turning it off drops the variant.
//
// Archived, after the keys of the style object: "PageLayout", the switches "_hasHeaders", "_hasFooters",
// "_differentFirstHeader", "_differentFirstFooter", "_differentHeaders", "_differentFooters", the texts
// "Header", "Footer", "FirstHeader", "FirstFooter", "LeftHeader", "LeftFooter", then "NextStyleName" and
// "_canMirrorPages". Reading goes through the setters in that order, so the variant switches are set
// while the texts are still empty and each variant then comes from its own key.

#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/layout/QVStyleObject.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/AttributedString.h"

class QVMasterPage : public QVStyleObject {
public:
    // A master page with every switch off and no texts, over the given page layout (none by default).
    explicit QVMasterPage(qv::RefPtr<QVPageLayout> pageLayout = nullptr);

    // A master page whose layout is made from the print settings.
    static qv::Ref<QVMasterPage> masterPageWithPrintInfo(const qv::PrintInfo& printInfo);

    using Text = qv::RefPtr<qv::AttributedString>;

    const Text& header() const { return m_header; }
    void setHeader(Text text) { m_header = std::move(text); }
    const Text& footer() const { return m_footer; }
    void setFooter(Text text) { m_footer = std::move(text); }
    const Text& firstHeader() const { return m_firstHeader; }
    void setFirstHeader(Text text) { m_firstHeader = std::move(text); }
    const Text& firstFooter() const { return m_firstFooter; }
    void setFirstFooter(Text text) { m_firstFooter = std::move(text); }
    const Text& leftHeader() const { return m_leftHeader; }
    void setLeftHeader(Text text) { m_leftHeader = std::move(text); }
    const Text& leftFooter() const { return m_leftFooter; }
    void setLeftFooter(Text text) { m_leftFooter = std::move(text); }

    const qv::RefPtr<QVPageLayout>& pageLayout() const { return m_pageLayout; }
    void setPageLayout(qv::RefPtr<QVPageLayout> layout) { m_pageLayout = std::move(layout); }
    const QString& nextStyleName() const { return m_nextStyleName; }
    void setNextStyleName(const QString& name) { m_nextStyleName = name; }

    bool differentFirstHeader() const { return m_differentFirstHeader; }
    void setDifferentFirstHeader(bool different);
    bool differentHeaders() const { return m_differentHeaders; }
    void setDifferentHeaders(bool different);
    bool differentFirstFooter() const { return m_differentFirstFooter; }
    void setDifferentFirstFooter(bool different);
    bool differentFooters() const { return m_differentFooters; }
    void setDifferentFooters(bool different);

    bool hasHeaders() const { return m_hasHeaders; }
    void setHasHeaders(bool has) { m_hasHeaders = has; }
    bool hasFooters() const { return m_hasFooters; }
    void setHasFooters(bool has) { m_hasFooters = has; }
    bool canMirrorPages() const { return m_canMirrorPages; }
    void setCanMirrorPages(bool can) { m_canMirrorPages = can; }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QVMasterPage"); }

private:
    // Stores a variant switch; on, the variant starts as the source text, off, it is dropped.
    static void switchVariant(bool& flag, bool on, Text& variant, const Text& source);

    Text m_header;
    Text m_footer;
    Text m_firstHeader;
    Text m_firstFooter;
    Text m_leftHeader;
    Text m_leftFooter;
    qv::RefPtr<QVPageLayout> m_pageLayout;
    QString m_nextStyleName;
    bool m_differentFirstHeader { false };
    bool m_differentHeaders { false };
    bool m_differentFirstFooter { false };
    bool m_differentFooters { false };
    bool m_hasHeaders { false };
    bool m_hasFooters { false };
    bool m_canMirrorPages { false };
};

// The name of the master page a text uses, among its master pages (QVMasterPagesKey).
inline const QString QVStandardMasterPageName = QStringLiteral("Standard");
