/*
 * Builds, edits, compares and writes JSON values held in memory. A `JsonObject` keeps its members
 * in a map and their keys a second time in `order_`, so adding or erasing a member has to change
 * both together. Writing walks the tree once to estimate its length, then gives that estimate and
 * the tree to a `JsonWriter`.
 */
#include "Platform/Coding/Json.h"

#include "Platform/Coding/JsonWriter.h"

#include <algorithm>
#include <concepts>
#include <limits>
#include <type_traits>

namespace lyrewave {
namespace {

/// What the compact form takes without escapes, numbers at their longest: room enough, as a rule, for the
/// whole document to be written without the buffer moving.
std::size_t sizeHint(const Json& json) {
    return std::visit(
        [](const auto& value) -> std::size_t {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::same_as<Value, std::string>) {
                return value.size() + 2;
            } else if constexpr (std::same_as<Value, Json::Array>) {
                std::size_t size = 2;
                for (const Json& element : value)
                    size += sizeHint(element) + 1;
                return size;
            } else if constexpr (std::same_as<Value, Json::Object>) {
                std::size_t size = 2;
                // Beyond key and value, a member takes two quotes, a colon and a comma. So
                // {"a":"bc"} counts 2 + (1 + 4) + 4 = 11 for 10 bytes of text, as the last member
                // has no comma.
                for (const auto& [key, member] : value)
                    size += key.size() + 4 + sizeHint(member);
                return size;
            } else {
                return 24;
            }
        },
        json.value());
}

} // namespace

JsonObject::JsonObject(std::initializer_list<value_type> members) {
    for (const auto& member : members)
        insert_or_assign(member.first, member.second);
}

std::pair<JsonObject::iterator, bool> JsonObject::emplace(std::string_view key, Json value) {
    const auto result = members_.emplace(key, std::move(value));
    if (result.second)
        order_.emplace_back(key);
    return result;
}

std::pair<JsonObject::iterator, bool> JsonObject::insert_or_assign(std::string key, Json value) {
    // Copies the key, since `order_` still needs it below when the member is new. A replaced
    // member keeps its earlier place.
    const auto result = members_.insert_or_assign(key, std::move(value));
    if (result.second)
        order_.push_back(std::move(key));
    return result;
}

Json& JsonObject::operator[](std::string_view key) {
    if (const auto member = members_.find(key); member != members_.end())
        return member->second;
    return emplace(key, nullptr).first->second;
}

std::size_t JsonObject::erase(std::string_view key) {
    const auto member = members_.find(key);
    if (member == members_.end())
        return 0;
    members_.erase(member);
    // Scans the whole list, so the cost grows with the object. A key left behind here would be
    // listed twice once it was added again.
    std::erase(order_, key);
    return 1;
}

bool JsonObject::operator==(const JsonObject& other) const {
    return members_ == other.members_;
}

Bytes Json::serialize(JsonLayout layout) const {
    return serialize(JsonStyle{.layout = layout});
}

Bytes Json::serialize(const JsonStyle& style) const {
    JsonWriter writer(style, sizeHint(*this));
    writer.json(*this);
    return std::move(writer).finish();
}

const Json* Json::find(std::string_view key) const {
    const auto* members = getIf<Object>();
    if (!members)
        return nullptr;
    const auto member = members->find(key);
    return member == members->end() ? nullptr : &member->second;
}

Json Json::largeWhole(std::uint64_t number) {
    Json json(static_cast<double>(number));
    // Smaller numbers stay plain doubles, with no exact value kept.
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        json.largeWhole_ = number;
    return json;
}

// Compares `largeWhole_` too: 18446744073709551615 and 18446744073709551614 round to the same
// double, yet differ here. An integer 1 and a double 1.0 also differ, being different
// alternatives.
bool Json::operator==(const Json& other) const = default;

} // namespace lyrewave
