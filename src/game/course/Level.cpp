/*
 * Turns the hierarchy of one level instance into direct pointers and copied mesh vertices, so the
 * course can place and join levels without searching again. The constructor runs ReadField for the
 * end pieces and then ReadMarkers for the named children; the later methods work on what these two
 * found. Pieces and markers are reached through their transforms, so their positions stay current
 * after a move, while the vertices remain in the piece's own space. Problems are logged rather
 * than thrown.
 */
#include "game/course/Level.h"

#include <string_view>

#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "game/core/Constants.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/Tools.h"

namespace pb {

namespace {

// Prefix match, so numbered siblings such as "Coin" and "Coin (1)" both count.
bool StartsWith(std::string_view name, std::string_view prefix) { return name.starts_with(prefix); }

/// Depth first, parents before children, the root included.
template <class F>
void Walk(Transform& t, F&& visit) {
    visit(t);
    for (int i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i), visit);
}

/// The vertices of the piece's shared mesh, or false when it has none with at least
/// `needed` vertices (the join vertex must exist).
bool CopyVertices(Transform* piece, size_t needed, std::vector<Vec3>& out) {
    if (!piece) return false;
    auto* filter = piece->gameObject().GetComponent<MeshFilter>();
    // A mesh that is too short counts as missing, because LevelsManager::Match indexes the
    // vertices without checking.
    if (!filter || !filter->sharedMesh() || filter->sharedMesh()->vertices().size() < needed)
        return false;
    out = filter->sharedMesh()->vertices();
    return true;
}

}  // namespace

const char* LevelTypeName(Level::LevelTypes type) {
    return type == Level::LevelTypes::ForPlay ? "ForPlay" : "BetweenLevels";
}

Level::Coin::Coin(Transform& coinTrans, Log& log) : coin_(coinTrans.gameObject().weak_from_this()) {
    // Only the first child is looked at; without a text the value is still kept and RefreshText
    // does nothing.
    if (coinTrans.childCount() > 0)
        textM_ = coinTrans.GetChild(0).gameObject().GetComponent<TextMesh>();
    if (!textM_)
        log.Error("Text mesh of coin in level is null (" + coinTrans.gameObject().SourceFile() +
                  ": " + coinTrans.gameObject().Path() + ")");
}

Transform* Level::Coin::CoinTrans() const {
    auto object = coin_.lock();
    return object ? &object->transform() : nullptr;
}

void Level::Coin::SetValue(int value) {
    value_ = value;
    RefreshText();
}

void Level::Coin::RefreshText() {
    if (textM_) textM_->SetText(std::to_string(value_));
}

void Level::Coin::SetActive(bool value) {
    if (auto object = coin_.lock()) object->SetActive(value);
}

Level::Level(Transform& level, LevelTypes lvlType, Log& log) : levelTrans_(&level), type_(lvlType) {
    if (!ReadField(log)) return;  // without the ground holder there is nothing more to read
    ReadMarkers(level, log);
}

bool Level::ReadField(Log& log) {
    Transform* holder = levelTrans_->Find(Constants::_fieldPartHolder);
    if (!holder) {
        log.Error("'FieldPartsHolder' isn't exist in level: " + Name());
        return false;
    }
    std::vector<MeshFilter*> filters;
    holder->gameObject().GetComponentsInChildren(filters, true);
    std::vector<Transform*> pieces;
    pieces.reserve(filters.size());
    for (MeshFilter* f : filters) pieces.push_back(&f->transform());
    fieldL_ = Tools::FindEdgeTrans(pieces, Sides::LeftTop);
    fieldR_ = Tools::FindEdgeTrans(pieces, Sides::RightTop);

    // Match reads vertex 1 of the left piece and vertex 0 of the right one, hence the minimum of
    // two and one.
    bool okL = CopyVertices(fieldL_, 2, meshLVertices_);
    if (!okL) log.Error("meshL error: " + Name());
    bool okR = CopyVertices(fieldR_, 1, meshRVertices_);
    if (!okR) log.Error("meshR error: " + Name());
    meshesOk_ = okL && okR;
    // True even when a mesh failed: the markers are still read, and IsUsable reports the failure
    // through meshesOk_.
    return true;
}

void Level::ReadMarkers(Transform& root, Log& log) {
    const bool forPlay = type_ == LevelTypes::ForPlay;
    // For the single markers a later match overwrites an earlier one, so of two "TopObj" children
    // the last one visited is kept; coins are collected in visiting order.
    Walk(root, [&](Transform& t) {
        const std::string& name = t.gameObject().name();
        if (StartsWith(name, "ButtomObj")) {
            buttom_ = &t;
        } else if (StartsWith(name, "TopObj")) {
            top_ = &t;
        }
        if (!forPlay) return;
        if (StartsWith(name, "BallPos")) {
            ballPosTrans_ = &t;
        } else if (StartsWith(name, "Coin")) {
            coins_.emplace_back(t, log);
        } else if (name == "Flag") {
            // A "Flag" without a box collider leaves flag_ as it was.
            if (auto* box = t.gameObject().GetComponent<BoxCollider2D>()) flag_ = box;
        }
    });
    if (!buttom_) log.Error("Buttom isn't exist in level: " + Name());
    if (!top_) log.Error("Top isn't exist in level: " + Name());
    if (forPlay && !ballPosTrans_) log.Error("BallPos isn't exist in level: " + Name());
}

float Level::ButtomY() const { return (buttom_ ? buttom_ : levelTrans_)->position().y; }

float Level::TopY() const { return (top_ ? top_ : levelTrans_)->position().y; }

Vec3 Level::BallPos() const { return (ballPosTrans_ ? ballPosTrans_ : levelTrans_)->position(); }

Vec3 Level::GetPos() const { return levelTrans_->position(); }

// Also false when a parent is switched off, although SetActive below only switches the root
// itself.
bool Level::IsActive() const { return levelTrans_->gameObject().activeInHierarchy(); }

const std::string& Level::Name() const { return levelTrans_->gameObject().name(); }

void Level::SetActive(bool value) {
    levelTrans_->gameObject().SetActive(value);
    for (Coin& coin : coins_) coin.RefreshText();
}

void Level::SetPos2D(Vec3 pos) { ExtensionMethods::SetPos2D(*levelTrans_, pos); }

void Level::SetPos2D(float xPos, float yPos) {
    ExtensionMethods::SetPos2D(*levelTrans_, xPos, yPos);
}

void Level::SetPos3D(Vec3 pos) { levelTrans_->SetPosition(pos); }

}  // namespace pb
