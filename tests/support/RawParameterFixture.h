#pragma once

#include "processor/RawParamCache.h"
#include "support/PlainParameterTree.h"

// The plug-in's parameter tree with a raw parameter cache on it, for the tests of the settings readers.
struct RawParameterFixture : PlainParameterTree
{
    enum class Setting
    {
        minimum,
        maximum,
        byDefault
    };

    RawParamCache cache { host.tree };

    /** Every parameter at the bottom or the top of its range, or at its default. */
    void setAll (Setting setting)
    {
        for (auto* parameter : host.getParameters())
            parameter->setValueNotifyingHost (setting == Setting::minimum   ? 0.0f
                                              : setting == Setting::maximum ? 1.0f
                                                                            : parameter->getDefaultValue());
    }
};
