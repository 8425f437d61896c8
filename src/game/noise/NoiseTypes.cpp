/*
 * Ties the noise enum and the noise component and item classes to the names by which scene data
 * refers to them. A single call to RegisterNoiseTypes enters the whole set in the caller's
 * registry. The string, not the C++ identifier, is what data has to match: changing a string
 * breaks data that still uses the old one, while renaming only the class does not.
 */
#include "game/noise/NoiseTypes.hpp"

#include "engine/TypeRegistry.hpp"
#include "game/noise/AIDecisionOnNoiseConfirmed.hpp"
#include "game/noise/AIDecisionOnNoiseDetected.hpp"
#include "game/noise/AINoiseBrain.hpp"
#include "game/noise/CharacterEnemyAudioDetector.hpp"
#include "game/noise/CharacterMovementFootSteps.hpp"
#include "game/noise/FootstepSounds.hpp"
#include "game/noise/LevelMusic.hpp"
#include "game/noise/MovementSoundFX.hpp"
#include "game/noise/NoiseCircleIndicator2D.hpp"
#include "game/noise/NoiseEmitter.hpp"
#include "game/noise/NoiseManager.hpp"
#include "game/noise/ObjectMovementFootsteps2D.hpp"
#include "game/noise/TimedNoiseMaker.hpp"
#include "game/noise/VolumeIndicatorUI.hpp"

namespace kep {

void RegisterNoiseTypes(TypeRegistry& registry) {
    // Pairs the enumerators with text names. NoiseEmitter's _noiseType has this type, and its
    // default, Duration, is the entry with value 0.
    registry.Enum<NoiseEmitter::NoiseType>("NoiseType", {{"Duration", NoiseEmitter::NoiseType::Duration},
                                                         {"OneFrame", NoiseEmitter::NoiseType::OneFrame},
                                                         {"Other", NoiseEmitter::NoiseType::Other}});
    registry.Register<NoiseEmitter>("NoiseEmitter");
    registry.Register<NoiseManager>("NoiseManager");
    registry.Register<NoiseCircleIndicator2D>("NoiseCircleIndicator2D");
    registry.Register<CharacterMovementFootSteps>("CharacterMovementFootSteps");
    registry.Register<ObjectMovementFootsteps2D>("ObjectMovementFootsteps2D");
    // Unlike NoiseEmitter and NoiseManager this is an inventory item, not a Behaviour; its Reflect
    // names InventoryItem as its base.
    registry.Register<TimedNoiseMaker>("TimedNoiseMaker");
    registry.Register<MovementSoundFX>("MovementSoundFX");
    registry.Register<FootstepSounds>("FootstepSounds");
    registry.Register<LevelMusic>("LevelMusic");
    AddLevelMusicContentChecks();
    registry.Register<VolumeIndicatorUI>("VolumeIndicatorUI");
    registry.Register<AINoiseBrain>("AINoiseBrain");
    registry.Register<AIDecisionOnNoiseDetected>("AIDecisionOnNoiseDetected");
    registry.Register<AIDecisionOnNoiseConfirmed>("AIDecisionOnNoiseConfirmed");
    registry.Register<CharacterEnemyAudioDetector>("CharacterEnemyAudioDetector");
}

}  // namespace kep
