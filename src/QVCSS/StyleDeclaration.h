#pragma once

// A declaration block: the ordered longhand declarations of one style rule or of one element's "style"
// attribute. A shorthand is stored as its parts; names may repeat, and the first entry of a name is the
// one that takes part in the cascade.

#include "QVCSS/Property.h"
#include "QVCSS/Shared.h"

#include <string>
#include <string_view>
#include <vector>

namespace CSS {

class StyleDeclaration : public SharedObject {
public:
    virtual size_t length() const = 0;
    // Out of range throws std::out_of_range.
    virtual std::string item(size_t index) const = 0;
    virtual SharedPtr<Property> property(std::string_view name) const = 0;
    virtual SharedPtr<Property> propertyAtIndex(size_t index) const = 0;
};

class MutableStyleDeclaration : public StyleDeclaration {
public:
    size_t length() const override { return m_properties.size(); }
    std::string item(size_t index) const override { return m_properties.at(index)->name(); }
    SharedPtr<Property> property(std::string_view name) const override;
    SharedPtr<Property> propertyAtIndex(size_t index) const override { return m_properties.at(index); }

    // Parses a declaration block text into this block, emptied first; a syntax error leaves it empty.
    virtual void setCssText(std::string_view text);
    virtual void addProperty(SharedPtr<Property> property);

private:
    std::vector<SharedPtr<Property>> m_properties;
};

} // namespace CSS
