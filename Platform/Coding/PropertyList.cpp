#include "Platform/Coding/PropertyList.h"

#include "Platform/Base/Overloaded.h"
#include "Platform/Base/Text.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <locale.h>

namespace lyrewave {
namespace {

/// Deeper nesting is taken as damage, as no setting of ours comes near it.
constexpr std::size_t maximumDepth = 128;

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};
using OwnedText = std::unique_ptr<char, FreeDeleter>;

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

/// The library reads the XML form without recursion, but frees by recursion what it has read, also when it
/// meets damage half-way or a key for the second time, so a file nested a million deep would overflow the
/// stack. This finds how deep the containers go first, and never less deep than the library would nest
/// them: like the library it takes a tag to end at its first '>' and skips comments, character data and
/// processing instructions; a declaration with an internal subset, whose end is less clear, may open
/// containers but closes none up to the last '>'; and a stray closing tag never goes below the top.
void checkXmlDepth(std::string_view text) {
    constexpr std::size_t none = std::string_view::npos;
    const auto isContainer = [&](std::size_t at) {
        return text.substr(at, 5) == "array" || text.substr(at, 4) == "dict";
    };
    // A closing tag counts only in the forms that the library takes for one.
    const auto closesContainer = [&](std::size_t at) {
        const std::size_t end = text.find_first_of(" \t\r\n>", at);
        const std::string_view name = text.substr(at, end == none ? 0 : end - at);
        return name == "array" || name == "dict";
    };
    // Just behind where something ends, looked for from `from`; the end of the text when it never does.
    const auto behind = [&](std::string_view end, std::size_t from) {
        const std::size_t found = text.find(end, from);
        return found == none ? text.size() : found + end.size();
    };

    std::size_t depth = 0;
    std::size_t closesCountFrom = 0;
    for (std::size_t at = text.find('<'); at != none; at = text.find('<', at)) {
        const std::string_view tag = text.substr(at);
        if (tag.starts_with("<!--")) {
            at = behind("-->", at + 4);
            continue;
        }
        if (tag.starts_with("<![CDATA[")) {
            at = behind("]]>", at + 9);
            continue;
        }
        if (tag.starts_with("<?")) {
            at = behind("?>", at + 2);
            continue;
        }
        const std::size_t end = text.find('>', at);
        if (tag.starts_with("<!")) {
            if (text.substr(at, end == none ? none : end - at).contains('['))
                closesCountFrom = std::max(closesCountFrom, text.rfind('>') + 1);
        } else if (tag.starts_with("</")) {
            if (at >= closesCountFrom && depth > 0 && closesContainer(at + 2))
                --depth;
        } else if (isContainer(at + 1) && !(end != none && text[end - 1] == '/')) {
            if (++depth > maximumDepth + 1)
                throw PropertyListError("the property list is nested too deeply");
        }
        at = end == none ? text.size() : end + 1;
    }
}

/// Reads a big-endian number of `size` bytes at `offset`; nothing when it is not all there.
std::optional<std::uint64_t> bigEndian(ByteView content, std::uint64_t offset, std::uint64_t size) {
    if (size == 0 || size > 8 || offset > content.size() || size > content.size() - offset)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const std::uint8_t byte : content.subspan(offset, size))
        value = value << 8 | byte;
    return value;
}

