#include "Platform/Coding/PropertyList.h"

#include "Platform/Base/Overloaded.h"
#include "Platform/Base/Text.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include <locale.h>

namespace lyrewave {
namespace {

/// Deeper nesting is taken as damage, as no setting of ours comes near it.
constexpr std::size_t maximumDepth = 128;

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};
using OwnedText = std::unique_ptr<char, FreeDeleter>;

struct XmlDeleter {
    void operator()(char* text) const { plist_to_xml_free(text); }
};

/// The library reads the numbers of the XML form with `strtod`, which follows the locale, and Qt sets the
/// user's: with a decimal comma, "2.25" would read as 2. The calling thread reads in the C locale while
/// this lives; other threads keep theirs.
class CNumbers {
public:
    CNumbers() : previous_(::uselocale(c())) {}
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;
    ~CNumbers() { ::uselocale(previous_); }

private:
    static locale_t c() {
        static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
        if (!locale)
            throw PropertyListError("the C locale is not available");
        return locale;
    }

    locale_t previous_;
};

std::string checkedText(const char* text, std::size_t length) {
    std::string result(text ? text : "", text ? length : 0);
    if (!Text::isValidUTF8(result))
        throw PropertyListError("a text is not valid UTF-8");
    return result;
}

std::string takeText(char* text) {
    const OwnedText owned(text);
    return checkedText(owned.get(), owned ? std::strlen(owned.get()) : 0);
}

PropertyList fromNode(plist_t node, std::size_t depth) {
    if (depth > maximumDepth)
        throw PropertyListError("the property list is nested too deeply");
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t truth = 0;
        plist_get_bool_val(node, &truth);
        return truth != 0;
    }
    case PLIST_UINT: {
        std::uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // The library keeps every integer unsigned, negative ones in two's complement.
        return static_cast<std::int64_t>(number);
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return number;
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        return takeText(text);
    }
    case PLIST_DATA: {
        char* data = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &data, &length);
        const OwnedText owned(data);
        const auto* begin = reinterpret_cast<const std::uint8_t*>(owned.get());
        return Bytes(begin, begin + (owned ? length : 0));
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return Date::since2001(seconds + microseconds / 1e6);
    }
    case PLIST_ARRAY: {
        PropertyList::Array elements;
        const std::uint32_t count = plist_array_get_size(node);
        for (std::uint32_t index = 0; index < count; ++index)
            elements.push_back(fromNode(plist_array_get_item(node, index), depth + 1));
        return elements;
    }
    case PLIST_DICT: {
        PropertyList::Dictionary members;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, decltype(&std::free)> ownedIterator(iterator, &std::free);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            std::string name = takeText(key);
            members.insert_or_assign(std::move(name), fromNode(value, depth + 1));
        }
        return members;
    }
    default:
        throw PropertyListError("the property list holds a kind of value that settings never use");
    }
}

Node toNode(const PropertyList& value, std::size_t depth) {
    if (depth > maximumDepth)
        throw PropertyListError("the property list is nested too deeply");
    const auto text = [](const std::string& text) {
        if (!Text::isValidUTF8(text) || text.contains('\0'))
            throw PropertyListError("a text is not valid UTF-8");
        return text.c_str();
    };
    return std::visit(
        Overloaded{
            [](bool truth) { return Node(plist_new_bool(truth ? 1 : 0)); },
            [](std::int64_t number) { return Node(plist_new_uint(static_cast<std::uint64_t>(number))); },
            [](double number) { return Node(plist_new_real(number)); },
            [&](const std::string& string) { return Node(plist_new_string(text(string))); },
            [](const Bytes& data) {
                return Node(plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
            },
            [](Date date) {
                const double seconds = std::floor(date.secondsSince2001());
                if (!(seconds >= std::numeric_limits<std::int32_t>::min() &&
                      seconds <= std::numeric_limits<std::int32_t>::max()))
                    throw PropertyListError("a date is beyond what a property list holds");
                return Node(plist_new_date(static_cast<std::int32_t>(seconds), 0));
            },
            [&](const PropertyList::Array& elements) {
                Node array(plist_new_array());
                for (const PropertyList& element : elements)
                    plist_array_append_item(array.get(), toNode(element, depth + 1).release());
                return array;
            },
            [&](const PropertyList::Dictionary& members) {
                Node dictionary(plist_new_dict());
                for (const auto& [key, member] : members)
                    plist_dict_set_item(dictionary.get(), text(key), toNode(member, depth + 1).release());
                return dictionary;
            },
        },
        value.value());
}

} // namespace

PropertyList PropertyList::parse(ByteView content) {
    if (content.empty() || content.size() > std::numeric_limits<std::uint32_t>::max())
        throw PropertyListError("the property list is empty or too large");
    plist_t parsed = nullptr;
    const CNumbers numbers;
    plist_from_memory(reinterpret_cast<const char*>(content.data()),
                      static_cast<std::uint32_t>(content.size()), &parsed);
    const Node root(parsed);
    if (!root)
        throw PropertyListError("the property list is damaged");
    return fromNode(root.get(), 0);
}

Bytes PropertyList::serialize() const {
    const Node root = toNode(*this, 0);
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    const std::unique_ptr<char, XmlDeleter> owned(xml);
    if (!owned)
        throw PropertyListError("the property list could not be written");
    const auto* begin = reinterpret_cast<const std::uint8_t*>(owned.get());
    return Bytes(begin, begin + length);
}

} // namespace lyrewave
