/*
 * Builds TrailMaker and TrailCover components from their JSON entries and checks the values while
 * loading. Each loader creates the component first and passes its current field values as
 * fallbacks, so an omitted optional key keeps the default from the class. The cover's object may
 * not exist yet when its entry is read, so that lookup is deferred. RegisterTrailComponents ties
 * each loader to its type.
 */
#include "game/trail/TrailComponents.h"

#include <memory>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/trail/TrailCover.h"
#include "game/trail/TrailMaker.h"

namespace pb {

namespace {

int PositiveInt(const JsonReader& json, std::string_view key, int def) {
    int value = json.Int(key, def);
    if (value < 1) json.FailAt(key, "must be at least 1");
    return value;
}

std::shared_ptr<Component> LoadTrailMaker(const JsonReader& json, GameObject&, LoadContext&) {
    // "type" and "enabled" are accepted here but not read by this loader.
    json.ExpectOnlyKeys({"type", "enabled", "emit", "width", "height", "advancedParameters"});
    auto trail = std::make_shared<TrailMaker>();
    trail->emit = json.Bool("emit", trail->emit);
    trail->width = json.Float("width", trail->width);
    // Written as a negated comparison so that NaN is refused too; TrailMaker divides by the width.
    if (!(trail->width > 0)) json.FailAt("width", "must be above 0");
    trail->height = json.Float("height", trail->height);
    if (auto adv = json.Maybe("advancedParameters")) {
        adv->ExpectOnlyKeys({"baseNbQuad", "nbQuadIncrement", "nbSegmentToParametrize",
                             "lengthToRedraw", "shiftMeshData"});
        TrailMaker::AdvancedParameters& ap = trail->advancedParameters;
        ap.baseNbQuad = PositiveInt(*adv, "baseNbQuad", ap.baseNbQuad);
        // 65000 / 4 allows up to 16250 quads. Later growth is limited separately, in
        // TrailMaker::Reallocate.
        if (ap.baseNbQuad > TrailMaker::kMaxVertices / TrailMaker::NbVertexPerQuad)
            adv->FailAt("baseNbQuad", "must keep the mesh within 65000 vertices");
        ap.nbQuadIncrement = PositiveInt(*adv, "nbQuadIncrement", ap.nbQuadIncrement);
        ap.nbSegmentToParametrize = adv->Int("nbSegmentToParametrize", ap.nbSegmentToParametrize);
        // 0 is let through because RenderMesh takes it as a request to measure the whole spline.
        if (ap.nbSegmentToParametrize < 0)
            adv->FailAt("nbSegmentToParametrize", "must be 0 (all) or more");
        ap.lengthToRedraw = adv->Float("lengthToRedraw", ap.lengthToRedraw);
        if (ap.lengthToRedraw < 0) adv->FailAt("lengthToRedraw", "must be 0 (100) or more");
        ap.shiftMeshData = adv->Bool("shiftMeshData", ap.shiftMeshData);
    }
    return trail;
}

// { "type": "TrailCover", "cover": path of the object whose showing hides the trail,
//   "fadeSeconds": 0.25 }
std::shared_ptr<Component> LoadTrailCover(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "cover", "fadeSeconds"});
    auto cover = std::make_shared<TrailCover>();
    cover->fadeSeconds = json.Float("fadeSeconds", cover->fadeSeconds);
    if (cover->fadeSeconds < 0) json.FailAt("fadeSeconds", "must be 0 (at once) or more");
    std::string path = json.String("cover");
    if (path.empty()) json.FailAt("cover", "must name an object");
    // The path is stored as well as looked up below, so that TrailCover::Update can still search
    // by it when the deferred lookup finds nothing.
    cover->SetCoverPath(path);
    // Found now when the cover is in the same file; otherwise in the scene at the first frame
    // (the trail's file may be loaded alone, without the menus).
    std::weak_ptr<TrailCover> weak = cover;
    // The callback outlives this function, so it copies the path and holds the component weakly:
    // it does not keep the component alive, and does nothing if that is gone by then.
    ctx.Defer([path, weak](GameObject& root) {
        Transform* found = root.transform().Find(path);
        auto owner = weak.lock();
        if (found && owner) owner->SetCover(found->gameObject().weak_from_this());
    });
    return cover;
}

}  // namespace

void RegisterTrailComponents(ComponentRegistry& registry) {
    // The loaders are local to this file, so other code reaches them through these registrations.
    registry.Register<TrailMaker>(LoadTrailMaker);
    registry.Register<TrailCover>(LoadTrailCover);
}

}  // namespace pb
