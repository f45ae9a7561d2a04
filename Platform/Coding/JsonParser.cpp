/*
 * Turns JSON text into a `Json` tree. `JsonGrammar` walks the text and calls the stateless
 * `DocumentBuilder` for each value, so containers are filled from the inside out and a syntax
 * error leaves as an exception with no partial result.
 */
#include "Platform/Coding/Json.h"
#include "Platform/Coding/JsonGrammar.h"

namespace lyrewave {
namespace {

/// Makes a document of what the grammar reads.
class DocumentBuilder {
public:
    using Value = Json;
    using Characters = std::string;
    using Key = std::string;

    static Characters characters() { return {}; }

    static Json null() { return nullptr; }
    static Json boolean(bool truth) { return truth; }
    static Json string(std::string&& characters, std::string_view) { return std::move(characters); }

    // The spelling decides the type: 100 becomes an integer, but 1e2 and 100.0 become doubles.
    // Whole numbers outside both 64-bit ranges arrive as `real` too.
    static Json number(const JsonNumber& number) {
        switch (number.kind) {
        case JsonNumber::Kind::integer:
            return number.integer;
        case JsonNumber::Kind::largeWhole:
            return Json::largeWhole(number.largeWhole);
        case JsonNumber::Kind::real:
            break;
        }
        return number.real;
    }

    static Json beginArray() { return Json::Array(); }
    static void addElement(Json& array, Json&& element) {
        // Never null here, as the grammar passes only what `beginArray` returned.
        array.getIf<Json::Array>()->push_back(std::move(element));
    }
    static void endArray(Json&) {}

    static Json beginObject() { return Json::Object(); }
    static Key key(std::string&& characters, std::string_view) { return std::move(characters); }
    // {"a":1,"b":2,"a":3} gives "a" the value 3 but leaves it ahead of "b" in `keysInOrder`.
    static void addMember(Json& object, std::string&& key, Json&& member) {
        // Of members with one name the last counts.
        object.getIf<Json::Object>()->insert_or_assign(std::move(key), std::move(member));
    }
    static void endObject(Json&) {}
};

} // namespace

Json Json::parse(ByteView text) {
    const std::string_view characters = asText(text);
    // After this, a NUL from `peek` can only mean the end of the text.
    JsonScanner::refuseNul(characters);
    DocumentBuilder builder;
    return JsonGrammar(characters, builder).document();
}

} // namespace lyrewave
