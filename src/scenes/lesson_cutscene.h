#pragma once
// The world of "Lessons_Cutscene": the lesson town (the environment of the Day scene's
// level file), its light, the cutscene camera with its viewpoints, the demonstration car
// and, per lesson level with a cutscene, its path, action volumes and sign. Private to
// src/scenes/: flow_scene_builders.cpp adds the canvas and hands its pieces to the manager.

#include "core/engine.h"

namespace kb {

class LessonModeCutsceneManager;

// The manager on "CutsceneManager", its world wired; null when the town's data is
// refused (logged with the file and reason), so that the caller loads the level at once.
LessonModeCutsceneManager* buildLessonCutsceneWorld(Scene& s);

} // namespace kb
