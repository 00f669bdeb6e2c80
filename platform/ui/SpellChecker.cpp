#include "platform/ui/SpellChecker.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>
#include <QtDebug>
#include <algorithm>
#include <hunspell.hxx>

namespace platform {

namespace {

// Where Debian puts hunspell and myspell dictionaries.
const char* const kDictionaryFolders[] = {"/usr/share/hunspell", "/usr/share/myspell",
                                          "/usr/share/myspell/dicts"};

bool isCheckable(QStringView word)
{
    bool letter = false;
    for (QChar c : word) {
        if (c.isDigit())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

// Calls f(start, end) for every word that starts in [from, to), in order,
// until f answers true.
template <typename F> void forEachWord(const QString& text, int from, int to, F&& f)
{
    const int length = int(text.size());
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(from);
    if (!finder.isAtBoundary() && finder.toNextBoundary() < 0)
        return;
    int start = int(finder.position());
    while (start < to) {
        const int end = int(finder.toNextBoundary());
        if (end < 0)
            return;
        if (isCheckable(QStringView(text).mid(start, end - start)) && f(start, end))
            return;
        start = end;
    }
}

} // namespace

SpellChecker::SpellChecker(const QString& affixPath, const QString& dictionaryPath)
{
    if (!QFile::exists(affixPath) || !QFile::exists(dictionaryPath)) {
        qWarning() << "Spelling dictionary not found:" << dictionaryPath;
        return;
    }
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(affixPath).constData(),
                                               QFile::encodeName(dictionaryPath).constData());
    const QString encoding = QString::fromStdString(hunspell->get_dict_encoding());
    if (!QStringEncoder(encoding.toLatin1().constData()).isValid()) {
        qWarning() << "Spelling dictionary" << dictionaryPath << "uses the encoding" << encoding
                   << "which cannot be converted; spelling is not checked with it";
        return;
    }
    m_encoding = encoding;
    m_hunspell = std::move(hunspell);
}

SpellChecker::~SpellChecker() = default;

QString SpellChecker::dictionaryPathFor(const QString& language)
{
    if (language.isEmpty() || language.contains(QLatin1Char('/')) ||
        language.contains(QLatin1String("..")))
        return QString();
    for (const char* folder : kDictionaryFolders) {
        const QString base = QString::fromLatin1(folder) + QLatin1Char('/') + language;
        if (QFile::exists(base + QLatin1String(".dic")) &&
            QFile::exists(base + QLatin1String(".aff")))
            return base + QLatin1String(".dic");
    }
    return QString();
}

SpellChecker* SpellChecker::shared()
{
    static std::unique_ptr<SpellChecker> checker = [] {
        QString dic = dictionaryPathFor(QLocale::system().name());
        if (dic.isEmpty())
            dic = dictionaryPathFor(QStringLiteral("en_US"));
        if (dic.isEmpty())
            return std::unique_ptr<SpellChecker>();
        QString aff = dic;
        aff.replace(aff.size() - 4, 4, QStringLiteral(".aff"));
        auto made = std::make_unique<SpellChecker>(aff, dic);
        return made->isValid() ? std::move(made) : std::unique_ptr<SpellChecker>();
    }();
    return checker.get();
}

std::string SpellChecker::encode(const QString& word) const
{
    QStringEncoder encoder(m_encoding.toLatin1().constData());
    const QByteArray bytes = encoder(word);
    return encoder.hasError() ? std::string() : bytes.toStdString();
}

QString SpellChecker::decode(const std::string& bytes) const
{
    QStringDecoder decoder(m_encoding.toLatin1().constData());
    return decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool SpellChecker::checkWord(const QString& word) const
{
    if (!m_hunspell)
        return true;
    // Typographic apostrophes are spelt with the plain one in the word lists.
    QString plain = word;
    plain.replace(QChar(0x2019), QLatin1Char('\''));
    if (m_ignored.contains(plain))
        return true;
    const std::string bytes = encode(plain);
    // A word the dictionary's encoding cannot hold cannot be judged by it.
    return bytes.empty() || m_hunspell->spell(bytes);
}

bool SpellChecker::isCorrect(const QString& word) const
{
    return word.isEmpty() || checkWord(word);
}

QStringList SpellChecker::suggestions(const QString& word) const
{
    QStringList out;
    if (!m_hunspell || word.isEmpty())
        return out;
    const std::string bytes = encode(word);
    if (bytes.empty())
        return out;
    for (const std::string& s : m_hunspell->suggest(bytes))
        out.append(decode(s));
    return out;
}

void SpellChecker::ignoreWord(const QString& word)
{
    QString plain = word;
    plain.replace(QChar(0x2019), QLatin1Char('\''));
    m_ignored.insert(plain);
}

std::vector<text::TextRange> SpellChecker::misspelledRanges(const QString& text,
                                                            text::TextRange range) const
{
    std::vector<text::TextRange> out;
    if (!m_hunspell)
        return out;
    forEachWord(text, range.location, range.end(), [&](int start, int end) {
        if (!checkWord(text.mid(start, end - start)))
            out.emplace_back(start, end - start);
        return false;
    });
    return out;
}

std::optional<text::TextRange> SpellChecker::checkSpellingOfString(const QString& text, int from,
                                                                   bool wrap) const
{
    std::optional<text::TextRange> found;
    if (!m_hunspell)
        return found;
    auto search = [&](int start, int end) {
        forEachWord(text, start, end, [&](int s, int e) {
            if (checkWord(text.mid(s, e - s)))
                return false;
            found = text::TextRange(s, e - s);
            return true;
        });
    };
    search(from, int(text.size()));
    if (!found && wrap)
        search(0, from);
    return found;
}

} // namespace platform
