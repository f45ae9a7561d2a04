#include "Platform/Coding/Json.h"

#include "Platform/Coding/JsonStrings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>

namespace lyrewave {
namespace {

class Writer {
public:
    explicit Writer(const JsonStyle& style) : style_(style), isPretty_(style.layout == JsonLayout::pretty) {}

    Bytes document(const Json& json) && {
        out_.reserve(sizeHint(json));
        writeValue(json);
        return std::move(out_);
    }

private:
    /// What the compact form takes without escapes, numbers at their longest: room enough, as a rule, for
    /// the whole document to be written without the buffer moving.
    static std::size_t sizeHint(const Json& json) {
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
                    for (const auto& [key, member] : value)
                        size += key.size() + 4 + sizeHint(member);
                    return size;
                } else {
                    return 24;
                }
            },
            json.value());
    }

    void writeValue(const Json& json) {
        if (const auto whole = json.exactLargeWhole()) {
            appendNumber(*whole);
            return;
        }
        std::visit([this](const auto& value) { write(value); }, json.value());
    }

    void write(std::nullptr_t) { append("null"); }
    void write(bool truth) { append(truth ? "true" : "false"); }
    void write(std::int64_t number) { appendNumber(number); }

    void write(double number) {
        if (!std::isfinite(number))
            throw JsonError("a number is not finite");
        // The shortest form of 100000 would be 1e+05, which a strict reader refuses for an integer.
        if (number == std::trunc(number) && std::abs(number) < 0x1p53)
            appendNumber(static_cast<std::int64_t>(number));
        else
            appendNumber(number);
    }

    void write(const std::string& string) {
        const std::string_view text = string;
        const JsonStrings::Stops stops{.slash = style_.escapesSlashes,
                                       .lineSeparators = style_.escapesLineSeparators};
        append("\"");
        for (std::size_t run = 0;;) {
            const std::size_t stop = JsonStrings::nextStop(text, run, stops);
            append(text.substr(run, stop - run));
            if (stop == text.size())
                break;
            const char character = text[stop];
            run = stop + 1;
            if (static_cast<unsigned char>(character) < 0x80) {
                if (character == '/')
                    append("\\/");
                else
                    appendEscape(character);
            } else if (JsonStrings::sequenceLength(text, stop) == 3) {
                // U+2028 or U+2029, E2 80 A8 or E2 80 A9.
                append(text[stop + 2] == '\xA8' ? "\\u2028" : "\\u2029");
                run = stop + 3;
            } else {
                throw JsonError("a string is not valid UTF-8");
            }
        }
        append("\"");
    }

    void write(const Json::Array& elements) {
        writeList("[", elements, "]", [this](const Json& element) { writeValue(element); });
    }

    void write(const Json::Object& members) {
        const auto writeMember = [this](const std::string& key, const Json& value) {
            write(key);
            append(isPretty_ ? ": " : ":");
            writeValue(value);
        };
        if (style_.keys == JsonKeyOrder::sorted)
            writeList("{", members, "}",
                      [&](const auto& member) { writeMember(member.first, member.second); });
        else
            writeList("{", members.keysInOrder(), "}",
                      [&](const std::string& key) { writeMember(key, members.find(key)->second); });
    }

    void writeList(std::string_view open, const auto& items, std::string_view close, auto writeItem) {
        append(open);
        ++depth_;
        for (std::string_view separator; const auto& item : items) {
            append(separator);
            separator = ",";
            breakLine();
            writeItem(item);
        }
        --depth_;
        if (!items.empty())
            breakLine();
        append(close);
    }

    void appendEscape(char character) {
        constexpr std::string_view named = "\"\\\b\f\n\r\t";
        constexpr std::string_view letters = "\"\\bfnrt";
        constexpr std::string_view hexadecimal = "0123456789abcdef";
        if (const auto index = named.find(character); index != std::string_view::npos)
            append(std::string{'\\', letters[index]});
        else
            append(
                std::string{'\\', 'u', '0', '0', hexadecimal[character >> 4], hexadecimal[character & 15]});
    }

    void appendNumber(auto number) {
        std::array<char, 32> digits{};
        append({digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr});
    }

    void breakLine() {
        if (!isPretty_)
            return;
        append("\n");
        out_.insert(out_.end(), 2 * depth_, ' ');
    }

    void append(std::string_view text) {
        const ByteView bytes = asBytes(text);
        out_.insert(out_.end(), bytes.data(), bytes.data() + bytes.size());
    }

    const JsonStyle style_;
    const bool isPretty_;
    std::size_t depth_ = 0;
    Bytes out_;
};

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
    return Writer(style).document(*this);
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
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        json.largeWhole_ = number;
    return json;
}

bool Json::operator==(const Json& other) const = default;

} // namespace lyrewave
