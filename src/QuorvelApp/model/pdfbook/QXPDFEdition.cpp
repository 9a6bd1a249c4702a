// The PDF book edition: its "contents.json", choices, page boxes and undoable settings.

#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"

#include "QuorvelApp/model/pdfbook/PDFEditionValues.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"

#include "QVAppKit/model/styles/sheetchange/QXChangeStylesheetController.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/LocalizedString.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using PDFEditionValues::optionalString;

// The URL of a path (relative to the folder, as stored) inside the edition folder.
QUrl resolveInFolder(const QUrl& baseURL, const QString& relativePath)
{
    // DecodedMode takes the stored path literally, so a "#", "?" or "%" in a file name stays part
    // of the name. resolved() replaces whatever follows the last "/" of the base: with
    // "/Books/My/" the path "a.pdf" gives "/Books/My/a.pdf", but with "/Books/My" it gives
    // "/Books/a.pdf". The folder URL therefore has to end in "/".
    QUrl relative;
    relative.setPath(relativePath, QUrl::DecodedMode);
    return baseURL.resolved(relative);
}

// A file name made from a title: no "/", never empty or only dots.
QString fileNameForTitle(const std::optional<QString>& title)
{
    // "AC/DC" becomes "AC-DC.pdf"; a title of "..", of spaces alone or none at all becomes the
    // localized "Untitled" with ".pdf". Trimming serves only the test, so spaces around a real
    // title stay in the name.
    QString name = title.value_or(QString());
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.trimmed().isEmpty() || name.count(QLatin1Char('.')) == name.size())
        name = qv::localizedString(QStringLiteral("Untitled"));
    return name + QStringLiteral(".pdf");
}

} // namespace

QXPDFEdition::QXPDFEdition()
    : m_pageLayout(QVPageLayout::pageLayoutWithPrintInfo(qv::PrintInfo::defaultPrintInfo()))
{
    // Gives an edition that was never read from contents a usable list; initWithContents()
    // replaces it when the template brings its own sizes.
    m_preferredPageSizes = defaultPreferredPageSizes();
}

QXPDFEdition::~QXPDFEdition()
{
    // Undo actions are registered with this edition as their target, so they are taken off the
    // undo manager before the edition goes. Without a host none were registered, see
    // registerUndo().
    if (QXDigitalEditionHost* owner = host())
        owner->editionUndoManager().removeAllActionsWithTarget(this);
}

QString QXPDFEdition::defaultSeparator()
{
    return qv::localizedString(QStringLiteral("* * *\n"));
}

QString QXPDFEdition::blankLineSeparator()
{
    return qv::localizedString(QStringLiteral("Blank Line"));
}

QString QXPDFEdition::defaultPagination()
{
    return qv::localizedString(QStringLiteral("Next Page"));
}

QStringList QXPDFEdition::availableSectionSeparators()
{
    return { defaultSeparator(), blankLineSeparator() };
}

qv::ValueArray QXPDFEdition::availableStartingPages()
{
    // "page" is the fixed value to store and compare; "displayName" is localized and only for
    // showing. The name of the first choice is the same text as defaultPagination().
    const auto choice = [](const char* page, const char* label) {
        return qv::Value(qv::ValueDictionary { { QStringLiteral("page"), QString::fromLatin1(page) },
            { QStringLiteral("displayName"), qv::localizedString(QString::fromLatin1(label)) } });
    };
    return { choice("next", "Next Page"), choice("odd", "Odd Page"), choice("even", "Even Page") };
}

QList<qv::Ref<QXPageSpecification>> QXPDFEdition::defaultPreferredPageSizes()
{
    // Sizes are in points, 72 to the inch: 360 x 576 is 5 x 8 inches, 432 x 648 is 6 x 9 and 576 x
    // 720 is 8 x 10. Sizes without a name of their own pass nullopt.
    return {
        qv::make<QXPageSpecification>(QSizeF(360, 576), std::nullopt),
        qv::make<QXPageSpecification>(QSizeF(432, 648), std::nullopt),
        qv::make<QXPageSpecification>(QSizeF(576, 720), std::nullopt),
        qv::make<QXPageSpecification>(QSizeF(612, 792), qv::localizedString(QStringLiteral("US Letter"))),
        qv::make<QXPageSpecification>(QSizeF(595.28, 841.89), qv::localizedString(QStringLiteral("A4"))),
    };
}

