/*
 * Gives each enter attempt its wait by the first step whose last attempt is at or above it.
 */
#include "enter_delays.h"

namespace halvex {

int EnterDelayMs(int attempt)
{
    struct Step { int lastAttempt; int delayMs; };
    static const Step kSteps[] = {
        {3, 250},   {5, 333},   {10, 500},  {15, 666},  {20, 750},  {25, 1000}, {30, 1250},
        {35, 1333}, {40, 1500}, {50, 1666}, {60, 1750}, {75, 2000}, {90, 2500}, {99, 3000},
    };
    // Attempt 4 gets 333 ms; any attempt above 99 gets 3000 ms.
    for (const Step& step : kSteps)
        if (attempt <= step.lastAttempt)
            return step.delayMs;
    return 3000;
}

int ShortEnterDelayMs(int) { return 1; }

} // namespace halvex
