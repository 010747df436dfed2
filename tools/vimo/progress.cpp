// Progress on POSIX systems through a real-time interval timer: its signal handler writes the
// line itself with write(2) (the call runs on the one thread, so nothing else could), from a
// label made before.
#include "tools/vimo/progress.h"

#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>


namespace vimo {
namespace {

char g_label[kProgressLabelBytes];
size_t g_labelBytes = 0;
timespec g_start;
volatile sig_atomic_t g_shown = 0;

void ShowProgress(int) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[kProgressLineBytes];
    const size_t at = WriteProgressLine(g_label, g_labelBytes, (unsigned long long)(now.tv_sec - g_start.tv_sec), line);
    ssize_t written = write(STDERR_FILENO, line, at);
    (void)written;
    g_shown = 1;
}

void Arm(long seconds) {
    itimerval timer{};
    timer.it_value.tv_sec = seconds;
    timer.it_interval.tv_sec = seconds;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace

Progress::Progress(size_t calls) : terminal_(isatty(STDERR_FILENO) == 1), calls_(calls) {
    if (!terminal_) return;
    struct sigaction action{};
    action.sa_handler = &ShowProgress;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
}

Progress::~Progress() { end(); }

void Progress::begin(size_t index, const std::string& call) {
    if (!terminal_) return;
    g_labelBytes = WriteProgressLabel(index, calls_, call, g_label, sizeof g_label);
    g_shown = 0;
    clock_gettime(CLOCK_MONOTONIC, &g_start);
    Arm(1);
}

void Progress::end() {
    if (!terminal_) return;
    Arm(0);
    if (g_shown) {
        static const char kClear[] = "\r\033[K";
        ssize_t written = write(STDERR_FILENO, kClear, sizeof kClear - 1);
        (void)written;
        g_shown = 0;
    }
}

}  // namespace vimo
