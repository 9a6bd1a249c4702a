// The writer's styles: named styles, automatic styles and font faces (written once the body is), list
// and outline styles, page layouts.

#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"

#include "QVAppKit/model/nativeformat/ODFElementSink.h"
#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVAppKit/model/nativeformat/ODFValues.h"
#include "QVAppKit/model/nativeformat/QVListLevelPropertiesODFAdditions.h"
#include "QVAppKit/model/nativeformat/QVPageLayoutODFAdditions.h"
#include "QVAppKit/model/nativeformat/QVStyleOpenDocAdditions.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/stylesheets/QVListBulletLevelStyle.h"
#include "QVWP/stylesheets/QVListNumberLevelStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/foundation/Exception.h"
#include "platform/text/ParagraphStyle.h"

#include <QDebug>

namespace {

// The prefix under which the root declares a namespace; empty for one it does not declare.
QString declaredPrefix(const QString& namespaceURI)
{
    // The match on the URI is exact and the first one wins. Callers read an empty result as "not
    // declared", so a namespace can be written only if its entry has a non-empty prefix.
    for (const ODFNamespaceDeclaration& declaration : ODFNamespaceDeclarations) {
        if (declaration.uri == namespaceURI)
            return declaration.prefix;
    }
    return {};
}

} // namespace

// Passes false for automatic to each helper, which is what lets default styles take their own
// element. Output goes to m_sink, while the automatic styles and font faces go to the sink their
// caller hands in.
void QVOpenDocExporter2::emitStyles()
{
    ODFElementSink& sink = *m_sink;
    sink.startElement(ODOfficePrefix, QStringLiteral("styles"));
    for (const qv::Ref<QVStyle>& style : m_stylesheet->styles())
        emitStyle(sink, style, false);
    for (const qv::Ref<QVGraphicStyle>& style : m_stylesheet->graphicStyles())
        emitGraphicStyle(sink, style, false);
    for (const qv::Ref<QVListStyle>& style : m_stylesheet->listStyles()) {
        // An outline style has its own ODF element and is written without a name, so it cannot go
        // through emitListStyle.
        if (style->isOutlineStyle())
            emitOutlineStyle(sink, style);
        else
            emitListStyle(sink, style, false);
    }
    sink.endElement();
}

// Draws on m_automatic instead of the stylesheet and passes true to the helpers. That flag turns
// off the default-style form, changes the test for tab stops, adds the graphic position properties
// and silences the warning about numbered list levels.
void QVOpenDocExporter2::emitAutomaticStyles(ODFStreamSink& sink)
{
    sink.startElement(ODOfficePrefix, QStringLiteral("automatic-styles"));
    for (const qv::Ref<QVStyle>& style : m_automatic.styles())
        emitStyle(sink, style, true);
    for (const qv::Ref<QVGraphicStyle>& style : m_automatic.graphicStyles())
        emitGraphicStyle(sink, style, true);
    for (const qv::Ref<QVListStyle>& style : m_automatic.listStyles()) {
        // The outline style belongs among the named styles, where emitStyles handles it. One found
        // here means the automatic styles were collected wrongly, so the export stops.
        if (style->isOutlineStyle())
            qv::raiseInternalInconsistency(QStringLiteral("Outline style found in automatic styles"));
        emitListStyle(sink, style, true);
    }
    // ODF places page layouts among the automatic styles, which is why they are written here
    // although they are not text, graphic or list styles.
    for (const qv::Ref<QVPageLayout>& layout : m_automatic.pageLayouts())
        emitPageLayout(sink, layout);
    sink.endElement();
}

void QVOpenDocExporter2::emitFontFaceDecls(ODFStreamSink& sink)
{
    sink.startElement(ODOfficePrefix, QStringLiteral("font-face-decls"));
    // A stylesheet without a font table gives an empty list, so the enclosing element is still
    // written, with nothing in it. The conditional yields a list by value, which the loop keeps
    // alive until it ends.
    for (const qv::Ref<QVFont>& font : m_stylesheet->fontTable() ? m_stylesheet->fontTable()->fonts() : QList<qv::Ref<QVFont>>()) {
        sink.startElement(ODStylePrefix, QStringLiteral("font-face"));
        sink.attribute(ODStylePrefix, QStringLiteral("name"), font->fontName());
        sink.attribute(ODSVGPrefix, QStringLiteral("font-family"), font->fontFamilyName());
        if (!font->genericFontFamilyName().isEmpty())
            sink.attribute(ODStylePrefix, QStringLiteral("font-family-generic"), font->genericFontFamilyName());
        sink.endElement();
    }
    sink.endElement();
}

