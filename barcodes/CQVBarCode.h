#pragma once

// The page object that shows one barcode on a card. Everything particular to
// a symbology lives in the one Barcode it owns; the object adds the place on
// the page, rotation and mirrors, hit testing and handles, the per-card merge
// and its own two archive keys. Its size is always its symbol's size.
//
// Every edit of the symbology goes through getBarcode(), which records the
// object's frame and marks the symbol stale; the next origin getter brings
// the symbol up to date and keeps the anchor that the alignment names in
// place.

#include "model/CQVComponent.h"

#include <memory>

class Barcode;

enum barcodeTypes : int
{
    barcodeTypeCode128 = 0,
    barcodeTypeCode39 = 1,
    barcodeTypeCode39Ext = 2,
    barcodeTypeI2of5 = 3,
    barcodeTypeEAN13 = 4,
    barcodeTypeEAN8 = 5,
    barcodeTypeUPCA = 6,
    barcodeTypeUPCE = 7,
    barcodeTypeISBN13 = 8,
    barcodeTypeDataMatrix = 9,
    barcodeTypeQRCodeKanji = 10,
    barcodeTypeQRCode = 11,
};

class CQVBarCode : public CQVComponent
{
public:
    // Thrown for a type number outside 0 to 11, and by typeOfBarcode for a
    // symbology no type number describes.
    class NotAllowedTypeOfBarcodeException
    {};

    CQVBarCode(barcodeTypes type, double x, double y);
    ~CQVBarCode() override;

    // The type of the owned symbology, by its exact class and encoding.
    barcodeTypes typeOfBarcode() const;
    // A fresh symbology of the type, with its own defaults. Throws for a
    // number outside 0 to 11 and keeps the current symbology then.
    void setTypeOfBarcode(int type);
    // The symbology, prepared for an edit.
    Barcode* getBarcode();
    // The symbology, for reading.
    const Barcode* barcode() const { return mBarcode.get(); }

    // Whether printing or export would show the symbol: the data is ready and
    // a matrix symbol has a grid. Printing and export warn before they run
    // when it is false, since such a barcode prints as nothing.
    bool isReadyForOutput() const;
    // Why the symbol is not ready, for the user; empty when it is.
    QString outputProblem() const;

    bool Serialize(const CDDArchive& archive, ComponentList* list) override;
    int getClassID() const override { return 26; }

    double GetOriginX() const override;
    double GetOriginY() const override;
    // A negative size mirrors the object; the symbology decides what of the
    // size it can honour.
    void SetSize(double width, double height) const override;
    double GetSizeX() const override;
    double GetSizeY() const override;
    bool canHaveSize(double width, double height) const override;
    double GetMinSizeX() const override;
    double GetMaxSizeX() const override;
    double GetMinSizeY() const override;
    double GetMaxSizeY() const override;
    bool canRotate() const override { return true; }
    bool canFlipX() const override { return true; }
    bool canFlipY() const override { return true; }

    // The last flag (output) suppresses the placeholder of data that is not
    // ready.
    void Draw(const CDDDrawer* drawer, bool selected, bool highlighted, bool output) override;

    CQVComponent* PickMe(double x, double y, bool& selected, double tolerance,
                         actionType& action, int modifiers) override;
    int PickMyDot(double x, double y, double tolerance) override;
    void MoveDot(int& handle, double dx, double dy, const IEditingView* view) override;
    void ModifyVectorForConstrain(int handle, double* dx, double* dy, int modifiers) override;

    bool canChangeTextStyle() const override { return true; }
    bool canAlignVertically() const override { return true; }
    textAlignment GetAlignment() const override { return textAlignment(mAlignment); }
    void SetAlignment(textAlignment alignment) override
    {
        mAlignment = int(alignment);
        appearanceChanged();
    }
    // The symbology's font; the flag is left untouched.
    QFont GetFont(bool* mixed) const override;
    void SetFont(const QFont& font) override;
    void SetFontSize(double size) override;
    void ChangeFontSize(double delta) override;

    int GetMenuAllowMask() const override { return 256; }
    bool haveIterator() const override;
    void Reset() override;
    void Clear() override;
    void SetValue(int value) override;

    bool isCleared() const { return mbCleared; }

private:
    std::unique_ptr<Barcode> mBarcode;
    int mAlignment = 64;
    bool mbCleared = false;
    double mdHeightBeforeMerge;
};

// Registers the barcode page object (class 26) with the page-object factory:
// a Code 39 barcode at (0, 0) that the record then replaces. The application
// calls it at start-up beside registerPageObjectKinds(); calling it again
// changes nothing.
void registerBarcodeKind();
