#pragma once

// A parsed style sheet and its four kinds of rules. Only the style rules take part in resolution; import,
// media and page rules are kept as parsed. An import rule keeps its href as written and nothing is ever
// loaded from it.

#include "QVCSS/Selector.h"
#include "QVCSS/Shared.h"
#include "QVCSS/StyleDeclaration.h"

#include <string>
#include <vector>

namespace CSS {

class Rule : public SharedObject { };

class StyleRule : public Rule {
public:
    StyleRule()
        : m_declaration(make<MutableStyleDeclaration>()) { }
    std::vector<SharedPtr<Selector>>& Selectors() { return m_selectors; }
    const std::vector<SharedPtr<Selector>>& Selectors() const { return m_selectors; }
    MutableStyleDeclaration* Declaration() const { return m_declaration.Get(); }

private:
    std::vector<SharedPtr<Selector>> m_selectors;
    SharedPtr<MutableStyleDeclaration> m_declaration;
};

class PageRule : public Rule {
public:
    PageRule()
        : m_declaration(make<MutableStyleDeclaration>()) { }
    MutableStyleDeclaration* Declaration() const { return m_declaration.Get(); }

private:
    SharedPtr<MutableStyleDeclaration> m_declaration;
};

class ImportRule : public Rule {
public:
    // The raw token text: quotes or "url(" and ")" included; empty when none was given.
    std::string href;
    std::vector<std::string> media;
};

class MediaRule : public Rule {
public:
    std::vector<std::string> media;
    std::vector<SharedPtr<StyleRule>> rules;
};

class Stylesheet : public SharedObject {
public:
    enum Origin : int32_t { UserAgent = 0,
        User = 1,
        Author = 2 };

    std::vector<SharedPtr<StyleRule>> styleRules;
    std::vector<SharedPtr<MediaRule>> mediaRules;
    std::vector<SharedPtr<PageRule>> pageRules;
    std::vector<SharedPtr<ImportRule>> importRules;
    Origin origin { Author };
};

} // namespace CSS
