#pragma once

#include "Platform/Coding/Json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyrewave {

/// The type of a JSON value as a reader tells them apart. A whole number beyond the signed range is a
/// `real`, as it is for every reader but those that ask for it exactly.
enum class JsonType : std::uint8_t { null, boolean, integer, real, string, array, object };

/// Where each value of a JSON text lies, noted in one checked pass without making a document, so that a
/// reader takes each value straight from the text: a string is unescaped only when it is read, and not at
/// all when it has no escape. It accepts and refuses what `Json::parse` does, with the same errors.
///
/// The tape refers to the text, which has to outlive it.
class JsonTape {
public:
    class Value;
    class Members;

    /// The longest text that a tape takes, as it notes places in 32 bits.
    static constexpr std::size_t longestText = UINT32_MAX;

    /// Throws `JsonError` where `Json::parse` would. The text is at most `longestText` bytes long.
    explicit JsonTape(ByteView text);

    JsonTape(const JsonTape&) = delete;
    JsonTape& operator=(const JsonTape&) = delete;

    [[nodiscard]] Value root() const;

private:
    friend class TapeBuilder;

    enum class Kind : std::uint8_t {
        null,
        boolean,
        integer,
        largeWhole,
        real,
        /// Its characters stand in the text as they are.
        plainString,
        /// Its characters in the text hold an escape.
        escapedString,
        /// A key that held an escape, unescaped into `storedKeys_`.
        storedKey,
        array,
        object,
    };

    /// A string's characters, without the quotes: where they start in the text (or among the stored keys)
    /// and how many bytes they take.
    struct Span {
        std::uint32_t start;
        std::uint32_t size;
    };

    /// A value, followed on the tape by the values that it holds: an array's elements, an object's keys
    /// each followed by its member.
    struct Node {
        Kind kind = Kind::null;
        bool truth = false;
        /// The next node that this value does not hold.
        std::uint32_t after = 0;
        union {
            std::int64_t integer = 0;
            std::uint64_t largeWhole;
            double real;
            Span characters;
        };
    };

    [[nodiscard]] const Node& node(std::size_t index) const { return nodes_[index]; }
    /// The characters of a string that holds no escape, or of a key.
    [[nodiscard]] std::string_view charactersOf(std::size_t index) const;
    void unescape(const Node& string, std::string& out) const;

    std::string_view text_;
    std::vector<Node> nodes_;
    std::string storedKeys_;
};

/// One value on a tape, which has to outlive it. The readers of a wrong type's value are not to be called.
class JsonTape::Value {
public:
    using Members = JsonTape::Members;

    Value(const JsonTape& tape, std::size_t index) : tape_(&tape), index_(index) {}

    [[nodiscard]] JsonType type() const;
    [[nodiscard]] bool isNull() const { return node().kind == Kind::null; }

    [[nodiscard]] bool boolean() const { return node().truth; }
    [[nodiscard]] std::int64_t integer() const { return node().integer; }
    [[nodiscard]] double real() const;
    /// A string's characters: in the text itself when they hold no escape, else unescaped into `scratch`.
    [[nodiscard]] std::string_view text(std::string& scratch) const;
    [[nodiscard]] std::string string() const;

    /// The member of an object with this key, the last one when there are several, as for a document;
    /// nothing when there is none, or this is no object.
    [[nodiscard]] std::optional<Value> member(std::string_view key) const;

    /// Each element of an array, in order.
    template <class Visit>
    void forEachElement(Visit visit) const {
        for (std::size_t index = index_ + 1; index < node().after; index = tape_->node(index).after)
            visit(Value(*tape_, index));
    }

    /// An object's members as a document holds them: by key, byte by byte, and of members with one key the
    /// last.
    [[nodiscard]] std::vector<std::pair<std::string_view, Value>> membersByKey() const;

    template <class Visit>
    void forEachMemberByKey(Visit visit) const {
        for (const auto& [key, member] : membersByKey())
            visit(key, member);
    }

    /// The document of this value, as `Json::parse` makes it.
    [[nodiscard]] Json json() const;

private:
    friend class JsonTape::Members;

    [[nodiscard]] const Node& node() const { return tape_->node(index_); }

    const JsonTape* tape_;
    std::size_t index_;
};

/// An object's members, gathered once so that a record's fields find theirs without walking the tape for
/// each.
class JsonTape::Members {
public:
    /// Of an object.
    explicit Members(const Value& object);
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;

    /// As `Value::member`.
    [[nodiscard]] std::optional<Value> find(std::string_view key) const;

private:
    struct Entry {
        /// The key's first eight bytes, zero beyond its end, which tell most keys apart at once.
        std::uint64_t head;
        const char* characters;
        std::uint32_t size;
        std::uint32_t value;
    };

    /// Enough for the objects of the kit's messages without taking memory from the heap.
    static constexpr std::size_t inlineCount = 16;

    static std::uint64_t headOf(std::string_view key);

    const JsonTape* tape_;
    std::array<Entry, inlineCount> inline_;
    std::vector<Entry> spilled_;
    std::span<const Entry> entries_;
};

} // namespace lyrewave
