#include "QVCSS/AST.h"

#include <vector>

namespace CSS {

AST::~AST()
{
    // Unlink every descendant and sibling into a flat list first, so that a long expression or a deep
    // nesting of functions never exhausts the stack while it is freed.
    std::vector<std::unique_ptr<AST>> pending;
    if (m_firstChild)
        pending.push_back(std::move(m_firstChild));
    if (m_nextSibling)
        pending.push_back(std::move(m_nextSibling));
    while (!pending.empty()) {
        std::unique_ptr<AST> node = std::move(pending.back());
        pending.pop_back();
        if (node->m_firstChild)
            pending.push_back(std::move(node->m_firstChild));
        if (node->m_nextSibling)
            pending.push_back(std::move(node->m_nextSibling));
    }
}

AST* AST::AddChild()
{
    auto child = std::make_unique<AST>();
    AST* added = child.get();
    if (m_lastChild)
        m_lastChild->m_nextSibling = std::move(child);
    else
        m_firstChild = std::move(child);
    m_lastChild = added;
    return added;
}

std::string AST::GetChildrenString() const
{
    std::string out;
    AppendChildrenString(out);
    return out;
}

void AST::AppendChildrenString(std::string& out) const
{
    for (const AST* child = m_firstChild.get(); child; child = child->m_nextSibling.get()) {
        if (child->type == SlashOperator && child->text.empty()) {
            out += '/';
        } else if (child->type == SpaceOperator) {
            out += ' ';
        } else if (child->type == CommaOperator && child->text.empty()) {
            // A comma operator shows nothing.
        } else {
            out += child->text;
            child->AppendChildrenString(out);
        }
    }
}

} // namespace CSS
