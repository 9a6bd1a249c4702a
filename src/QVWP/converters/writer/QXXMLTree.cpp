/*
 * Builds an XML tree in memory and writes it out as text. Callers grow a root element with
 * appendElement and appendText, and documentData then has write recurse through the children. Raw
 * strings stay in the tree; cleaning and escaping happen during output, so attribute() gives back
 * what was set.
 */
#include "QVWP/converters/writer/QXXMLTree.h"

#include <algorithm>

namespace {

// Cleaning comes first, then escaping by place. A parser turns a raw carriage return into a line
// feed, and raw tabs and line feeds in attributes into spaces, so those go out as character
// references; a line feed in element text can stay as it is.
void appendEscaped(QString& out, const QString& text, bool inAttribute)
{
    const QString clean = QXXMLCleanText(text);
    for (const QChar c : clean) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': inAttribute ? out += QLatin1String("&quot;") : out += c; break;
        case u'\n': inAttribute ? out += QLatin1String("&#10;") : out += c; break;
        case u'\r': out += QLatin1String("&#13;"); break;
        case u'\t': inAttribute ? out += QLatin1String("&#9;") : out += c; break;
        default: out += c;
        }
    }
}

} // namespace

QString QXXMLCleanText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            continue;
        if (c == 0xFFFE || c == 0xFFFF || c == 0xFFFC)
            continue;
        if (QChar::isHighSurrogate(c)) {
            // A valid pair is copied as two units, and the inner ++i keeps its low half from being
            // met alone and dropped below.
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
                clean += text[i];
                clean += text[++i];
            }
            continue;
        }
        if (QChar::isLowSurrogate(c))
            continue;
        clean += text[i];
    }
    return clean;
}

void QXXMLElement::setAttribute(const QString& name, const QString& value)
{
    for (auto& [key, existing] : m_attributes) {
        if (key == name) {
            existing = value;
            return;
        }
    }
    m_attributes.append({ name, value });
}

QString QXXMLElement::attribute(const QString& name) const
{
    for (const auto& [key, value] : m_attributes) {
        if (key == name)
            return value;
    }
    return QString();
}

QXXMLElement& QXXMLElement::appendElement(const QString& name)
{
    // Each child element has its own allocation, so the returned reference survives later growth
    // of the vector; it ends with the parent.
    m_children.push_back(Child { std::make_unique<QXXMLElement>(name), QString() });
    return *m_children.back().element;
}

void QXXMLElement::appendText(const QString& text)
{
    if (text.isEmpty())
        return;
    // Adjacent texts are joined, so a surrogate pair split over two calls is whole again when it
    // is cleaned.
    if (!m_children.empty() && !m_children.back().element) {
        m_children.back().text += text;
        return;
    }
    m_children.push_back(Child { nullptr, text });
}

QList<const QXXMLElement*> QXXMLElement::elements() const
{
    QList<const QXXMLElement*> result;
    for (const Child& child : m_children) {
        if (child.element)
            result.append(child.element.get());
    }
    return result;
}

void QXXMLElement::write(QString& out, int depth) const
{
    // Element and attribute names go out unescaped, so they must already be valid XML names.
    out += QLatin1Char('<');
    out += m_name;
    for (const auto& [name, value] : m_attributes) {
        out += QLatin1Char(' ');
        out += name;
        out += QLatin1String("=\"");
        appendEscaped(out, value, true);
        out += QLatin1Char('"');
    }
    if (m_children.empty()) {
        out += QLatin1String("/>");
        return;
    }
    out += QLatin1Char('>');
    // Beside text, line breaks and indentation would become part of the content, so they are added
    // only when no child is text. At depth 1 the children are indented by four spaces and the
    // closing tag by two.
    const bool onlyElements = std::all_of(m_children.begin(), m_children.end(), [](const Child& child) { return bool(child.element); });
    for (const Child& child : m_children) {
        if (onlyElements) {
            out += QLatin1Char('\n');
            out += QString(2 * (depth + 1), QLatin1Char(' '));
        }
        if (child.element)
            child.element->write(out, onlyElements ? depth + 1 : 0);
        else
            appendEscaped(out, child.text, false);
    }
    if (onlyElements) {
        out += QLatin1Char('\n');
        out += QString(2 * depth, QLatin1Char(' '));
    }
    out += QLatin1String("</");
    out += m_name;
    out += QLatin1Char('>');
}

QByteArray QXXMLElement::documentData(bool standalone) const
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"%1\"?>\n").arg(standalone ? QStringLiteral("yes") : QStringLiteral("no"));
    write(out, 0);
    out += QLatin1Char('\n');
    return out.toUtf8();
}
