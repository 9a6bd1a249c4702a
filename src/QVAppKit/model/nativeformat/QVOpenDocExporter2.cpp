// The writer's entry, the document frame, meta data, settings and master pages.

#include "QVAppKit/model/nativeformat/QVOpenDocExporter2.h"

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/ODFElementSink.h"
#include "QVAppKit/model/nativeformat/ODFNamespaces.h"
#include "QVAppKit/model/nativeformat/QVStylesheetOpenDocAdditions.h"
#include "QVAppKit/model/nativeformat/util/QVMutableArrayExtensions.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"

#include <QDebug>

namespace {

// The interface library's short version, as the generator text names it.
const QString QVAppKitShortVersionString = QStringLiteral("0.1");
const QString ConverterVersion = QStringLiteral("1.3");

// Gives each failure of this writer the same domain, code and title; only the reason differs. The
// range check and both exception handlers report through it.
qv::Error writeError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::QuorvelIO, qv::QuorvelIOError::WriteFailed, QStringLiteral("The text could not be written."), reason);
}

} // namespace

QVOpenDocExporter2::QVOpenDocExporter2() = default;
QVOpenDocExporter2::~QVOpenDocExporter2() = default;

QString QVOpenDocExporter2::generator()
{
    return QStringLiteral("Quorvel/%1 (converter:%2)").arg(QVAppKitShortVersionString.isEmpty() ? QStringLiteral("???") : QVAppKitShortVersionString, ConverterVersion);
}

// Makes a nested text, such as a header, the one being read, and stacks the outer one for
// popSourceString. Only the address is stored, so the caller must keep the string alive until the
// matching pop. The looked-up run belongs to the outer text and is dropped with the switch.
void QVOpenDocExporter2::pushSourceString(const qv::AttributedString& string)
{
    QVAppKitAdditions::push(m_sourceStringStack, m_sourceString);
    m_sourceString = &string;
    m_lookedUpRun = {};
}

const qv::AttributedString& QVOpenDocExporter2::popSourceString()
{
    // Taken before the pointer is overwritten, so that the answer is the nested text just finished
    // and not the outer one restored. Each call needs an earlier push to balance it.
    const qv::AttributedString& replaced = *m_sourceString;
    m_sourceString = QVAppKitAdditions::pop(m_sourceStringStack);
    // A nested text is freed once written, and another may take its place in memory: nothing looked up in
    // it is kept.
    m_lookedUpRun = {};
    return replaced;
}

// Builds the whole document in memory in two passes. The first writes the frame and body to one
// sink, leaving two slots open, while fonts and automatic styles collect in m_automatic. The
// second writes those two parts to sinks of their own and has them joined into the slots. The
// settings, base URL, style sheet and master pages come from the document attributes.
qv::Result<QByteArray> QVOpenDocExporter2::ODFFromAttributedString(const qv::AttributedString& string, qv::Range range,
    const qv::ValueDictionary& documentAttributes)
{
    // An empty range at the very end passes: location 10 and length 0 in a text of 10 characters
    // give 10, which is not beyond it. Length 1 there gives 11 and is refused.
    if (range.location < 0 || range.length < 0 || range.location + range.length > string.length())
        return qv::failure(writeError(QStringLiteral("The range %1 lies outside the text.").arg(range.toString())));
    try {
        // For 10,000 characters the reservation below comes to 30,000 + 65,536 = 95,536 bytes.
        ODFStreamSink sink;
        // Written text takes about three bytes a character with its markup; the styles fit in the rest.
        sink.reserve(size_t(range.length) * 3 + 64 * 1024);
        // The member points at a local object, so it is cleared once the body is written and again
        // in both handlers below.
        m_sink = &sink;
        m_sourceString = &string;
        m_lookedUpRun = {};

        m_stylesheet = qv::RefPtr<QVStylesheet>(documentAttributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>());
        if (!m_stylesheet)
            m_stylesheet = QVStylesheet::defaultStylesheet();
        // The base URL may be stored as a URL or as a string; the string is parsed only when the
        // first form comes out empty.
        m_baseURL = documentAttributes.value(NSBaseURLDocumentOption).toUrl();
        if (m_baseURL.isEmpty())
            m_baseURL = QUrl(documentAttributes.value(NSBaseURLDocumentOption).toString());
        m_settings = documentAttributes.value(QVSettingsDocumentAttribute).toDictionary();
        const qv::Value masterPages = documentAttributes.value(QVMasterPagesKey);
        if (masterPages.kind() == qv::Value::Kind::Dictionary)
            m_masterPages = masterPages.toDictionary();

        OpenDocAdditions::rebuildFontTable(*m_stylesheet);

        sink.startDocument();
        emitDocumentWithRange(range);
        m_sink = nullptr;

        // The font faces and automatic styles are known now that the body is written: their slots,
        // one level below the root, are filled.
        m_automatic.updateFontTable(*m_stylesheet->fontTable());
        // The 1 is the starting depth, matching a child of the root element.
        ODFStreamSink fontFaces(1);
        emitFontFaceDecls(fontFaces);
        ODFStreamSink automaticStyles(1);
        emitAutomaticStyles(automaticStyles);
        // The fragments are listed in the order in which emitDocumentWithRange reserves the slots:
        // font faces first, automatic styles second. Changing one order without the other would
        // put each part in the wrong place.
        return sink.takeOutput({ &fontFaces, &automaticStyles });
    } catch (const qv::Exception& exception) {
        m_sink = nullptr;
        return qv::failure(writeError(QStringLiteral("%1: %2").arg(exception.name(), exception.reason())));
    } catch (const ODFWriteFailure& failure) {
        m_sink = nullptr;
        return qv::failure(writeError(QString::fromStdString(failure.what())));
    }
}

