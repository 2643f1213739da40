#pragma once

#include <gtest/gtest.h>

#include "bridge/MeterDataBus.h"
#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/MessagePump.h"
#include "ui/suite/EffectsWindowContent.h"

#include <memory>

/** The Vocal Tools content on the plug-in's real parameter tree and a meter data bus of its own, counting what the
    host hears from the content's construction on. Parameters set before open() are what the content finds. */
struct VocalToolsContent
{
    EffectsWindowContent& open (int width = 818, int height = 620)
    {
        content = std::make_unique<EffectsWindowContent> (host.tree, bus);
        content->setSize (width, height);
        return *content;
    }

    /** A write that does not come from the content, as host automation on the message thread makes it. */
    void automate (const char* id, float plainValue)
    {
        auto& parameter = host.parameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    float plain (const char* id) { return host.parameter (id).convertFrom0to1 (host.parameter (id).getValue()); }
    int gesturesOn (const char* id) { return gestures.begunByIndex[host.parameter (id).getParameterIndex()]; }
    int valuesOf (const char* id) { return gestures.valuesByIndex[host.parameter (id).getParameterIndex()]; }

    ParameterTreeHost host;
    MeterDataBus bus;
    GestureCounter gestures { host };
    std::unique_ptr<EffectsWindowContent> content;
};
