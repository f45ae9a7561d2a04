#include "Platform/Desktop/Mpris/MprisValue.h"

#include <cmath>

namespace lyrewave {

std::optional<std::string> MprisValue::text() const {
    if (const auto* text = std::get_if<std::string>(&content))
        return *text;
    if (const auto* path = std::get_if<MprisObjectPath>(&content))
        return path->path;
    return std::nullopt;
}

std::optional<std::vector<std::string>> MprisValue::texts() const {
    if (const auto* single = std::get_if<std::string>(&content))
        return std::vector{*single};
    const auto* items = std::get_if<MprisList>(&content);
    if (!items)
        return std::nullopt;
    std::vector<std::string> texts;
    for (const MprisValue& item : *items) {
        const auto* text = std::get_if<std::string>(&item.content);
        if (!text)
            return std::nullopt;
        texts.push_back(*text);
    }
    return texts;
}

std::optional<std::int64_t> MprisValue::integer() const {
    if (const auto* number = std::get_if<std::int64_t>(&content))
        return *number;
    if (const auto* number = std::get_if<std::uint64_t>(&content);
        number && *number <= std::uint64_t{INT64_MAX})
        return static_cast<std::int64_t>(*number);
    // 2^63 is the first real that no int64 holds; NaN fails every comparison.
    if (const auto* real = std::get_if<double>(&content);
        real && std::trunc(*real) == *real && *real >= -0x1p63 && *real < 0x1p63)
        return static_cast<std::int64_t>(*real);
    return std::nullopt;
}

std::optional<double> MprisValue::number() const {
    if (const auto* real = std::get_if<double>(&content))
        return *real;
    if (const auto* number = std::get_if<std::int64_t>(&content))
        return static_cast<double>(*number);
    if (const auto* number = std::get_if<std::uint64_t>(&content))
        return static_cast<double>(*number);
    return std::nullopt;
}

std::optional<bool> MprisValue::boolean() const {
    if (const auto* value = std::get_if<bool>(&content))
        return *value;
    return std::nullopt;
}

const MprisMap* MprisValue::map() const {
    return std::get_if<MprisMap>(&content);
}

const MprisList* MprisValue::list() const {
    return std::get_if<MprisList>(&content);
}

} // namespace lyrewave
