// Progress through a real-time interval timer: its signal handler writes the line itself with
// write(2) (the call runs on the one thread, so nothing else could), from a label made before.
#include "tools/vimo/progress.h"

#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace vimo {
namespace {

char g_label[160];
size_t g_labelBytes = 0;
timespec g_start;
volatile sig_atomic_t g_shown = 0;

void ShowProgress(int) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long seconds = long(now.tv_sec - g_start.tv_sec);
    char line[200];
    std::memcpy(line, g_label, g_labelBytes);
    size_t at = g_labelBytes;
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = char('0' + seconds % 10);
        seconds /= 10;
    } while (seconds > 0 && count < sizeof digits);
    while (count > 0) line[at++] = digits[--count];
    line[at++] = ' ';
    line[at++] = 's';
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
    const std::string text = call.size() > 60 ? call.substr(0, 57) + "..." : call;
    const std::string label = "\rvimo: call " + std::to_string(index + 1) + " of " + std::to_string(calls_) + ", " + text + ": ";
    g_labelBytes = label.size() < sizeof g_label ? label.size() : sizeof g_label;
    std::memcpy(g_label, label.data(), g_labelBytes);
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
