#include "Platform/LanguageModel/GenerationSchema.h"

namespace lyrewave {

Json GenerationSchema::json() const {
    Json::Object object;
    object.insert_or_assign("title", type);
    if (description)
        object.insert_or_assign("description", *description);
    object.insert_or_assign("type", "object");
    Json::Object members;
    Json::Array required;
    for (const Property& property : properties) {
        Json::Object member;
        member.insert_or_assign("type", property.type);
        if (property.description)
            member.insert_or_assign("description", *property.description);
        if (!property.guides.empty()) {
            Json::Array guides(property.guides.begin(), property.guides.end());
            member.insert_or_assign("guides", Json(std::move(guides)));
        }
        members.insert_or_assign(property.name, Json(std::move(member)));
        required.emplace_back(property.name);
    }
    object.insert_or_assign("properties", Json(std::move(members)));
    object.insert_or_assign("required", Json(std::move(required)));
    object.insert_or_assign("additionalProperties", false);
    return Json(std::move(object));
}

} // namespace lyrewave
