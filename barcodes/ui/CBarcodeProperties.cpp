#include "barcodes/ui/CBarcodeProperties.h"

#include "environment/CAEnvironment.h"
#include "barcodes/BarcodeDataTextFilter.h"
#include "barcodes/ui/BarcodeDataTextView.h"
#include "barcodes/ui/IBarcodePropertiesDocument.h"
#include "foundation/BindingGlue.h"
#include "foundation/ContentYESTransformer.h"
#include "foundation/OneOrLastTransformer.h"
#include "foundation/OneOrNoneTransformer.h"
#include "foundation/ui/GUIBinder.h"
#include "platform/kvc/ArrayController.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/Binder.h"
#include "platform/undo/UndoManager.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using platform::kvc::KeyValueCoding;

namespace {

const QString kSelectedObjects = QStringLiteral("selectedComponentsController.selectedObjects");

QString selectedKey(const char* key)
{
    return kSelectedObjects + QLatin1Char('.') + QLatin1String(key);
}

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

CBarcodeProperties::BarcodeTypesProvider& typesProvider()
{
    static CBarcodeProperties::BarcodeTypesProvider provider;
    return provider;
}

QVariantMap typeEntry(qint64 id, const char* name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("lname"), QString::fromUtf8(name)}};
}

} // namespace

void CBarcodeProperties::setBarcodeTypesProvider(BarcodeTypesProvider provider)
{
    typesProvider() = std::move(provider);
}

platform::kvc::ArrayController* CBarcodeProperties::barcodeTypes()
{
    if (const BarcodeTypesProvider& provider = typesProvider()) {
        if (platform::kvc::ArrayController* types = provider())
            return types;
    }
    // The labels are the symbologies' own names, shown as they are.
    static platform::kvc::ArrayController fallback(QVariantList{
        typeEntry(0, "Code 128"), typeEntry(9, "Data Matrix ASCII"), typeEntry(11, "QR Code")});
    return &fallback;
}

CBarcodeProperties::CBarcodeProperties(IBarcodePropertiesDocument* document, QObject* parent)
    : QObject(parent), m_doc(document)
{}

CBarcodeProperties::~CBarcodeProperties()
{
    // The window belongs to the document window; it goes with its controller.
    delete m_window;
}

QDialog* CBarcodeProperties::window()
{
    if (!m_window)
        awakeFromNib();
    return m_window;
}

