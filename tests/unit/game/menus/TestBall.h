#pragma once
// A ball for the menu tests: its own object and audio source, states that are never entered.

#include <memory>
#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "game/ball/Ball.h"
#include "game/ball/BallStateFactory.h"
#include "game/core/Lazy.h"

namespace pb::test {

template <class T>
Lazy<T> Unused() {
    return Lazy<T>([]() -> T& { throw std::logic_error("the menu tests never change the ball"); });
}

/// A ball with its own object and audio source: the menu states mute it and read nothing else.
struct TestBall {
    explicit TestBall(Scene& scene) {
        GameObject& obj = scene.CreateObject("TestBall");
        source = &obj.AddComponent<AudioSource>();
        factory = std::make_unique<BallStateFactory>(
            BallStateStart::Factory(Unused<Ball>(), Unused<LevelsManager>()),
            BallStatePunched::Factory({}, {}, Unused<Ball>(), Unused<PunchCursor>(),
                                      Unused<LevelsManager>(), Unused<AsyncProcessor>(),
                                      Unused<AudioPlayer>()),
            BallStateDead::Factory({}, {}, Unused<AsyncProcessor>(), Unused<Ball>()),
            BallStateNone::Factory(Unused<Ball>()));
        Ball::SceneObjSettings s;
        s.ballObj = &obj.transform();
        s.auSourceBall = source;
        ball = std::make_shared<Ball>(scene, s, *factory);
    }
    AudioSource* source;
    std::unique_ptr<BallStateFactory> factory;
    std::shared_ptr<Ball> ball;
};

}  // namespace pb::test