qv::Result<void> QXPDFEdition::initWithContents(const QByteArray& data, const QUrl& baseURL)
{
    // The base class reads first because everything below takes its values from contents(). A
    // failure does not stop the method: the fields are still filled from what contents() then
    // holds, and the result is handed back at the end.
    qv::Result<void> read = QXDigitalEdition::initWithContents(data, baseURL);
    // Reset before reading, so that bleed values from an earlier read do not survive when the new
    // contents lack those keys.
    m_shouldUseGlobalMargins = true;
    m_pageBleed = {};
    m_mirrorPageBleed = false;
    const qv::Value layout = contents().value(Key::pageLayout);
    if (layout.kind() == qv::Value::Kind::Dictionary) {
        const qv::ValueDictionary& layoutDictionary = layout.toDictionary();
        m_pageLayout = pageLayoutForDictionary(layoutDictionary);
        if (const std::optional<QString> bleed = optionalString(layoutDictionary, LayoutKey::bleed))
            m_pageBleed = QXEdgeInsetsForms::edgeInsetsFromString(*bleed);
        if (layoutDictionary.contains(LayoutKey::mirrorBleed))
            m_mirrorPageBleed = PDFEditionValues::booleanReading(layoutDictionary.value(LayoutKey::mirrorBleed));
    } else {
        m_pageLayout = QVPageLayout::pageLayoutWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
    }
    // The template's sizes replace the default ones as a whole and are not merged with them.
    // Entries that are not dictionaries are skipped, and if none is left the defaults are used.
    QList<qv::Ref<QXPageSpecification>> templateSizes;
    for (const qv::Value& entry : templateData().value(Key::preferredPageSizes).toArray()) {
        if (entry.kind() == qv::Value::Kind::Dictionary)
            templateSizes.append(QXPageSpecification::createWithDictionary(entry.toDictionary()));
    }
    m_preferredPageSizes = templateSizes.isEmpty() ? defaultPreferredPageSizes() : templateSizes;
    // Picks the listed specification with the layout's size, the first one if several match, so
    // that the current size is the very object in the list. QSizeF compares approximately, which
    // absorbs tiny rounding differences. With no match it stays null and currentPageSpec() makes
    // one on demand.
    m_currentPageSpec = nullptr;
    for (const qv::Ref<QXPageSpecification>& spec : std::as_const(m_preferredPageSizes)) {
        if (spec->pageSize() == m_pageLayout->pageSize()) {
            m_currentPageSpec = qv::RefPtr<QXPageSpecification>(spec.ptr());
            break;
        }
    }
    // These are the plain setters and not the undoable ones: reading an edition must not call
    // registerUndo() or invalidate items.
    setTitle(optionalString(contents(), Key::title));
    setAuthor(optionalString(contents(), Key::author));
    setKeywords(optionalString(contents(), Key::keywords));
    setEditionDescription(optionalString(contents(), Key::description));
    // The list is only dropped here; the next call of items() builds it again from the new
    // contents.
    m_items.clear();
    m_itemsMade = false;
    return read;
}

