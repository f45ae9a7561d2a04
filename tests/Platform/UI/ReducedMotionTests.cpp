/*
 * Checks how a wish for less motion is read from the desktop's settings portal over D-Bus. A fake
 * portal on the session bus supplies first values and then changes to them, while the object under
 * test follows. Answers and signals arrive later, so most checks wait for the state instead of
 * reading it once.
 */
#include "Platform/UI/ReducedMotion.h"
#include "tests/support/Portal/FakeSettingsPortal.h"
#include "tests/support/Waiting.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <gmock/gmock.h>

#include <map>

namespace lyrewave::test {
namespace {

const auto& appearance = reducedMotionSetting;
const auto& gnome = gnomeAnimationsSetting;
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");

TEST(ReducedMotion, FollowsTheDesktopWideSettingAndItsChanges) {
    // The two settings disagree on purpose: 1 asks for reduced motion while GNOME's switch allows
    // animations, so only the first can make the request true.
    FakeSettingsPortal portal({{appearance, 1U}, {gnome, true}});
    const ReducedMotion motion(Bus::session());
    EXPECT_TRUE(waitUntil([&] { return motion.isRequested(); })) << "the desktop-wide key wins";
    portal.change(appearance.first, appearance.second, 0U);
    EXPECT_TRUE(waitUntil([&] { return !motion.isRequested(); }));
}

TEST(ReducedMotion, TakesGnomesAnimationsSwitchWhereTheDesktopWideKeyIsMissing) {
    // GNOME's switch has the opposite sense: animations off means that reduced motion is
    // requested.
    FakeSettingsPortal portal({{gnome, false}}, false);
    const ReducedMotion motion(Bus::session());
    EXPECT_TRUE(waitUntil([&] { return motion.isRequested(); }));
    portal.change(gnome.first, gnome.second, true);
    EXPECT_TRUE(waitUntil([&] { return !motion.isRequested(); }));
}

TEST(ReducedMotion, AllowsMotionWithoutAPortalAndNoticesOneThatComesLater) {
    // Made before any portal exists, so it has to notice the service turning up on the bus.
    const ReducedMotion motion(Bus::session());
    // A round trip to the bus, so that the reads have had their answers.
    (void)QDBusConnection::sessionBus().interface()->isServiceRegistered(service);
    // Read once, with no waiting: false is also the state before any answer, so a wait would end
    // at once and prove nothing.
    EXPECT_FALSE(motion.isRequested());
    FakeSettingsPortal portal({{appearance, 1U}});
    EXPECT_TRUE(waitUntil([&] { return motion.isRequested(); })) << "read as it appears";
    portal.change(appearance.first, appearance.second, 0U);
    EXPECT_TRUE(waitUntil([&] { return !motion.isRequested(); }));
}

TEST(ReducedMotion, AllowsMotionWithoutABus) {
    // No connection was ever made under this name, so Qt gives a disconnected one and nothing can
    // be read from it.
    const ReducedMotion motion(Bus(QDBusConnection(QStringLiteral("none"))));
    EXPECT_FALSE(motion.isRequested());
}

} // namespace
} // namespace lyrewave::test
