#pragma once

#include <functional>

/** Runs the work posted to the message thread (MessageManager::callAsync, async updates of attachments and
    components, timer callbacks) from a test on that thread, the way the framework's own loop does, until a condition
    holds or a time bound passes. */
namespace MessagePump
{
/** Runs posted work until the condition holds (checked before and after each piece of work) or boundMs have passed;
    returns whether the condition held. */
bool runUntil (const std::function<bool()>& condition, int boundMs = 2000);

/** Runs posted work for boundMs, including the work that this work posts in turn. */
void runFor (int boundMs);

/** Runs posted work until none has come for quietMs (the window system has settled: placed, mapped and painted the
    windows), or boundMs have passed; returns whether it went quiet. A running timer keeps it from going quiet. */
bool runUntilQuiet (int quietMs = 100, int boundMs = 3000);
} // namespace MessagePump
