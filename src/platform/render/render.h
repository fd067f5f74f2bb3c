#pragma once
// The render layer the game sees: cameras, mesh renderers and their materials, the
// backend interface with its null backend, the system that draws each frame, and the
// scene's light (day and night looks, point lights, street lamps).

#include "render/camera.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "render/null_render_backend.h"
#include "render/render_backend.h"
#include "render/render_system.h"
#include "render/scene_lighting.h"
