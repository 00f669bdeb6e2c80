/*
 * Decides which panes the inspector stacks for the selected sheet and keeps the card preview and
 * the label table in step with the document. awakeFromNib builds the panes, stores the widgets
 * that later methods use and observes the card size and text field type; changes to these come
 * back through observeKeyPath. resizeWindowAndSetSubviews picks the panes, leaving the image and
 * text sheets to helpers that walk the selection. The text helper also fills the label table, and
 * a click there runs shortTableView, which gathers the selected texts and hands them to
 * applyLabels for an undoable change.
 */
#include "inspector/ui/AInspectorController.h"

#include "barcodes/Barcode.h"
#include "barcodes/CQVBarCode.h"
#include "foundation/BindingGlue.h"
#include "foundation/CCMeasurementUnitsFormatter.h"
#include "foundation/CoreHelpers.h"
#include "foundation/LocalizedStringHook.h"
#include "foundation/ui/CShortTableView.h"
#include "inspector/AComponent.h"
#include "inspector/CComponent.h"
#include "inspector/ComponentTitleTableModel.h"
#include "inspector/IComponentWindow.h"
#include "inspector/ui/InspectorControlTables.h"
#include "inspector/ui/InspectorPaneBuilder.h"
#include "objects/CQVAddressText.h"
#include "objects/CQVApertureTitleField.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFileField.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVPhotosTitleField.h"
#include "objects/CQVPicture.h"
#include "objects/CQViPhotoTitleField.h"
#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/undo/UndoManager.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using platform::kvc::KeyValueCoding;

namespace {

// Gives null when the value's object is not a CComponent, so callers test the result before using
// it.
CComponent* wrapperOf(const QVariant& value)
{
    return qobject_cast<CComponent*>(KeyValueCoding::objectOf(value));
}

// A named text's parts (its label and its data) stand for the named text.
CQVComponent* fieldOf(CQVComponent* object)
{
    // A null object passes through as null, because the cast then fails. A named text without an
    // owner stands for itself.
    auto* named = dynamic_cast<CQVNamedText*>(object);
    return named && named->owner() ? named->owner() : object;
}

// The label of a named text as it was, to go back to.
struct LabelState
{
    CQVNamedText* text;
    CDDString label;
    bool shown;
};

// Sets the labels and registers the way back, which registers its own way
// back again (redo). The wrappers hear of "showNamedLabel" around it.
void applyLabels(platform::UndoManager* undo, const std::vector<LabelState>& states,
                 const std::vector<QPointer<CComponent>>& wrappers)
{
    std::vector<LabelState> previous;
    // All wrappers are told before the first label changes and again after the last, so observers
    // never see a half-applied set. Wrappers are weak pointers because an undo may run after one
    // has been deleted; those are skipped.
    for (const QPointer<CComponent>& wrapper : wrappers)
        if (wrapper)
            wrapper->willChangeValueForKey(QStringLiteral("showNamedLabel"));
    for (const LabelState& state : states) {
        // The old label is read just before it is overwritten, so each text may appear only once
        // in the states. If one came twice, the second entry would record the new label as the old
        // one, and undo would end on the new label.
        previous.push_back({state.text, state.text->namedLabelString(), state.text->isShowNamedLabel()});
        state.text->setNamedLabelString(state.label, state.shown);
    }
    for (const QPointer<CComponent>& wrapper : wrappers) {
        if (!wrapper)
            continue;
        wrapper->didChangeValueForKey(QStringLiteral("showNamedLabel"));
        if (IComponentWindow* window = wrapper->windowController()) {
            window->invalidateObject(wrapper->qvComponent());
            window->selectionChanged();
        }
    }
    // Without an undo manager the labels still change, but no way back is registered.
    if (undo) {
        // Everything is captured by copy, since the locals are gone by the time the step runs.
        undo->registerUndo([undo, previous, wrappers] { applyLabels(undo, previous, wrappers); });
        undo->setActionName(localizedString(QStringLiteral("pw"), QStringLiteral("Change Label")));
    }
}

// These sizes fix the preview label and also the picture drawn for it in updateLayoutDescription,
// so the two fit exactly.
constexpr int kPreviewWidth = 183;
constexpr int kPreviewHeight = 170;

} // namespace

