/*
 * Adds a minimum height, four margins and a dynamic-spacing flag to the base style object,
 * reachable by key and through archives. The key table pairs each key with its getter and setter,
 * on top of the base class's entries. Encoding and decoding handle the same six fields under the
 * same underscored names, after the base class has handled its own. A new field needs an entry in
 * all three places to be both settable by key and kept in archives.
 */
#include "QVWP/layout/QVHeaderFooterStyle.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

// Constructed during static initialisation, which registers the class under the name given here.
static const qv::ClassRegistration<QVHeaderFooterStyle> QVHeaderFooterStyleRegistration(QStringLiteral("QVHeaderFooterStyle"));

const qv::KeyTable& QVHeaderFooterStyle::keyTable() const
{
    using Box = QVHeaderFooterStyle;
    // Built on the first call and then shared by all instances, so the base table is consulted
    // just once.
    static const qv::KeyTable table = qv::KeyTableBuilder<Box>(QVStyleObject::keyTable())
                                          .property(Key::minimumHeight, &Box::minimumHeight, &Box::setMinimumHeight)
                                          .property(Key::topMargin, &Box::topMargin, &Box::setTopMargin)
                                          .property(Key::bottomMargin, &Box::bottomMargin, &Box::setBottomMargin)
                                          .property(Key::leftMargin, &Box::leftMargin, &Box::setLeftMargin)
                                          .property(Key::rightMargin, &Box::rightMargin, &Box::setRightMargin)
                                          .property(Key::dynamicSpacing, &Box::dynamicSpacing, &Box::setDynamicSpacing)
                                          .build();
    return table;
}

void QVHeaderFooterStyle::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVStyleObject::encodeWithCoder(coder);
    coder.encodeDouble(m_minimumHeight, QStringLiteral("_minimumHeight"));
    coder.encodeDouble(m_topMargin, QStringLiteral("_topMargin"));
    coder.encodeDouble(m_bottomMargin, QStringLiteral("_bottomMargin"));
    coder.encodeDouble(m_leftMargin, QStringLiteral("_leftMargin"));
    coder.encodeDouble(m_rightMargin, QStringLiteral("_rightMargin"));
    coder.encodeBool(m_dynamicSpacing, QStringLiteral("_dynamicSpacing"));
}

void QVHeaderFooterStyle::initWithCoder(qv::KeyedUnarchiver& coder)
{
    QVStyleObject::initWithCoder(coder);
    // Each value read here replaces the field's previous contents, and its name and type must
    // match the line in encodeWithCoder.
    m_minimumHeight = coder.decodeDoubleForKey(QStringLiteral("_minimumHeight"));
    m_topMargin = coder.decodeDoubleForKey(QStringLiteral("_topMargin"));
    m_bottomMargin = coder.decodeDoubleForKey(QStringLiteral("_bottomMargin"));
    m_leftMargin = coder.decodeDoubleForKey(QStringLiteral("_leftMargin"));
    m_rightMargin = coder.decodeDoubleForKey(QStringLiteral("_rightMargin"));
    m_dynamicSpacing = coder.decodeBoolForKey(QStringLiteral("_dynamicSpacing"));
}
