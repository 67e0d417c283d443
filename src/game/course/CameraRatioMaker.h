#pragma once
// Sizes the view at scene start so that every screen shape shows the same width of course,
// and puts the two side bounds just outside the left and right edges of the view. A screen
// taller than the target shape shows its extra height above the course, and a resized screen
// keeps the view's bottom edge (where the course lies) where it was.

namespace pb {

class BoxCollider2D;
class Camera;
class JsonReader;
class Scene;
class SceneRefs;

class CameraRatioMaker {
  public:
    /// Designer values; the defaults apply to fields the settings asset leaves out.
    struct Settings {
        float targetWidth = 960;
        float targetHeight = 640;
        /// Half the view's height in world units at the target shape.
        float targetCameraSize = 6.5f;

        float TargetWidth() const { return targetWidth; }
        float TargetHeight() const { return targetHeight; }
        float TargetCameraSize() const { return targetCameraSize; }

        static Settings Read(const JsonReader& json);
    };

    /// The two bound colliders; a null one is not placed.
    struct SceneSettings {
        BoxCollider2D* boundLeft = nullptr;
        BoxCollider2D* boundRight = nullptr;

        BoxCollider2D* BoundLeft() const { return boundLeft; }
        BoxCollider2D* BoundRight() const { return boundRight; }

        static SceneSettings Read(const JsonReader& json, const SceneRefs& refs);
    };

    CameraRatioMaker(Scene& scene, Settings settings, SceneSettings scSettings)
        : scene_(scene), settings_(settings), scSettings_(scSettings) {}
    ~CameraRatioMaker();
    CameraRatioMaker(const CameraRatioMaker&) = delete;
    CameraRatioMaker& operator=(const CameraRatioMaker&) = delete;

    /// Fits the main camera's size to the screen, raises it by the height the screen has beyond
    /// the target shape, places the bounds, and from now on refits on every screen resize.
    /// Throws CourseError when the scene has no camera.
    void Initialize();
    /// Fits the view to the screen's current shape with its bottom edge kept, and places the
    /// bounds again (the engine's screen resize calls this).
    void Refit();

    /// The orthographic size that shows the target width on a screen of this many pixels.
    static float OrthographicSize(const Settings& settings, int pixelWidth, int pixelHeight);

  private:
    void PlaceBounds(const Camera& cam);

    Scene& scene_;
    Settings settings_;
    SceneSettings scSettings_;
    bool listening_ = false;
};

}  // namespace pb
