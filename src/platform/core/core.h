#pragma once
// The core of the engine layer: objects, behaviours, scenes, the game clock,
// scheduling by name, timed routines, shared instances and random numbers.

#include "core/automation.h"
#include "core/calendar.h"
#include "core/clock.h"
#include "core/engine.h"
#include "core/handle.h"
#include "core/log.h"
#include "core/math.h"
#include "core/object.h"
#include "core/operations.h"
#include "core/random.h"
#include "core/routine.h"