void CBarcodeProperties::awakeFromNib()
{
    QWidget* parentWindow = m_doc ? m_doc->documentWindow() : nullptr;
    m_window = new QDialog(parentWindow);
    m_window->setObjectName(QStringLiteral("BarcodeProperties"));
    m_window->setWindowTitle(pw("Barcode Properties"));

    m_barcodeTypeTitle = new QLabel(m_window);
    m_barcodeTypePopUpButton = new QComboBox(m_window);
    m_barcodeTypeTitle->setBuddy(m_barcodeTypePopUpButton);
    m_barcodeDataTitle = new QLabel(m_window);
    m_barcodeDataTextView = new BarcodeDataTextView(m_window);
    m_barcodeDataTitle->setBuddy(m_barcodeDataTextView);
    m_outputProblem = new QLabel(m_window);
    m_outputProblem->setObjectName(QStringLiteral("barcodeOutputProblem"));
    m_outputProblem->setWordWrap(true);
    QPalette warning = m_outputProblem->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    m_outputProblem->setPalette(warning);
    m_barcodeHaveHumanReadableText = new QCheckBox(m_window);
    m_insertCardDetailsPopup = new QPushButton(m_window);
    m_insertCardDetailsPopup->setAutoDefault(false);
    m_buttonClose = new QPushButton(m_window);
    m_buttonClose->setDefault(true);

    auto* typeRow = new QGridLayout;
    typeRow->addWidget(m_barcodeTypeTitle, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    typeRow->addWidget(m_barcodeTypePopUpButton, 0, 1);
    typeRow->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_insertCardDetailsPopup);
    buttons->addStretch(1);
    buttons->addWidget(m_buttonClose);
    auto* layout = new QVBoxLayout(m_window);
    layout->addLayout(typeRow);
    layout->addWidget(m_barcodeDataTitle);
    layout->addWidget(m_barcodeDataTextView, 1);
    layout->addWidget(m_outputProblem);
    layout->addWidget(m_barcodeHaveHumanReadableText);
    layout->addLayout(buttons);
    m_window->resize(m_window->sizeHint().expandedTo(QSize(420, 300)));

    // 1. Close.
    m_buttonClose->setText(pw("Close"));
    connect(m_buttonClose, &QPushButton::clicked, this, &CBarcodeProperties::dialogClose);

    // Undo and redo reach the document from every control of the sheet.
    auto* undo = new QAction(m_window);
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this, [this] {
        if (platform::UndoManager* manager = windowWillReturnUndoManager())
            manager->undo();
    });
    auto* redo = new QAction(m_window);
    redo->setShortcut(QKeySequence::Redo);
    connect(redo, &QAction::triggered, this, [this] {
        if (platform::UndoManager* manager = windowWillReturnUndoManager())
            manager->redo();
    });
    m_window->addAction(undo);
    m_window->addAction(redo);

    // 2. The controls follow the document's main window controller.
    m_observed = m_doc ? m_doc->windowController() : nullptr;

    // 3. The symbology.
    GUIBinder::bindTo(m_observed, selectedKey("barcodeType"), m_barcodeTypeTitle,
                      lableFor(pw("Barcode Type"), typeOfLabelField), m_barcodeTypePopUpButton,
                      barcodeTypes(),
                      makeOpt(placeholdersMinusOne, OneOrNoneTransformer::shared()));

    // 4. The data.
    setLable(lableFor(pw("Barcode Data"), typeOfLabelField), m_barcodeDataTitle);
    m_barcodeDataTextView->setUndoManager(windowWillReturnUndoManager());
    m_barcodeDataTextView->setJudge([this](const QString& text) { return shouldChangeText(text); });
    m_barcodeDataTextView->bindValue(
        m_observed, selectedKey("barcodeData"),
        makeOpt(placeholdersEmptyString, OneOrLastTransformer::shared()));
    connect(m_barcodeDataTextView, &BarcodeDataTextView::dataTextChanged, this,
            &CBarcodeProperties::barcodeDataTextDidChange);

    // Why the value draws no symbol: the canvas shows a red box, printing
    // and export a blank, so the sheet says why.
    platform::Binder::bind(m_outputProblem, QStringLiteral("value"), m_observed, selectedKey("barcodeOutputProblem"),
                           makeOpt(placeholdersEmptyString, OneOrLastTransformer::shared()));

    // 5. The human-readable text, which matrix symbols do not have.
    GUIBinder::bindTo(m_observed, selectedKey("barcodeHaveHumanReadableText"),
                      m_barcodeHaveHumanReadableText, pw("Show human-readable text"),
                      m_barcodeHaveHumanReadableText,
                      makeOpt(placeholdersNone, OneOrNoneTransformer::shared()));
    platform::Binder::bind(m_barcodeHaveHumanReadableText, QStringLiteral("enabled"), m_observed,
                           selectedKey("barcodeCanChangeHaveHumanReadableText"),
                           makeOpt(placeholdersNone, ContentYESTransformer::shared()));

    // 6. The card's details, as plain text or as a vCard.
    m_insertCardDetailsPopup->setText(lableFor(pw("Insert Card Details As"), typeOfLabelField));
    auto* menu = new QMenu(m_insertCardDetailsPopup);
    menu->addAction(QStringLiteral("Plain Text"))->setData(int(cardDetailsPlainText));
    menu->addAction(QStringLiteral("vCard"))->setData(int(cardDetailsVCard));
    m_insertCardDetailsPopup->setMenu(menu);
    connect(menu, &QMenu::triggered, this,
            [this](QAction* item) { insertCardDetailsAs(item->data().toInt()); });
    platform::Binder::bind(m_insertCardDetailsPopup, QStringLiteral("enabled"), m_observed,
                           selectedKey("canIncludePersonalInfo"),
                           makeOpt(placeholdersNone, ContentYESTransformer::shared()));
}

