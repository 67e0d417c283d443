/*
 * Prepares the ball for the next shot in a fixed sequence: physics off, motion and trail wiped,
 * then shown and moved onto the level's spot.
 */
#include "game/ball/BallStateStart.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ball/Ball.h"
#include "game/course/Level.h"
#include "game/course/LevelsManager.h"
#include "game/trail/TrailMaker.h"

namespace pb {

void BallStateStart::Start() {
    Rigidbody2D& body = ball.RigidBall();
    body.SetSimulated(false);
    body.SetVelocity({0, 0});
    // A ball that rolled in keeps no spin into the next shot.
    body.SetAngularVelocity(0);

    TrailMaker& trail = ball.Trails();
    trail.emit = false;
    trail.Clear();

    ball.SetActive(true);

    // Without a current level the ball stays where it is.
    if (Level* level = levels_.CurrentLevel()) {
        Vec3 spot = level->BallPos();
        Vec3 p = ball.Position();
        // With a radius of 0.2 and a spot at y 1.0 the ball goes to y 1.1; its own z is kept.
        ball.SetPosition({spot.x, spot.y + ball.Radius() * 0.5f, p.z});
    }

    if (AudioSource* source = ball.AuSource()) source->SetVolume(1);
}

}  // namespace pb
