#pragma once

// One named paper size; single-precision points. A new entry is the US
// Letter sheet without a name.

#include <QString>

class CPageSizeFormat
{
public:
    const QString& getId() const { return _id; }
    void setId(const QString& id) { _id = id; }
    float getWidth() const { return _width; }
    void setWidth(float width) { _width = width; }
    float getHeight() const { return _height; }
    void setHeight(float height) { _height = height; }

private:
    QString _id;
    float _width = 612.0f;
    float _height = 792.0f;
};
