#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

struct mecab_t;

namespace sound {

// Japanese text to the katakana that espeak-ng's Japanese voice can read: it
// reads kana, digits and Latin letters but calls every kanji "Chinese letter".
// MeCab with the IPA dictionary splits the text into words and gives each its
// pronunciation (the ninth feature, so は as a particle is ワ, not ハ).
//
// The text is first normalised (NFKC: full-width digits and letters become
// ASCII, half-width kana full-width, ① becomes 1). Words without a
// pronunciation (numbers, Latin words, unknown katakana) keep their spelling;
// blanks between words stay one blank. Sentence punctuation (、。，．！？ and
// their ASCII forms, and the colon of a time) is kept for the pauses; other
// symbols (・, ～, arrows, brackets...) become a blank, as espeak-ng would
// otherwise spell some of them out in English.
//
// One instance is used by one thread at a time.
class KanaReader final {
public:
    // nullptr when MeCab has no UTF-8 dictionary that gives pronunciations.
    static std::unique_ptr<KanaReader> create();
    ~KanaReader();
    Q_DISABLE_COPY_MOVE(KanaReader)

    QString reading(const QString& text) const;

private:
    struct TaggerDeleter {
        void operator()(mecab_t* tagger) const;
    };
    explicit KanaReader(std::unique_ptr<mecab_t, TaggerDeleter> tagger);

    std::unique_ptr<mecab_t, TaggerDeleter> m_tagger;
};

} // namespace sound
