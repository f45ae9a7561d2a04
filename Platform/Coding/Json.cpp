#include "Platform/Coding/Json.h"

#include "Platform/Base/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace lyrewave {
namespace {

class Writer {
public:
    explicit Writer(JsonLayout layout) : isPretty_(layout == JsonLayout::pretty) {}

    Bytes document(const Json& json) && {
        writeValue(json);
        return std::move(out_);
    }

private:
    void writeValue(const Json& json) {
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
        if (!Text::isValidUTF8(string))
            throw JsonError("a string is not valid UTF-8");
        const auto needsEscape = [](unsigned char byte) {
            return byte < 0x20 || byte == '"' || byte == '\\';
        };
        append("\"");
        for (auto run = string.begin(); run != string.end();) {
            const auto end = std::find_if(run, string.end(), needsEscape);
            append({run, end});
            if (end == string.end())
                break;
            appendEscape(*end);
            run = end + 1;
        }
        append("\"");
    }

    void write(const Json::Array& elements) {
        writeList("[", elements, "]", [this](const Json& element) { writeValue(element); });
    }

    void write(const Json::Object& members) {
        writeList("{", members, "}", [this](const auto& member) {
            write(member.first);
            append(isPretty_ ? ": " : ":");
            writeValue(member.second);
        });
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

    const bool isPretty_;
    std::size_t depth_ = 0;
    Bytes out_;
};

} // namespace

Bytes Json::serialize(JsonLayout layout) const {
    return Writer(layout).document(*this);
}

const Json* Json::find(std::string_view key) const {
    const auto* members = getIf<Object>();
    if (!members)
        return nullptr;
    const auto member = members->find(key);
    return member == members->end() ? nullptr : &member->second;
}

bool Json::operator==(const Json& other) const = default;

} // namespace lyrewave
