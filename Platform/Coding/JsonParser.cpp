#include "Platform/Coding/Json.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace lyrewave {
namespace {

/// Builds a `Json` from the parser's events.
class Builder final : public nlohmann::json::json_sax_t {
public:
    Json take() { return std::move(root_); }

    bool null() override { return add(nullptr); }
    bool boolean(bool truth) override { return add(truth); }
    bool number_integer(std::int64_t number) override { return add(number); }
    bool number_unsigned(std::uint64_t number) override {
        return std::in_range<std::int64_t>(number) ? add(static_cast<std::int64_t>(number))
                                                   : add(static_cast<double>(number));
    }
    bool number_float(double number, const std::string&) override { return add(number); }
    bool string(std::string& text) override { return add(std::move(text)); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(Json::Object()); }
    bool key(std::string& name) override {
        key_ = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::Array()); }
    bool end_array() override { return close(); }

    // The parser's own message quotes the input.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) override {
        throw JsonError("not valid JSON at byte " + std::to_string(position));
    }

private:
    Json& nextSlot() {
        if (open_.empty())
            return root_;
        if (auto* elements = open_.back()->getIf<Json::Array>())
            return elements->emplace_back();
        return (*open_.back()->getIf<Json::Object>())[std::move(key_)];
    }

    bool add(Json value) {
        nextSlot() = std::move(value);
        return true;
    }

    bool open(Json container) {
        if (open_.size() == Json::maximumDepth)
            throw JsonError("nested too deeply");
        open_.push_back(&(nextSlot() = std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    Json root_;
    /// The containers under way. Only the innermost grows, so the pointers to the others stay valid.
    std::vector<Json*> open_;
    std::string key_;
};

} // namespace

Json Json::parse(ByteView text) {
    // The parser would take a NUL for the end of the text and ignore what follows.
    const std::string_view characters = asText(text);
    if (characters.contains('\0'))
        throw JsonError("not valid JSON: holds a NUL byte");
    Builder builder;
    nlohmann::json::sax_parse(characters.data(), characters.data() + characters.size(), &builder);
    return builder.take();
}

} // namespace lyrewave
