/*
 * Builds render components from JSON, one loader per component type, and hands the loaders to the
 * registry. A loader first checks the keys against those it knows, then fills a new component,
 * with defaults for what is left out, and reports a bad value at its place in the JSON. Materials
 * and sprites are asked for by name from the engine's RenderAssets, so components naming the same
 * one share it; a mesh is written inline and read anew for its filter.
 */
#include "engine/render/RenderComponents.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CoverView.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/VectorBackdrop.h"
#include "engine/scene/ComponentRegistry.h"

namespace pb {

namespace {

std::shared_ptr<Component> LoadCamera(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "orthographicSize", "nearClip", "backgroundColor"});
    auto camera = std::make_shared<Camera>();
    // The fallback values are read from the new camera itself, so leaving a key out keeps what
    // Camera starts with.
    float size = json.Float("orthographicSize", camera->orthographicSize());
    // A negated test, so that NaN, which compares false with every number, is refused along with 0
    // and negative sizes.
    if (!(size > 0)) json.FailAt("orthographicSize", "must be above 0");
    camera->SetOrthographicSize(size);
    camera->SetNearClipPlane(json.Float("nearClip", camera->nearClipPlane()));
    camera->SetBackgroundColor(json.GetColor("backgroundColor", camera->backgroundColor()));
    return camera;
}

std::shared_ptr<Component> LoadCoverView(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled"});
    return std::make_shared<CoverView>();
}

std::shared_ptr<Component> LoadVectorBackdrop(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled"});
    return std::make_shared<VectorBackdrop>();
}

// Checks the lists against each other before the mesh takes them: uv and colors may be left out,
// but when given must match the vertex count, and every index must name a vertex.
std::shared_ptr<Mesh> ReadMesh(const JsonReader& json) {
    json.ExpectOnlyKeys({"name", "vertices", "uv", "colors", "triangles"});
    auto mesh = std::make_shared<Mesh>(json.String("name", ""));
    std::vector<Vec3> vertices = json.At("vertices").AsVec3s();
    size_t n = vertices.size();
    std::vector<Vec2> uvs;
    if (auto uv = json.Maybe("uv")) {
        uvs = uv->AsVec2s();
        // With 4 vertices, 3 or 5 entries fail, and so does an empty list; a mesh without uv
        // leaves the key out.
        if (uvs.size() != n) uv->Fail("needs one entry per vertex (" + std::to_string(n) + ")");
    }
    std::vector<Color> colours;
    if (auto colors = json.Maybe("colors")) {
        colours.reserve(colors->Size());
        for (auto& c : colors->Items()) colours.push_back(c.AsColor());
        if (colours.size() != n)
            colors->Fail("needs one entry per vertex (" + std::to_string(n) + ")");
    }
    JsonReader tris = json.At("triangles");
    std::vector<int> indices = tris.AsInts();
    // Six indices make two triangles; seven leave a remainder of 1 and fail. An empty list passes.
    if (indices.size() % 3 != 0) tris.Fail("needs three indices per triangle");
    // With 4 vertices the indices 0 to 3 pass. The sign is tested before the cast to size_t, and
    // the failure is reported at the offending element rather than at the whole list.
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= n)
            tris.At(i).Fail("vertex index out of range (" + std::to_string(n) + " vertices)");
    }
    // The vectors are moved, not copied, so they must not be read after this line.
    mesh->Take(std::move(vertices), std::move(uvs), std::move(colours), std::move(indices));
    return mesh;
}

std::shared_ptr<Component> LoadMeshFilter(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "mesh"});
    auto filter = std::make_shared<MeshFilter>();
    if (auto mesh = json.Maybe("mesh")) filter->SetSharedMesh(ReadMesh(*mesh));
    return filter;
}

