#pragma once

#include "Platform/Coding/Json.h"

#include <optional>
#include <string_view>

/// Reading the values that a page posts or returns, as the web view delivers them: objects, arrays, texts,
/// Booleans, null, and numbers, which may arrive as integers or doubles. A Boolean is never a number.
namespace lyrewave::PageValue {

/// The member of an object; nothing when it is missing or this is no object.
[[nodiscard]] const Json* member(const Json& object, std::string_view key);

/// Any number, finite or not.
[[nodiscard]] std::optional<double> number(const Json* value);
/// A number that is finite.
[[nodiscard]] std::optional<double> finiteNumber(const Json* value);

[[nodiscard]] std::optional<bool> boolean(const Json* value);
[[nodiscard]] const std::string* text(const Json* value);
[[nodiscard]] const Json::Array* array(const Json* value);
[[nodiscard]] const Json::Object* object(const Json* value);

/// Missing or null.
[[nodiscard]] bool isAbsent(const Json* value);

} // namespace lyrewave::PageValue
