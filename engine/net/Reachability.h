#pragma once
// Whether a host answers on a TCP port, probed in the background so that a caller polling
// it every frame (the desktop host's connectivity test) never waits on the network.
//
// The first probe starts with the object; later ones run every `interval`. connected()
// reads the last result (false until the first probe has finished).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class Reachability {
  public:
    Reachability(std::string host, int port, std::chrono::milliseconds interval = std::chrono::seconds(5),
                 std::chrono::milliseconds timeout = std::chrono::seconds(2));
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    bool connected() const { return connected_.load(); }
    // Number of probes finished (tests).
    int probes() const { return probes_.load(); }

    // One blocking probe: a TCP connection to host:port within the timeout.
    static bool probe(const std::string& host, int port, std::chrono::milliseconds timeout);

  private:
    void run();
    std::string host_;
    int port_;
    std::chrono::milliseconds interval_, timeout_;
    std::atomic<bool> connected_{false};
    std::atomic<int> probes_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine
