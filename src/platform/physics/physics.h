#pragma once
// The physics layer the game includes: box colliders (solid or trigger), rigid bodies
// with linear drag, the world that steps them in the ground plane, and the trigger and
// collision events with their contact points.

#include "physics/box_collider.h"
#include "physics/collider.h"
#include "physics/collision.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
