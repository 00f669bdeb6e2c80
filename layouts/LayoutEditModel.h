#pragma once

// What the layout editor knows without its widgets: one layout being edited,
// the text, enabled state and limits of every field as shown in the chosen
// unit, automatic arrangement, and the card-type and paper-size changes.
//
// Fields are identified by their tags. The pane pushes the text of a field
// while it is being edited (setFieldText) and commits it (textField); a text
// the field's number format refuses is not applied and keeps the focus in
// its field, turns automatic arrangement off and makes saveChanges fail.
//
// Lengths in the layout are points; the field texts are in the layout's
// unit, converted with single-precision factors as the stored forms are.

#include "layouts/CTemplateFormat.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <map>
#include <optional>

class LayoutEditModel
{
public:
    enum Tag : int
    {
        TagName = 4,
        TagDescription = 5,
        TagWidth = 6,
        TagHeight = 7,
        TagCornerRadius = 8,
        TagColumns = 10,
        TagRows = 11,
        TagTopMargin = 12,
        TagLeftMargin = 13,
        TagHorSpace = 14,
        TagVertSpace = 15,
        TagPaperWidth = 16,
        TagPaperHeight = 17,
        TagInnerDiameter = 18,
        TagOuterDiameter = 19,
        TagIsOuterDiameter = 24,
    };

    struct Field
    {
        QString text;
        bool enabled = true;
        bool editable = true;
        double minimum = -std::numeric_limits<double>::infinity();
        double maximum = std::numeric_limits<double>::infinity();
    };

    // The default layout of a card type (0 business, 1 folded, 2 disc).
    using DefaultLayoutProvider = std::function<std::optional<CTemplateFormat>(int cardType)>;

    LayoutEditModel();

    void setDefaultLayoutProvider(DefaultLayoutProvider provider) { m_defaults = std::move(provider); }

    // Edits a copy of the layout; automatic arrangement off.
    void setFormat(const CTemplateFormat& layout, bool contextInfo);
    const CTemplateFormat& getFormat() const { return m_format; }
    bool contextInfo() const { return m_contextInfo; }

    // 0 millimetres, 1 inches; setting it shows the same lengths again.
    int measurementUnits() const { return m_format.Units() == 0 ? 0 : 1; }
    void setMeasurementUnits(int unit);
    // Points per unit (entering) and units per point (showing), single precision.
    static float enterFactor(int unit);
    static float showFactor(int unit);
    // "0.00" or "0.0000"; negative values in parentheses.
    static QString formatLength(double value, int unit);
    // The smallest card and page side: 3.81 mm, 0.15 in.
    static double minimumLength(int unit);

    const Field& field(int tag) const;
    // The number a field's text reads as (0 for none).
    double fieldValue(int tag) const;
    // Whether the field's format accepts the text.
    bool isAcceptable(int tag, const QString& text) const;
    // The first field whose text is refused, or -1.
    int firstRefusedField() const;

    // Paper-size pop-up: the localised names of the named sizes, then "Other".
    const QStringList& paperSizeItems() const { return m_paperItems; }
    int paperSizeIndex() const { return m_paperIndex; }
    bool paperIsOther() const { return m_paperIndex == int(m_paperIds.size()); }
    int cardTypeIndex() const { return m_cardType; }
    static QStringList cardTypeItems();
    bool autoArrange() const { return m_auto; }
    bool outerDiameterOn() const { return m_outerOn; }
    bool outerDiameterCheckEnabled() const { return m_outerCheckEnabled; }

    // ---- Actions ------------------------------------------------------------------
    // An edit in progress: stored, not applied.
    void setFieldText(int tag, const QString& text);
    // Applies the field's text (or the check box for tag 24, on/off by
    // `checked`); false, with nothing applied, when the text is refused.
    bool textField(int tag, std::optional<bool> checked = std::nullopt);
    void cardType(int index);
    void pageSize(int index);
    // The check box; false when a refused field turned it off.
    bool placeAuto(bool on);
    void updateControls();
    // Reads every field into the layout; false, storing nothing, when a
    // field refuses its text.
    bool saveChanges();

private:
    Field& mut(int tag) { return m_fields[tag]; }
    void setLength(int tag, double points);
    double entered(int tag) const;
    void applyShapeLimits();
    void arrange();
    QSizeF pagePoints() const;
    int decimals() const { return measurementUnits() == 0 ? 2 : 4; }

    CTemplateFormat m_format;
    bool m_contextInfo = false;
    bool m_auto = false;
    bool m_outerOn = false;
    bool m_outerCheckEnabled = false;
    int m_cardType = 0;
    int m_paperIndex = 0;
    QStringList m_paperItems;
    QStringList m_paperIds;
    std::map<int, Field> m_fields;
    DefaultLayoutProvider m_defaults;
};
