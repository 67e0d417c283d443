/*
 * Defines the three static contact events, shared by all BallHooks components, and puts them on a
 * scene's reset list.
 */
#include "game/ball/BallHooks.h"

#include "engine/events/HubResetList.h"

namespace pb {

BallHooks::BallHooksCollider BallHooks::TriggerEnter2D;
BallHooks::BallHooksCollision BallHooks::CollisionEnter2D;
BallHooks::BallHooksCollision BallHooks::CollisionExit2D;

void BallHooks::RegisterReset(HubResetList& list) {
    list.Add(TriggerEnter2D);
    list.Add(CollisionEnter2D);
    list.Add(CollisionExit2D);
}

}  // namespace pb