qv::Result<void> QVOpenDocExporter2::writeODFToFile(const QString& path, const qv::AttributedString& string, qv::Range range,
    const qv::ValueDictionary& documentAttributes)
{
    // A writer of its own for each file, so that nothing collected for another text gets into this
    // one.
    QVOpenDocExporter2 writer;
    qv::Result<QByteArray> data = writer.ODFFromAttributedString(string, range, documentAttributes);
    // The file is touched only after the conversion has succeeded; a failure returns here and
    // leaves whatever is at the path as it was.
    if (!data)
        return qv::failure(data.error());
    return qv::AtomicFile::write(path, *data);
}

// Writes the single-file form, with all parts under one office:document root. The parts follow the
// sequence the ODF schema asks for: meta, settings, font faces, styles, automatic styles, master
// styles, body. The two slots hold the places of parts whose content depends on what comes after
// them.
void QVOpenDocExporter2::emitDocumentWithRange(qv::Range range)
{
    ODFElementSink& sink = *m_sink;
    sink.startElement(ODOfficePrefix, QStringLiteral("document"));
    emitODFNamespaceAttributes();
    sink.attribute(ODOfficePrefix, QStringLiteral("version"), QStringLiteral("1.0"));
    sink.attribute(ODOfficePrefix, QStringLiteral("mimetype"), QStringLiteral("application/vnd.oasis.opendocument.text"));
    emitMeta();
    emitSettings();
    m_sink->reserveSlot(); // office:font-face-decls
    emitStyles();
    m_sink->reserveSlot(); // office:automatic-styles
    emitMasterStyles();
    emitBodyWithRange(range);
    sink.endElement();
}

// Declares a namespace by writing an attribute with the prefix "xmlns", for example xmlns:fo. It
// has to run right after the root is started, while that element still takes attributes.
void QVOpenDocExporter2::emitODFNamespaceAttributes()
{
    for (const ODFNamespaceDeclaration& declaration : ODFNamespaceDeclarations)
        m_sink->attribute(QStringLiteral("xmlns"), declaration.prefix, declaration.uri);
}

void QVOpenDocExporter2::emitMeta()
{
    m_sink->startElement(ODOfficePrefix, QStringLiteral("meta"));
    m_sink->startElement(ODMetaPrefix, QStringLiteral("generator"));
    m_sink->text(generator());
    m_sink->endElement();
    m_sink->endElement();
}

// MARK: Settings

void QVOpenDocExporter2::emitSettings()
{
    if (m_settings.isEmpty())
        return;
    m_sink->startElement(ODOfficePrefix, QStringLiteral("settings"));
    // Each dictionary becomes one item set, its key prefixed: "view" is written as "qv:view". A
    // top-level value of another kind is passed over without a warning.
    for (auto entry = m_settings.constBegin(); entry != m_settings.constEnd(); ++entry) {
        if (entry->kind() == qv::Value::Kind::Dictionary)
            emitConfigItemSet(entry->toDictionary(), QStringLiteral("qv:") + entry.key());
    }
    m_sink->endElement();
}

