// Host state restore from arbitrary bytes.
#include "FuzzSupport.h"

#include "processor/HostState.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& host = tolve_fuzz::Host::get();
    // Taken first, because the one shared Host carries state left by earlier inputs.
    const auto before = host.snapshot();

    const auto accepted = kestrun::restoreHostState (host.processor.parameters, data, static_cast<int> (size));
    // An accepted restore must leave parameters sane and the loop disengaged. A refused one must
    // change nothing.
    if (accepted)
        tolve_fuzz::checkSane (host);
    else
        tolve_fuzz::checkUnchanged (host, before);
    return 0;
}