AInspectorController::AInspectorController() = default;
AInspectorController::~AInspectorController() = default;

void AInspectorController::install()
{
    InspectorController::setNewInstanse([] { return std::make_unique<AInspectorController>(); });
}

// Static so that awakeFromNib can hand its address to the pane builder. A name without a list
// gives an empty one.
QVariantList AInspectorController::choiceList(const QString& name)
{
    if (name == QLatin1String("textFieldTypes"))
        return AComponentClass::textFieldTypes();
    if (name == QLatin1String("preferredAddresses"))
        return AComponentClass::preferredAddresses();
    if (name == QLatin1String("currentPageOrientations")) {
        // As the window lists them: "Portrait" 1 above "Landscape" 0.
        return {choiceEntry(1, localizedString(QStringLiteral("cc"), QStringLiteral("Portrait"))),
                choiceEntry(0, localizedString(QStringLiteral("cc"), QStringLiteral("Landscape")))};
    }
    return {};
}

// Category 6 lies inside the range but has no list. textSheetPanes asks here before filling the
// table and selectCurrentShortByComponent before searching it, so both follow one rule.
bool AInspectorController::hasLabelList(int category)
{
    switch (category) {
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

void AInspectorController::awakeFromNib()
{
    InspectorController::awakeFromNib();
    inspector::PaneSources sources;
    sources.root = bindingRoot();
    sources.settings = settingsHost();
    sources.choices = &AInspectorController::choiceList;
    using inspector::InspectorPaneBuilder;

    QWidget* document =
        InspectorPaneBuilder::buildPane(QStringLiteral("_documentView"), inspector::documentRows(), sources);
    // Either label may be missing from the rows; updateLayoutDescription then does nothing.
    m_description = document->findChild<QLabel*>(QStringLiteral("_docDescriptionContentLabel"));
    m_preview = document->findChild<QLabel*>(QStringLiteral("_docPreviewImageView"));
    if (m_preview)
        m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);
    // Taken after the preview has its fixed size, because the size hint includes it. Fixed
    // earlier, the pane could be too low for the picture.
    document->setFixedHeight(document->sizeHint().height());
    addPane(document);

    // The names given to the panes here are the ones textSheetPanes later asks for, so they must
    // change together.
    addPane(InspectorPaneBuilder::buildPane(QStringLiteral("_textFieldsHeaderView"),
                                            inspector::textFieldsHeaderRows(), sources));
    QWidget* address = InspectorPaneBuilder::buildPane(QStringLiteral("_textFieldsTextView"),
                                                       inspector::textFieldsAddressRows(), sources);
    m_shortTableView = address->findChild<CShortTableView*>(QStringLiteral("_shortTableView"));
    if (m_shortTableView) {
        // shortTableView reads only the first selected row, so more than one must not be
        // selectable.
        m_shortTableView->setSelectionMode(QAbstractItemView::SingleSelection);
        m_shortTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Clicks and activation come from the user, unlike selectRow, which does not emit them.
        // Listening to selection changes instead would write labels whenever
        // selectCurrentShortByComponent merely shows the current one.
        connect(m_shortTableView, &QAbstractItemView::clicked, this, [this] { shortTableView(); });
        connect(m_shortTableView, &QAbstractItemView::activated, this, [this] { shortTableView(); });
    }
    addPane(address);

    // The layout's description and preview follow the card size and unit.
    if (m_description) {
        m_sizeFormatter = CCMeasurementUnitsFormatter::initWithControl(m_description);
        // Makes the controller the formatter's owner, so Qt deletes the two together.
        m_sizeFormatter->setParent(this);
        connect(m_sizeFormatter, &platform::kvc::Formatter::formatChanged, this,
                &AInspectorController::updateLayoutDescription);
    }
    // Each key observed here has its case in observeKeyPath; a key without one falls through to
    // the base class.
    observe(mainWCKey(QStringLiteral(".currentPageSizeX")));
    observe(mainWCKey(QStringLiteral(".currentPageSizeY")));
    observe(selCompKey(QStringLiteral(".textFieldType")));
    // Fills the description and preview at once instead of waiting for the first change.
    updateLayoutDescription();
}

// True means the change was handled here. Other keys go to the base class, which must still
// receive its own.
bool AInspectorController::observeKeyPath(const QString& keyPath)
{
    if (keyPath == selCompKey(QStringLiteral(".textFieldType"))) {
        // The field type decides the middle pane of the text sheet, so the panes are chosen anew.
        resizeWindowAndSetSubviews();
        return true;
    }
    if (keyPath == mainWCKey(QStringLiteral(".currentPageSizeX")) ||
        keyPath == mainWCKey(QStringLiteral(".currentPageSizeY"))) {
        updateLayoutDescription();
        return true;
    }
    return InspectorController::observeKeyPath(keyPath);
}

void AInspectorController::updateLayoutDescription()
{
    if (!m_description || !m_preview || !m_sizeFormatter)
        return;
    const QVariant root = KeyValueCoding::fromObject(bindingRoot());
    const QVariant w = KeyValueCoding::valueForKeyPath(root, mainWCKey(QStringLiteral(".currentPageSizeX")));
    const QVariant h = KeyValueCoding::valueForKeyPath(root, mainWCKey(QStringLiteral(".currentPageSizeY")));
    // Anything but two positive numbers clears both labels, so no old card stays visible. It also
    // keeps a zero height out of the division below.
    if (!KeyValueCoding::isNumber(w) || !KeyValueCoding::isNumber(h) || w.toDouble() <= 0 ||
        h.toDouble() <= 0) {
        m_description->clear();
        m_preview->clear();
        return;
    }
    // Until layouts describe themselves, the card's size stands for the layout.
    m_description->setText(m_sizeFormatter->stringForObjectValue(w) + QStringLiteral(" \u00D7 ") +
                           m_sizeFormatter->stringForObjectValue(h));
    // Taken from the raw values, so a change of unit alters the text but not the drawing.
    const double ratio = w.toDouble() / h.toDouble();
    // The card first takes the full width of 167, and if that makes it higher than 154 the height
    // decides instead. A 252 by 144 card becomes about 167 by 95.4; turned upright it would be 292
    // high, so it becomes 88 by 154.
    QSizeF card(kPreviewWidth - 16, (kPreviewWidth - 16) / ratio);
    if (card.height() > kPreviewHeight - 16)
        card = QSizeF((kPreviewHeight - 16) * ratio, kPreviewHeight - 16);
    const qreal dpr = m_preview->devicePixelRatioF();
    // The pixmap is sized in device pixels, 366 by 340 at a ratio of 2, while the drawing below
    // keeps to the 183 by 170 coordinates.
    QPixmap picture(QSize(kPreviewWidth, kPreviewHeight) * dpr);
    picture.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, which would show around the card.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(QPointF((kPreviewWidth - card.width()) / 2, (kPreviewHeight - card.height()) / 2),
                       card);
    // The shadow comes first so that the white card covers all but its right and lower rim. The
    // margin of at least 8 around the card leaves room for the offset of 2.
    painter.fillRect(frame.translated(2, 2), QColor(0, 0, 0, 50));
    painter.fillRect(frame, Qt::white);
    painter.setPen(QPen(QColor(120, 120, 120), 1));
    // Moved in by half the pen width, so the line lies within the card instead of straddling its
    // edge.
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    // The painter must let go of the pixmap before the label takes it.
    painter.end();
    m_preview->setPixmap(picture);
}

// With no picture selected the sheet keeps the "_imageMergedABView" pane it starts with.
QList<QWidget*> AInspectorController::imageSheetPanes() const
{
    QString source = QStringLiteral("_imageMergedABView");
    const QVariantList list = selectionList(selCompKey());
    // The walk runs backward without stopping, so the picture nearest the start of the list
    // decides. For sources 1 and 3 in list order, 3 is set first and then replaced by 1, giving
    // "_imageMergedIPhotoView". An unknown source leaves the choice made so far.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        CComponent* wrapper = wrapperOf(*it);
        const auto* picture = wrapper ? dynamic_cast<const CQVPicture*>(wrapper->qvComponent()) : nullptr;
        if (!picture)
            continue;
        switch (picture->getPictureSource()) {
        case 0:
            source = QStringLiteral("_imageMergedABView");
            break;
        case 1:
            source = QStringLiteral("_imageMergedIPhotoView");
            break;
        case 2:
            source = QStringLiteral("_imageMergedListView");
            break;
        case 3:
            source = QStringLiteral("_imageMergedApertureView");
            break;
        case 4:
            source = QStringLiteral("_imageMergedPhotosView");
            break;
        default:
            break;
        }
    }
    return {pane(QStringLiteral("_imageView")), pane(source)};
}

