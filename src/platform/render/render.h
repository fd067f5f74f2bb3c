#pragma once
// The render layer the game sees: cameras, mesh renderers and their materials, the
// backend interface with its null backend, and the system that draws each frame.

#include "render/camera.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "render/null_render_backend.h"
#include "render/render_backend.h"
#include "render/render_system.h"
