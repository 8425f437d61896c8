#pragma once
// What a character is doing (movement) and what may be done to it (condition).
namespace kep {

enum class MovementStates { Null, Idle, Walking, Running, Crouching, Crawling, Dashing, Pushing, Hiding };

enum class ConditionStates { Null, Normal, ControlledMovement, Frozen, Paused, Dead, Stunned };

}  // namespace kep
