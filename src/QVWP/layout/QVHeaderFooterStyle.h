#pragma once

// The header or footer box of a page layout: its height (from the page margin to the text body) and its
// own margins, in points. Each setter notifies key-value observers of its key ("minimumHeight",
// "topMargin", "bottomMargin", "leftMargin", "rightMargin", "dynamicSpacing"); the page layout that owns the
// box follows its height and announces the layout's own changes.
//
// Archived, after the keys of the style object, under "_minimumHeight", "_topMargin", "_bottomMargin",
// "_leftMargin", "_rightMargin" and "_dynamicSpacing" (off when the key is missing).

#include "QVWP/layout/QVStyleObject.h"

class QVHeaderFooterStyle : public QVStyleObject {
public:
    // The keys of its key table; setters notify and callers observe them by these names.
    struct Key : QVStyleObject::Key {
        static inline const QString minimumHeight = QStringLiteral("minimumHeight");
        static inline const QString topMargin = QStringLiteral("topMargin");
        static inline const QString bottomMargin = QStringLiteral("bottomMargin");
        static inline const QString leftMargin = QStringLiteral("leftMargin");
        static inline const QString rightMargin = QStringLiteral("rightMargin");
        static inline const QString dynamicSpacing = QStringLiteral("dynamicSpacing");
    };

    QVHeaderFooterStyle() = default;

    qv::Ref<QVHeaderFooterStyle> copy() const { return qv::make<QVHeaderFooterStyle>(*this); }

    double minimumHeight() const { return m_minimumHeight; }
    void setMinimumHeight(double height)
    {
        changeValueForKey(Key::minimumHeight, [&] { m_minimumHeight = height; });
    }
    double topMargin() const { return m_topMargin; }
    void setTopMargin(double margin)
    {
        changeValueForKey(Key::topMargin, [&] { m_topMargin = margin; });
    }
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double margin)
    {
        changeValueForKey(Key::bottomMargin, [&] { m_bottomMargin = margin; });
    }
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double margin)
    {
        changeValueForKey(Key::leftMargin, [&] { m_leftMargin = margin; });
    }
    double rightMargin() const { return m_rightMargin; }
    void setRightMargin(double margin)
    {
        changeValueForKey(Key::rightMargin, [&] { m_rightMargin = margin; });
    }
    // The box grows with its text; on for a new box.
    bool dynamicSpacing() const { return m_dynamicSpacing; }
    void setDynamicSpacing(bool dynamic)
    {
        changeValueForKey(Key::dynamicSpacing, [&] { m_dynamicSpacing = dynamic; });
    }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    const qv::KeyTable& keyTable() const override;

    QString className() const override { return QStringLiteral("QVHeaderFooterStyle"); }

private:
    double m_minimumHeight { 0 };
    double m_topMargin { 0 };
    double m_bottomMargin { 0 };
    double m_leftMargin { 0 };
    double m_rightMargin { 0 };
    bool m_dynamicSpacing { true };
};
