/*
 * Copies the font record's four fields, while the SharedObject base starts afresh.
 */
#include "QVCSS/Font.h"

namespace CSS {

Font::Font(const Font& other)
    : SharedObject(), m_family(other.m_family), m_size(other.m_size), m_weight(other.m_weight), m_style(other.m_style)
{
}

SharedPtr<Font> Font::Clone() const
{
    return make<Font>(*this);
}

} // namespace CSS
