#pragma once
// One level template instance of the course: a hole to play or a filler between holes. It
// reads the instance's hierarchy once, by child names, and keeps what the course needs: the
// ground pieces at its two ends with their mesh vertices (to join levels edge to edge), the
// top and bottom markers (to keep levels inside the view) and, for a hole, the ball spot, the
// flag and the coins.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace pb {

class BoxCollider2D;
class GameObject;
class Log;
class TextMesh;
class Transform;

class Level {
  public:
    enum class LevelTypes : std::int32_t { ForPlay = 0, BetweenLevels = 1 };

    /// One coin object of a hole; its own collider is the trigger the ball touches.
    class Coin {
      public:
        /// Takes the text mesh of the coin object's first child (logged when it has none).
        Coin(Transform& coinTrans, Log& log);

        /// Null once the coin object has been destroyed.
        Transform* CoinTrans() const;
        /// Null when the coin has no text.
        TextMesh* TextM() const { return textM_; }
        int Value() const { return value_; }
        /// Writes the value into the text and keeps it.
        void SetValue(int value);
        void SetActive(bool value);
        /// Writes the stored value into the text again.
        void RefreshText();

      private:
        std::weak_ptr<GameObject> coin_;
        TextMesh* textM_ = nullptr;
        int value_ = 0;
    };

    /// `level` is the root of a template instance. Reads its hierarchy and logs what is
    /// missing; the instance's active state and position are not changed.
    Level(Transform& level, LevelTypes lvlType, Log& log);
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    /// False when the ground holder or an end piece's mesh is missing: the level cannot be
    /// joined to others.
    bool IsUsable() const { return fieldL_ && fieldR_ && meshesOk_; }

    Transform& LevelTrans() const { return *levelTrans_; }
    LevelTypes Type() const { return type_; }
    Transform* FieldL() const { return fieldL_; }
    const std::vector<Vec3>& MeshLVertices() const { return meshLVertices_; }
    Transform* FieldR() const { return fieldR_; }
    const std::vector<Vec3>& MeshRVertices() const { return meshRVertices_; }
    /// The box collider of the child named "Flag"; null for a filler or when there is none.
    BoxCollider2D* Flag() const { return flag_; }
    const std::vector<Coin>& Coins() const { return coins_; }
    std::vector<Coin>& Coins() { return coins_; }

    // A missing marker has been logged at construction; its getter then answers with the
    // root's position, so nothing reads through a missing object.
    float ButtomY() const;
    float TopY() const;
    Vec3 BallPos() const;
    Vec3 GetPos() const;
    bool IsActive() const;
    const std::string& Name() const;

    /// Switches the root on or off, then writes every coin's value into its text.
    void SetActive(bool value);
    /// Moves the root to x and y, keeping its z.
    void SetPos2D(Vec3 pos);
    void SetPos2D(float xPos, float yPos);
    void SetPos3D(Vec3 pos);

  private:
    /// False when the level has no ground holder.
    bool ReadField(Log& log);
    void ReadMarkers(Transform& t, Log& log);

    Transform* levelTrans_;
    LevelTypes type_;
    Transform* fieldL_ = nullptr;
    Transform* fieldR_ = nullptr;
    std::vector<Vec3> meshLVertices_;
    std::vector<Vec3> meshRVertices_;
    bool meshesOk_ = false;
    BoxCollider2D* flag_ = nullptr;
    Transform* top_ = nullptr;
    Transform* buttom_ = nullptr;
    Transform* ballPosTrans_ = nullptr;
    std::vector<Coin> coins_;
};

/// "ForPlay" or "BetweenLevels".
const char* LevelTypeName(Level::LevelTypes type);

}  // namespace pb