std::shared_ptr<Component> LoadMeshRenderer(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "material", "sortingOrder"});
    auto renderer = std::make_shared<MeshRenderer>();
    if (auto m = json.Maybe("material")) {
        std::string name = m->AsString();
        auto material = ctx.engine().renderAssets().LoadMaterial(name);
        // LoadMaterial has already logged why it returned null; this adds the place in the JSON
        // that named the material.
        if (!material) m->Fail("material \"" + name + "\" cannot be loaded");
        renderer->SetSharedMaterial(std::move(material));
    }
    renderer->SetSortingOrder(json.Int("sortingOrder", 0));
    return renderer;
}

std::shared_ptr<Component> LoadSpriteRenderer(const JsonReader& json, GameObject&,
                                              LoadContext& ctx) {
    json.ExpectOnlyKeys(
        {"type", "enabled", "sprite", "color", "size", "sortingOrder", "flipX", "flipY"});
    auto renderer = std::make_shared<SpriteRenderer>();
    if (auto s = json.Maybe("sprite")) {
        std::string name = s->AsString();
        auto sprite = ctx.engine().renderAssets().LoadSprite(name);
        if (!sprite) s->Fail("sprite \"" + name + "\" cannot be loaded");
        renderer->SetSprite(std::move(sprite));
    }
    renderer->SetColor(json.GetColor("color", Color::White()));
    // Set only when given, so otherwise the renderer keeps the size it starts with.
    if (auto size = json.Maybe("size")) renderer->SetSize(size->AsVec2());
    renderer->SetSortingOrder(json.Int("sortingOrder", 0));
    renderer->SetFlipX(json.Bool("flipX", false));
    renderer->SetFlipY(json.Bool("flipY", false));
    return renderer;
}

std::shared_ptr<Component> LoadTextMesh(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "text", "fontSize", "characterSize", "color", "anchor",
                         "alignment", "sortingOrder"});
    auto text = std::make_shared<TextMesh>();
    text->SetText(json.String("text", ""));
    int fontSize = json.Int("fontSize", TextMesh::kDefaultFontSize);
    // Both ends are allowed: 1 and kMaxPixelSize pass, 0 fails.
    if (fontSize < 1 || fontSize > TextRenderer::kMaxPixelSize)
        json.FailAt("fontSize", "must be from 1 to " + std::to_string(TextRenderer::kMaxPixelSize));
    text->SetFontSize(fontSize);
    float characterSize = json.Float("characterSize", TextMesh::kDefaultCharacterSize);
    if (!(characterSize > 0)) json.FailAt("characterSize", "must be above 0");
    text->SetCharacterSize(characterSize);
    text->SetColor(json.GetColor("color", Color::White()));
    if (auto a = json.Maybe("anchor")) {
        TextAnchor anchor;
        // `anchor` has no value until the parse succeeds, so SetAnchor must not be reached after a
        // failed one.
        if (!ParseTextAnchor(a->AsString(), anchor))
            a->Fail("unknown anchor \"" + a->AsString() + "\"");
        text->SetAnchor(anchor);
    }
    if (auto a = json.Maybe("alignment")) {
        std::string name = a->AsString();
        // The names must match exactly, case included: "left" is refused.
        if (name == "Left")
            text->SetAlignment(TextAlign::Left);
        else if (name == "Center")
            text->SetAlignment(TextAlign::Center);
        else if (name == "Right")
            text->SetAlignment(TextAlign::Right);
        else
            a->Fail("unknown alignment \"" + name + "\" (Left, Center or Right)");
    }
    text->SetSortingOrder(json.Int("sortingOrder", 0));
    return text;
}

}  // namespace

// A new render component needs both a loader above and a line here. The loaders let "type" and
// "enabled" through without acting on them.
void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>(LoadCamera);
    registry.Register<CoverView>(LoadCoverView);
    registry.Register<MeshFilter>(LoadMeshFilter);
    registry.Register<MeshRenderer>(LoadMeshRenderer);
    registry.Register<SpriteRenderer>(LoadSpriteRenderer);
    registry.Register<TextMesh>(LoadTextMesh);
    registry.Register<VectorBackdrop>(LoadVectorBackdrop);
}

}  // namespace pb
