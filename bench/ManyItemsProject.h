#pragma once

// The many-items project of the large-project benchmarks: folders of characters, each with a one-line
// summary (every tenth naming `SearchedName`), and texts of the generated novel, at two sizes whose
// items and words are a hundredth of each other.

#include "QuorvelApp/model/document/QuorvelDocument.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/converters/epub/GeneratedNovel.h"

#include "ProjectMaking.h"

namespace qvbench {

inline const QString SearchedName = QStringLiteral("Marlowe");

struct ProjectShape {
    int folders;
    int itemsPerFolder;
    int texts;
    qint64 wordsPerText;
    int items() const { return folders * (itemsPerFolder + 1) + texts; }
};

// 4,970 items (50 folders, 4,900 characters, 20 texts of 30,000 words) and 50 (one folder, 47
// characters, two texts of 3,000 words: a text to switch to).
constexpr ProjectShape LargeProject { 50, 98, 20, 30000 };
constexpr ProjectShape SmallProject { 1, 47, 2, 3000 };

// Fills a blank project with the shape's items under its root ("urn:quorvel:projectItems"); false when
// a text file could not be written.
inline bool fillProject(QuorvelDocument& document, const ProjectShape& shape)
{
    RDFModel& model = *document.model();
    RDFResource& root = *model.createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    for (int group = 0; group < shape.folders; ++group) {
        qv::Ref<RDFResource> folder = *model.createResource(RDFResource::uniqueIDForType(RDFSeqClass), RDFSeqClass);
        folder->setTitle(QStringLiteral("Part %1").arg(group + 1));
        for (int item = 0; item < shape.itemsPerFolder; ++item) {
            qv::Ref<RDFResource> character = *model.createResource(RDFResource::uniqueIDForType(QVCharacterClass), QVCharacterClass);
            character->setTitle(QStringLiteral("Person %1.%2").arg(group + 1).arg(item + 1));
            const QString who = item % 10 == 0 ? SearchedName : QStringLiteral("nobody");
            character->setValueForKey(QStringLiteral("Meets %1 at the harbour in scene %2.").arg(who).arg(item + 1), QStringLiteral("summary"));
            folder->addItem(character);
        }
        root.addItem(folder);
    }
    const GeneratedNovel text = GeneratedNovel::make(shape.wordsPerText);
    for (int number = 0; number < shape.texts; ++number) {
        if (!addTextFile(document, root, QStringLiteral("text-%1.xml").arg(number), QStringLiteral("Text %1").arg(number + 1), text.builder.text.ptr(), text.builder.sheet))
            return false;
    }
    return true;
}

} // namespace qvbench
