#pragma once
// What a routine can wait for: `co_await WaitForSeconds{0.5f};`, `co_await NextFrame{};`,
// `co_await EndOfFrame{};`.

namespace pb {

/// Resumes at the first routine step of a frame (frame step 5) at which `seconds` of scaled
/// game time have passed since the wait began. Time scale 0 holds it; 0 or less resumes at the
/// next such step.
struct WaitForSeconds {
    float seconds = 0;
};

/// Resumes at the routine step (frame step 5) of the next frame.
struct NextFrame {};

/// Resumes after the frame is drawn (frame step 7); a wait begun in that step itself resumes at
/// the end of the next frame.
struct EndOfFrame {};

}  // namespace pb
