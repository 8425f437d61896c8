#pragma once
// The photo notice: "Photo Captured 3/5" for displayDuration seconds after each photo. Every photo
// shows its notice, the first one after a scene load too; a photo taken while a notice shows
// restarts the time instead of being cut short by the earlier notice's end.
#include <cstdint>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"

namespace kep {

template <class T>
class TypeBuilder;
class Text;

class KepPhotoCapturedDisplayUI : public Behaviour {
  public:
    static void Reflect(TypeBuilder<KepPhotoCapturedDisplayUI>& t);

    Ref<Text> photoCaptureText;
    float displayDuration = 1.0f;

    void GameEvent(std::string_view eventName, std::int32_t value);
    [[nodiscard]] bool NoticeShown() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    Routine ShowNotice(std::int32_t count);
    std::uint64_t _generation = 0;
    bool _listening = false;
};

}  // namespace kep
