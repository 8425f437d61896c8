#pragma once
// Payload records of the EventTrigger channel. Owned by whoever raises them; the bus passes them by
// reference and keeps nothing after the raise, so handlers must not hold on to them.
#include <cstdint>
#include <string>
#include <utility>

namespace kep {

// Common base; handlers test the concrete kind with dynamic_cast.
class EventItem {
public:
    EventItem() = default;
    EventItem(const EventItem&) = default;
    EventItem& operator=(const EventItem&) = default;
    virtual ~EventItem() = default;
};

class EventStringItem : public EventItem {
public:
    explicit EventStringItem(std::string name) : Name(std::move(name)) {}

    std::string Name;
};

class EventStringAndIntItem : public EventItem {
public:
    EventStringAndIntItem(std::string name, std::int32_t value) : Name(std::move(name)), Value(value) {}

    std::string Name;
    std::int32_t Value;
};

}  // namespace kep