// Attributes belong to the start tag, so every attribute call must come before the paragraph and
// text property elements, which are children of the style.
void QVOpenDocExporter2::emitStyle(ODFElementSink& sink, const QVStyle& style, bool automatic)
{
    // A default style takes the unnamed default-style form only among the named styles. With
    // automatic set it falls through and is written like an ordinary style, name included.
    if (style.isDefaultStyle() && !automatic) {
        emitDefaultStyle(sink, style);
        return;
    }
    sink.startElement(ODStylePrefix, QStringLiteral("style"));
    sink.attribute(ODStylePrefix, QStringLiteral("name"), style.styleName());
    const QString family = OpenDocAdditions::styleFamily(style);
    if (!family.isNull())
        sink.attribute(ODStylePrefix, QStringLiteral("family"), family);
    // ODF takes the style name as the display name when none is given, so only a different one
    // needs writing.
    if (style.displayName() != style.styleName())
        sink.attribute(ODStylePrefix, QStringLiteral("display-name"), style.displayName());
    // A default style is written without a name, so there is nothing for a child to refer to.
    // Leaving the parent out loses nothing, as ODF falls back to the default style of the family.
    // A parent with an empty name is left out too.
    if (const qv::RefPtr<QVStyle>& parent = style.parentStyle(); parent && !parent->isDefaultStyle() && !parent->styleName().isEmpty())
        sink.attribute(ODStylePrefix, QStringLiteral("parent-style-name"), parent->styleName());
    if (const qv::RefPtr<QVStyle>& next = style.nextStyle())
        sink.attribute(ODStylePrefix, QStringLiteral("next-style-name"), next->styleName());
    // ODF has no attribute for this link, so it goes under a prefix of its own rather than the ODF
    // style prefix.
    if (const qv::RefPtr<QVStyle>& tab = style.tabStyle())
        sink.attribute(QVQuorvelPrefix, QStringLiteral("tab-style-name"), tab->styleName());
    if (style.definesHeaderLevel())
        sink.attribute(ODStylePrefix, QStringLiteral("default-outline-level"), QString::number(style.headerLevel()));
    // Named styles write the tab stops they define; automatic ones those that differ from the
    // platform's default stops. Character styles carry no paragraph properties at all.
    const bool withTabStops = automatic ? !qv::tabStopsEqual(style.tabStops(), qv::ParagraphStyle::defaultTabStops()) : style.definesTabStops();
    if (!style.isTextStyle())
        emitParagraphProperties(sink, style, withTabStops);
    emitTextProperties(sink, style);
    sink.endElement();
}

// Writes the form without a name: the family alone identifies it, and also decides which property
// elements follow. A family other than the four tested here gets the element with no properties
// inside.
void QVOpenDocExporter2::emitDefaultStyle(ODFElementSink& sink, const QVStyle& style)
{
    sink.startElement(ODStylePrefix, QStringLiteral("default-style"));
    const QString family = OpenDocAdditions::styleFamily(style);
    if (!family.isNull())
        sink.attribute(ODStylePrefix, QStringLiteral("family"), family);
    if (family == QLatin1String("paragraph") || family == QLatin1String("graphic") || family == QLatin1String("table-cell")) {
        // Default styles reach this method only as named styles, so the tab stops follow the named
        // rule: written when the style defines them.
        emitParagraphProperties(sink, style, style.definesTabStops());
        emitTextProperties(sink, style);
    } else if (family == QLatin1String("text")) {
        emitTextProperties(sink, style);
    }
    sink.endElement();
}

void QVOpenDocExporter2::emitParagraphProperties(ODFElementSink& sink, const QVStyle& style, bool withTabStops)
{
    const QVAttributeList attributes = OpenDocAdditions::paragraphProperties(style);
    // Tab stops alone are enough to need the element, since they are its child. With neither
    // attributes nor stops to write, no empty element is left behind.
    if (attributes.isEmpty() && !withTabStops)
        return;
    sink.startElement(ODStylePrefix, QStringLiteral("paragraph-properties"));
    // The attributes must go out before the tab stops, because starting the child element ends the
    // start tag they belong to.
    emitPropertyAttributes(sink, attributes);
    if (withTabStops)
        emitTabStops(sink, style.tabStops());
    sink.endElement();
}

void QVOpenDocExporter2::emitTextProperties(ODFElementSink& sink, const QVStyle& style)
{
    const QVAttributeList attributes = OpenDocAdditions::textProperties(style);
    if (attributes.isEmpty())
        return;
    sink.startElement(ODStylePrefix, QStringLiteral("text-properties"));
    emitPropertyAttributes(sink, attributes);
    sink.endElement();
}

