#pragma once
// The course on its own: its scene objects and its three parts made from the same files the
// game reads, for tools and tests that lay out or render the course without the whole game.

#include <memory>

namespace pb {

class CameraCtrl;
class CameraRatioMaker;
class LevelsManager;
class Scene;
class Transform;

class CourseScene {
  public:
    static constexpr const char* kCourseFile = "Scenes/Game/Course.json";

    struct Parts {
        std::shared_ptr<CameraRatioMaker> ratio;
        std::shared_ptr<LevelsManager> levels;
        std::shared_ptr<CameraCtrl> camera;
    };

    /// Loads the course's objects (camera, bounds, level holder, height marker) into `scene`
    /// and makes the camera-ratio part, the levels manager and the camera controller from the
    /// installer files, without initialising them. Throws ContentError naming the file and
    /// field of a problem.
    static Parts Load(Scene& scene);

    /// Load, then the initialise hooks in the game's order: the course laid out, the camera
    /// over its first hole. `ball`, when given, is the object the flags stand behind.
    static Parts Build(Scene& scene, const Transform* ball = nullptr);
};

}  // namespace pb
