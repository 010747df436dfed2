// A private Xvfb server for the suites that show windows on X11: started on a free display
// (Xvfb writes the number to a pipe), stopped when the object goes.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace test_support {

class Xvfb {
public:
    // Waits up to 20 s for the server; name() stays empty when it cannot be started.
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&readable, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number.push_back(c);
        }
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    // Xvfb can miss a SIGTERM that comes while it is still starting up (a suite that ends at
    // once), so after two seconds it is killed outright rather than waited on for ever.
    ~Xvfb() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int waited = 0; waited < 200; ++waited) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace test_support