// Writes onto the element the caller has just started, so no child may have been started yet.
// Callers test for an empty list before this filter runs, so if every attribute is skipped their
// element remains, without attributes.
void QVOpenDocExporter2::emitPropertyAttributes(ODFElementSink& sink, const QVAttributeList& attributes)
{
    for (const qv::Ref<QVAttribute>& attribute : attributes) {
        // A kept attribute of a namespace the document does not declare (from another program's file)
        // cannot be written without making the file unreadable: it is left out.
        const QString prefix = declaredPrefix(attribute->namespaceURI());
        if (prefix.isEmpty()) {
            qWarning().noquote() << QStringLiteral("WARNING: The property %1 of namespace \"%2\" is not written")
                                        .arg(attribute->qualifiedName(), attribute->namespaceURI());
            continue;
        }
        // The prefix comes from the namespace URI and not from the attribute's own qualified name,
        // so an attribute read under another prefix is written with the one this document
        // declares.
        sink.attribute(prefix, attribute->localName(), attribute->value());
    }
}

// An empty list still writes the enclosing element, which keeps a named style that defines no
// stops distinct from one that leaves them undefined.
void QVOpenDocExporter2::emitTabStops(ODFElementSink& sink, const qv::TextTabList& tabStops)
{
    sink.startElement(ODStylePrefix, QStringLiteral("tab-stops"));
    for (const qv::Ref<qv::TextTab>& tab : tabStops) {
        sink.startElement(ODStylePrefix, QStringLiteral("tab-stop"));
        sink.attribute(ODStylePrefix, QStringLiteral("position"), ODFValues::tabPosition(tab->location()));
        switch (tab->tabStopType()) {
        case qv::TextTab::Right:
            sink.attribute(ODStylePrefix, QStringLiteral("type"), QStringLiteral("right"));
            break;
        case qv::TextTab::Center:
            sink.attribute(ODStylePrefix, QStringLiteral("type"), QStringLiteral("center"));
            break;
        case qv::TextTab::Decimal:
            // ODF has no decimal type: the same effect is had by aligning on a character, given in
            // a second attribute. The character is a full stop whatever the locale.
            sink.attribute(ODStylePrefix, QStringLiteral("type"), QStringLiteral("char"));
            sink.attribute(ODStylePrefix, QStringLiteral("char"), QStringLiteral("."));
            break;
        // No type is written for the remaining case, as ODF takes a stop without one to be
        // left-aligned.
        default:
            break;
        }
        sink.endElement();
    }
    sink.endElement();
}

// As with text styles, a default among the named styles is written without a name. The family is
// fixed, and the position properties are written for automatic styles only.
void QVOpenDocExporter2::emitGraphicStyle(ODFElementSink& sink, const QVGraphicStyle& style, bool automatic)
{
    const bool isDefault = !automatic && style.isDefaultStyle();
    sink.startElement(ODStylePrefix, isDefault ? QStringLiteral("default-style") : QStringLiteral("style"));
    if (!isDefault)
        sink.attribute(ODStylePrefix, QStringLiteral("name"), style.styleName());
    sink.attribute(ODStylePrefix, QStringLiteral("family"), QStringLiteral("graphic"));
    if (automatic)
        sink.emptyElement(ODStylePrefix, QStringLiteral("graphic-properties"),
            { { QStringLiteral("style:vertical-pos"), style.verticalPos() }, { QStringLiteral("style:vertical-rel"), style.verticalRel() } });
    sink.endElement();
}

void QVOpenDocExporter2::emitListStyle(ODFElementSink& sink, const QVListStyle& style, bool automatic)
{
    sink.startElement(ODTextPrefix, QStringLiteral("list-style"));
    sink.attribute(ODStylePrefix, QStringLiteral("name"), style.styleName());
    if (style.displayName() != style.styleName())
        sink.attribute(ODStylePrefix, QStringLiteral("display-name"), style.displayName());
    for (const qv::Ref<QVListLevelStyle>& level : style.listLevelStyles())
        emitListLevelStyle(sink, level, style, automatic);
    sink.endElement();
}

