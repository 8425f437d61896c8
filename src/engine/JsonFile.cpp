#include "engine/JsonFile.hpp"

#include <unordered_set>

#include "engine/AssetLoader.hpp"
#include "engine/FileUtil.hpp"

namespace kep {

namespace {

// A first pass over the text that builds nothing: it finds keys written twice (with their JSON
// pointers), stops at the nesting limit before any document exists, and takes the parser's errors.
// The document is then parsed without a callback: the library's callback parser rescans the
// enclosing list after every value, which made a list of n entries cost n squared.
class Checker final : public nlohmann::json_sax<Json> {
  public:
    Checker(const std::string& file, std::vector<DataError>& errors) : _file(file), _errors(errors) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& key) override {
        Frame& top = _stack.back();
        if (!top.keys.insert(key).second)
            _errors.push_back({_file, Pointer() + "/" + detail::EscapePointer(key),
                               "the key '" + detail::Shorten(key) + "' is written twice"});
        top.key = key;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // Syntax errors, and numbers out of range ("1e999"), which the library reports apart.
        std::string message = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (auto close = message.find("] "); message.rfind("[json.", 0) == 0 && close != std::string::npos)
            message.erase(0, close + 2);
        // The library quotes the text it stopped at, which can be as long as the file.
        constexpr std::size_t kMaxMessage = 200;
        if (message.size() > kMaxMessage) message = message.substr(0, kMaxMessage - 3) + "...";
        _errors.push_back({_file, "", std::move(message)});
        return false;
    }

  private:
    struct Frame {
        bool array = false;
        std::size_t next = 0;
        std::string segment;
        std::string key;
        std::unordered_set<std::string> keys;
    };

    bool Value() {
        if (!_stack.empty() && _stack.back().array) ++_stack.back().next;
        return true;
    }
    bool Open(bool array) {
        std::string segment;
        if (!_stack.empty()) {
            Frame& top = _stack.back();
            segment = "/" + (top.array ? std::to_string(top.next++) : detail::EscapePointer(top.key));
        }
        _stack.push_back({array, 0, std::move(segment), {}, {}});
        if (_stack.size() <= kMaxJsonDepth) return true;
        _errors.push_back(
            {_file, Pointer(), "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels"});
        return false;
    }
    bool Close() {
        _stack.pop_back();
        return true;
    }
    std::string Pointer() const {
        std::string p;
        for (const Frame& f : _stack) p += f.segment;
        return p;
    }

    const std::string& _file;
    std::vector<DataError>& _errors;
    std::vector<Frame> _stack;
};

}  // namespace

bool ParseJsonText(std::string_view text, const std::string& file, Json& out,
                   std::vector<DataError>& errors) {
    Checker checker(file, errors);
    if (!Json::sax_parse(text.begin(), text.end(), &checker)) return false;
    // The text is JSON within the limits (keys written twice are reported but keep the last value).
    out = Json::parse(text.begin(), text.end());
    return true;
}

bool ReadJsonFile(const std::filesystem::path& path, const std::string& file, Json& out,
                  std::vector<DataError>& errors) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        errors.push_back({file, "", "no such file"});
        return false;
    }
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > kMaxDataFileBytes) {
        errors.push_back({file, "", "the file is larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB"});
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
