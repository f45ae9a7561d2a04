/*
 * Turns the top level of a folder into one text entry per regular file, sorted at the end because
 * directories are listed in no fixed order.
 */
#include "LyrewaveKit/Widget/Package/WidgetBundleStamping.h"

#include "Platform/Base/Date.h"
#include "Platform/Base/Text.h"

#include <algorithm>

#include <sys/stat.h>

namespace lyrewave {

WidgetBundleStamp takeWidgetBundleStamp(const Path& folder) {
    WidgetBundleStamp stamp;
    std::error_code error;
    // A failed listing or step ends the loop through `error` instead of throwing; entries gathered
    // so far are kept.
    for (auto items = std::filesystem::directory_iterator(folder, error);
         !error && items != std::filesystem::directory_iterator(); items.increment(error)) {
        const std::filesystem::directory_entry& item = *items;
        const std::string name = item.path().filename().string();
        if (name.starts_with('.'))
            continue;
        struct stat status{};
        // `lstat` describes a link itself, not its target, so links fail the regular-file test. A
        // file deleted since it was listed is skipped here.
        if (::lstat(item.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const double modified =
            static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
        stamp.entries.push_back(name + ':' + std::to_string(status.st_size) + ':' +
                                Text::shortestDecimalText(Date::since1970(modified).secondsSince2001()));
    }
    std::ranges::sort(stamp.entries);
    return stamp;
}

} // namespace lyrewave