/// The library reads the binary form by recursion, following every reference as often as it occurs. So a
/// small damaged file could overflow the stack by nesting deeply, or make the reader build a tree that
/// doubles with each level by referring to one container twice. This walks the objects first, without
/// recursion and each object once, and refuses such a shape, and the texts that the library cannot take.
/// What it cannot follow it leaves to the library, which refuses it too.
void checkBinaryContent(ByteView content) {
    constexpr std::size_t trailerSize = 32;
    if (content.size() < 8 + trailerSize)
        return;
    const std::uint64_t trailer = content.size() - trailerSize;
    const std::uint64_t offsetSize = content[trailer + 6];
    const std::uint64_t referenceSize = content[trailer + 7];
    const std::uint64_t count = bigEndian(content, trailer + 8, 8).value_or(0);
    const std::uint64_t root = bigEndian(content, trailer + 16, 8).value_or(0);
    const std::uint64_t table = bigEndian(content, trailer + 24, 8).value_or(0);
    if (count == 0 || count > content.size() || root >= count || table > content.size())
        return;

    struct Header {
        unsigned kind = 0;
        std::uint64_t entries = 0;
        /// Where its content starts.
        std::uint64_t start = 0;
    };
    const auto headerOf = [&](std::uint64_t object) -> std::optional<Header> {
        const auto offset = bigEndian(content, table + object * offsetSize, offsetSize);
        if (!offset || *offset >= content.size())
            return std::nullopt;
        const unsigned marker = content[*offset];
        Header header{.kind = marker >> 4, .entries = marker & 0x0F, .start = *offset + 1};
        if (header.entries == 0x0F && (header.kind == 0x6 || header.kind >= 0xA)) {
            if (header.start >= content.size() || content[header.start] >> 4 != 0x1)
                return std::nullopt;
            const std::uint64_t size = std::uint64_t{1} << (content[header.start] & 0x0F);
            const auto entries = bigEndian(content, header.start + 1, size);
            if (!entries)
                return std::nullopt;
            header.entries = *entries;
            header.start += 1 + size;
        }
        return header;
    };

    // The references of a container object, as where they start and how many there are.
    const auto referencesOf = [&](std::uint64_t object) -> std::pair<std::uint64_t, std::uint64_t> {
        const auto header = headerOf(object);
        // Arrays, ordered sets and sets; dictionaries have a key and a value per entry.
        if (!header || header->kind < 0xA || header->kind > 0xD)
            return {0, 0};
        const std::uint64_t references =
            header->kind == 0xD ? 2 * std::min(header->entries, content.size()) : header->entries;
        if (referenceSize == 0 || references > content.size() / referenceSize)
            return {0, 0};
        return {header->start, references};
    };

    // The library turns a UTF-16 text into UTF-8 and then asserts that it holds no NUL, which ends the
    // process; the XML form could not hold such a text either.
    const auto checkText = [&](std::uint64_t object) {
        const auto header = headerOf(object);
        if (!header || header->kind != 0x6 || header->entries > content.size() / 2 ||
            header->start + 2 * header->entries > content.size())
            return;
        const ByteView units = content.subspan(header->start, 2 * header->entries);
        for (std::size_t index = 0; index < units.size(); index += 2)
            if (units[index] == 0 && units[index + 1] == 0)
                throw PropertyListError("a text holds a NUL character");
    };

    // Per object: 0 unseen, 1 on the path, 2 done; its depth in levels, and the values that it stands for
    // once every reference has been followed.
    std::vector<std::uint8_t> state(count);
    std::vector<std::uint32_t> levels(count);
    std::vector<std::uint64_t> values(count);
    const std::uint64_t mostValues = std::max<std::uint64_t>(content.size(), 1 << 20);
    struct Step {
        std::uint64_t object;
        std::uint64_t next;
    };
    std::vector<Step> path{{root, 0}};
    state[root] = 1;
    while (!path.empty()) {
        Step& step = path.back();
        const auto [start, references] = referencesOf(step.object);
        if (step.next < references) {
            const auto child = bigEndian(content, start + step.next++ * referenceSize, referenceSize);
            if (!child || *child >= count)
                continue;
            if (state[*child] == 1)
                throw PropertyListError("the property list contains itself");
            if (state[*child] == 0) {
                if (path.size() > maximumDepth)
                    throw PropertyListError("the property list is nested too deeply");
                state[*child] = 1;
                path.push_back({*child, 0});
            }
            continue;
        }
        std::uint32_t deepest = 0;
        std::uint64_t total = 1;
        for (std::uint64_t index = 0; index < references; ++index) {
            const auto child = bigEndian(content, start + index * referenceSize, referenceSize);
            if (!child || *child >= count)
                continue;
            deepest = std::max(deepest, levels[*child]);
            total = std::min(mostValues + 1, total + values[*child]);
        }
        checkText(step.object);
        levels[step.object] = deepest + 1;
        values[step.object] = total;
        if (path.size() + deepest > maximumDepth + 1)
            throw PropertyListError("the property list is nested too deeply");
        if (total > mostValues)
            throw PropertyListError("the property list repeats its content beyond measure");
        state[step.object] = 2;
        path.pop_back();
    }
}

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
    const std::string_view text = asText(content);
    if (plist_is_binary(text.data(), static_cast<std::uint32_t>(text.size()))) {
        checkBinaryContent(content);
    } else {
        // The XML form may not hold a NUL, and the library would take one into a text and then assert that
        // the text has none, which ends the program.
        if (text.contains('\0'))
            throw PropertyListError("the property list holds a NUL byte");
        checkXmlDepth(text);
    }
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
