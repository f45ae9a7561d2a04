/*
 * Reads a script's answer out of a variant, one reading per type. Each reading asks the variant
 * for exactly its own alternative and converts nothing, so a reply holding the real 3.0 gives 0 as
 * an integer.
 */
#include "Platform/Scripting/ScriptReply.h"

namespace lyrewave {

std::optional<std::string> ScriptReply::stringValue() const {
    if (const auto* text = std::get_if<std::string>(&content))
        return *text;
    return std::nullopt;
}

std::int32_t ScriptReply::int32Value() const {
    const auto* value = std::get_if<std::int32_t>(&content);
    return value ? *value : 0;
}

double ScriptReply::doubleValue() const {
    const auto* value = std::get_if<double>(&content);
    return value ? *value : 0;
}

bool ScriptReply::booleanValue() const {
    const auto* value = std::get_if<bool>(&content);
    return value && *value;
}

Bytes ScriptReply::data() const {
    const auto* bytes = std::get_if<ScriptBytes>(&content);
    return bytes ? bytes->data : Bytes();
}

// Tells a real 0 or false from a reply of another type, which the readings above cannot. A new
// alternative in `Content` needs its own operator here: "long" becomes 0x6C6F6E67.
std::uint32_t ScriptReply::descriptorType() const {
    struct Code {
        std::uint32_t operator()(const std::string&) const { return fourCharacterCode("utxt"); }
        std::uint32_t operator()(std::int32_t) const { return fourCharacterCode("long"); }
        std::uint32_t operator()(double) const { return fourCharacterCode("doub"); }
        std::uint32_t operator()(bool) const { return fourCharacterCode("bool"); }
        std::uint32_t operator()(const ScriptBytes& bytes) const { return bytes.typeCode; }
    };
    return std::visit(Code{}, content);
}

} // namespace lyrewave
