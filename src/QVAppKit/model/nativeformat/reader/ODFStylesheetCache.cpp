#include "QVAppKit/model/nativeformat/reader/ODFStylesheetCache.h"

#include <string_view>

namespace {

// Heads beyond this are read as always: a key is kept whole, and a text rarely has more than a few
// kilobytes before its body.
constexpr qsizetype LargestKeptHead = 1 << 20;

constexpr std::string_view OfficePrefixDeclaration = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"";

struct Tag {
    std::string_view name;
    std::string_view text; // from '<' through '>'
    bool closing { false };
    bool empty { false };
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The start or end tag at `at` (a '<'); none for anything else (a comment, CDATA, a document type, a
// processing instruction) and for a tag the scan cannot be sure of.
std::optional<Tag> tagAt(std::string_view document, std::size_t at)
{
    std::size_t i = at + 1;
    Tag tag;
    if (i < document.size() && document[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < document.size() && !isSpace(document[i]) && document[i] != '>' && document[i] != '/' && document[i] != '<'
        && document[i] != '"' && document[i] != '\'' && document[i] != '=' && document[i] != '!' && document[i] != '?')
        ++i;
    if (i == nameStart)
        return std::nullopt;
    tag.name = document.substr(nameStart, i - nameStart);
    char quote = 0;
    for (; i < document.size(); ++i) {
        const char c = document[i];
        if (c == '<')
            return std::nullopt; // never inside a tag, quoted or not
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            tag.empty = !tag.closing && document[i - 1] == '/';
            tag.text = document.substr(at, i + 1 - at);
            return tag;
        }
    }
    return std::nullopt;
}

// Where the tag declares the office prefix (an attribute named xmlns:office) at or after `from`; npos
// when it does not. The office namespace's own name holds the same letters, after a colon.
std::size_t officePrefixDeclaration(std::string_view tag, std::size_t from = 0)
{
    constexpr std::string_view name = "xmlns:office";
    for (std::size_t found = tag.find(name, from); found != std::string_view::npos; found = tag.find(name, found + 1)) {
        const std::size_t after = found + name.size();
        if (found > 0 && isSpace(tag[found - 1]) && after < tag.size() && (isSpace(tag[after]) || tag[after] == '='))
            return found;
    }
    return std::string_view::npos;
}

// Whether the root's start tag declares the office prefix once, as the office namespace.
bool declaresOfficePrefixOnce(std::string_view rootTag)
{
    const std::size_t found = officePrefixDeclaration(rootTag);
    return found != std::string_view::npos && rootTag.substr(found).starts_with(OfficePrefixDeclaration)
        && officePrefixDeclaration(rootTag, found + 1) == std::string_view::npos;
}

// A deep copy of the sheet. The sheet's own copy makes its list levels' property sets anew; a read
// sets them from list-level-properties, so they are copied here as well.
qv::Ref<QVStylesheet> readingCopy(const QVStylesheet& sheet)
{
    qv::Ref<QVStylesheet> copy = sheet.copy();
    const QList<qv::Ref<QVListStyle>>& listStyles = sheet.listStyles();
    for (qsizetype i = 0; i < listStyles.size() && i < copy->listStyles().size(); ++i) {
        const QList<qv::Ref<QVListLevelStyle>>& levels = listStyles[i]->listLevels();
        const QList<qv::Ref<QVListLevelStyle>>& copiedLevels = copy->listStyles()[i]->listLevels();
        for (qsizetype j = 0; j < levels.size() && j < copiedLevels.size(); ++j) {
            const QVListLevelProperties& properties = *levels[j]->listLevelProperties();
            auto copied = qv::make<QVListLevelProperties>();
            copied->properties() = properties.properties();
            copied->setDisplayName(properties.displayName());
            copiedLevels[j]->setListLevelProperties(copied);
        }
    }
    return copy;
}

} // namespace

std::optional<qsizetype> ODFStylesheetCache::plainHeadLength(QByteArrayView data)
{
    const std::string_view document(data.data(), std::size_t(std::min(data.size(), LargestKeptHead)));
    std::size_t at = 0;
    if (document.starts_with("<?xml")) {
        const std::size_t end = document.find("?>");
        if (end == std::string_view::npos || document.substr(1, end).find('<') != std::string_view::npos)
            return std::nullopt;
        at = end + 2;
    }
    int depth = 0;
    bool rootSeen = false;
    bool inStyles = false;
    for (;;) {
        at = document.find('<', at);
        if (at == std::string_view::npos)
            return std::nullopt;
        const std::optional<Tag> tag = tagAt(document, at);
        if (!tag)
            return std::nullopt;
        if (depth == 0 && !tag->closing) {
            if (rootSeen || tag->empty || tag->name != "office:document" || !declaresOfficePrefixOnce(tag->text))
                return std::nullopt;
            rootSeen = true;
        } else if (officePrefixDeclaration(tag->text) != std::string_view::npos) {
            return std::nullopt; // the prefix declared again: the names below could mean something else
        }
        const qsizetype end = qsizetype(at + tag->text.size());
        if (tag->closing) {
            if (--depth < 1)
                return std::nullopt; // the root ended (or never began) before office:styles
            if (inStyles && depth == 1)
                return end;
        } else {
            if (depth == 1 && tag->name == "office:styles") {
                if (tag->empty)
                    return end;
                inStyles = true;
            }
            if (!tag->empty)
                ++depth;
        }
        at = std::size_t(end);
    }
}

qv::RefPtr<QVStylesheet> ODFStylesheetCache::copyOfSheet(QByteArrayView document, const qv::RefPtr<QVFontTable>& fontTable)
{
    for (const Entry& entry : m_entries) {
        if (!document.startsWith(QByteArrayView(entry.head)))
            continue;
        ++m_hits;
        qv::Ref<QVStylesheet> copy = readingCopy(*entry.sheet);
        copy->setFontTable(fontTable);
        return copy;
    }
    return nullptr;
}

void ODFStylesheetCache::keepSheet(QByteArrayView document, const QVStylesheet& sheet)
{
    const std::optional<qsizetype> length = plainHeadLength(document);
    if (!length)
        return;
    const QByteArrayView head = document.first(*length);
    for (const Entry& entry : m_entries) {
        if (QByteArrayView(entry.head) == head)
            return;
    }
    if (m_entries.size() >= Capacity)
        m_entries.erase(m_entries.begin());
    m_entries.push_back(Entry { head.toByteArray(), readingCopy(sheet) });
}