QList<QWidget*> AInspectorController::textSheetPanes()
{
    const QVariantList list = selectionList(selCompKey());
    // The fields selected: a named text counts once, though the list holds
    // its parts.
    QSet<const CQVComponent*> fields;
    for (const QVariant& entry : list)
        if (CComponent* wrapper = wrapperOf(entry))
            fields.insert(fieldOf(wrapper->qvComponent()));
    // Two selected parts of the same named text give 1 here, which still allows the label list
    // below.
    const qsizetype n = fields.size();
    CComponent* field = nullptr;
    // Unlike the image sheet, this walk stops at its first hit, so the last matching field in the
    // list decides. If none matches, the address pane stays in the middle with its table disabled.
    for (auto it = list.crbegin(); it != list.crend() && !field; ++it) {
        CComponent* wrapper = wrapperOf(*it);
        const CQVComponent* object = wrapper ? wrapper->qvComponent() : nullptr;
        if (dynamic_cast<const CQVBarCode*>(object) || dynamic_cast<const CQVAddressText*>(object) ||
            dynamic_cast<const CQVCounterField*>(object) || dynamic_cast<const CQVFileField*>(object) ||
            dynamic_cast<const CQVPhotosTitleField*>(object) ||
            dynamic_cast<const CQViPhotoTitleField*>(object) ||
            dynamic_cast<const CQVApertureTitleField*>(object))
            field = wrapper;
    }
    // The title tables show nothing until a title field is chosen.
    auto titleModel = [this](const char* table) -> ComponentTitleTableModel* {
        // This pane only serves to reach the window, where the table is searched by name. A
        // missing pane, a missing table or another kind of model gives null, and the callers then
        // skip the step.
        QWidget* owner = pane(QStringLiteral("_photosTitleView"));
        auto* view =
            owner ? owner->window()->findChild<QTableView*>(QString::fromLatin1(table)) : nullptr;
        return view ? qobject_cast<ComponentTitleTableModel*>(view->model()) : nullptr;
    };
    for (const char* table : {"_photosTitleTable", "_iPhotoTitleTable", "_apertureTitleTable"})
        if (ComponentTitleTableModel* model = titleModel(table))
            model->setComponent(nullptr);
    // Only the address branch enables the table again, so each other kind of field leaves it
    // disabled.
    if (m_shortTableView)
        m_shortTableView->setEnabled(false);

    QString middle = QStringLiteral("_textFieldsTextView");
    const CQVComponent* object = field ? field->qvComponent() : nullptr;
    if (const auto* barcode = dynamic_cast<const CQVBarCode*>(object)) {
        // The barcode sheet edits a value; where the data comes from (a data
        // file, a counter) is chosen here, with the pane of that source.
        const Barcode* code = barcode->barcode();
        // A barcode field without a barcode counts as value input, and so does any input type
        // other than file or counter.
        const int input = code ? int(code->inputType()) : int(Barcode::inputTypeValue);
        const QString source = input == Barcode::inputTypeFile      ? QStringLiteral("_barcodeFileView")
                               : input == Barcode::inputTypeCounter ? QStringLiteral("_barcodeCounterView")
                                                                    : QStringLiteral("_barcodeValueView");
        return {pane(QStringLiteral("_textFieldsHeaderView")), pane(QStringLiteral("_barcodeHeadView")),
                pane(source), pane(QStringLiteral("_textView"))};
    }
    if (dynamic_cast<const CQVFileField*>(object)) {
        middle = QStringLiteral("_textFieldsFromFileView");
    } else if (dynamic_cast<const CQVCounterField*>(object)) {
        middle = QStringLiteral("_textFieldsCounterView");
    } else if (dynamic_cast<const CQVPhotosTitleField*>(object)) {
        middle = QStringLiteral("_photosTitleView");
        if (ComponentTitleTableModel* model = titleModel("_photosTitleTable"))
            model->setComponent(field);
    } else if (dynamic_cast<const CQViPhotoTitleField*>(object)) {
        middle = QStringLiteral("_iPhotoTitleView");
        if (ComponentTitleTableModel* model = titleModel("_iPhotoTitleTable"))
            model->setComponent(field);
    } else if (dynamic_cast<const CQVApertureTitleField*>(object)) {
        middle = QStringLiteral("_apertureTitleView");
        if (ComponentTitleTableModel* model = titleModel("_apertureTitleTable"))
            model->setComponent(field);
    } else if (const auto* address = dynamic_cast<const CQVAddressText*>(object)) {
        const int category = int(address->GetTextCategory());
        if (m_shortTableView) {
            // Labels are offered for exactly one field whose category has a list; otherwise the
            // table is emptied, so no row of an earlier selection can be chosen.
            m_shortTableView->setDataStrings(n == 1 && hasLabelList(category)
                                                 ? prefixListByCategory(category)
                                                 : QStringList());
            m_shortTableView->setEnabled(true);
            // Comes after the strings are set because the row is searched among them. With an
            // empty list nothing is found and no row is selected.
            selectCurrentShortByComponent(field->qvComponent());
        }
    }
    return {pane(QStringLiteral("_textFieldsHeaderView")), pane(middle), pane(QStringLiteral("_textView"))};
}