// Copies the edition's fields back into contents(), the reverse of initWithContents(). Keys not
// named here, such as the template data, stay as they were read.
void QXPDFEdition::updateContents()
{
    qv::ValueDictionary& dictionary = contents();
    // A value that is not set removes its key, so a title that was cleared does not come back from
    // the old contents at the next read.
    const auto putString = [&](const QString& key, const std::optional<QString>& value) {
        if (value)
            dictionary.insert(key, *value);
        else
            dictionary.remove(key);
    };
    putString(Key::title, title());
    putString(Key::author, author());
    putString(Key::keywords, keywords());
    putString(Key::description, editionDescription());
    dictionary.insert(Key::version, QStringLiteral("1.0"));
    dictionary.insert(Key::format, QStringLiteral("PDF"));

    qv::ValueArray files;
    QXDigitalEditionHost* owner = host();
    // items() may build its list from the old "files" array at this point, so that array must not
    // be replaced until the loop is done.
    for (const qv::Ref<QXPDFEditionItem>& item : items()) {
        // The path follows the project item when it moved; an item whose file left the project keeps the
        // path it was read with.
        std::optional<QString> path = item->path();
        if (item->resource() && owner) {
            const QUrl fileURL = owner->fileURLForResource(*item->resource());
            if (fileURL.isValid() && !fileURL.isEmpty())
                path = relativePath(fileURL, baseURL());
        }
        files.append(item->dictionaryRepresentationWithPath(path));
    }
    dictionary.insert(Key::files, files);

    // The same name is used for writing and for the document key, since pdfDocumentURL() finds the
    // book through that key. Because the kept data is written on every update, a book renamed from
    // "A" to "B" gets its PDF as "B.pdf".
    const QString pdfName = fileNameForTitle(title());
    if (m_pdfData && owner && baseURL().isValid())
        // A book that could not be written is built again next time; the save goes on regardless.
        static_cast<void>(owner->setDataForURL(*m_pdfData, resolveInFolder(baseURL(), pdfName)));
    dictionary.insert(Key::document, pdfName);

    // The bleed belongs to the edition and not to QVPageLayout, so its two keys are added to the
    // layout's dictionary here; initWithContents() reads them from the same place.
    qv::ValueDictionary layout = dictionaryRepresentationForPageLayout(*m_pageLayout);
    layout.insert(LayoutKey::bleed, QXEdgeInsetsForms::stringFromEdgeInsets(m_pageBleed));
    layout.insert(LayoutKey::mirrorBleed, m_mirrorPageBleed ? QStringLiteral("true") : QStringLiteral("false"));
    dictionary.insert(Key::pageLayout, layout);
}

// Writes first and changes the edition only afterwards: if writing fails, m_pdfData and the
// document key still describe the previous book. Without a host or a folder the data is just kept
// in memory, and updateContents() writes it once both exist.
qv::Result<void> QXPDFEdition::writeBuiltPDF(const QByteArray& data)
{
    const QString pdfName = fileNameForTitle(title());
    if (QXDigitalEditionHost* owner = host(); owner && baseURL().isValid() && !baseURL().isEmpty()) {
        if (qv::Result<void> written = owner->setDataForURL(data, resolveInFolder(baseURL(), pdfName)); !written)
            return written;
    }
    m_pdfData = data;
    contents().insert(Key::document, pdfName);
    return {};
}

qv::Result<void> QXPDFEdition::writeToURL(const QUrl& folderURL)
{
    // Changed titles, items and layout live in fields outside contents() until updateContents()
    // copies them in, so this has to come before the base class writes.
    updateContents();
    return QXDigitalEdition::writeToURL(folderURL);
}

// Builds the dictionary that QXPDFBook::setDocumentAttributes() takes. Title, author and keywords
// are left out when not set, and both dates get the one build date.
qv::ValueDictionary QXPDFEdition::documentAttributesForBuildDate(const QDateTime& date) const
{
    qv::ValueDictionary attributes;
    if (title())
        attributes.insert(QStringLiteral("Title"), *title());
    if (author())
        attributes.insert(QStringLiteral("Author"), *author());
    if (keywords())
        attributes.insert(QStringLiteral("Keywords"), *keywords());
    attributes.insert(QStringLiteral("Creator"), QStringLiteral("Quorvel %1").arg(QCoreApplication::applicationVersion()));
    attributes.insert(QStringLiteral("CreationDate"), date);
    attributes.insert(QStringLiteral("ModDate"), date);
    return attributes;
}

