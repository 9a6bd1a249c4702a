/*
 * Fills a styled text with chapters, scenes and sentences until a word target is reached, counting
 * words, chapters and pictures on the way. Word choice and sentence length draw on one sequence,
 * so adding or moving a draw changes everything after it.
 */
#pragma once

// A generated novel for the ePub tests and benchmark: chapters under "Heading 1" headings, scenes under
// "Heading 2" headings, body paragraphs of words drawn from a small vocabulary by a fixed-seed sequence,
// and a picture every few chapters. The same seed gives the same novel.

#include "QVWP/converters/StyledTextBuilder.h"

#include <QStringList>

#include <cstdint>

struct GeneratedNovel {
    StyledTextBuilder builder;
    qint64 words { 0 };
    qint64 chapters { 0 };
    qint64 pictures { 0 };

    static GeneratedNovel make(qint64 wordTarget, qint64 wordsPerChapter = 3000)
    {
        static const QStringList vocabulary = QStringLiteral(
            "the a of and to in was he she it that with his her for on as at by they had from this but not "
            "river lantern morning quiet harbour letters winter garden shadow window question promise silver "
            "remembered walked whispered carried opened waited turned laughed followed listened watched "
            "slowly never always almost suddenly perhaps together beyond against through across")
                                                  .split(QLatin1Char(' '));
        GeneratedNovel novel;
        std::uint32_t state = 2463534242u;
        // A xorshift generator: the state must never be zero, or it would stay zero.
        const auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return state;
        };
        // Needs a length of at least 1, because the first letter is raised to upper case.
        const auto sentence = [&](int length) {
            QString text;
            for (int word = 0; word < length; ++word) {
                if (word > 0)
                    text += QLatin1Char(' ');
                text += vocabulary.at(qsizetype(next() % vocabulary.size()));
            }
            text[0] = text[0].toUpper();
            return text + QLatin1Char('.');
        };
        const auto body = novel.builder.attributes("Body Text");
        while (novel.words < wordTarget) {
            ++novel.chapters;
            novel.builder.paragraph("Heading 1", QStringLiteral("Chapter %1").arg(novel.chapters));
            novel.words += 2;
            // Chapters 1, 6, 11 and so on get a picture, so even a short novel has one.
            if (novel.chapters % 5 == 1) {
                novel.builder.text->appendAttributedString(*StyledTextBuilder::picture(QStringLiteral("plate %1.png").arg(novel.chapters), QSize(40, 30), QSizeF(40, 30), body));
                novel.builder.text->appendString(QStringLiteral("\n"), body);
                ++novel.pictures;
            }
            // With a target of 5000 and 3000 words a chapter, the first chapter ends at 3002, as
            // its two heading words are already counted; the second is capped at 5000.
            const qint64 chapterEnd = std::min(wordTarget, novel.words + wordsPerChapter);
            for (int scene = 1; novel.words < chapterEnd; ++scene) {
                novel.builder.paragraph("Heading 2", QStringLiteral("Scene %1.%2").arg(novel.chapters).arg(scene));
                novel.words += 2;
                for (int paragraph = 0; paragraph < 8 && novel.words < chapterEnd; ++paragraph) {
                    QString text;
                    for (int count = 0; count < 6; ++count) {
                        // Gives 6 to 17 words, so a paragraph of six sentences has 36 to 102. The
                        // limit is not tested inside a paragraph, so the total can pass the target
                        // by part of one.
                        const int length = 6 + int(next() % 12);
                        text += (count ? QStringLiteral(" ") : QString()) + sentence(length);
                        novel.words += length;
                    }
                    novel.builder.paragraph({ { text, body } });
                }
            }
        }
        return novel;
    }
};
