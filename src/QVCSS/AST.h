#pragma once

// The value syntax tree of one declaration: the root's children are the expression's terms and operators,
// alternating, in the order written; a function term keeps its arguments as its own children.

#include <memory>
#include <string>

namespace CSS {

class AST {
public:
    // Operator types besides the token numbers of terms.
    static constexpr int SpaceOperator = 32;
    static constexpr int SlashOperator = 47;
    static constexpr int CommaOperator = 265;

    AST() = default;
    AST(const AST&) = delete;
    AST& operator=(const AST&) = delete;
    // Frees children and following siblings without recursing along the sibling chains.
    ~AST();

    // A new child of type 0 with an empty text, appended after the last child.
    AST* AddChild();
    std::string GetChildrenString() const;

    int type { 0 };
    std::string text;
    AST* FirstChild() const { return m_firstChild.get(); }
    AST* NextSibling() const { return m_nextSibling.get(); }
    bool HasChildren() const { return m_firstChild != nullptr; }

private:
    void AppendChildrenString(std::string& out) const;

    std::unique_ptr<AST> m_firstChild;
    std::unique_ptr<AST> m_nextSibling;
    AST* m_lastChild { nullptr };
};

} // namespace CSS
