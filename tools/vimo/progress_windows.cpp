// Progress on Windows: a timer-queue timer of the system's fires each second while a call
// runs and writes the line from a label made before; ending the call deletes the timer and
// waits for a tick in flight, so the label never changes under it.
#include "tools/vimo/progress.h"

#include <windows.h>

#include <io.h>


namespace vimo {
namespace {

char g_label[kProgressLabelBytes];
size_t g_labelBytes = 0;
ULONGLONG g_start = 0;
volatile LONG g_shown = 0;
HANDLE g_timer = nullptr;

void CALLBACK ShowProgress(PVOID, BOOLEAN) {
    char line[kProgressLineBytes];
    const size_t at = WriteProgressLine(g_label, g_labelBytes, (GetTickCount64() - g_start) / 1000, line);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, DWORD(at), &written, nullptr);
    InterlockedExchange(&g_shown, 1);
}

void Disarm() {
    if (g_timer != nullptr) {
        DeleteTimerQueueTimer(nullptr, g_timer, INVALID_HANDLE_VALUE);
        g_timer = nullptr;
    }
}

}  // namespace

Progress::Progress(size_t calls) : terminal_(_isatty(_fileno(stderr)) != 0), calls_(calls) {}

Progress::~Progress() { end(); }

void Progress::begin(size_t index, const std::string& call) {
    if (!terminal_) return;
    g_labelBytes = WriteProgressLabel(index, calls_, call, g_label, sizeof g_label);
    InterlockedExchange(&g_shown, 0);
    g_start = GetTickCount64();
    CreateTimerQueueTimer(&g_timer, nullptr, &ShowProgress, nullptr, 1000, 1000, WT_EXECUTEDEFAULT);
}

void Progress::end() {
    if (!terminal_) return;
    Disarm();
    if (InterlockedExchange(&g_shown, 0) != 0) {
        static const char kClear[] = "\r\033[K";
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), kClear, DWORD(sizeof kClear - 1), &written, nullptr);
    }
}

}  // namespace vimo