void AInspectorController::resizeWindowAndSetSubviews()
{
    // The panes are looked up by name below, so nothing is done until the window is loaded.
    if (!isWindowLoaded())
        return;
    const QString sheet = selectedSheetIdentifier();
    QList<QWidget*> panes;
    if (sheet == QLatin1String("document")) {
        panes = {pane(QStringLiteral("_documentView"))};
    } else if (sheet == QLatin1String("geometry")) {
        panes = {pane(QStringLiteral("_geometryView"))};
    } else if (sheet == QLatin1String("graphic")) {
        const QVariant answer = KeyValueCoding::valueForKeyPath(KeyValueCoding::fromObject(bindingRoot()),
                                                                selCompKey(QStringLiteral(".fillingType")));
        // The answer carries the filling type under "value" in a map. An answer of another form
        // gives an invalid value, which is treated below like type 0, the colour fill.
        const QVariant value = answer.typeId() == QMetaType::QVariantMap
                                   ? answer.toMap().value(QStringLiteral("value"))
                                   : QVariant();
        const QStringList tail{QStringLiteral("_lineView"), QStringLiteral("_shadowView")};
        // Stays empty for a number outside 0 to 3, and the sheet then has no panes at all, not
        // even those of the tail.
        QStringList names;
        if (!KeyValueCoding::isNumber(value) || value.toLongLong() == 0)
            names = QStringList{QStringLiteral("_fillHeaderView"), QStringLiteral("_fillColorView")} + tail;
        else if (value.toLongLong() == 1)
            names = QStringList{QStringLiteral("_fillHeaderView"), QStringLiteral("_fillImageView")} + tail;
        else if (value.toLongLong() == 2)
            names = QStringList{QStringLiteral("_fillHeaderView"), QStringLiteral("_fillGradHeadView"),
                                QStringLiteral("_fillGradLinerView"), QStringLiteral("_fillGradTailView")} +
                    tail;
        else if (value.toLongLong() == 3)
            names = QStringList{QStringLiteral("_fillHeaderView"), QStringLiteral("_fillGradHeadView"),
                                QStringLiteral("_fillGradRadialView"), QStringLiteral("_fillGradTailView")} +
                    tail;
        for (const QString& name : std::as_const(names))
            panes << pane(name);
    } else if (sheet == QLatin1String("image")) {
        panes = imageSheetPanes();
    } else if (sheet == QLatin1String("text")) {
        panes = textSheetPanes();
    } else if (sheet == QLatin1String("align")) {
        panes = {pane(QStringLiteral("_alignmentView"))};
    }
    // pane() can give null, as the checks on its result in textSheetPanes allow for, so such
    // entries are dropped before stacking. An unknown sheet name leaves the list empty.
    panes.removeAll(nullptr);
    setSubviews(panes, sheet == QLatin1String("image") ? 0 : 8);
}

