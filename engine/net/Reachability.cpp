/*
 * Tests from a thread of its own whether a TCP port can be reached. run() repeats probe() until
 * the destructor sets stop_, and publishes results through atomics, so readers take no lock.
 * mutex_ and wake_ serve only to cut the pause between probes short.
 */
#include "engine/net/Reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

// thread_ is the class's last member, so the state run() uses exists before the thread starts;
// keep it last.
Reachability::Reachability(std::string host, int port, std::chrono::milliseconds interval,
                           std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), interval_(interval), timeout_(timeout), thread_([this] {
          run();
      }) {}

Reachability::~Reachability() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Reachability::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        lock.unlock();
        connected_ = probe(host_, port_, timeout_);
        ++probes_;
        lock.lock();
        wake_.wait_for(lock, interval_, [this] { return stop_; });
    }
}

bool Reachability::probe(const std::string& host, int port, std::chrono::milliseconds timeout) {
    if (host.empty() || port <= 0 || port > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int r = connect(fd, a->ai_addr, a->ai_addrlen);
        if (r == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            // Each address gets the full timeout: two silent ones take 4 seconds at the default 2.
            if (poll(&p, 1, static_cast<int>(timeout.count())) == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                // The socket also turns writable when the connection fails, so SO_ERROR has to
                // tell the two apart.
                ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
        }
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

}  // namespace engine