// The concrete class of the level picks the element. Each supported branch starts its own and
// leaves it open for the single end call at the bottom. The style and the automatic flag serve
// only the warning about a numbered level.
void QVOpenDocExporter2::emitListLevelStyle(ODFElementSink& sink, const QVListLevelStyle& level, const QVListStyle& style, bool automatic)
{
    // Drops empty values, so it suits only attributes that may be absent. The level, the bullet
    // character and the number format are written directly, even when empty.
    auto optional = [&sink](const QString& prefix, const QString& name, const QString& value) {
        if (!value.isEmpty())
            sink.attribute(prefix, name, value);
    };
    if (auto* bullet = dynamic_cast<const QVListBulletLevelStyle*>(&level)) {
        sink.startElement(ODTextPrefix, QStringLiteral("list-level-style-bullet"));
        sink.attribute(ODTextPrefix, QStringLiteral("level"), QString::number(level.level()));
        optional(ODTextPrefix, QStringLiteral("style-name"), bullet->styleName());
        optional(ODStylePrefix, QStringLiteral("num-prefix"), bullet->numPrefix());
        optional(ODStylePrefix, QStringLiteral("num-suffix"), bullet->numSuffix());
        sink.attribute(ODTextPrefix, QStringLiteral("bullet-char"), bullet->bulletChar());
    } else if (auto* number = dynamic_cast<const QVListNumberLevelStyle*>(&level)) {
        // A named numbered list (read from a file) is written as it is rather than refused.
        if (!automatic)
            qWarning().noquote() << QStringLiteral("WARNING: The list style %1 has a numbered level %2; it is written as such")
                                        .arg(style.styleName())
                                        .arg(level.level());
        sink.startElement(ODTextPrefix, QStringLiteral("list-level-style-number"));
        sink.attribute(ODTextPrefix, QStringLiteral("level"), QString::number(level.level()));
        optional(ODTextPrefix, QStringLiteral("style-name"), number->styleName());
        optional(ODStylePrefix, QStringLiteral("num-prefix"), number->numPrefix());
        optional(ODStylePrefix, QStringLiteral("num-suffix"), number->numSuffix());
        // A level made for a marker with no number in it (only its prefix and suffix) has no format: an
        // empty one is the form for "no number", and reads back as the same marker.
        const QString& format = number->numFormat();
        // The helper above cannot be used here, as it would drop the empty format that carries the
        // meaning. A null format is replaced by an empty string that is not null, so the sink
        // receives a real value.
        sink.attribute(ODStylePrefix, QStringLiteral("num-format"), format.isNull() ? QStringLiteral("") : format);
    } else {
        // No element has been started in this branch. The error must leave the method, or the end
        // call below would close the caller's list style instead.
        qv::raiseInternalInconsistency(QStringLiteral("Unsupported list level style"));
    }
    sink.endElement();
}

void QVOpenDocExporter2::emitOutlineStyle(ODFElementSink& sink, const QVListStyle& style)
{
    sink.startElement(ODTextPrefix, QStringLiteral("outline-style"));
    for (const qv::Ref<QVListLevelStyle>& level : style.listLevelStyles()) {
        // Outline levels number headings, so a bullet level or any other kind is refused rather
        // than written.
        if (!dynamic_cast<const QVListNumberLevelStyle*>(level.ptr()))
            qv::raiseInternalInconsistency(QStringLiteral("Unsupported outline level style"));
        sink.startElement(ODTextPrefix, QStringLiteral("outline-level-style"));
        sink.attribute(ODTextPrefix, QStringLiteral("level"), QString::number(level->level()));
        const QVAttributeList properties = ODFAdditions::attributes(level->listLevelProperties());
        // The properties are a child element of the level, started only when there is something to
        // put in it.
        if (!properties.isEmpty()) {
            sink.startElement(ODStylePrefix, QStringLiteral("list-level-properties"));
            emitPropertyAttributes(sink, properties);
            sink.endElement();
        }
        sink.endElement();
    }
    sink.endElement();
}

void QVOpenDocExporter2::emitPageLayout(ODFElementSink& sink, const QVPageLayout& layout)
{
    sink.startElement(ODStylePrefix, QStringLiteral("page-layout"));
    sink.attribute(ODStylePrefix, QStringLiteral("name"), layout.name());
    // Writes nothing for an empty list, so it can be called without a test, both for the page
    // itself and inside the header and footer elements.
    auto propertiesElement = [&](const QString& localName, const QVAttributeList& attributes) {
        if (attributes.isEmpty())
            return;
        sink.startElement(ODStylePrefix, localName);
        emitPropertyAttributes(sink, attributes);
        sink.endElement();
    };
    propertiesElement(QStringLiteral("page-layout-properties"), ODFAdditions::pageLayoutProperties(layout));
    // The ODF schema wants the page properties first, then the header, then the footer. The array
    // holds pointers to the layout's own references, so no reference is copied, and they stay
    // valid while the layout does.
    const std::pair<const qv::RefPtr<QVHeaderFooterStyle>*, QString> boxes[] = {
        { &layout.headerStyle(), QStringLiteral("header-style") },
        { &layout.footerStyle(), QStringLiteral("footer-style") },
    };
    for (const auto& [box, localName] : boxes) {
        // One dereference gives the reference, which is null when the layout has no such header or
        // footer; two give the style itself.
        if (!*box)
            continue;
        sink.startElement(ODStylePrefix, localName);
        // A header or footer that exists but has no properties still gets its outer element, so
        // its presence is kept in the file.
        propertiesElement(QStringLiteral("header-footer-properties"), ODFAdditions::propertyAttributes(**box));
        sink.endElement();
    }
    sink.endElement();
}
