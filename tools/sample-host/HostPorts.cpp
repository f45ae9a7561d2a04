/*
 * Takes the sample host's message ports through their life: startServing first, announceReady once
 * it has returned, and stopServing at the end.
 */
#include "HostPorts.h"

#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "Platform/Desktop/Bus/DarwinNotifications.h"
#include "Platform/MessagePort/RemoteMessagePort.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace lyrewave::sample {

void record(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void startServing(MessagePortServer& server) {
    server.start();
    std::vector<std::string> names{std::string(MessagePortServer::portName)};
    for (int index = 0; index < MessagePortServer::queryPortCount; ++index)
        names.push_back(MessagePortServer::queryPortName(index));
    // One deadline covers all the ports together, not 5 s for each. After it passes, each
    // remaining port still gets one attempt, and the function returns without reporting which ones
    // failed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (const std::string& name : names)
        while (!RemoteMessagePort::connect(name) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void announceReady() {
    DarwinNotifications::post(LyrewaveDarwinNotification::lockScreenConfigurationChanged);
    record("ready");
}

void stopServing(MessagePortServer& server) {
    // Posted before the server stops, so the notice goes out while the ports are still being
    // served.
    DarwinNotifications::post(LyrewaveDarwinNotification::mainAppWillTerminate);
    server.stop();
    record("quit");
}

} // namespace lyrewave::sample
