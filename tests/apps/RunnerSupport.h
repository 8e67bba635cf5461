#pragma once
// Runs the built headless runner as a child process and reads what it wrote: the trace
// (JSON Lines), scene dumps and screenshots.
#include <fcntl.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace apps_test {

struct RunResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out, err;
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs `program` with `args` and the environment variables `env` ("NAME=VALUE") added; its
// output goes to files in `dir`.
inline RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::string& dir, const std::vector<std::string>& env = {}) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string outPath = dir + "/runner.out", errPath = dir + "/runner.err";
    RunResult result;
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readText(outPath);
    result.err = readText(errPath);
    return result;
}

inline RunResult runRunner(const std::vector<std::string>& args, const std::string& dir) {
    return runProgram(POPCORN_RUNNER, args, dir);
}

// One trace line.
struct TraceEvent {
    double t = 0;
    std::string ev;
    std::string line;
    std::shared_ptr<rapidjson::Document> doc;
    const rapidjson::Value& operator[](const char* key) const { return (*doc)[key]; }
    bool has(const char* key) const { return doc->HasMember(key); }
    std::string str(const char* key) const {
        return has(key) && (*doc)[key].IsString() ? (*doc)[key].GetString() : "";
    }
};

class Trace {
  public:
    explicit Trace(const std::string& path) {
        std::istringstream in(readText(path));
        std::string line;
        while (std::getline(in, line)) {
            auto doc = std::make_shared<rapidjson::Document>();
            doc->Parse(line.c_str(), line.size());
            if (doc->HasParseError() || !doc->IsObject() || !doc->HasMember("ev")) {
                ++malformed;
                continue;
            }
            TraceEvent e;
            e.t = (*doc)["t"].GetDouble();
            e.ev = (*doc)["ev"].GetString();
            e.line = line;
            e.doc = doc;
            events.push_back(std::move(e));
        }
    }
    std::vector<TraceEvent> of(const std::string& type) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : events)
            if (e.ev == type) out.push_back(e);
        return out;
    }
    // The classes of the "scene" events, in order.
    std::vector<std::string> scenes() const {
        std::vector<std::string> out;
        for (const TraceEvent& e : of("scene")) out.push_back(e.str("class"));
        return out;
    }
    // The "global" events of one global.
    std::vector<TraceEvent> global(const std::string& name) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : of("global"))
            if (e.str("name") == name) out.push_back(e);
        return out;
    }
    // Index of the first event of `type` (with `needle` in its line) at or after `from`.
    int find(const std::string& type, const std::string& needle = "", int from = 0) const {
        for (int i = from; i < int(events.size()); ++i)
            if (events[std::size_t(i)].ev == type &&
                events[std::size_t(i)].line.find(needle) != std::string::npos)
                return i;
        return -1;
    }

    std::vector<TraceEvent> events;
    int malformed = 0;
};

}  // namespace apps_test
