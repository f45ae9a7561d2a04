#include "Platform/UI/ReducedMotion.h"

#include "Platform/Async/Spawn.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <map>
#include <vector>

namespace lyrewave {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString reducedMotionKey = QStringLiteral("reduced-motion");
const QString animationsKey = QStringLiteral("enable-animations");
const QString settingChangedSignal = QStringLiteral("SettingChanged");

/// Older portals wrap the value in a second variant.
[[nodiscard]] QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

class ReducedMotion::Listener {
public:
    Listener(ReducedMotion& owner, Bus bus) : owner_(owner), bus_(std::move(bus)) {
        changes_ = bus_.subscribe({portalService, portalPath, settingsInterface, settingChangedSignal},
                                  [this](const QDBusMessage& message) { settingChanged(message); });
        readAll();
        // Read again when a portal appears: one that started after us, or anew.
        portal_ = bus_.watchName(portalService, [this](const NameOwner& change) {
            if (!change.owner.isEmpty())
                readAll();
        });
    }

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    using Setting = std::pair<QString, QString>;

    void settingChanged(const QDBusMessage& message) {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() != 3)
            return;
        const Setting setting{arguments.at(0).toString(), arguments.at(1).toString()};
        // A read still under way says older news than this.
        ++changeCounts_[setting];
        take(setting, arguments.at(2));
    }

    void readAll() {
        read({appearance, reducedMotionKey});
        read({gnomeInterface, animationsKey});
    }

    void read(Setting setting) {
        std::erase_if(reads_, [](const ScopedTask& read) { return read.handle()->isFinished(); });
        reads_.push_back(spawn(mainExecutor(), [this, setting = std::move(setting)]() -> Task<> {
            const std::uint64_t changesBefore = changeCounts_[setting];
            // ReadOne is the current method; portals older than it only have Read.
            for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
                QDBusMessage request = busMethodCall(portalService, portalPath, settingsInterface, method,
                                                     {setting.first, setting.second});
                // The desktop starts its portal when first asked. One that takes longer to start than the
                // call may wait is read again once it owns its name.
                request.setAutoStartService(true);
                const QDBusMessage reply = co_await bus_.call(request);
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    if (changeCounts_[setting] == changesBefore)
                        take(setting, reply.arguments().constFirst());
                    co_return;
                }
                if (reply.errorName() != QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
                    co_return;
            }
        }));
    }

    void take(const Setting& setting, const QVariant& raw) {
        const QVariant value = unwrapped(raw);
        if (setting == Setting{appearance, reducedMotionKey})
            owner_.appearance_ = value.toUInt() == 1;
        else if (setting == Setting{gnomeInterface, animationsKey})
            owner_.gnome_ = !value.toBool();
        else
            return;
        owner_.settle();
    }

    ReducedMotion& owner_;
    Bus bus_;
    std::map<Setting, std::uint64_t> changeCounts_;
    Subscription changes_;
    Subscription portal_;
    /// Last, so that they end first, with everything that they use still there.
    std::vector<ScopedTask> reads_;
};

ReducedMotion& ReducedMotion::shared() {
    // Never destroyed: at exit the bus connection is gone before any static would be.
    static auto* const instance = new ReducedMotion(Bus::session());
    return *instance;
}

ReducedMotion::ReducedMotion(Bus bus) {
    if (bus.connection())
        listener_ = std::make_unique<Listener>(*this, std::move(bus));
}

ReducedMotion::~ReducedMotion() = default;

void ReducedMotion::settle() {
    // The desktop-wide key speaks for the user whenever a portal offers it.
    requested_.set(appearance_.value_or(gnome_.value_or(false)));
}

} // namespace lyrewave