// Builds the list on the first call and answers the same list from then on. The host and base URL
// should be in place before that call, because resources are looked up only while building. The
// reference points at the member itself, so a caller looping over it must not call setItems() or
// read new contents meanwhile.
const QList<qv::Ref<QXPDFEditionItem>>& QXPDFEdition::items()
{
    if (m_itemsMade)
        return m_items;
    // Marked first, so that a call made while the list is being built sees the list so far.
    m_itemsMade = true;
    m_items.clear();
    QXDigitalEditionHost* owner = host();
    for (const qv::Value& entry : contents().value(Key::files).toArray()) {
        if (entry.kind() != qv::Value::Kind::Dictionary)
            continue;
        qv::Ref<QXPDFEditionItem> item = QXPDFEditionItem::createWithDictionaryRepresentation(entry.toDictionary());
        item->setPdfEdition(this);
        // The stored path is plain text while the identifier is a fully encoded URL: "My
        // Chapter.md" is looked up with "My%20Chapter.md" at its end. An item without a path is
        // still listed, but gets no resource here.
        if (item->path() && owner && baseURL().isValid())
            item->setResource(owner->resourceForIdentifier(resolveInFolder(baseURL(), *item->path()).toString(QUrl::FullyEncoded)));
        m_items.append(item);
    }
    return m_items;
}

// Replaces the list between the two change notifications, so that observers of "items" are told.
// Unlike items(), it does not call setPdfEdition() on what it is given, and it registers no undo.
void QXPDFEdition::setItems(QList<qv::Ref<QXPDFEditionItem>> items)
{
    willChangeValueForKey(QStringLiteral("items"));
    m_items = std::move(items);
    // Marks the list as made; otherwise the next items() call would overwrite it with the entries
    // in contents().
    m_itemsMade = true;
    didChangeValueForKey(QStringLiteral("items"));
}

const qv::KeyTable& QXPDFEdition::keyTable() const
{
    // Built once and shared by all editions. It extends the base class's table, and the name has
    // to match the one used for the notifications in setItems().
    static const qv::KeyTable table = qv::KeyTableBuilder<QXPDFEdition>(QXDigitalEdition::keyTable()).declared(QStringLiteral("items")).build();
    return table;
}

qv::ValueDictionary QXPDFEdition::templateData() const
{
    return contents().value(Key::templateData).toDictionary();
}

QUrl QXPDFEdition::pdfDocumentURL() const
{
    // The recorded book comes first, then the template's preview, and with neither the URL is
    // empty. Both names are relative to the edition folder.
    std::optional<QString> name = optionalString(contents(), Key::document);
    if (!name)
        name = optionalString(templateData(), Key::preview);
    if (!name)
        return {};
    return fileURLInFolder(*name);
}

qv::ValueArray QXPDFEdition::availableTemplates() const
{
    // A template without "files" offers none.
    return templateData().value(Key::files).toArray();
}

qv::ValueArray QXPDFEdition::generatedTemplates() const
{
    qv::ValueArray generated;
    for (const qv::Value& entry : availableTemplates()) {
        // The flag may be stored as a boolean or as text, and as text only the exact "true"
        // counts.
        const qv::Value flag = entry.toDictionary().value(QXPDFEditionItem::Key::generated);
        if ((flag.kind() == qv::Value::Kind::Bool && flag.toBool()) || (flag.kind() == qv::Value::Kind::String && flag.toString() == QStringLiteral("true")))
            generated.append(entry);
    }
    return generated;
}

namespace {

// Answers a copy of the first entry whose field is a string equal to `value`, so with duplicates
// the earlier entry wins. A field of another kind does not match.
std::optional<qv::ValueDictionary> firstEntryWith(const qv::ValueArray& entries, const QString& key, const QString& value)
{
    for (const qv::Value& entry : entries) {
        const qv::Value field = entry.toDictionary().value(key);
        if (field.kind() == qv::Value::Kind::String && field.toString() == value)
            return entry.toDictionary();
    }
    return std::nullopt;
}

} // namespace

std::optional<qv::ValueDictionary> QXPDFEdition::templateForPath(const QString& path) const
{
    return firstEntryWith(availableTemplates(), QXPDFEditionItem::Key::path, path);
}

std::optional<qv::ValueDictionary> QXPDFEdition::templateForRole(const QString& role) const
{
    return firstEntryWith(availableTemplates(), QXPDFEditionItem::Key::role, role);
}

// None means either that no template has the role or that the one found has no path.
std::optional<QString> QXPDFEdition::templatePathForRole(const QString& role) const
{
    const std::optional<qv::ValueDictionary> entry = templateForRole(role);
    return entry ? optionalString(*entry, QXPDFEditionItem::Key::path) : std::nullopt;
}

