// libFuzzer target for a project's view states ("settings/display-properties.plist": the storyboards'
// display of each item, one state per card with its representation, frame and stacking): every input is
// read as a project reads the file, against a working copy that holds a few entries (a card's relative
// identifier is resolved only to an entry that is there); each card's state is looked up, its frame read
// and written again as a board stores it; and the states are written back as a save writes them, read
// again and written once more. Any crash, sanitizer report, leak or hang is a finding; so is a state
// without identifier, a look-up that does not find the card's last state, a stored frame that is not finite
// or has a negative size or does not come back from its own stored form, and a file that does not read back
// as it was written. Data that is no list is the expected outcome.

#include "FuzzSupport.h"

#include "QuorvelApp/model/document/ViewStatesFile.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardItemStates.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <cmath>
#include <cstdlib>

namespace {

QUrl workingCopy;

// Each state's stored form by the identifier it is found by.
QMap<QString, qv::ValueDictionary> storedForms(const QXViewStates& states)
{
    QMap<QString, qv::ValueDictionary> forms;
    for (auto entry = states.cbegin(); entry != states.cend(); ++entry) {
        qv::ValueDictionary form;
        entry.value()->encodeWithDictionary(form, workingCopy);
        forms.insert(entry.key(), form);
    }
    return forms;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-5 * std::max({ 1.0, std::abs(a), std::abs(b) });
}

// Each card as a storyboard reads it: its state is the last one with its identifier; a stored frame comes
// back from the form the board writes it in.
void checkCards(QXViewState& state)
{
    const qv::ValueArray cards = state.viewItemStates();
    for (qsizetype index = 0; index < cards.size(); ++index) {
        const qv::ValueDictionary card = cards[index].toDictionary();
        const QString identifier = card.value(QXStoryboardItemStates::IdentifierKey).toString();
        qv::ValueDictionary last;
        for (const qv::Value& other : cards) {
            if (other.toDictionary().value(QXStoryboardItemStates::IdentifierKey).toString() == identifier)
                last = other.toDictionary();
        }
        if (QXStoryboardItemStates::itemState(state, identifier) != last)
            std::abort(); // the later of two states with one identifier wins
        static_cast<void>(last.value(QXStoryboardItemStates::RepresentationKey).toString());
        const std::optional<QRectF> frame = QXStoryboardItemStates::frameFromString(last.value(QXStoryboardItemStates::FrameKey).toString());
        if (!frame)
            continue;
        if (!std::isfinite(frame->x()) || !std::isfinite(frame->y()) || !std::isfinite(frame->width()) || !std::isfinite(frame->height()) || frame->width() < 0 || frame->height() < 0)
            std::abort();
        const QString stored = QXStoryboardItemStates::stringFromFrame(*frame);
        const std::optional<QRectF> again = QXStoryboardItemStates::frameFromString(stored);
        if (!again || !near(again->x(), frame->x()) || !near(again->y(), frame->y()) || !near(again->width(), frame->width()) || !near(again->height(), frame->height()))
            std::abort(); // a frame the board stores must read back
    }
    // A board moving the first card stores its frame into that card's state.
    if (!cards.isEmpty()) {
        const QString identifier = cards.first().toDictionary().value(QXStoryboardItemStates::IdentifierKey).toString();
        const QString frame = QXStoryboardItemStates::stringFromFrame(QRectF(10, 20, 120, 90));
        QXStoryboardItemStates::setItemValue(state, identifier, QXStoryboardItemStates::FrameKey, frame);
        if (QXStoryboardItemStates::itemState(state, identifier).value(QXStoryboardItemStates::FrameKey).toString() != frame)
            std::abort();
        state.setViewItemStates(cards);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::initialize(argc, argv);
    // A working copy with a text, a note and a folder, as cards' relative identifiers name them; at a fixed
    // place, so that seeds may name its entries by absolute URIs as well.
    const QDir folder(QStringLiteral("/tmp/quorvel-viewstates-fuzz"));
    folder.mkpath(QStringLiteral("notes"));
    for (const QString& name : { QStringLiteral("Draft.odt"), QStringLiteral("notes/note-1.odt") }) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }
    workingCopy = QUrl::fromLocalFile(folder.path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QXViewStates states = ViewStatesFile::read(fuzzsupport::bytes(data, size), workingCopy);
    for (auto entry = states.cbegin(); entry != states.cend(); ++entry) {
        if (entry.key().isEmpty() || entry.key() != entry.value()->identifier())
            std::abort(); // a state is found by its identifier
        checkCards(*entry.value());
    }
    const qv::Result<QByteArray> written = ViewStatesFile::data(states, workingCopy);
    if (!written)
        return 0; // values no property list can hold
    const QXViewStates again = ViewStatesFile::read(*written, workingCopy);
    if (storedForms(again) != storedForms(states))
        std::abort(); // a save must keep every state, found by the same identifier, as it was
    return 0;
}
