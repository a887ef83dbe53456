// For the page's tests only (site-throwing, never the shipped site): the Help
// button made to throw one of the window suites' cases, so the error box's
// text for it can be read after a real click.

#include "web/src/Components.h"
#include "tests/support/WindowCases.h"
#include "app/Unit1.h"

#include <emscripten/bind.h>

namespace {

void throwOnHelp(int thrown)
{
    if (!Form1)
        return;
    const auto kind = static_cast<windowCases::Thrown>(thrown);
    Form1->Button2->OnClick = [kind](TObject*) { windowCases::throwCase(kind); };
}

} // namespace

EMSCRIPTEN_BINDINGS(trulimek_tests)
{
    emscripten::function("throwOnHelp", &throwOnHelp);
}