void CBarcodeProperties::startBarcodeProperties()
{
    QDialog* sheet = window();
    if (!m_doc)
        return;
    if (sheet->isVisible()) {
        sheet->raise();
        sheet->activateWindow();
        return;
    }
    sheet->open();
}

void CBarcodeProperties::dialogClose()
{
    if (m_window)
        m_window->accept();
}

void CBarcodeProperties::insertCardDetailsAs(int tag)
{
    if (tag == cardDetailsPlainText)
        CAEnvironment::setUseVCardFormat(false);
    else if (tag == cardDetailsVCard)
        CAEnvironment::setUseVCardFormat(true);
    if (m_observed)
        KeyValueCoding::setValueForKeyPath(KeyValueCoding::fromObject(m_observed), true,
                                           selectedKey("includePersonalInfo"));
}

void CBarcodeProperties::barcodeDataTextDidChange(const QString& text)
{
    if (!m_observed)
        return;
    KeyValueCoding::setValueForKeyPath(KeyValueCoding::fromObject(m_observed), text,
                                       selectedKey("barcodeData"));
    // A barcode that kept its value after all (its setter has the last word)
    // is shown as it is: the view never shows data the barcodes do not hold.
    if (m_barcodeDataTextView)
        m_barcodeDataTextView->refreshValue();
}

bool CBarcodeProperties::shouldChangeText(const QString& resultingText) const
{
    if (!m_observed)
        return true;
    const QVariant selected =
        KeyValueCoding::valueForKeyPath(KeyValueCoding::fromObject(m_observed), kSelectedObjects);
    if (selected.typeId() != QMetaType::QVariantList)
        return true;
    QList<int> types;
    for (const QVariant& object : selected.toList()) {
        // Only barcodes answer a type; every other wrapper answers nothing.
        const QVariant type = KeyValueCoding::valueForKey(object, QStringLiteral("barcodeType"));
        if (KeyValueCoding::isNumber(type))
            types.append(type.toInt());
    }
    return BarcodeDataTextFilter(resultingText, types);
}

platform::UndoManager* CBarcodeProperties::windowWillReturnUndoManager() const
{
    return m_doc ? m_doc->undoManager() : nullptr;
}

bool CBarcodeProperties::validateMenuItem(const QString& command) const
{
    if (command == QLatin1String("startBarcodeProperties"))
        return m_doc && m_doc->documentWindow();
    return true;
}

QPushButton* CBarcodeProperties::buttonClose()
{
    window();
    return m_buttonClose;
}

QLabel* CBarcodeProperties::barcodeTypeTitle()
{
    window();
    return m_barcodeTypeTitle;
}

QComboBox* CBarcodeProperties::barcodeTypePopUpButton()
{
    window();
    return m_barcodeTypePopUpButton;
}

QLabel* CBarcodeProperties::barcodeDataTitle()
{
    window();
    return m_barcodeDataTitle;
}

BarcodeDataTextView* CBarcodeProperties::barcodeDataTextView()
{
    window();
    return m_barcodeDataTextView;
}

QCheckBox* CBarcodeProperties::barcodeHaveHumanReadableText()
{
    window();
    return m_barcodeHaveHumanReadableText;
}

QLabel* CBarcodeProperties::outputProblemLabel()
{
    window();
    return m_outputProblem;
}

QPushButton* CBarcodeProperties::insertCardDetailsPopup()
{
    window();
    return m_insertCardDetailsPopup;
}