// The kind of each value picks its element: a dictionary becomes a named map, an array an indexed
// map, and the rest single items.
void QVOpenDocExporter2::emitConfigItemSet(const qv::ValueDictionary& set, const QString& name)
{
    m_sink->startElement(ODConfigPrefix, QStringLiteral("config-item-set"));
    m_sink->attribute(ODConfigPrefix, QStringLiteral("name"), name);
    for (auto entry = set.constBegin(); entry != set.constEnd(); ++entry) {
        if (entry->kind() == qv::Value::Kind::Dictionary)
            emitConfigItemMapNamed(entry->toDictionary(), entry.key());
        else if (entry->kind() == qv::Value::Kind::Array)
            emitConfigItemMapIndexed(entry->toArray(), entry.key());
        else
            emitConfigItem(*entry, entry.key());
    }
    m_sink->endElement();
}

void QVOpenDocExporter2::emitConfigItemMapNamed(const qv::ValueDictionary& map, const QString& name)
{
    m_sink->startElement(ODConfigPrefix, QStringLiteral("config-item-map-named"));
    m_sink->attribute(ODConfigPrefix, QStringLiteral("name"), name);
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
        // An array inside a named map is written as an indexed map under its key; other values go
        // on as map entries.
        if (entry->kind() == qv::Value::Kind::Array)
            emitConfigItemMapIndexed(entry->toArray(), entry.key());
        else
            emitConfigItemMapEntry(*entry, entry.key());
    }
    m_sink->endElement();
}

void QVOpenDocExporter2::emitConfigItemMapIndexed(const qv::ValueArray& list, const QString& name)
{
    m_sink->startElement(ODConfigPrefix, QStringLiteral("config-item-map-indexed"));
    m_sink->attribute(ODConfigPrefix, QStringLiteral("name"), name);
    for (const qv::Value& element : list)
        emitConfigItemMapEntry(element, QString());
    m_sink->endElement();
}

void QVOpenDocExporter2::emitConfigItemMapEntry(const qv::Value& entry, const QString& name)
{
    m_sink->startElement(ODConfigPrefix, QStringLiteral("config-item-map-entry"));
    // The test is for null, so an entry whose key is empty but not null still gets a name
    // attribute.
    if (!name.isNull())
        m_sink->attribute(ODConfigPrefix, QStringLiteral("name"), name);
    if (entry.kind() == qv::Value::Kind::Dictionary) {
        const qv::ValueDictionary& items = entry.toDictionary();
        // Nesting ends here: the items go straight to emitConfigItem, which has no form for a
        // dictionary or an array and only warns about one.
        for (auto item = items.constBegin(); item != items.constEnd(); ++item)
            emitConfigItem(*item, item.key());
    } else {
        // Settings are the program's own data: an entry of another kind is left empty rather than
        // making the text unsavable.
        qWarning().noquote() << QStringLiteral("WARNING: Settings entry %1 is not a dictionary and is written empty").arg(name);
    }
    m_sink->endElement();
}

// Writes one named item whose type and text are chosen together. Both warning branches leave the
// type null, and the item then has neither type nor text, but its element is still opened and
// closed so the nesting stays balanced.
void QVOpenDocExporter2::emitConfigItem(const qv::Value& value, const QString& name)
{
    m_sink->startElement(ODConfigPrefix, QStringLiteral("config-item"));
    m_sink->attribute(ODConfigPrefix, QStringLiteral("name"), name);
    QString type;
    QString text;
    switch (value.kind()) {
    case qv::Value::Kind::String:
        type = QStringLiteral("string");
        text = value.toString();
        break;
    case qv::Value::Kind::Bool:
    case qv::Value::Kind::Integer:
    case qv::Value::Kind::Double:
        // The number's own C type names the config type, whatever its value.
        switch (value.numberType()) {
        // The type code decides, not the number: a 1 stored as 'c' is written as boolean "true", a
        // 1 stored as 'i' as int "1".
        case 'c':
            type = QStringLiteral("boolean");
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            break;
        case 's':
            type = QStringLiteral("short");
            text = QString::number(qint16(value.toInteger()));
            break;
        case 'i':
            type = QStringLiteral("int");
            text = QString::number(qint32(value.toInteger()));
            break;
        case 'q':
            type = QStringLiteral("long");
            text = QString::number(value.toInteger());
            break;
        case 'd':
            type = QStringLiteral("double");
            // "%f" gives six decimals and no exponent, so 0.5 becomes "0.500000"; further decimals
            // are rounded away.
            text = QString::asprintf("%f", value.toDouble());
            break;
        default:
            qWarning().noquote() << QStringLiteral("ODF exporter couldn't encode config item %1").arg(QLatin1Char(value.numberType()));
            break;
        }
        break;
    default:
        qWarning().noquote() << QStringLiteral("Unhandled config-time type: %1").arg(value.debugString());
        break;
    }
    if (!type.isNull()) {
        m_sink->attribute(ODConfigPrefix, QStringLiteral("type"), type);
        m_sink->text(text);
    }
    m_sink->endElement();
}

