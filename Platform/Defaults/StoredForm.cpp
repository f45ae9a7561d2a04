/*
 * Converts lists and maps of text to and from property lists, strictly or leniently. Each read
 * tests the stored kind first, so a wrong kind gives nothing while an empty container gives an
 * empty value. The strict map read runs the lenient one and then checks for losses.
 */
#include "Platform/Defaults/StoredForm.h"

namespace lyrewave::Stored {

std::optional<Texts::Value> Texts::read(const PropertyList& stored) {
    const auto* array = stored.getIf<PropertyList::Array>();
    if (!array)
        return std::nullopt;
    Value texts;
    texts.reserve(array->size());
    for (const PropertyList& element : *array) {
        const auto* text = element.getIf<std::string>();
        // One foreign element rejects the whole array: ["a", 1] gives nothing, not ["a"].
        if (!text)
            return std::nullopt;
        texts.push_back(*text);
    }
    return texts;
}

std::optional<PropertyList> Texts::write(const Value& texts) {
    PropertyList::Array array;
    array.reserve(texts.size());
    for (const std::string& text : texts)
        array.emplace_back(text);
    // An empty list still gives an array, so the key stays, unlike in `WholeTextTable`.
    return array;
}

std::optional<TextElements::Value> TextElements::read(const PropertyList& stored) {
    const auto* array = stored.getIf<PropertyList::Array>();
    if (!array)
        return std::nullopt;
    Value texts;
    for (const PropertyList& element : *array)
        if (const auto* text = element.getIf<std::string>())
            texts.push_back(*text);
    return texts;
}

std::optional<TextTable::Value> TextTable::read(const PropertyList& stored) {
    const auto* dictionary = stored.getIf<PropertyList::Dictionary>();
    if (!dictionary)
        return std::nullopt;
    Value entries;
    for (const auto& [name, value] : *dictionary)
        if (const auto* text = value.getIf<std::string>())
            entries.emplace(name, *text);
    return entries;
}

std::optional<PropertyList> TextTable::write(const Value& table) {
    PropertyList::Dictionary dictionary;
    for (const auto& [key, value] : table)
        dictionary.emplace(key, value);
    return dictionary;
}

std::optional<WholeTextTable::Value> WholeTextTable::read(const PropertyList& stored) {
    auto entries = TextTable::read(stored);
    // A smaller count means that an entry was skipped: {"a": "x", "b": 2} leaves 1 of 2. `getIf`
    // is not null here, as `entries` is set only for a dictionary.
    if (entries && entries->size() != stored.getIf<PropertyList::Dictionary>()->size())
        return std::nullopt;
    return entries;
}

std::optional<PropertyList> WholeTextTable::write(const Value& table) {
    return table.empty() ? std::nullopt : TextTable::write(table);
}

} // namespace lyrewave::Stored
