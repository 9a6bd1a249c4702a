#pragma once

// Sheets with editable fields for the tests: "object" placeholders become the real text areas; an
// "address" element stands in for the field editors not built yet (property rows, image wells): it is
// a field whose text the user may change (not its closing newline); its "kind" attribute names the field
// kind the placards show ("property", "title", "textarea", "image"), and an image field takes dropped
// project items.

#include "SheetTestSupport.h"

#include "QVAppKit/editors/sheets/QVObjectElement.h"
#include "QVAppKit/editors/sheets/QVParagraphElement.h"
#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"
#include "QVAppKit/editors/sheets/QVTableCellElement.h"
#include "QVAppKit/editors/sheets/QVTableElement.h"
#include "QVAppKit/editors/sheets/QVTableRowElement.h"

#include "platform/foundation/RegularFile.h"
#include "support/TestSourceDir.h"

namespace sheettest {

class EditableSheetField : public QVParagraphElement {
public:
    explicit EditableSheetField(xmlNodePtr node)
        : QVParagraphElement(node)
    {
        setEditable(true);
    }
    qv::Range editableRange() override { return { range().location, range().length - 1 }; }
    QVSheetFieldKind sheetFieldKind() const override
    {
        const QString kind = getAttribute(QStringLiteral("kind"));
        if (kind == QLatin1String("property"))
            return QVSheetFieldKind::PropertyField;
        if (kind == QLatin1String("title"))
            return QVSheetFieldKind::TitleTextArea;
        if (kind == QLatin1String("textarea"))
            return QVSheetFieldKind::TextArea;
        if (kind == QLatin1String("image"))
            return QVSheetFieldKind::ImageWell;
        return QVSheetFieldKind::Other;
    }
    bool acceptsDroppedResources() const override { return sheetFieldKind() == QVSheetFieldKind::ImageWell; }
    void didChangeSelection(qv::Range old, qv::Range now, QVSheetCommandTarget&) override { selectionChanges.push_back({ old, now }); }
    std::vector<std::pair<qv::Range, qv::Range>> selectionChanges;
};

class EditableFieldSheet : public QVXMLStorageDocument {
public:
    qv::RefPtr<QVXMLElementClassMap> defaultNodeClasses() const override
    {
        // A map of its own: the storage document's is shared by every sheet.
        auto map = qv::make<QVXMLElementClassMap>();
        map->setClass<QVXMLStorageElement>(XHTMLNamespace, DefaultElementKey);
        map->setClass<QVParagraphElement>(XHTMLNamespace, QStringLiteral("p"));
        map->setClass<QVParagraphElement>(XHTMLNamespace, QStringLiteral("h1"));
        map->setClass<EditableSheetField>(XHTMLNamespace, QStringLiteral("address"));
        map->setClass<QVObjectElement>(XHTMLNamespace, QStringLiteral("object"));
        map->setClass<QVTableElement>(XHTMLNamespace, QStringLiteral("table"));
        map->setClass<QVTableRowElement>(XHTMLNamespace, QStringLiteral("tr"));
        map->setClass<QVTableCellElement>(XHTMLNamespace, QStringLiteral("td"));
        return qv::RefPtr<QVXMLElementClassMap>(map);
    }
};

// A parsed (not yet shown) sheet with fields.
inline qv::Ref<EditableFieldSheet> parseFields(const QByteArray& data)
{
    qv::RefPtr<EditableFieldSheet> sheet = QVXMLDocument::createWithData<EditableFieldSheet>(data, QUrl::fromLocalFile(QStringLiteral("/tmp/sheet.xhtml")), {});
    if (!sheet) {
        ADD_FAILURE() << "the sheet does not parse";
        std::abort();
    }
    return qv::Ref<EditableFieldSheet>(*sheet);
}

inline qv::Ref<EditableFieldSheet> showFields(const QString& body)
{
    qv::Ref<EditableFieldSheet> sheet = parseFields(page(body));
    sheet->setDisplayElement(*sheet->body());
    return sheet;
}

// A fixture of tests/fixtures/sheets.
inline QByteArray fixture(const QString& name)
{
    qv::Result<QByteArray> data = qv::RegularFile::read(qvtest::sourcePath(QStringLiteral("fixtures/sheets/")) + name);
    if (!data) {
        ADD_FAILURE() << "no fixture " << name.toStdString();
        std::abort();
    }
    return *data;
}

class SheetCommandRecorder : public QVSheetCommandTarget {
public:
    void setSelectedRange(qv::Range range) override { selections.push_back(range); }
    void beep() override { ++beeps; }
    std::vector<qv::Range> selections;
    int beeps { 0 };
};

} // namespace sheettest