QStringList QXPDFEdition::availableLocalizedRoles() const
{
    return QXPDFEditionRoles::localizedRolesInBookOrder();
}

// Makes a nameless specification when the layout's size is not a listed one, and keeps it. Later
// calls must give the same object, since availablePageSizes() compares by identity.
qv::Ref<QXPageSpecification> QXPDFEdition::currentPageSpec()
{
    if (!m_currentPageSpec)
        m_currentPageSpec = qv::make<QXPageSpecification>(m_pageLayout->pageSize(), std::nullopt);
    return *m_currentPageSpec;
}

QList<qv::Ref<QXPageSpecification>> QXPDFEdition::availablePageSizes()
{
    // Works on a copy, so a custom size is offered without joining the preferred sizes. With the
    // five default sizes and a 500 x 700 page the answer has six entries, the custom one last.
    QList<qv::Ref<QXPageSpecification>> sizes = m_preferredPageSizes;
    qv::Ref<QXPageSpecification> current = currentPageSpec();
    // Compares objects and not sizes: a separate specification of equal size would be appended as
    // a further entry.
    const bool listed = std::any_of(sizes.cbegin(), sizes.cend(), [&](const qv::Ref<QXPageSpecification>& spec) { return spec.ptr() == current.ptr(); });
    if (!listed)
        sizes.append(current);
    return sizes;
}

// With mirrored pages the two margins no longer mean fixed sides: the left value is the one at the
// outer edge and the right value the one at the binding.
QString QXPDFEdition::leftMarginLabel() const
{
    return qv::localizedString(m_pageLayout->shouldMirrorPages() ? QStringLiteral("Outside") : QStringLiteral("Left"));
}

QString QXPDFEdition::rightMarginLabel() const
{
    return qv::localizedString(m_pageLayout->shouldMirrorPages() ? QStringLiteral("Inside") : QStringLiteral("Right"));
}

QString QXPDFEdition::leftBleedLabel() const
{
    return qv::localizedString(m_mirrorPageBleed ? QStringLiteral("Outside") : QStringLiteral("Left"));
}

QString QXPDFEdition::rightBleedLabel() const
{
    return qv::localizedString(m_mirrorPageBleed ? QStringLiteral("Inside") : QStringLiteral("Right"));
}

// The page index is not needed: swapping the left and right bleed leaves their sum the same. A 432
// x 648 page with 9 points of bleed on each side gives 450 x 666 for every page.
QRectF QXPDFEdition::mediaBoxForPage(quint64) const
{
    const QSizeF page = m_pageLayout->pageSize();
    return QRectF(0, 0, page.width() + m_pageBleed.left + m_pageBleed.right, page.height() + m_pageBleed.top + m_pageBleed.bottom);
}

QRectF QXPDFEdition::trimBoxForPage(quint64 pageIndex) const
{
    // Page indexes start at 0. On mirrored pages an even index has the right bleed at its left
    // edge: with 9 on the left and 3 on the right, the trim box starts at x = 3 on page 0 and at x
    // = 9 on page 1.
    const double x = m_pageLayout->shouldMirrorPages() && pageIndex % 2 == 0 ? m_pageBleed.right : m_pageBleed.left;
    return QRectF(QPointF(x, m_pageBleed.bottom), m_pageLayout->pageSize());
}

