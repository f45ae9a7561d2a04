/*
 * Keeps a list of created folders in the preferences and reads it back for the removal. Writing
 * merges new paths into the list; reading filters it again, because the entries lead to deletions.
 */
#include "AddOnShared/AddOnCreatedFolders.h"

#include "Platform/Files/Folders.h"

#include <algorithm>

namespace lyrewave {

void AddOnCreatedFolders::note(Defaults preferences, const std::vector<Path>& folders) {
    if (folders.empty())
        return;
    preferences.change([&](Defaults::Dictionary& content) {
        PropertyList::Array list;
        // A stored value that is no array is ignored and then replaced by the new list.
        if (const auto found = content.find(key); found != content.end())
            if (const auto* noted = found->second.getIf<PropertyList::Array>())
                list = *noted;
        // Duplicates are found by exact text, also among the folders passed in.
        for (const Path& folder : folders)
            if (PropertyList entry(folder.string()); std::ranges::find(list, entry) == list.end())
                list.push_back(std::move(entry));
        content.insert_or_assign(std::string(key), std::move(list));
    });
}

std::vector<Path> AddOnCreatedFolders::noted(const Defaults& preferences) {
    const Path home = Folders::home().lexically_normal();
    std::vector<Path> folders;
    for (const PropertyList& entry : preferences.array(key).value_or(PropertyList::Array{})) {
        const auto* text = entry.getIf<std::string>();
        if (!text)
            continue;
        const Path folder(*text);
        const Path inside = folder.lexically_relative(home);
        // For the home "/home/u", "/home/u/Library" passes as "Library", while "/home/v" becomes
        // "../v" and is dropped. "/home/u/a/../b" differs from its normal form and is dropped too.
        if (folder.is_absolute() && folder.lexically_normal() == folder && !inside.empty() && inside != "." &&
            *inside.begin() != "..")
            folders.push_back(folder);
    }
    // A folder goes before those that hold it.
    std::ranges::sort(folders, std::ranges::greater{},
                      [](const Path& folder) { return std::distance(folder.begin(), folder.end()); });
    return folders;
}

} // namespace lyrewave
