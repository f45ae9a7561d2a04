#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <variant>

namespace lyrewave {

/// One `%{annotation}…` conversion of a log format.
struct LogConversion {
    std::string_view annotation;
    /// The letter that ends it, or 0 when the format ends first.
    char letter = 0;
    /// Digits after the point, for `%f`.
    int precision = 6;

    /// Takes the conversion off the front of `format`, which starts just behind the percent sign.
    static constexpr LogConversion take(std::string_view& format) {
        LogConversion conversion;
        if (const auto end = format.find('}'); format.starts_with('{') && end != std::string_view::npos) {
            conversion.annotation = format.substr(1, end - 1);
            format.remove_prefix(end + 1);
        }
        if (format.size() > 1 && format[0] == '.' && format[1] >= '0' && format[1] <= '9') {
            conversion.precision = format[1] - '0';
            format.remove_prefix(2);
        }
        // Length modifiers say nothing that the argument's type does not.
        while (format.starts_with('l'))
            format.remove_prefix(1);
        if (!format.empty()) {
            conversion.letter = format.front();
            format.remove_prefix(1);
        }
        return conversion;
    }
};

using LogArgument =
    std::variant<std::int64_t, std::uint64_t, double, std::string_view, const std::exception*>;

template <class T>
LogArgument logArgument(const T& value) {
    if constexpr (std::signed_integral<T>)
        return std::int64_t{value};
    else if constexpr (std::unsigned_integral<T>)
        return std::uint64_t{value};
    else if constexpr (std::floating_point<T>)
        return double{value};
    else if constexpr (std::derived_from<T, std::exception>)
        return static_cast<const std::exception*>(&value);
    else
        return std::string_view(value);
}

/// A log format, held against its arguments at compile time: `%d` and `%u` take integers and truth
/// values, `%f` floating-point numbers, `%s` texts and exceptions.
template <class... Arguments>
class LogFormat {
public:
    consteval LogFormat(const char* text) : text_(text) {
        std::string_view rest = text_;
        for (const std::string_view letters :
             std::initializer_list<std::string_view>{lettersFor<Arguments>()...})
            if (!letters.contains(nextLetter(rest)))
                formatDoesNotMatchArguments();
        if (nextLetter(rest) != 0)
            formatDoesNotMatchArguments();
    }

    [[nodiscard]] std::string_view text() const { return text_; }

private:
    template <class T>
    static constexpr std::string_view lettersFor() {
        if constexpr (std::integral<T>)
            return "du";
        else if constexpr (std::floating_point<T>)
            return "f";
        else
            return "s";
    }

    static constexpr char nextLetter(std::string_view& rest) {
        while (rest.contains('%')) {
            rest.remove_prefix(rest.find('%') + 1);
            const char letter = LogConversion::take(rest).letter;
            if (letter == 0)
                formatDoesNotMatchArguments();
            if (letter != '%')
                return letter;
        }
        return 0;
    }

    /// Not constexpr, so reaching it is a compile error that shows this name.
    static void formatDoesNotMatchArguments() {}

    std::string_view text_;
};

} // namespace lyrewave
