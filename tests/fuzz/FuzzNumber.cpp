// The number reader on arbitrary text.
#include "FuzzSupport.h"

#include "processor/NumberParsing.h"
#include "processor/StateDocument.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using tolve_fuzz::check;
    const auto text = tolve::decodeStateDocument (data, size);
    const auto r = tolve::parseNumber (text);

    // Whatever the text, the reported suffix must already be trimmed and lower-cased.
    check (r.suffix == r.suffix.trim().toLowerCase(), "suffix not trimmed and lower-cased");

    // Blanks around the text must not change ok, value or suffix.
    const auto padded = tolve::parseNumber (" \t" + text + "\n ");
    check (padded.ok == r.ok && padded.suffix == r.suffix && padded.value == r.value,
           "surrounding blanks changed the result");
    if (r.ok)
    {
        check (std::isfinite (r.value), "ok with a non-finite value");
        // A unit appended after a good number keeps its value. If the text had no suffix, "hz"
        // becomes the suffix, lower-cased as checked above.
        const auto withUnit = tolve::parseNumber (text + " Hz");
        check (withUnit.ok && withUnit.value == r.value, "a unit after the text changed the number");
        check (r.suffix.isNotEmpty() || withUnit.suffix == "hz", "a unit after a number was not its suffix");
    }
    else
    {
        // A failure carries value 0 or infinity, and a zero failure also carries no suffix.
        check (r.value == 0.0 || std::isinf (r.value), "failure with a value");
        check (r.value == 0.0 ? r.suffix.isEmpty() : true, "failure with a suffix");
    }
    return 0;
}
