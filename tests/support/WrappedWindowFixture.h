#pragma once

// Document windows whose page objects have their key-value wrappers, as in the
// application: the wrapper hooks of the documents and the model observer are
// installed, the wrappers know the open documents of the fixture, and a
// window finds the wrappers of its selection.

#include "tests/support/DocumentWindowFixture.h"

namespace plenwick::test {

class WrappedWindowFixture : public DocumentWindowFixture
{
protected:
    void SetUp() override;
    // Closes the documents and their windows first, then takes the hooks away.
    void TearDown() override;
};

} // namespace plenwick::test
