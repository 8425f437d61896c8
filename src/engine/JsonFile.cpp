#include "engine/JsonFile.hpp"

#include <algorithm>

#include "engine/AssetLoader.hpp"
#include "engine/FileUtil.hpp"

namespace kep {

bool ParseJsonText(std::string_view text, const std::string& file, Json& out,
                   std::vector<DataError>& errors) {
    // Tracks where the parser is, to give a duplicate key its JSON pointer.
    struct Frame {
        bool array = false;
        std::size_t next = 0;
        std::string segment;
        std::string key;
        std::vector<std::string> keys;
    };
    std::vector<Frame> stack;
    auto pointer = [&] {
        std::string p;
        for (const Frame& f : stack) p += f.segment;
        return p;
    };
    Json::parser_callback_t callback = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start: {
                std::string segment;
                if (!stack.empty()) {
                    Frame& top = stack.back();
                    segment = "/" + (top.array ? std::to_string(top.next++) : detail::EscapePointer(top.key));
                }
                stack.push_back({event == Json::parse_event_t::array_start, 0, std::move(segment), {}, {}});
                break;
            }
            case Json::parse_event_t::key: {
                Frame& top = stack.back();
                std::string key = parsed.get<std::string>();
                if (std::find(top.keys.begin(), top.keys.end(), key) != top.keys.end()) {
                    errors.push_back({file, pointer() + "/" + detail::EscapePointer(key),
                                      "the key '" + key + "' is written twice"});
                } else {
                    top.keys.push_back(key);
                }
                top.key = std::move(key);
                break;
            }
            case Json::parse_event_t::value:
                if (!stack.empty() && stack.back().array) ++stack.back().next;
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!stack.empty()) stack.pop_back();
                break;
        }
        return true;
    };
    try {
        out = Json::parse(text.begin(), text.end(), callback);
        return true;
    } catch (const Json::parse_error& e) {
        std::string message = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (auto close = message.find("] "); message.rfind("[json.", 0) == 0 && close != std::string::npos)
            message.erase(0, close + 2);
        errors.push_back({file, "", message});
        return false;
    }
}

bool ReadJsonFile(const std::filesystem::path& path, const std::string& file, Json& out,
                  std::vector<DataError>& errors) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        errors.push_back({file, "", "no such file"});
        return false;
    }
    std::string text;
    std::string why;
    if (!ReadFile(path, text, &why)) {
        errors.push_back({file, "", why});
        return false;
    }
    return ParseJsonText(text, file, out, errors);
}

}  // namespace kep
