#pragma once
// Device screen settings the game asks for; the front end applies them (a desktop build keeps the
// screen saver off while the sleep timeout is NeverSleep).
#include "engine/Runtime.hpp"
#include "engine/RuntimeService.hpp"

namespace kep {

enum class SleepTimeout { SystemSetting, NeverSleep };

struct ScreenSettings : RuntimeService {
    SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;

    [[nodiscard]] static ScreenSettings& Of(Runtime& runtime) {
        if (auto* settings = runtime.GetService<ScreenSettings>()) return *settings;
        return runtime.AddService(std::make_unique<ScreenSettings>());
    }
};

}  // namespace kep
