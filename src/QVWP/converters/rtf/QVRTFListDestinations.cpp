/*
 * Gathers the list definitions from the bottom up: a level collects its marker text, a list turns
 * each finished level into a text list, and the list table files each finished list under its id.
 * The parents read a child when it ends, so whatever they need from it must be set by then. The
 * override table separately turns a paragraph's list number into such an id.
 */
#include "QVWP/converters/rtf/QVRTFListDestinations.h"

#include "QVWP/converters/rtf/QVRTFDocument.h"

#include "platform/text/TextList.h"

namespace {
// Word processors define at most nine levels; more would only cost memory.
constexpr qsizetype maxListLevels = 9;
}

QVRTFList::QVRTFList(QVRTFDocument* document)
    : QVRTFDestination(QVRTFListDestination, document)
{
}

void QVRTFList::endDestination(QVRTFDestination& child)
{
    auto* level = dynamic_cast<QVRTFListLevel*>(&child);
    if (!level || m_listLevels.size() >= maxListLevels)
        return;
    // A level without a marker is still appended, because a level is known by its position: the
    // third one has to land at index 2.
    const QString format = level->markerFormat().isEmpty() ? QStringLiteral("{disc}") : level->markerFormat();
    m_listLevels.append(qv::TextList::create(format));
}

void QVRTFList::setProperty(const QVRTFControlWord& word, qint64 value)
{
    if (word.index == QVRTFListId)
        m_listID = value;
    else if (word.index == QVRTFListTemplateId)
        m_templateID = value;
}

QVRTFListLevel::QVRTFListLevel(QVRTFDocument* document)
    : QVRTFDestination(QVRTFListLevelDestination, document)
{
}

void QVRTFListLevel::startGroup()
{
    countGroupStart();
}

void QVRTFListLevel::endGroup()
{
    countGroupEnd();
    // Forgets the marker word with its group, so that text in later groups of the level is not
    // taken for marker text.
    m_lastControlWord = -1;
}

void QVRTFListLevel::setProperty(const QVRTFControlWord& word, qint64)
{
    // Any other word replaces the marker word too, and so ends the collecting; text that arrives
    // in several pieces after the marker word is joined.
    m_lastControlWord = word.index;
}

void QVRTFListLevel::setText(const QString& text)
{
    // Marker formats are short; a longer text is not one.
    if (m_lastControlWord == QVRTFLevelMarker && m_levelMarker.size() + text.size() <= 256)
        m_levelMarker += text;
}

QVRTFListTable::QVRTFListTable(QVRTFDocument* document)
    : QVRTFDestination(QVRTFListTableDestination, document)
{
}

void QVRTFListTable::endDestination(QVRTFDestination& child)
{
    auto* list = dynamic_cast<QVRTFList*>(&child);
    if (!list)
        return;
    // A full table still accepts an id it already holds, since replacing a list does not make it
    // grow. The reference taken here keeps the list alive after its group has ended.
    if (m_lists.size() < QVRTFDocument::maxTableEntries || m_lists.contains(list->listID()))
        m_lists.insert(list->listID(), qv::RefPtr<QVRTFList>(list));
}

QVRTFListOverride::QVRTFListOverride(QVRTFDocument* document)
    : QVRTFDestination(QVRTFListOverrideDestination, document)
{
}

void QVRTFListOverride::setProperty(const QVRTFControlWord& word, qint64 value)
{
    if (word.index == QVRTFListOverrideNumber)
        m_listOverrideIndex = value;
    else if (word.index == QVRTFListId)
        m_listID = value;
}

QVRTFListOverrideTable::QVRTFListOverrideTable(QVRTFDocument* document)
    : QVRTFDestination(QVRTFListOverrideTableDestination, document)
{
}

void QVRTFListOverrideTable::endDestination(QVRTFDestination& child)
{
    auto* override = dynamic_cast<QVRTFListOverride*>(&child);
    if (override && m_listIDs.size() < QVRTFDocument::maxTableEntries)
        m_listIDs.append(override->listID());
}

qint64 QVRTFListOverrideTable::listIDForOverrideIndex(qint64 index) const
{
    // Numbers start at 1: with three ids, 3 gives the last one, while 0 and 4 give 0.
    if (index < 1 || index > m_listIDs.size())
        return 0;
    return m_listIDs[index - 1];
}
