#include "text/PatternHyphenator.h"

#include <QFile>
#include <QtDebug>
#include <cstdlib>
#include <hyphen.h>

namespace {

constexpr int kShortestDividedWord = 5;

} // namespace

struct PatternHyphenator::Dictionary
{
    HyphenDict* dict = nullptr;
    ~Dictionary()
    {
        if (dict)
            hnj_hyphen_free(dict);
    }
};

PatternHyphenator::PatternHyphenator(const QString& dictionaryPath)
{
    const QByteArray path = QFile::encodeName(dictionaryPath);
    if (HyphenDict* dict =
            QFile::exists(dictionaryPath) ? hnj_hyphen_load(path.constData()) : nullptr) {
        mDictionary = std::make_unique<Dictionary>();
        mDictionary->dict = dict;
    } else {
        qWarning() << "The hyphenation patterns could not be read from" << dictionaryPath
                   << "- words are not divided.";
    }
}

PatternHyphenator::~PatternHyphenator() = default;

QString PatternHyphenator::defaultDictionaryPath()
{
    return QStringLiteral("/usr/share/hyphen/hyph_en_US.dic");
}

const PatternHyphenator& PatternHyphenator::english()
{
    static const PatternHyphenator instance(defaultDictionaryPath());
    return instance;
}

std::vector<int> PatternHyphenator::hyphenationPoints(const QString& paragraph) const
{
    std::vector<int> points;
    if (!mDictionary)
        return points;
    HyphenDict* dict = mDictionary->dict;
    const int n = int(paragraph.size());
    for (int at = 0; at < n;) {
        if (!paragraph.at(at).isLetter()) {
            ++at;
            continue;
        }
        int end = at;
        while (end < n && paragraph.at(end).isLetter())
            ++end;
        if (end - at >= kShortestDividedWord) {
            // The patterns are lower case and UTF-8; each character's first
            // byte maps back to its place in the paragraph.
            const QString word = paragraph.mid(at, end - at).toLower();
            QByteArray bytes;
            std::vector<int> byteToChar;
            for (int i = 0; i < word.size(); ++i) {
                const int len = word.at(i).isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
                const QByteArray b = word.mid(i, len).toUtf8();
                for (qsizetype k = 0; k < b.size(); ++k)
                    byteToChar.push_back(i + len - 1);
                bytes += b;
                i += len - 1;
            }
            if (word.size() == end - at) {
                std::vector<char> hyphens(size_t(bytes.size()) + 5, 0);
                char** rep = nullptr;
                int* pos = nullptr;
                int* cut = nullptr;
                if (hnj_hyphen_hyphenate2(dict, bytes.constData(), int(bytes.size()),
                                          hyphens.data(), nullptr, &rep, &pos, &cut) == 0) {
                    // An odd value after a byte: the word may break after the
                    // character that byte ends. Replacement rules (which
                    // change letters at the break) are not taken.
                    for (qsizetype b = 0; b + 1 < bytes.size(); ++b) {
                        if ((hyphens[size_t(b)] & 1) && !(rep && rep[b])) {
                            const int after = byteToChar[size_t(b)] + 1;
                            if (after > 0 && after < word.size() &&
                                (points.empty() || points.back() < at + after))
                                points.push_back(at + after);
                        }
                    }
                }
                if (rep) {
                    for (qsizetype b = 0; b < bytes.size(); ++b)
                        std::free(rep[b]);
                    std::free(rep);
                }
                std::free(pos);
                std::free(cut);
            }
        }
        at = end;
    }
    return points;
}
