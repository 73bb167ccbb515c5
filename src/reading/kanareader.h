#pragma once

#include <reading/namerules.h>
#include <reading/readingdictionary.h>

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

struct mecab_t;

namespace reading {

struct MeCabFunctions;
class PlaceNames;

// One piece of a text as the reading path read it, and what decided it.
struct ReadingPiece {
    enum class Source {
        ReadingsFile, // the operator's readings.csv, at `line`
        PlaceName,    // the place-name dictionary (PlaceNames)
        Vocabulary,   // the words of bus announcements
        Number,       // a number with its counter, a clock time
        Letters,      // Latin letters, said letter by letter
        MeCab,        // MeCab's dictionary
        AsWritten,    // kana and symbols, said as written (or not at all)
        NameRule,     // a rule of how stop names are read (namerules)
    };
    // Another reading a source gave.
    struct Candidate {
        QString kana;
        Source source = Source::MeCab;
        friend bool operator==(const Candidate&, const Candidate&) = default;
    };
    QString written; // NFKC, as read
    QString kana;
    Source source = Source::MeCab;
    qint32 line = 0;
    bool isAfterBlank = false; // a blank stood before it in the text
    // The sources disagree (the place names hold several readings, or MeCab
    // and they differ) or the piece could only be spelt or not read at all:
    // `kana` is a guess, and `candidates` every reading given, it first.
    bool isUncertain = false;
    std::vector<Candidate> candidates = {};
};

// One word of a text as MeCab's dictionary writes it: its reading (the
// reading field, ホンチョウ, where the pronunciation says ホンチョー) and its
// pronunciation, both in katakana and empty where the dictionary has none.
struct WrittenWord {
    QString surface;
    QString reading;
    QString pronunciation;
    bool operator==(const WrittenWord&) const = default;
};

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
// pronunciation (は as a particle is ワ), except where a stretch of its nouns
// is a place the place-name dictionary knows (母恋 ボコイ, not ハハコイ), or a
// whole stop name is a common word the dictionary also knows as a place.
// The rules of stop names (namerules) then choose among a place's readings
// and give the suffixes of names their sounds (〜前 マエ, 〜口 グチ...). A
// piece the sources disagree on is marked uncertain, with every reading they
// gave. Blanks between words stay one blank. Sentence punctuation
// (、。，．！？ and their ASCII forms) is kept for the pauses, and a published
// reading's 「・」, blanks and brackets become such a pause; other symbols (・,
// ～, arrows, brackets...) and anything still not kana become a blank, so
// espeak-ng never spells them in English.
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
    // neither loads or MeCab itself is missing. The installed place-name
    // dictionary with it when there is one (PlaceNames::installedPath()).
    static std::unique_ptr<KanaReader> create();
    // With the place names at `placeNames`; none for an empty path or a
    // file that cannot be opened.
    static std::unique_ptr<KanaReader> create(Dictionary dictionary,
                                              const QString& placeNames = QString());
    // True when one of the dictionaries is installed; loads nothing.
    static bool isAvailable();
    ~KanaReader();
    Q_DISABLE_COPY_MOVE(KanaReader)

    Dictionary dictionary() const { return m_dictionary; }
    bool hasPlaceNames() const { return m_places != nullptr; }
    // Where the route runs, when known (the stops' coordinates): the
    // region's readings of 町 and 原 then go before the national majority.
    void setRegion(namerules::Region region) { m_region = region; }
    namerules::Region region() const { return m_region; }

    // What will be spoken for `text`, with the operator's `readings` first.
    // A long text is read in the pieces it is spoken in (speechPieces), so
    // the cost stays that of one piece at a time.
    QString reading(const QString& text,
                    const ReadingDictionary& readings = ReadingDictionary()) const;
    // The pieces reading() is made of, each with its source; their kana
    // joined (a blank where `isAfterBlank`, a published reading's 「・」,
    // blanks and brackets a pause) and kept to what the voice says is
    // reading(). A published reading is kept as published.
    std::vector<ReadingPiece> pieces(const QString& text,
                                     const ReadingDictionary& readings = ReadingDictionary()) const;
    // The dictionary's pronunciations alone, without any of the rules: what
    // the dictionaries are compared by.
    QString dictionaryReading(const QString& text) const;
    // True when a piece of `pieces` is uncertain.
    static bool isUncertain(const std::vector<ReadingPiece>& pieces);
    // The words of `text` (NFKC) as MeCab reads them, with no rule: what a
    // reading is written with, where reading() says how it sounds.
    std::vector<WrittenWord> writtenWords(const QString& text) const;

private:
    struct TaggerDeleter {
        void operator()(mecab_t* tagger) const;
    };
    KanaReader(std::unique_ptr<mecab_t, TaggerDeleter> tagger, Dictionary dictionary,
               std::unique_ptr<PlaceNames> places);
    void readPiece(const QString& text, const ReadingDictionary& readings,
                   std::vector<ReadingPiece>& pieces) const;

    const MeCabFunctions& m_mecab;
    std::unique_ptr<mecab_t, TaggerDeleter> m_tagger;
    const Dictionary m_dictionary;
    std::unique_ptr<PlaceNames> m_places;
    namerules::Region m_region = namerules::Region::Unknown;
};

} // namespace reading
