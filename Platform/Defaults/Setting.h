#pragma once

#include "Platform/Defaults/Defaults.h"
#include "Platform/Defaults/StoredForm.h"

#include <optional>
#include <string_view>

namespace lyrewave {

/// The name that writes of a setting announce to other processes, and which writes do.
struct SettingNotice {
    enum class When {
        everyWrite,
        /// Only a write that changes the stored value.
        onChange,
    };

    std::string_view name;
    When when = When::everyWrite;
    /// Announced also when there is no domain to write to; a change is then one from the absent value.
    bool withoutDomain = false;
};

/// One key of a defaults domain, declared once, beside the code that owns it: the form that its value is
/// stored in, what a read gives when the key is missing or holds what the form cannot read, and what a
/// write does besides storing. Whoever writes the domain follows `notice` and `synchronizes`; the
/// declaration itself only reads and writes a domain's content.
///
///     inline const Setting<Stored::Plain<bool>> soundOn{.key = "soundOn", .absent = true};
template <Stored::StoredForm Form>
struct Setting {
    using Value = Form::Value;
    using Dictionary = PropertyList::Dictionary;

    std::string_view key;
    Value absent{};
    std::optional<SettingNotice> notice = std::nullopt;
    /// Whether a write asks the domain to forget its copy in memory, so that the next read goes to disk.
    bool synchronizes = false;

    /// What is stored, or nothing when it is missing or not of the form.
    [[nodiscard]] std::optional<Value> stored(const Dictionary& content) const {
        const auto found = content.find(key);
        return found == content.end() ? std::nullopt : Form::read(found->second);
    }

    [[nodiscard]] std::optional<Value> stored(const Defaults& defaults) const {
        const auto value = defaults.object(key);
        return value ? Form::read(*value) : std::nullopt;
    }

    [[nodiscard]] Value read(const Defaults& defaults) const { return stored(defaults).value_or(absent); }

    /// Stores the value in its form, or removes the key when the form says so. A value that the form
    /// cannot write leaves the key as it is; says whether it was written.
    bool write(Dictionary& content, const Value& value) const {
        std::optional<PropertyList> written;
        try {
            written = Form::write(value);
        } catch (const JsonError&) {
            return false;
        }
        if (written)
            content.insert_or_assign(std::string(key), std::move(*written));
        else
            remove(content);
        return true;
    }

    void remove(Dictionary& content) const {
        if (const auto found = content.find(key); found != content.end())
            content.erase(found);
    }
};

} // namespace lyrewave
