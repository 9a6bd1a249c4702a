/*
 * Keeps a block's declarations in the order they were added, looks them up by a linear search on
 * the name, and refills the block from text.
 */
#include "QVCSS/StyleDeclaration.h"

#include "QVCSS/Parser.h"

namespace CSS {

SharedPtr<Property> MutableStyleDeclaration::property(std::string_view name) const
{
    for (const SharedPtr<Property>& entry : m_properties) {
        if (entry->name() == name)
            return entry;
    }
    return nullptr;
}

void MutableStyleDeclaration::addProperty(SharedPtr<Property> property)
{
    if (!property->isShorthandProperty()) {
        m_properties.push_back(std::move(property));
        return;
    }
    for (const SharedPtr<Property>& part : static_cast<ShorthandProperty&>(*property).propertyList()) {
        // The shorthand itself is not stored, so its importance must pass to the parts, where the
        // cascade reads it.
        part->SetImportant(property->IsImportant());
        m_properties.push_back(part);
    }
}

void MutableStyleDeclaration::setCssText(std::string_view text)
{
    m_properties.clear();
    // The parser fills this block directly, so a failure has to discard entries already added.
    if (!Parser::ParseStyleDeclaration(text, *this))
        m_properties.clear();
}

} // namespace CSS
