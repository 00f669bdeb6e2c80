#include "platform/contacts/VCard.h"

#include <QRegularExpression>

namespace platform {

namespace {

QString escape(const QString& text, bool structured)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out.append(QStringLiteral("\\\\"));
        else if (c == u'\n')
            out.append(QStringLiteral("\\n"));
        else if (c == u'\r')
            continue;
        else if (c == u',' || (c == u';' && structured))
            out.append(u'\\').append(c);
        else if (c == u';')
            out.append(QStringLiteral("\\;"));
        else
            out.append(c);
    }
    return out;
}

QString structuredValue(const QStringList& parts)
{
    QStringList escaped;
    for (const QString& p : parts)
        escaped.append(escape(p, true));
    return escaped.join(u';');
}

// Folds a line at 75 octets without splitting a UTF-8 sequence.
void appendFolded(QByteArray& out, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype pos = 0;
    qsizetype room = 75;
    while (bytes.size() - pos > room) {
        qsizetype cut = pos + room;
        while (cut > pos && (uchar(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        out.append(bytes.mid(pos, cut - pos));
        out.append("\r\n ");
        pos = cut;
        room = 74;
    }
    out.append(bytes.mid(pos));
    out.append("\r\n");
}

class Writer
{
public:
    explicit Writer(const Person& person) : m_person(person)
    {
        // Our groups are numbered after those of the lines kept unchanged.
        static const QRegularExpression item(QStringLiteral("^item(\\d+)\\."),
                                             QRegularExpression::CaseInsensitiveOption);
        for (const QString& line : person.unknownLines()) {
            const QRegularExpressionMatch m = item.match(line);
            if (m.hasMatch())
                m_item = std::max(m_item, m.captured(1).toInt());
        }
    }

    void line(const QString& text) { appendFolded(m_out, text); }

    // A property of a labelled entry: standard labels become types, others a
    // grouped X-ABLabel.
    void labelled(const QString& name, const QString& label, const QString& value, bool primary,
                  const QStringList& extraTypes = {})
    {
        QStringList types = extraTypes;
        QString customLabel;
        if (label == kWorkLabel)
            types << QStringLiteral("WORK");
        else if (label == kHomeLabel)
            types << QStringLiteral("HOME");
        else if (label == kMobileLabel)
            types << QStringLiteral("CELL");
        else if (label == kMainLabel)
            types << QStringLiteral("MAIN");
        else if (label == kWorkFAXLabel)
            types << QStringLiteral("WORK") << QStringLiteral("FAX");
        else if (label == kHomeFAXLabel)
            types << QStringLiteral("HOME") << QStringLiteral("FAX");
        else if (label == kPagerLabel)
            types << QStringLiteral("PAGER");
        else if (label == kPlainOtherLabel || label == kOtherLabel)
            customLabel = kOtherLabel;
        else if (!label.isEmpty())
            customLabel = label;
        if (primary)
            types << QStringLiteral("pref");
        QString head = name;
        for (const QString& t : std::as_const(types))
            head += QStringLiteral(";type=") + t;
        if (!customLabel.isEmpty()) {
            const QString group = QStringLiteral("item%1.").arg(++m_item);
            line(group + head + u':' + value);
            line(group + QStringLiteral("X-ABLabel:") + escape(customLabel, false));
        } else {
            line(head + u':' + value);
        }
    }

    void multi(const QString& property, const QString& name, const QStringList& extraTypes,
               const std::function<QString(const QVariant&)>& format)
    {
        const std::optional<MultiValue> mv = m_person.multiValue(property);
        if (!mv)
            return;
        for (const MultiValue::Entry& e : mv->entries()) {
            const QString value = format(e.value);
            if (!value.isEmpty())
                labelled(name, e.label, value, e.identifier == mv->primaryIdentifier(), extraTypes);
        }
    }

    QByteArray write(bool withPicture)
    {
        const Person& p = m_person;
        line(QStringLiteral("BEGIN:VCARD"));
        line(QStringLiteral("VERSION:3.0"));
        line(QStringLiteral("N:") +
             structuredValue({p.stringValue(kLastNameProperty), p.stringValue(kFirstNameProperty),
                              p.stringValue(kMiddleNameProperty), p.stringValue(kTitleProperty),
                              p.stringValue(kSuffixProperty)}));
        QString fn = p.formattedName();
        if (fn.isEmpty()) {
            QStringList parts;
            for (const QString* key : {&kFirstNameProperty, &kLastNameProperty})
                if (!p.stringValue(*key).isEmpty())
                    parts << p.stringValue(*key);
            fn = parts.isEmpty() ? p.stringValue(kOrganizationProperty) : parts.join(u' ');
        }
        line(QStringLiteral("FN:") + escape(fn, false));
        auto simple = [&](const QString& name, const QString& property) {
            const QString v = p.stringValue(property);
            if (!v.isEmpty())
                line(name + u':' + escape(v, false));
        };
        simple(QStringLiteral("NICKNAME"), kNicknameProperty);
        simple(QStringLiteral("X-MAIDENNAME"), kMaidenNameProperty);
        const QString org = p.stringValue(kOrganizationProperty);
        const QString dept = p.stringValue(kDepartmentProperty);
        if (!org.isEmpty() || !dept.isEmpty())
            line(QStringLiteral("ORG:") + structuredValue(dept.isEmpty() ? QStringList{org} : QStringList{org, dept}));
        simple(QStringLiteral("TITLE"), kJobTitleProperty);
        auto text = [](const QVariant& v) { return escape(v.toString(), false); };
        multi(kEmailProperty, QStringLiteral("EMAIL"), {QStringLiteral("INTERNET")}, text);
        multi(kPhoneProperty, QStringLiteral("TEL"), {}, text);
        multi(kAddressProperty, QStringLiteral("ADR"), {}, [](const QVariant& v) {
            const QVariantMap a = v.toMap();
            return structuredValue({a.value(kAddressPOBoxKey).toString(), a.value(kAddressExtendedKey).toString(),
                                    a.value(kAddressStreetKey).toString(), a.value(kAddressCityKey).toString(),
                                    a.value(kAddressStateKey).toString(), a.value(kAddressZIPKey).toString(),
                                    a.value(kAddressCountryKey).toString()});
        });
        simple(QStringLiteral("URL"), kHomePageProperty);
        multi(kURLsProperty, QStringLiteral("URL"), {}, text);
        auto date = [](const QVariant& v) { return v.toDate().toString(QStringLiteral("yyyy-MM-dd")); };
        {
            const std::optional<MultiValue> dates = p.multiValue(kDatesProperty);
            if (dates)
                for (const MultiValue::Entry& e : dates->entries()) {
                    const QString group = QStringLiteral("item%1.").arg(++m_item);
                    line(group + QStringLiteral("X-ABDATE:") + date(e.value));
                    line(group + QStringLiteral("X-ABLabel:") + escape(e.label, false));
                }
            const std::optional<MultiValue> related = p.multiValue(kRelatedNamesProperty);
            if (related)
                for (const MultiValue::Entry& e : related->entries()) {
                    const QString group = QStringLiteral("item%1.").arg(++m_item);
                    line(group + QStringLiteral("X-ABRELATEDNAMES:") + text(e.value));
                    line(group + QStringLiteral("X-ABLabel:") + escape(e.label, false));
                }
        }
        const std::optional<QVariant> birthday = p.value(kBirthdayProperty);
        if (birthday)
            line(QStringLiteral("BDAY:") + date(*birthday));
        multi(kAIMInstantProperty, QStringLiteral("X-AIM"), {}, text);
        multi(kJabberInstantProperty, QStringLiteral("X-JABBER"), {}, text);
        multi(kMSNInstantProperty, QStringLiteral("X-MSN"), {}, text);
        multi(kICQInstantProperty, QStringLiteral("X-ICQ"), {}, text);
        multi(kYahooInstantProperty, QStringLiteral("X-YAHOO"), {}, text);
        simple(QStringLiteral("NOTE"), kNoteProperty);
        for (int i = 1; i <= 9; ++i) {
            const QString key = QStringLiteral("Custom%1").arg(i);
            if (Person::typeOfProperty(key))
                simple(QStringLiteral("X-CUSTOM%1").arg(i), key);
        }
        if (!p.categories().isEmpty()) {
            QStringList escaped;
            for (const QString& c : p.categories())
                escaped << escape(c, true);
            line(QStringLiteral("CATEGORIES:") + escaped.join(u','));
        }
        if (withPicture && !p.imageData().isEmpty())
            line(QStringLiteral("PHOTO;ENCODING=b:") + QString::fromLatin1(p.imageData().toBase64()));
        for (const QString& unknown : p.unknownLines())
            line(unknown);
        line(QStringLiteral("UID:") + escape(p.uid(), false));
        line(QStringLiteral("END:VCARD"));
        return m_out;
    }

private:
    const Person& m_person;
    QByteArray m_out;
    int m_item = 0;
};

} // namespace

QByteArray VCardWriter::write(const Person& person, bool withPicture)
{
    return Writer(person).write(withPicture);
}

QByteArray VCardWriter::write(const QList<Person>& persons)
{
    QByteArray out;
    for (const Person& person : persons)
        out += write(person);
    return out;
}

} // namespace platform
