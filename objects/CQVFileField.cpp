#include "objects/CQVFileField.h"

#include "drawing/CDDArchive.h"
#include "foundation/CoreHelpers.h"
#include "platform/strings/StringTable.h"

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromLatin1(key));
}

} // namespace

CQVFileField::CQVFileField(const CQVComponent* style) : CQVIteratedText(style) {}

CQVFileField::~CQVFileField() = default;

void CQVFileField::setQVOpenFileDataOptions(const QVOpenFileDataOptions& options)
{
    if (options == mOptions)
        return;
    mOptions = options;
    invalidateLabel();
}

void CQVFileField::setDataArray(const std::optional<QVariantList>& array)
{
    mDataArray = array;
}

void CQVFileField::SetValue(int n)
{
    CQVIteratedText::SetValue(n);
    const QString value =
        mDataArray && !mDataArray->isEmpty() ? elementForIndex(*mDataArray, mIndex) : QString();
    const TextAttributes attributes = GetFontAttr(nullptr);
    mText.setString(CDDString(value), &attributes);
}

CDDString CQVFileField::makeLabel() const
{
    const QString& file = mOptions.file();
    if (file.isEmpty())
        return CDDString(cc("File Data"));
    const QStringList components = file.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.isEmpty())
        return CDDString(file);
    QString what = cc("Each line");
    if (mOptions.column() != 0)
        what = cc("Col") + QStringLiteral(" %1").arg(mOptions.column());
    return CDDString(QString(components.last() + QLatin1Char(' ') + what));
}

bool CQVFileField::Serialize(const CDDArchive& archive, ComponentList* list)
{
    if (archive.IsStoring()) {
        CQVText::Serialize(archive, list);
        archive.SetData("Version", QStringLiteral("2"));
        if (mDataArray)
            archive.SetData("DataArray", *mDataArray);
        archive.SetData("File Name", mOptions.file());
        archive.SetData("Delimiter", mOptions.delimiter());
        archive.SetData("NumberField", unsigned(mOptions.column()));
        archive.SetData("Encoding", unsigned(mOptions.encoding()));
        archive.SetData("SkipFirstRow", mOptions.skipFirstRow());
        return true;
    }

    QString file;
    QString delimiter;
    unsigned column = 0;
    if (oldVersionCounterFileFilde(archive.GetBundleVersion())) {
        // Old documents kept only the file and how to cut it: the records
        // are read from the file now.
        archive.GetData("File Name", &file);
        archive.GetData("FiledsCount", &column);
        if (column != 0) {
            int field = 0;
            if (archive.GetData("NumberField", &field))
                column = unsigned(field);
            archive.GetData("Delimeter", &delimiter);
        }
        const QVOpenFileDataOptions options(file, delimiter, int(column),
                                            QVOpenFileDataOptions::kDefaultEncoding, false);
        setQVOpenFileDataOptions(options);
        std::optional<QVariantList> records;
        if (const std::optional<QStringList> read = readDataFromFile(options)) {
            records.emplace();
            for (const QString& record : *read)
                records->append(record);
        }
        setDataArray(records);
        return true;
    }

    CQVText::Serialize(archive, list);
    QVariantList array;
    if (archive.GetData("DataArray", &array))
        setDataArray(array);
    archive.GetData("File Name", &file);
    archive.GetData("NumberField", &column);
    QString version;
    archive.GetData("Version", &version);
    unsigned encoding = QVOpenFileDataOptions::kDefaultEncoding;
    bool skipFirstRow = false;
    if (version == QLatin1String("2")) {
        archive.GetData("Delimiter", &delimiter);
        archive.GetData("Encoding", &encoding);
        archive.GetData("SkipFirstRow", &skipFirstRow);
    }
    setQVOpenFileDataOptions(
        QVOpenFileDataOptions(file, delimiter, int(column), encoding, skipFirstRow));
    return true;
}
