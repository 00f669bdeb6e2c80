#pragma once

// The card geometry of a sheet stock: the card's kind, size and shape, the
// grid it is laid out in and the fold lines of one card. Lengths in points.

#include "drawing/DocumentType.h"
#include "layouts/FoldLines.h"

#include <QString>

class CLabelFormat
{
public:
    CLabelFormat() = default;

    documentType labelType() const { return _labelType; }
    void setLabelType(documentType type) { _labelType = type; }
    const QString& description() const { return _description; }
    void setDescription(const QString& text) { _description = text; }
    const QString& backgroundFile() const { return _backgroundFile; }
    void setBackgroundFile(const QString& name) { _backgroundFile = name; }

    double leftMargin() const { return _leftMargin; }
    void setLeftMargin(double v) { _leftMargin = v; }
    double topMargin() const { return _topMargin; }
    void setTopMargin(double v) { _topMargin = v; }
    double width() const { return _width; }
    void setWidth(double v) { _width = v; }
    double height() const { return _height; }
    void setHeight(double v) { _height = v; }
    double innerDiameter() const { return _innerDiameter; }
    void setInnerDiameter(double v) { _innerDiameter = v; }
    double outerDiameter() const { return _outerDiameter; }
    void setOuterDiameter(double v) { _outerDiameter = v; }
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double v) { _cornerRadius = v; }
    int getColumns() const { return _Columns; }
    void setColumns(int v) { _Columns = v; }
    int getRows() const { return _Rows; }
    void setRows(int v) { _Rows = v; }
    double getHSpace() const { return _HSpace; }
    void setHSpace(double v) { _HSpace = v; }
    double getVSpace() const { return _VSpace; }
    void setVSpace(double v) { _VSpace = v; }

    // Empty when the card has none.
    const FoldLineList& getFoldLines() const { return _foldLines; }
    void setFoldLines(const FoldLineList& lines) { _foldLines = lines; }

    // Replace the lines by those of the turned or resized card, by the rules
    // of the card's own kind.
    void rotateFoldLines();
    void calculateNewFoldLinesWidth(double delta);
    void calculateNewFoldLinesHeigth(double delta);

private:
    documentType _labelType = docTypeLabel;
    QString _description;
    QString _backgroundFile;
    double _leftMargin = 0.0;
    double _topMargin = 0.0;
    double _width = 0.0;
    double _height = 0.0;
    double _innerDiameter = 0.0;
    double _outerDiameter = 0.0;
    double _cornerRadius = 0.0;
    int _Columns = 0;
    int _Rows = 0;
    double _HSpace = 0.0;
    double _VSpace = 0.0;
    FoldLineList _foldLines;
};