QXPDFEdition::PageFrames QXPDFEdition::pageFramesForPage(quint64 pageIndex) const
{
    PageFrames frames;
    frames.mediaBox = mediaBoxForPage(pageIndex);
    // The media box ends where the bleed ends, so both boxes are equal.
    frames.bleedBox = frames.mediaBox;
    frames.trimBox = trimBoxForPage(pageIndex);
    const QVPageLayout& layout = *m_pageLayout;
    // Margins count from the trimmed page, so the trim box's offset is added. They are asked for
    // by page index, as left and right can differ from page to page.
    const double left = frames.trimBox.left() + layout.leftMarginForPageIndex(pageIndex);
    const double width = layout.pageWidth() - layout.leftMarginForPageIndex(pageIndex) - layout.rightMarginForPageIndex(pageIndex);
    const double bottom = frames.trimBox.top(); // the trim box's lower edge: y grows upwards in PDF
    const double height = layout.pageHeight();
    const double contentTop = layout.contentTopMargin();
    const double contentBottom = layout.contentBottomMargin();
    // The three areas share one column and meet without gaps. Take a page height of 648, a bottom
    // of 9, content margins of 72 and outer margins of 36: the footer spans 45 to 81, the body 81
    // to 585 and the header 585 to 621, which is 36 below the trim edge at 657.
    frames.headerRect = QRectF(left, bottom + height - contentTop, width, contentTop - layout.topMargin());
    frames.bodyRect = QRectF(left, bottom + contentBottom, width, height - contentTop - contentBottom);
    frames.footerRect = QRectF(left, bottom + layout.bottomMargin(), width, contentBottom - layout.bottomMargin());
    return frames;
}

// Makes a new layout from the stored form written by dictionaryRepresentationForPageLayout().
// Bleed is not read here but in initWithContents().
qv::Ref<QVPageLayout> QXPDFEdition::pageLayoutForDictionary(const qv::ValueDictionary& dictionary)
{
    qv::Ref<QVPageLayout> layout = qv::make<QVPageLayout>();
    layout->beginEditing();
    // The stored top and bottom margins reach to the body text, hence the content setters, and not
    // to the header or footer.
    const QXEdgeInsets margins = QXEdgeInsetsForms::edgeInsetsFromString(optionalString(dictionary, LayoutKey::margins).value_or(QString()));
    layout->setContentTopMargin(margins.top);
    layout->setLeftMargin(margins.left);
    layout->setContentBottomMargin(margins.bottom);
    layout->setRightMargin(margins.right);
    // A missing or unknown orientation counts as portrait (0), and mirroring is on only for the
    // exact text "true", because an empty optional equals no string.
    layout->setOrientation(optionalString(dictionary, LayoutKey::orientation) == QStringLiteral("landscape") ? 1 : 0);
    layout->setShouldMirrorPages(optionalString(dictionary, LayoutKey::mirrorPages) == QStringLiteral("true"));
    const std::optional<QString> size = optionalString(dictionary, LayoutKey::pageSize);
    layout->setPageSize(size ? QXEdgeInsetsForms::sizeFromString(*size) : qv::PrintInfo::defaultPrintInfo().paperSize);
    // A spacing that is missing or not a number falls back to 0.5.
    const auto spacing = [&](const QString& key) {
        const qv::Value value = dictionary.value(key);
        return value.isNumber() ? value.toDouble() : 0.5;
    };
    layout->setHeaderSpacing(spacing(LayoutKey::headerSpacing));
    layout->setFooterSpacing(spacing(LayoutKey::footerSpacing));
    layout->endEditing();
    return layout;
}

qv::ValueDictionary QXPDFEdition::dictionaryRepresentationForPageLayout(const QVPageLayout& layout)
{
    // The order is top, left, bottom, right, with the content margins at top and bottom to match
    // what pageLayoutForDictionary() sets.
    const QXEdgeInsets margins { layout.contentTopMargin(), layout.leftMargin(), layout.contentBottomMargin(), layout.rightMargin() };
    return {
        { LayoutKey::pageSize, QXEdgeInsetsForms::stringFromSize(layout.pageSize()) },
        { LayoutKey::orientation, layout.orientation() == 1 ? QStringLiteral("landscape") : QStringLiteral("portrait") },
        { LayoutKey::margins, QXEdgeInsetsForms::stringFromEdgeInsets(margins) },
        { LayoutKey::mirrorPages, layout.shouldMirrorPages() ? QStringLiteral("true") : QStringLiteral("false") },
        { LayoutKey::headerSpacing, layout.headerSpacing() },
        { LayoutKey::footerSpacing, layout.footerSpacing() },
    };
}