// MARK: Master pages

void QVOpenDocExporter2::emitMasterStyles()
{
    // Without a master page dictionary the element is left out; an empty dictionary still opens
    // and closes it.
    if (!m_masterPages)
        return;
    // The names the layouts carry are kept from the layouts without one (a master page whose layout the
    // file did not hold), whichever master page comes first.
    for (const qv::Value& value : *m_masterPages) {
        // This pass has to finish before the first emitMasterPage call. If page A has a layout
        // without a name and a later page B has one named "L1", "L1" is already reserved when A is
        // written.
        if (auto* masterPage = value.object<QVMasterPage>(); masterPage && masterPage->pageLayout() && !masterPage->pageLayout()->name().isEmpty())
            m_automatic.reservePageLayoutName(masterPage->pageLayout()->name());
    }
    m_sink->startElement(ODOfficePrefix, QStringLiteral("master-styles"));
    for (const qv::Value& value : *m_masterPages) {
        if (auto* masterPage = value.object<QVMasterPage>())
            emitMasterPage(*masterPage);
    }
    m_sink->endElement();
}

void QVOpenDocExporter2::emitMasterPage(QVMasterPage& masterPage)
{
    m_sink->startElement(ODStylePrefix, QStringLiteral("master-page"));
    m_sink->attribute(ODStylePrefix, QStringLiteral("name"), masterPage.name());
    if (qv::RefPtr<QVPageLayout> layout = masterPage.pageLayout()) {
        if (!m_automatic.addPageLayout(layout.releaseNonNull()))
            qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("Internal error"));
        m_sink->attribute(ODStylePrefix, QStringLiteral("page-layout-name"), layout->name());
    }
    // The first-page and left-page variants depend on the general header: a master page with only
    // a first header writes none. The first-page form uses the program's own namespace, the others
    // the style namespace. Footers follow the same rule.
    if (masterPage.header()) {
        emitHeaderFooter(masterPage.header(), ODStylePrefix, QStringLiteral("header"));
        emitHeaderFooter(masterPage.firstHeader(), QVQuorvelPrefix, QStringLiteral("header-first"));
        emitHeaderFooter(masterPage.leftHeader(), ODStylePrefix, QStringLiteral("header-left"));
    }
    if (masterPage.footer()) {
        emitHeaderFooter(masterPage.footer(), ODStylePrefix, QStringLiteral("footer"));
        emitHeaderFooter(masterPage.firstFooter(), QVQuorvelPrefix, QStringLiteral("footer-first"));
        emitHeaderFooter(masterPage.leftFooter(), ODStylePrefix, QStringLiteral("footer-left"));
    }
    m_sink->endElement();
}

void QVOpenDocExporter2::emitHeaderFooter(const qv::RefPtr<qv::AttributedString>& text, const QString& prefix, const QString& localName)
{
    // Null means no element, while a text that is present but empty still gets one.
    if (!text)
        return;
    m_sink->startElement(prefix, localName);
    // The range below counts from the start of this text, not of the body, so the text must be the
    // current source while its blocks are encoded. The pop then gives the outer text back before
    // anything more of it is written.
    pushSourceString(*text);
    encodeBlocksInRange(qv::Range(0, text->length()));
    popSourceString();
    m_sink->endElement();
}
