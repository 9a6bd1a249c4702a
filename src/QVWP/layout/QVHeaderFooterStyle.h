#pragma once

// The header or footer box of a page layout: its height (from the page margin to the text body) and its
// own margins, in points. A box stores only; the page layout that owns it announces changes.
//
// Archived, after the keys of the style object, under "_minimumHeight", "_topMargin", "_bottomMargin",
// "_leftMargin", "_rightMargin" and "_dynamicSpacing" (off when the key is missing).

#include "QVWP/layout/QVStyleObject.h"

class QVHeaderFooterStyle : public QVStyleObject {
public:
    QVHeaderFooterStyle() = default;

    qv::Ref<QVHeaderFooterStyle> copy() const { return qv::make<QVHeaderFooterStyle>(*this); }

    double minimumHeight() const { return m_minimumHeight; }
    void setMinimumHeight(double height) { m_minimumHeight = height; }
    double topMargin() const { return m_topMargin; }
    void setTopMargin(double margin) { m_topMargin = margin; }
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double margin) { m_bottomMargin = margin; }
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double margin) { m_leftMargin = margin; }
    double rightMargin() const { return m_rightMargin; }
    void setRightMargin(double margin) { m_rightMargin = margin; }
    // The box grows with its text; on for a new box.
    bool dynamicSpacing() const { return m_dynamicSpacing; }
    void setDynamicSpacing(bool dynamic) { m_dynamicSpacing = dynamic; }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QVHeaderFooterStyle"); }

private:
    double m_minimumHeight { 0 };
    double m_topMargin { 0 };
    double m_bottomMargin { 0 };
    double m_leftMargin { 0 };
    double m_rightMargin { 0 };
    bool m_dynamicSpacing { true };
};