// Drops the leading folders both paths share, then climbs out of what is left of the base: from
// "/P/book/" to "/P/chapters/one.md" gives "../chapters/one.md". The base counts as a folder with
// or without a final "/". Only paths are compared, not scheme or host, so both URLs must be of the
// same place. path() is decoded, which is the form resolveInFolder() expects back.
QString QXPDFEdition::relativePath(const QUrl& target, const QUrl& base)
{
    QStringList targetParts = target.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList baseParts = base.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    while (!targetParts.isEmpty() && !baseParts.isEmpty() && targetParts.first() == baseParts.first()) {
        targetParts.removeFirst();
        baseParts.removeFirst();
    }
    QStringList parts;
    for (qsizetype i = 0; i < baseParts.size(); ++i)
        parts.append(QStringLiteral(".."));
    parts.append(targetParts);
    return parts.join(QLatin1Char('/'));
}

// Table of contents items are invalidated entirely and other items are left alone, but the book as
// a whole needs building again.
void QXPDFEdition::invalidateTOC()
{
    for (const qv::Ref<QXPDFEditionItem>& item : items()) {
        if (item->role() == QXPDFEditionRoles::TableOfContentsRole)
            item->invalidateAll();
    }
    m_needsBuild = true;
}

void QXPDFEdition::invalidateLayout()
{
    for (const qv::Ref<QXPDFEditionItem>& item : items())
        item->invalidateLayout();
    m_needsBuild = true;
}

// For settings that change the page's measures: each item loses its layout, and the table of
// contents items are invalidated entirely as well.
void QXPDFEdition::invalidateGeometry()
{
    invalidateTOC();
    invalidateLayout();
}

void QXPDFEdition::invalidateVariableOfItems(const QString& name)
{
    for (const qv::Ref<QXPDFEditionItem>& item : items())
        item->invalidateVariable(name);
}

// Registers a call of `setter` with the old value. Undoing runs the same setter, which registers
// the value it replaces, and that serves as the redo: after changing "A" to "B", undo calls the
// setter with "A" and records "B". V is deduced from the setter alone, so the old value may be of
// a type that converts to it.
template<typename V>
void QXPDFEdition::registerUndo(void (QXPDFEdition::*setter)(V), std::decay_t<V> oldValue)
{
    // Without a host there is no undo manager; the calling setter still makes its change.
    QXDigitalEditionHost* owner = host();
    if (!owner)
        return;
    // The action holds only a weak reference, so it neither keeps the edition alive nor calls into
    // one that is gone.
    const qv::WeakPtr<QXPDFEdition> weakSelf(*this);
    owner->editionUndoManager().registerUndo(this, [weakSelf, setter, oldValue] {
        if (QXPDFEdition* edition = weakSelf.get())
            (edition->*setter)(oldValue);
    });
}

void QXPDFEdition::setUndoableTitle(std::optional<QString> value)
{
    // In each of these setters the old value is registered before the new one is set; the other
    // way round, undo would restore the new value.
    registerUndo(&QXPDFEdition::setUndoableTitle, title());
    setTitle(std::move(value));
    invalidateVariableOfItems(QStringLiteral("title"));
}

void QXPDFEdition::setUndoableAuthor(std::optional<QString> value)
{
    registerUndo(&QXPDFEdition::setUndoableAuthor, author());
    setAuthor(std::move(value));
    invalidateVariableOfItems(QStringLiteral("author"));
}

void QXPDFEdition::setUndoableKeywords(std::optional<QString> value)
{
    registerUndo(&QXPDFEdition::setUndoableKeywords, keywords());
    setKeywords(std::move(value));
    invalidateVariableOfItems(QStringLiteral("keywords"));
}

void QXPDFEdition::setUndoableDescription(std::optional<QString> value)
{
    registerUndo(&QXPDFEdition::setUndoableDescription, editionDescription());
    setEditionDescription(std::move(value));
    invalidateVariableOfItems(QStringLiteral("description"));
}

void QXPDFEdition::setUndoablePageSize(qv::Ref<QXPageSpecification> spec)
{
    // currentPageSpec() may have to make its object from the layout's size, so it must run before
    // setPageSize(), or undo would go back to the new size. Keeping the object itself also lets
    // undo select the same entry in availablePageSizes().
    registerUndo(&QXPDFEdition::setUndoablePageSize, currentPageSpec());
    m_pageLayout->setPageSize(spec->pageSize());
    m_currentPageSpec = qv::RefPtr<QXPageSpecification>(spec.ptr());
    invalidateGeometry();
}

