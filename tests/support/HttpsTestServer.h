#pragma once
// Starts tests/support/https_server.py (a real HTTPS server on loopback with a certificate
// made at start by openssl) and stops it again. Header-only, so benchmarks can use it too.
// Another server script that speaks the same "READY <port> <port>" line (such as
// tools/demo_web_service.py) can be started with its path relative to the source tree.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

class HttpsTestServer {
  public:
    // `dir` receives the certificate; returns false when the server did not come up.
    bool start(const std::string& dir, const std::string& script = "tests/support/https_server.py",
               const std::vector<std::string>& extraArgs = {}) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> args = {"python3", std::string(POPCORN_SOURCE_DIR) + "/" + script, dir};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int err = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (err != 0) {
            close(fds[0]);
            pid_ = 0;
            return false;
        }
        FILE* out = fdopen(fds[0], "r");
        char line[128] = {0};
        bool ok = out && std::fgets(line, sizeof line, out) &&
                  std::sscanf(line, "READY %d %d", &port_, &plainPort_) == 2;
        if (out) std::fclose(out);
        caFile_ = dir + "/cert.pem";
        if (!ok) stop();
        return ok;
    }
    // Asks the server to stop, and kills it when it has not gone within five seconds.
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            bool gone = false;
            for (int i = 0; i < 500 && !gone; ++i) {
                gone = waitpid(pid_, &status, WNOHANG) == pid_;
                if (!gone) usleep(10000);
            }
            if (!gone) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        pid_ = 0;
    }
    ~HttpsTestServer() { stop(); }

    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string plainUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(plainPort_) + path;
    }
    const std::string& caFile() const { return caFile_; }
    int port() const { return port_; }

  private:
    pid_t pid_ = 0;
    int port_ = 0;
    int plainPort_ = 0;
    std::string caFile_;
};

}  // namespace testing_support
