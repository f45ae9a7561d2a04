/*
 * Turns a JSON text into a flat run of nodes and answers questions about its values from there.
 * The constructor runs the grammar once, which reports what it reads to the builder, so that a
 * container's node comes before those of its contents. Each node's `after` says where to go on
 * once those contents are skipped, and every later walk relies on it. Strings are kept as offsets
 * and a value is only a tape and an index, so the text and the tape have to stay alive while
 * values or views of characters are in use.
 */
#include "Platform/Coding/JsonTape.h"

#include "Platform/Coding/JsonGrammar.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <tuple>

namespace lyrewave {

/// Notes what the grammar reads on the tape, in the order in which it comes.
class TapeBuilder {
public:
    using Value = std::uint32_t;
    // Holds nothing, as the key's node is already on the tape, right before its member's.
    struct Key {};

    /// Checks a string without keeping its characters, and tells whether it held an escape.
    struct Characters {
        bool isEscaped = false;
        void append(std::string_view) {}
        // The flag is right only if the scanner passes something through here for each string with
        // an escape, and plain runs through `append`.
        void push_back(char) { isEscaped = true; }
    };

    explicit TapeBuilder(JsonTape& tape) : tape_(tape) {}

    static Characters characters() { return {}; }

    Value null() { return add({.kind = Kind::null}); }
    Value boolean(bool truth) { return add({.kind = Kind::boolean, .truth = truth}); }

    Value number(const JsonNumber& number) {
        // The union member that is set has to be the one that `kind` names, as readers choose by
        // `kind` alone.
        JsonTape::Node node;
        switch (number.kind) {
        case JsonNumber::Kind::integer:
            node.kind = Kind::integer;
            node.integer = number.integer;
            break;
        case JsonNumber::Kind::largeWhole:
            node.kind = Kind::largeWhole;
            node.largeWhole = number.largeWhole;
            break;
        case JsonNumber::Kind::real:
            node.kind = Kind::real;
            node.real = number.real;
            break;
        }
        return add(node);
    }

    Value string(const Characters& characters, std::string_view raw) {
        JsonTape::Node node{.kind = characters.isEscaped ? Kind::escapedString : Kind::plainString};
        node.characters = {.start = offsetOf(raw), .size = static_cast<std::uint32_t>(raw.size())};
        return add(node);
    }

    Value beginArray() { return add({.kind = Kind::array}); }
    static void addElement(Value, Value) {}
    void endArray(Value array) { end(array); }

    Value beginObject() { return add({.kind = Kind::object}); }

    /// A key with an escape is unescaped once here, as it is compared with every key that a reader looks for.
    Key key(const Characters& characters, std::string_view raw) {
        if (!characters.isEscaped) {
            string(characters, raw);
            return {};
        }
        // All unescaped keys share this one string, which may move as it grows, so the node notes
        // an offset and not a pointer. If the first such key unescapes to 3 bytes, it has start 0
        // and size 3, and the next one starts at 3.
        std::string& stored = tape_.storedKeys_;
        const std::size_t start = stored.size();
        // `raw` begins after the opening quote, and `readString` is to begin at the quote, hence
        // the step back by one.
        JsonScanner(tape_.text_, offsetOf(raw) - 1).readString(stored);
        JsonTape::Node node{.kind = Kind::storedKey};
        node.characters = {.start = static_cast<std::uint32_t>(start),
                           .size = static_cast<std::uint32_t>(stored.size() - start)};
        add(node);
        return {};
    }

    static void addMember(Value, Key, Value) {}
    void endObject(Value object) { end(object); }

private:
    using Kind = JsonTape::Kind;

    Value add(JsonTape::Node node) {
        const auto index = static_cast<Value>(tape_.nodes_.size());
        // Final for a value that holds nothing. For a container it is provisional until `end`
        // replaces it.
        node.after = index + 1;
        tape_.nodes_.push_back(node);
        return index;
    }

    void end(Value container) {
        // Called once the contents are on the tape, so its size is the index just past them. In
        // `[1,[2,3],4]` the inner array is node 2 and gets 5, the index of the 4; the outer one
        // gets 6.
        tape_.nodes_[container].after = static_cast<std::uint32_t>(tape_.nodes_.size());
    }

