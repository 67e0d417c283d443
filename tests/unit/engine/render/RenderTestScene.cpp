/*
 * Builds a throwaway engine and scene over temporary folders and turns what a test places there
 * into pixels. The constructor prepares folders, engine, scene and camera; the write helpers then
 * put files into the Resources folder made by Options, AddQuad adds geometry, and Render draws the
 * scene and returns the image, which tests compare through Near.
 */
#include "RenderTestScene.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/MeshFilter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderWorld.h"

namespace pb::test {

namespace {
EngineOptions Options(const TempDir& assets, const TempDir& data, int width, int height,
                      bool window) {
    EngineOptions o = HeadlessOptions(data, width, height);
    o.headless = !window;
    std::filesystem::create_directories(assets.path() / "Resources");
    o.assetsDir = assets.str();
    return o;
}
}  // namespace

// The initialisers run in the order the members are declared: both temporary folders exist before
// Options reads their paths, and the engine exists before the scene that refers to it. Destruction
// runs the other way, scene first and folders last.
RenderTestScene::RenderTestScene(int width, int height, bool window)
    : engine_(std::make_unique<Engine>(Options(assets_, data_, width, height, window))),
      scene_(std::make_unique<Scene>(*engine_)) {
    GameObject& cam = scene_->CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, -10});
    camera_ = &cam.AddComponent<Camera>();
    camera_->SetOrthographicSize(5);
    camera_->SetBackgroundColor(Color::Black());
}

void RenderTestScene::WriteAsset(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = assets_.path() / "Resources" / relative;
    // The relative name may contain subfolders, and an ofstream doesn't create them.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

void RenderTestScene::WriteTexture(const std::string& relative, const RgbaImage& image) const {
    std::filesystem::path p = assets_.path() / "Resources" / relative;
    std::filesystem::create_directories(p.parent_path());
    std::string error;
    if (!SavePng(image, p.string(), &error)) std::abort();
}

GameObject& RenderTestScene::AddQuad(const std::string& name, Vec3 pos, float side,
                                     std::shared_ptr<Material> material, int sortingOrder) {
    GameObject& o = scene_->CreateObject(name);
    o.transform().SetPosition(pos);
    auto mesh = std::make_shared<Mesh>(name);
    // Half the side, so the square is centred on the object: side 2 gives corners from -1 to 1.
    float h = side * 0.5f;
    Vec3 v[] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    Vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both triangles share the diagonal from corner 0 to corner 2.
    int tris[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(v);
    mesh->SetUV(uv);
    mesh->SetTriangles(tris);
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    auto& r = o.AddComponent<MeshRenderer>();
    r.SetSharedMaterial(std::move(material));
    r.SetSortingOrder(sortingOrder);
    return o;
}

RgbaImage RenderTestScene::Render() {
    // Draws directly, without Engine::RunFrame, so no frame is run here.
    scene_->Service<RenderWorld>().Render(engine_->render());
    return engine_->render().ReadPixels();
}

bool Near(Color32 a, Color32 b, int tolerance) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
           d(a.a, b.a) <= tolerance;
}

}  // namespace pb::test