void AInspectorController::shortTableView()
{
    if (!m_shortTableView || !m_shortTableView->selectionModel())
        return;
    const QModelIndexList rows = m_shortTableView->selectionModel()->selectedRows();
    const QStringList strings = m_shortTableView->dataStrings();
    // Covers both no selection and a row beyond the current strings, so the index below is always
    // in range.
    if (rows.isEmpty() || rows.first().row() >= strings.size())
        return;
    const CDDString label(strings.at(rows.first().row()));
    std::vector<LabelState> states;
    std::vector<QPointer<CComponent>> wrappers;
    platform::UndoManager* undo = nullptr;
    const QVariantList list = selectionList(selCompKey());
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        CComponent* wrapper = wrapperOf(*it);
        if (!wrapper)
            continue;
        // Every wrapper is kept, even when its text is already listed, since each one has to
        // announce the change. A named text selected by its label and its data gives two wrappers
        // but one state.
        wrappers.emplace_back(wrapper);
        auto* text = dynamic_cast<CQVNamedText*>(fieldOf(wrapper->qvComponent()));
        // Parts resolve to their owner in fieldOf, so the same text can come up repeatedly.
        // applyLabels needs it once for its undo to be right.
        if (!text || std::any_of(states.begin(), states.end(),
                                 [text](const LabelState& s) { return s.text == text; }))
            continue;
        // The true also brings up a label that was hidden; undo restores both the old text and the
        // old visibility.
        states.push_back({text, label, true});
        // The first manager found serves the whole change, so all the texts go back in a single
        // step.
        if (!undo)
            undo = wrapper->undoManager();
    }
    // With no named text selected nothing is called, so no empty undo step appears.
    if (!states.empty())
        applyLabels(undo, states, wrappers);
}

void AInspectorController::selectCurrentShortByComponent(CQVComponent* component)
{
    const auto* text = dynamic_cast<const CQVNamedText*>(component);
    if (!text || !m_shortTableView || !hasLabelList(int(text->GetTextCategory())))
        return;
    const QString label = text->namedLabelString().getData();
    // An empty label matches no row on purpose, and the table's selection stays as it is.
    if (label.isEmpty())
        return;
    // The match is exact and takes the first of equal strings. A label typed by hand that is not
    // in the list gives -1, and no row is selected for it.
    const int row = int(m_shortTableView->dataStrings().indexOf(label));
    if (row >= 0)
        m_shortTableView->selectRow(row);
}