    // `raw` has to be a view into the tape's text, as the offset is the distance between the two
    // pointers.
    [[nodiscard]] std::uint32_t offsetOf(std::string_view raw) const {
        return static_cast<std::uint32_t>(raw.data() - tape_.text_.data());
    }

    JsonTape& tape_;
};

JsonTape::JsonTape(ByteView text) : text_(asText(text)) {
    // Has to come before the grammar runs: the builder narrows offsets and sizes to 32 bits
    // without a check of its own.
    if (text_.size() > longestText)
        throw std::length_error("a JSON text too long for a tape");
    JsonScanner::refuseNul(text_);
    nodes_.reserve(64);
    TapeBuilder builder(*this);
    JsonGrammar(text_, builder).document();
}

JsonTape::Value JsonTape::root() const {
    // The outermost value is the first one added, even when it is a container.
    return {*this, 0};
}

// Not for an `escapedString`, whose characters would come back with their backslashes. The view of
// a stored key points into the tape itself and stays good because `storedKeys_` no longer changes
// after construction.
std::string_view JsonTape::charactersOf(std::size_t index) const {
    const Node& key = nodes_[index];
    const std::string_view characters = key.kind == Kind::storedKey ? std::string_view(storedKeys_) : text_;
    return characters.substr(key.characters.start, key.characters.size);
}

void JsonTape::unescape(const Node& string, std::string& out) const {
    out.reserve(string.characters.size);
    JsonScanner(text_, string.characters.start - 1).readString(out);
}

JsonType JsonTape::Value::type() const {
    switch (node().kind) {
    case Kind::null:
        return JsonType::null;
    case Kind::boolean:
        return JsonType::boolean;
    case Kind::integer:
        return JsonType::integer;
    case Kind::largeWhole:
    case Kind::real:
        return JsonType::real;
    case Kind::plainString:
    case Kind::escapedString:
    case Kind::storedKey:
        return JsonType::string;
    case Kind::array:
        return JsonType::array;
    case Kind::object:
        break;
    }
    return JsonType::object;
}

double JsonTape::Value::real() const {
    const Node& number = node();
    // The conversion may round: 18446744073709551615 becomes 18446744073709551616. `json` keeps
    // such a number exact.
    return number.kind == Kind::largeWhole ? static_cast<double>(number.largeWhole) : number.real;
}

std::string_view JsonTape::Value::text(std::string& scratch) const {
    // Here the result does not touch `scratch`; below it is a view of `scratch`, good only until
    // that string is next changed.
    if (node().kind != Kind::escapedString)
        return tape_->charactersOf(index_);
    scratch.clear();
    tape_->unescape(node(), scratch);
    return scratch;
}

std::string JsonTape::Value::string() const {
    if (node().kind != Kind::escapedString)
        return std::string(tape_->charactersOf(index_));
    std::string characters;
    tape_->unescape(node(), characters);
    return characters;
}

std::optional<JsonTape::Value> JsonTape::Value::member(std::string_view key) const {
    if (node().kind != Kind::object)
        return std::nullopt;
    std::optional<Value> found;
    // Steps from key to key by way of the member's `after`, which skips whatever the member holds.
    // In `{"a":1,"b":[2,3],"a":4}` the keys are at 1, 3 and 7, and the walk ends at 9. It does not
    // stop at a match, so that the later "a" replaces the first.
    for (std::size_t index = index_ + 1; index < node().after; index = tape_->node(index + 1).after)
        if (tape_->charactersOf(index) == key)
            found.emplace(*tape_, index + 1);
    return found;
}

JsonTape::Members::Members(const Value& object) : tape_(object.tape_) {
    // Counting first lets the entries be placed in storage that no longer moves, which `entries_`
    // then points into. As that may be `inline_`, a copy's span would still point into the
    // original.
    std::size_t count = 0;
    const std::size_t end = object.node().after;
    for (std::size_t index = object.index_ + 1; index < end; index = tape_->node(index + 1).after)
        ++count;
    Entry* entries = inline_.data();
    if (count > inlineCount) {
        spilled_.resize(count);
        entries = spilled_.data();
    }
    std::size_t next = 0;
    for (std::size_t index = object.index_ + 1; index < end; index = tape_->node(index + 1).after) {
        const std::string_view key = tape_->charactersOf(index);
        entries[next++] = {.head = headOf(key),
                           .characters = key.data(),
                           .size = static_cast<std::uint32_t>(key.size()),
                           .value = static_cast<std::uint32_t>(index + 1)};
    }
    entries_ = {entries, count};
}

std::optional<JsonTape::Value> JsonTape::Members::find(std::string_view key) const {
    const std::uint64_t head = headOf(key);
    // From the last, which counts where a key comes more than once.
    for (std::size_t index = entries_.size(); index-- > 0;) {
        // Up to eight bytes, head and size settle the match. The size is needed because the head
        // is padded with zeros, and so looks the same for a key that really ends in zero bytes. It
        // is also compared before `memcmp`, which keeps that from reading past the shorter key.
        const Entry& entry = entries_[index];
        if (entry.head == head && entry.size == key.size() &&
            (key.size() <= 8 || std::memcmp(entry.characters + 8, key.data() + 8, key.size() - 8) == 0))
            return Value(*tape_, entry.value);
    }
    return std::nullopt;
}

std::uint64_t JsonTape::Members::headOf(std::string_view key) {
    std::uint64_t head = 0;
    if (!key.empty())
        std::memcpy(&head, key.data(), std::min(key.size(), sizeof head));
    return head;
}

std::vector<std::pair<std::string_view, JsonTape::Value>> JsonTape::Value::membersByKey() const {
    std::vector<std::pair<std::string_view, Value>> members;
    for (std::size_t index = index_ + 1; index < node().after; index = tape_->node(index + 1).after)
        members.emplace_back(tape_->charactersOf(index), Value(*tape_, index + 1));
    // A writer that sorts its keys leaves nothing to do.
    if (std::ranges::adjacent_find(members, [](const auto& first, const auto& second) {
            // Equal neighbours count as out of order too, so finding no such pair means that the
            // keys are both sorted and distinct.
            return !(first.first < second.first);
        }) == members.end())
        return members;
    // Members of one key stay in the order of the text, as the tape's indexes tell it.
    std::ranges::sort(members, [](const auto& first, const auto& second) {
        // The sort is not stable by itself, so the index has to break ties.
        return std::tie(first.first, first.second.index_) < std::tie(second.first, second.second.index_);
    });
    // Of members with one key the last counts.
    std::vector<std::pair<std::string_view, Value>> last;
    last.reserve(members.size());
    // Keeps the final entry of each run of equal keys: b:1, a:2, a:3 is sorted to a:2, a:3, b:1
    // and leaves a:3, b:1.
    for (std::size_t index = 0; index < members.size(); ++index)
        if (index + 1 == members.size() || members[index + 1].first != members[index].first)
            last.push_back(members[index]);
    return last;
}

Json JsonTape::Value::json() const {
    switch (node().kind) {
    case Kind::null:
        return nullptr;
    case Kind::boolean:
        return node().truth;
    case Kind::integer:
        return node().integer;
    case Kind::largeWhole:
        return Json::largeWhole(node().largeWhole);
    case Kind::real:
        return node().real;
    case Kind::plainString:
    case Kind::escapedString:
    case Kind::storedKey:
        return string();
    case Kind::array: {
        Json::Array elements;
        // Each nested value makes its own document, so the recursion goes as deep as the text is
        // nested.
        forEachElement([&](const Value& element) { elements.push_back(element.json()); });
        return elements;
    }
    case Kind::object:
        break;
    }
    Json::Object members;
    for (std::size_t index = index_ + 1; index < node().after; index = tape_->node(index + 1).after)
        // Of members with one name the last counts, in the place of the first.
        members.insert_or_assign(std::string(tape_->charactersOf(index)), Value(*tape_, index + 1).json());
    return members;
}

} // namespace lyrewave
