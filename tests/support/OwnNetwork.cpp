#include "tests/support/OwnNetwork.h"

#include "Platform/Base/FileDescriptor.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace lyrewave::test {
namespace {

constexpr const char* insideVariable = "LYREWAVE_TEST_OWN_NETWORK";

void bringUpLoopback() {
    const FileDescriptor control(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    ASSERT_EQ(::ioctl(control.get(), SIOCGIFFLAGS, &request), 0) << std::strerror(errno);
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    ASSERT_EQ(::ioctl(control.get(), SIOCSIFFLAGS, &request), 0) << std::strerror(errno);
}

} // namespace

bool inOwnNetwork() {
    if (std::getenv(insideVariable) != nullptr) {
        bringUpLoopback();
        return true;
    }
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    // As root a namespace needs no user namespace of its own; otherwise the user is mapped to root in one.
    // Mounts of its own let a test put its own name service in place.
    const std::string isolation = ::geteuid() == 0 ? "--net" : "--map-root-user";
    std::vector<std::string> command = {"unshare", isolation};
    if (isolation != "--net")
        command.emplace_back("--net");
    command.emplace_back("--mount");
    command.push_back(std::filesystem::read_symlink("/proc/self/exe"));
    command.push_back("--gtest_filter=" + name);
    ChildProcess child(command, {{insideVariable, "1"}});
    const int status = child.wait();
    EXPECT_EQ(status, 0) << "in its own network namespace:\n" << child.output() << child.errors();
    EXPECT_TRUE(child.output().contains("[  PASSED  ] 1 test")) << child.output();
    return false;
}

} // namespace lyrewave::test
