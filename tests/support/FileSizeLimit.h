#pragma once
// A disk that fills up, for one scope: every regular file this process writes can grow to at
// most `bytes` bytes; a write past that writes what fits and the next one fails (EFBIG), as
// on a full disk. Real kernel behaviour (RLIMIT_FSIZE), so the game's own write path meets
// it; SIGXFSZ, which would end the process, is ignored meanwhile.
#include <signal.h>
#include <sys/resource.h>

namespace testing_support {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace testing_support
