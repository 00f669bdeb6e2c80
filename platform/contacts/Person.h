#pragma once

// The contacts of the user, as the merge sees them: persons with typed
// properties, labelled multi-values and groups. They are read from and
// written to vCard files (VCardReader, VCardWriter) and kept by Contacts.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace platform {

// ---- Property names ---------------------------------------------------------
// Strings, unless said otherwise.
inline const QString kFirstNameProperty = QStringLiteral("First");
inline const QString kLastNameProperty = QStringLiteral("Last");
inline const QString kMiddleNameProperty = QStringLiteral("Middle");
inline const QString kNicknameProperty = QStringLiteral("Nickname");
inline const QString kMaidenNameProperty = QStringLiteral("MaidenName");
inline const QString kTitleProperty = QStringLiteral("Title"); // the name prefix
inline const QString kSuffixProperty = QStringLiteral("Suffix");
inline const QString kOrganizationProperty = QStringLiteral("Organization");
inline const QString kDepartmentProperty = QStringLiteral("ABDepartment");
inline const QString kJobTitleProperty = QStringLiteral("JobTitle");
inline const QString kNoteProperty = QStringLiteral("Note");
inline const QString kHomePageProperty = QStringLiteral("HomePage");
inline const QString kBirthdayProperty = QStringLiteral("Birthday"); // QDate
// Multi-values. Addresses hold maps with the address keys below; dates hold
// QDate; the others strings.
inline const QString kAddressProperty = QStringLiteral("Address");
inline const QString kPhoneProperty = QStringLiteral("Phone");
inline const QString kEmailProperty = QStringLiteral("Email");
inline const QString kURLsProperty = QStringLiteral("URLs");
inline const QString kDatesProperty = QStringLiteral("ABDate");
inline const QString kRelatedNamesProperty = QStringLiteral("ABRelatedNames");
inline const QString kAIMInstantProperty = QStringLiteral("AIMInstant");
inline const QString kJabberInstantProperty = QStringLiteral("JabberInstant");
inline const QString kMSNInstantProperty = QStringLiteral("MSNInstant");
inline const QString kICQInstantProperty = QStringLiteral("ICQInstant");
inline const QString kYahooInstantProperty = QStringLiteral("YahooInstant");

inline const QString kAddressStreetKey = QStringLiteral("Street");
inline const QString kAddressCityKey = QStringLiteral("City");
inline const QString kAddressStateKey = QStringLiteral("State");
inline const QString kAddressZIPKey = QStringLiteral("ZIP");
inline const QString kAddressCountryKey = QStringLiteral("Country");
inline const QString kAddressCountryCodeKey = QStringLiteral("CountryCode");
// The post-office box and extended parts of a vCard address, kept for
// writing the card back.
inline const QString kAddressPOBoxKey = QStringLiteral("POBox");
inline const QString kAddressExtendedKey = QStringLiteral("Extended");

// ---- Labels -----------------------------------------------------------------
inline const QString kWorkLabel = QStringLiteral("_$!<Work>!$_");
inline const QString kHomeLabel = QStringLiteral("_$!<Home>!$_");
inline const QString kOtherLabel = QStringLiteral("_$!<Other>!$_");
inline const QString kMainLabel = QStringLiteral("_$!<Main>!$_");
inline const QString kMobileLabel = QStringLiteral("_$!<Mobile>!$_");
inline const QString kWorkFAXLabel = QStringLiteral("_$!<WorkFAX>!$_");
inline const QString kHomeFAXLabel = QStringLiteral("_$!<HomeFAX>!$_");
inline const QString kPagerLabel = QStringLiteral("_$!<Pager>!$_");
inline const QString kHomePageLabel = QStringLiteral("_$!<HomePage>!$_");
inline const QString kAnniversaryLabel = QStringLiteral("_$!<Anniversary>!$_");
// What an entry labelled "Other" carries on addresses, phones, e-mails and
// instant messages (URLs carry kOtherLabel).
inline const QString kPlainOtherLabel = QStringLiteral("other");

// The related-name labels, in the order of their merge categories.
const QStringList& relatedNameLabels();

// ---- MultiValue ---------------------------------------------------------------
// A list of labelled values, each with an identifier unique in the list, one of
// which may be the primary entry.
class MultiValue
{
public:
    struct Entry
    {
        QString identifier;
        QString label;
        QVariant value;
        bool operator==(const Entry&) const = default;
    };

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry>& entries() const { return m_entries; }
    const Entry& at(int index) const { return m_entries.at(index); }
    QString labelAt(int index) const { return m_entries.at(index).label; }
    QVariant valueAt(int index) const { return m_entries.at(index).value; }
    QString identifierAt(int index) const { return m_entries.at(index).identifier; }
    int indexForIdentifier(const QString& identifier) const;

    // Adds an entry and answers its identifier.
    QString add(const QVariant& value, const QString& label);
    bool replaceValueAt(int index, const QVariant& value);
    bool replaceLabelAt(int index, const QString& label);

    // Empty when no entry is primary.
    QString primaryIdentifier() const { return m_primary; }
    bool setPrimaryIdentifier(const QString& identifier);

    bool operator==(const MultiValue&) const = default;

private:
    QList<Entry> m_entries;
    QString m_primary;
    int m_next = 0;
};

// ---- Person -------------------------------------------------------------------
class Person
{
public:
    // A new person with a new unique identifier.
    Person();

    QString uid() const { return m_uid; }
    void setUid(const QString& uid) { m_uid = uid; }

    // Property types: string, date, multi-value.
    enum class PropertyType { String = 1, Date = 2, MultiValue = 3 };

    // The known properties: the built-in ones and those added by
    // addPropertiesAndTypes().
    static QStringList properties();
    static std::optional<PropertyType> typeOfProperty(const QString& property);
    // Adds properties to every person; answers how many were new.
    static int addPropertiesAndTypes(const QMap<QString, PropertyType>& properties);

    // The value of a property: a QString, a QDate or a MultiValue. None for a
    // property without a value and for a name no person knows (logged).
    std::optional<QVariant> value(const QString& property) const;
    QString stringValue(const QString& property) const;
    std::optional<MultiValue> multiValue(const QString& property) const;
    // Sets or, with an invalid or empty value, removes a value. Answers false,
    // changing nothing, for an unknown property or a value of the wrong type.
    bool setValue(const QString& property, const QVariant& value);
    bool removeValue(const QString& property);
    // The properties that have a value.
    QStringList propertiesWithValues() const { return m_values.keys(); }

    // The picture file's bytes (JPEG, PNG ...); empty when none.
    QByteArray imageData() const { return m_image; }
    void setImageData(const QByteArray& data) { m_image = data; }

    // The formatted name of the card (FN); empty when it had none.
    QString formattedName() const { return m_formattedName; }
    void setFormattedName(const QString& name) { m_formattedName = name; }
    // The category names of the card (CATEGORIES).
    QStringList categories() const { return m_categories; }
    void setCategories(const QStringList& categories) { m_categories = categories; }
    // Properties of the card that no person property holds, as unfolded
    // lines, written back unchanged.
    QStringList unknownLines() const { return m_unknown; }
    void setUnknownLines(const QStringList& lines) { m_unknown = lines; }

    bool operator==(const Person&) const = default;

private:
    QString m_uid;
    QMap<QString, QVariant> m_values;
    QByteArray m_image;
    QString m_formattedName;
    QStringList m_categories;
    QStringList m_unknown;
};

// ---- Group --------------------------------------------------------------------
struct Group
{
    QString uid;
    QString name;
    // The UIDs of the member persons.
    QStringList members;
    bool operator==(const Group&) const = default;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::MultiValue)
