#pragma once
// A minimal stand-alone controller: walks its character between random waypoints through the
// CharacterPathfinder2D on the same object, picking a new one each time the last is reached (the
// current one may come up again).
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"

namespace kep {

class CharacterPathfinder2D;
template <class T>
class TypeBuilder;

class AStarAIController2D : public Behaviour {
public:
    std::vector<Ref<Transform>> waypoints;
    // Taken from the same object at creation.
    Ref<CharacterPathfinder2D> characterPathfinder;

    void SetPatrolTarget();
    // A uniformly random element of `waypoints`; null when there are none.
    [[nodiscard]] Transform* GetRandomPositionInRoom();

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<AStarAIController2D>& t);
};

}  // namespace kep
