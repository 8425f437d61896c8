#pragma once
// Opens the daily-reward calendar and hears its day buttons. ShowCalenderWhenDue opens it only
// while today's reward is unclaimed, and once a launch: the start screen offers it once a day
// without nagging each time the player comes back to the title.
#include <string>
#include <string_view>

#include "engine/Component.hpp"

namespace kep {

template <class T>
class TypeBuilder;

class DailyRewards : public Behaviour {
  public:
    static void Reflect(TypeBuilder<DailyRewards>& t);

    void ShowCalender();
    void ShowCalenderWhenDue();
    void CalenderButtonClicked(int dayNumber, int reward, const std::string& rewardSprite);

    // The part of nameString before the first separator, when there is one; "" otherwise, and
    // for an empty separator.
    [[nodiscard]] static std::string GetItemName(std::string_view nameString, std::string_view separator);

    void Start() override;
    void OnDestroy() override;
};

// Remote configuration has no behaviour in this build; the component keeps scenes that name it loading.
class RemoteSettings : public Behaviour {
  public:
    static void Reflect(TypeBuilder<RemoteSettings>&) {}
};

}  // namespace kep
