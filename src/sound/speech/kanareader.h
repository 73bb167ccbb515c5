#pragma once

#include <sound/speech/readingdictionary.h>

#include <QString>
#include <QtGlobal>

#include <memory>

struct mecab_t;

namespace sound {

struct MeCabFunctions;

// Japanese text to the katakana that espeak-ng's Japanese voice reads well:
// it reads kana, but calls every kanji "Chinese letter" and switches to
// English at a Latin letter. This is the one reading path of the program, of
// minatoboard-speak and of anything that shows what will be spoken.
//
// The text is first normalised (NFKC: full-width digits and letters become
// ASCII, half-width kana full-width, ① becomes 1). Then readingrules fixes
// what it can decide by itself: the operator's readings.csv entries, the
// words of bus announcements, numbers with their counters, Latin letters.
// Those readings go back into the text in katakana, so that MeCab still sees
// the sentence around them, and MeCab gives every other word its
// pronunciation (は as a particle is ワ). Blanks between words stay one
// blank. Sentence punctuation (、。，．！？ and their ASCII forms) is kept for
// the pauses; other symbols (・, ～, arrows, brackets...) and anything still
// not kana become a blank, so espeak-ng never spells them in English.
//
// One instance is used by one thread at a time.
class KanaReader final {
public:
    enum class Dictionary {
        // open-jtalk-mecab-naist-jdic: made for speech; reads 後払い
        // アトバライ, ＪＲ ジェイアール, 一丁目 as one number word.
        Naist,
        // mecab-ipadic-utf8.
        Ipadic,
    };

    // The NAIST dictionary, or the IPA one when it is missing; nullptr when
    // neither loads or MeCab itself is missing.
    static std::unique_ptr<KanaReader> create();
    static std::unique_ptr<KanaReader> create(Dictionary dictionary);
    // True when one of the dictionaries is installed; loads nothing.
    static bool isAvailable();
    ~KanaReader();
    Q_DISABLE_COPY_MOVE(KanaReader)

    Dictionary dictionary() const { return m_dictionary; }

    // What will be spoken for `text`, with the operator's `readings` first.
    // A long text is read in the pieces it is spoken in (speechPieces), so
    // the cost stays that of one piece at a time.
    QString reading(const QString& text,
                    const ReadingDictionary& readings = ReadingDictionary()) const;
    // The dictionary's pronunciations alone, without any of the rules: what
    // the dictionaries are compared by.
    QString dictionaryReading(const QString& text) const;

private:
    struct TaggerDeleter {
        void operator()(mecab_t* tagger) const;
    };
    KanaReader(std::unique_ptr<mecab_t, TaggerDeleter> tagger, Dictionary dictionary);
    QString readPiece(const QString& text, const ReadingDictionary& readings) const;

    const MeCabFunctions& m_mecab;
    std::unique_ptr<mecab_t, TaggerDeleter> m_tagger;
    const Dictionary m_dictionary;
};

} // namespace sound
