#pragma once

#include <reading/kanareader.h>
#include <reading/readingdictionary.h>
#include <routefolder/readingsfile.h>

#include <QString>

#include <vector>

namespace lcd {

// One piece of a stop name as the reading path read it, with the words MeCab
// finds in its written form.
struct WrittenPiece {
    reading::ReadingPiece piece;
    std::vector<reading::WrittenWord> words;
};

// The kana line of a stop name: the reading the speech path chose (which
// place, which number, which word), written as a reading is written rather
// than as it sounds. Where a word's pronunciation lies in the piece's reading,
// the word's reading takes its place (しゅうてん, not しゅーてん), and a word
// written in katakana stays katakana (ひがしまちターミナル); what no word
// covers has each long vowel mark written out (ちょー → ちょう). Kana and
// symbols as written stay as written; Latin letters stay letters; a piece
// from the operator's readings shows its `kana` untouched, which
// writtenKana() below makes the reading as published. Hiragana elsewhere.
QString writtenKana(const std::vector<WrittenPiece>& pieces);

// The kana line of `name` by `reader`, with the operator's readings
// (`dictionary`, made of `file`, whose published forms are shown).
QString writtenKana(const reading::KanaReader& reader, const QString& name,
                    const reading::ReadingDictionary& dictionary, const ReadingsFile& file);

} // namespace lcd
