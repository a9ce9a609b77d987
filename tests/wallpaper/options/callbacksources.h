/*
 * Implements MovieTimer::Sources by forwarding each override to a stored std::function, so a test
 * can give the timer lambdas. Every function must be set: calling an empty std::function throws
 * std::bad_function_call.
 */
#pragma once

#include "wallpaper/movietimer.h"

#include <functional>

// The movie timer's sources as four functions, for tests.
struct CallbackSources : MovieTimer::Sources {
    std::function<QString()> changeTimeOf;
    std::function<Scheme()> schemeOf;
    std::function<ListKind()> appliedModeOf;
    std::function<void(ListKind)> applyTo;

    CallbackSources(std::function<QString()> changeTime, std::function<Scheme()> scheme,
                    std::function<ListKind()> appliedMode, std::function<void(ListKind)> apply)
        : changeTimeOf(std::move(changeTime)), schemeOf(std::move(scheme)),
          appliedModeOf(std::move(appliedMode)), applyTo(std::move(apply))
    {
    }
    QString changeTime() const override { return changeTimeOf(); }
    Scheme scheme() const override { return schemeOf(); }
    ListKind appliedMode() const override { return appliedModeOf(); }
    void apply(ListKind list) override { applyTo(list); }
};