void QXPDFEdition::setUndoablePaperOrientation(qint64 orientation)
{
    registerUndo(&QXPDFEdition::setUndoablePaperOrientation, undoablePaperOrientation());
    // 1 is landscape and 0 portrait, as in pageLayoutForDictionary().
    m_pageLayout->setOrientation(orientation);
    invalidateGeometry();
}

void QXPDFEdition::setUndoableTopMargin(double margin)
{
    registerUndo(&QXPDFEdition::setUndoableTopMargin, undoableTopMargin());
    // The margin offered to the user is the distance to the body text, so it is the content margin
    // that changes, here and for the bottom.
    m_pageLayout->setContentTopMargin(margin);
    invalidateGeometry();
}

void QXPDFEdition::setUndoableBottomMargin(double margin)
{
    registerUndo(&QXPDFEdition::setUndoableBottomMargin, undoableBottomMargin());
    m_pageLayout->setContentBottomMargin(margin);
    invalidateGeometry();
}

void QXPDFEdition::setUndoableLeftMargin(double margin)
{
    registerUndo(&QXPDFEdition::setUndoableLeftMargin, undoableLeftMargin());
    m_pageLayout->setLeftMargin(margin);
    invalidateGeometry();
}

void QXPDFEdition::setUndoableRightMargin(double margin)
{
    registerUndo(&QXPDFEdition::setUndoableRightMargin, undoableRightMargin());
    m_pageLayout->setRightMargin(margin);
    invalidateGeometry();
}

void QXPDFEdition::setUndoableShouldMirrorPages(bool mirror)
{
    registerUndo(&QXPDFEdition::setUndoableShouldMirrorPages, undoableShouldMirrorPages());
    m_pageLayout->setShouldMirrorPages(mirror);
    // Unlike a new margin, this does not invalidate the table of contents items entirely; the
    // layouts of all items are dropped.
    invalidateLayout();
}

void QXPDFEdition::setUndoableHeaderSpacing(double spacing)
{
    registerUndo(&QXPDFEdition::setUndoableHeaderSpacing, undoableHeaderSpacing());
    m_pageLayout->setHeaderSpacing(spacing);
    invalidateGeometry();
}

void QXPDFEdition::setUndoableFooterSpacing(double spacing)
{
    registerUndo(&QXPDFEdition::setUndoableFooterSpacing, undoableFooterSpacing());
    m_pageLayout->setFooterSpacing(spacing);
    invalidateGeometry();
}

void QXPDFEdition::setUndoableTopBleed(double bleed)
{
    registerUndo(&QXPDFEdition::setUndoableTopBleed, m_pageBleed.top);
    // Bleed is kept in the edition, outside the page layout. It enlarges the media box and shifts
    // the trim box, and with it every frame from pageFramesForPage(), so it counts as a change of
    // geometry.
    m_pageBleed.top = bleed;
    invalidateGeometry();
}

void QXPDFEdition::setUndoableLeftBleed(double bleed)
{
    registerUndo(&QXPDFEdition::setUndoableLeftBleed, m_pageBleed.left);
    m_pageBleed.left = bleed;
    invalidateGeometry();
}

void QXPDFEdition::setUndoableBottomBleed(double bleed)
{
    registerUndo(&QXPDFEdition::setUndoableBottomBleed, m_pageBleed.bottom);
    m_pageBleed.bottom = bleed;
    invalidateGeometry();
}

void QXPDFEdition::setUndoableRightBleed(double bleed)
{
    registerUndo(&QXPDFEdition::setUndoableRightBleed, m_pageBleed.right);
    m_pageBleed.right = bleed;
    invalidateGeometry();
}

void QXPDFEdition::setUndoableShouldMirrorBleed(bool mirror)
{
    registerUndo(&QXPDFEdition::setUndoableShouldMirrorBleed, m_mirrorPageBleed);
    m_mirrorPageBleed = mirror;
    invalidateLayout();
}
