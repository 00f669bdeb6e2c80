#pragma once

// A page object whose layout depends on the other objects of the document
// that holds it (a linked text frame wraps its lines around them, also when
// printing or exporting without a window). The document tells such an
// object when it joins one of its layer lists, also after reading, and when
// it leaves them; members of a group are told with their group. Every other
// object is left alone.

#include <vector>

class CQVComponent;
class CQVCoreDoc;

class IDocumentMember
{
public:
    virtual ~IDocumentMember() = default;

    // The document whose layers now hold the object; null when it left them.
    virtual void setContainingDocument(const CQVCoreDoc* document) = 0;
};

// Tells the object, and the members of a group at any depth, which
// document holds them now (null: none).
void tellContainingDocument(CQVComponent* object, const CQVCoreDoc* document);
void tellContainingDocument(const std::vector<CQVComponent*>& objects, const CQVCoreDoc* document);
