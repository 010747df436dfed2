// The viewer: the file read into a table, the grid set up from it (columns sized to their
// widest texts, rows filled as they come into view), then a PNG written or the live window run
// until the person closes it.
#include "tools/tabulon/viewer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <queue>

#include "platform/extensions.h"
#include "platform/display/display.h"
#include "platform/win32.h"
#include "tools/tabulon/host_text.h"
#include "tools/tabulon/hosting.h"

namespace tabulon_tool {
namespace {

// Columns are sized by measuring the caption and this many of the longest texts (by bytes).
constexpr size_t kMeasuredPerColumn = 16;
constexpr int32_t kTextMargin = 12;  // the cell's indents and a little air
// Used when the caption and all the measured texts come out at zero width, so an empty column can
// still be seen.
constexpr int32_t kEmptyColumnWidth = 40;
// The cap applies after the margin is added: a text 388 wide gives exactly 400, and anything wider
// is held there.
constexpr int32_t kWidestColumn = 400;

// Utf16String gives its result as raw bytes, two to a UTF-16 unit, so the unit count is half the
// byte count. Copying with memcpy avoids reading those bytes through a char16_t pointer.
std::u16string Utf16(std::string_view utf8) {
    const rt::Value value = Utf16String(utf8);
    std::u16string text(value.text.size() / 2, u'\0');
    std::memcpy(text.data(), value.text.data(), text.size() * 2);
    return text;
}

// The grid's default face (MS Sans Serif, 9 points) on a screen-compatible DC, for measuring.
class TextMeasure {
public:
    TextMeasure() {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        LOGFONTW font{};
        // A negative height asks for the character height without internal leading, which is how
        // point sizes are defined. At 96 dots per inch, 9 points become -12.
        font.lfHeight = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
        font.lfWeight = 400;
        // The size of the literal includes its terminating null, so the name is ended properly.
        std::memcpy(font.lfFaceName, u"MS Sans Serif", sizeof(u"MS Sans Serif"));
        ReleaseDC(nullptr, screen);
        font_ = CreateFontIndirectW(&font);
        previous_ = SelectObject(dc_, font_);
    }
    ~TextMeasure() {
        // A font must not be deleted while a DC has it selected, so the previous one goes back
        // first.
        SelectObject(dc_, previous_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    // The object owns its DC and font; a copy would release the same handles twice.
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    int32_t width(std::string_view utf8) const {
        const std::u16string text = Utf16(utf8);
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

// Fills `bytes` with the whole file, or sets `error` and returns false. An empty file counts as
// success and leaves `bytes` empty.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    struct stat info{};
    // Folders are caught first because opening one as a stream can succeed and fail only at the
    // read. When stat itself fails, the open below reports the reason.
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        *error = path + ": is a folder, not a CSV file";
        return false;
    }
    // Opened at its end so that tellg gives the size at once. A source without a position gives
    // -1, which is refused below before any read is tried.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    const std::streamoff size = in.tellg();
    in.seekg(0);
    bytes->resize(size > 0 ? static_cast<size_t>(size) : 0);
    if (size < 0 || !in.read(bytes->data(), size)) {
        *error = path + ": cannot be read";
        return false;
    }
    return true;
}

// "reading FILE: 42%" rewritten in place on a terminal; nothing elsewhere.
class Progress {
public:
    explicit Progress(const std::string& file) : file_(file), shown_(isatty(STDERR_FILENO) != 0) {}
    ~Progress() {
        if (shown_ && percent_ >= 0) std::fprintf(stderr, "\r\033[K");
    }
    // `done` is a fraction: 0.425 shows as 42%. A line is written only when the whole percentage
    // changes, so frequent calls cost little.
    void operator()(double done) {
        const int percent = static_cast<int>(done * 100);
        if (!shown_ || percent == percent_) return;
        percent_ = percent;
        std::fprintf(stderr, "\rreading %s: %d%%", file_.c_str(), percent);
        std::fflush(stderr);
    }

private:
    std::string file_;
    bool shown_;
    // Starts below any real percentage, so that 0% is printed too and the destructor can tell
    // whether there is a line to erase.
    int percent_ = -1;
};

}  // namespace

std::unique_ptr<CsvGrid> CsvGrid::create(const CsvTable& table, int32_t width, int32_t height, std::string* error) {
    std::unique_ptr<rt::Control> control = rt::Control::create("Tabulon", {0, 0, width, height});
    if (control == nullptr) {
        *error = "the grid plug-in offers no Tabulon control";
        return nullptr;
    }
    return std::unique_ptr<CsvGrid>(new CsvGrid(table, std::move(control)));
}

CsvGrid::CsvGrid(const CsvTable& table, std::unique_ptr<rt::Control> control)
    : table_(table), control_(std::move(control)), grid_(control_->value()) {
    // Row 0 of the table holds the captions, so five table rows make four grid rows. The test for
    // an empty table keeps the unsigned subtraction from wrapping.
    const size_t rows = table.rowCount() > 0 ? table.rowCount() - 1 : 0;
    filled_.assign(rows, false);
    // Rows come into view by scrolling and by layouts (the first paint, new bounds).
    for (const char* event : {"OnVScoll", "ControlResized"}) {
        // The handler holds `this`, so the object has to stay at one address while the control can
        // raise events.
        control_->implement(event, [this](std::vector<rt::Value>&) {
            fillVisible();
            return rt::Value::nil();
        });
    }
}

rt::CallResult CsvGrid::gridCall(const std::string& method, std::vector<rt::Value> args) {
    return rt::Host::get().call(grid_, method, args);
}

// Each column's width: its caption's and its longest texts' widths, the widest of them with a
// margin. The longest texts by byte count are kept in one min-heap per column, in one pass.
std::vector<int32_t> CsvGrid::columnWidths() const {
    using Entry = std::pair<size_t, size_t>;  // (length, row)
    using Longest = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;
    std::vector<Longest> longest(table_.columnCount());
    for (size_t row = 1; row < table_.rowCount(); ++row) {
        for (size_t column = 0; column < table_.fieldCount(row); ++column) {
            const size_t length = table_.field(row, column).size();
            Longest& heap = longest[column];
            if (heap.size() < kMeasuredPerColumn) {
                // The heap's top is the shortest text kept, so once 16 are held, a new one needs
                // to beat only that. Memory and measuring stay bounded however many rows there
                // are.
                heap.emplace(length, row);
            } else if (length > heap.top().first) {
                heap.pop();
                heap.emplace(length, row);
            }
        }
    }
    const TextMeasure measure;
    std::vector<int32_t> widths;
    for (size_t column = 0; column < longest.size(); ++column) {
        int32_t widest = measure.width(table_.field(0, column));
        for (Longest& heap = longest[column]; !heap.empty(); heap.pop()) {
            widest = std::max(widest, measure.width(table_.field(heap.top().second, column)));
        }
        // A widest text of 100 gives 112, one of 395 gives 400 rather than 407, and 0 gives 40.
        widths.push_back(widest == 0 ? kEmptyColumnWidth : std::min(widest + kTextMargin, kWidestColumn));
    }
    return widths;
}

// Sets the grid's size, opens and paints it, then gives each column its caption and width and
// fills the rows in view. The first failure ends it with `error` set.
bool CsvGrid::show(std::string* error) {
    rt::Host& host = rt::Host::get();
    const auto count = [](size_t n) { return rt::Value::integerValue(static_cast<int64_t>(n)); };
    for (const auto& [property, value] : {std::pair{"Cols", count(table_.columnCount())}, {"Rows", count(filled_.size())}}) {
        const rt::CallResult set = host.setProperty(grid_, property, value);
        if (!set.ok) {
            *error = std::string(property) + ": " + set.error;
            return false;
        }
    }
    control_->open();
    control_->paint();
    const std::vector<int32_t> widths = columnWidths();
    for (size_t column = 0; column < widths.size(); ++column) {
        // The grid counts columns from 1, the table from 0. Each step below runs only if the one
        // before succeeded and otherwise passes that failure on, so testing the last result covers
        // all four.
        const rt::CallResult wrapper = gridCall("Column", {count(column + 1)});
        const rt::CallResult header = wrapper.ok ? host.getProperty(wrapper.value, "Header") : wrapper;
        const rt::CallResult caption =
            header.ok ? host.setProperty(header.value, "Text", Utf16String(table_.rowCount() > 0 ? table_.field(0, column) : ""))
                      : header;
        const rt::CallResult width =
            caption.ok ? host.setProperty(wrapper.value, "Width", rt::Value::integerValue(widths[column])) : caption;
        if (!width.ok) {
            *error = "column " + std::to_string(column + 1) + ": " + width.error;
            return false;
        }
    }
    fillVisible();
    control_->paint();
    return true;
}

// Writes the rows in view that have not been written yet, each once. Handlers, `show` and the
// window loop all call it, so a call with nothing new to write must stay cheap.
void CsvGrid::fillVisible() {
    // Writing cells and painting can raise the events whose handlers call this method again; the
    // flag makes such nested calls return at once.
    if (filling_ || filled_.empty()) return;
    filling_ = true;
    const rt::CallResult first = rt::Host::get().getProperty(grid_, "VScrollValue");
    const rt::CallResult onScreen = gridCall("RowsOnScreen", {});
    bool wrote = false;
    if (first.ok && onScreen.ok) {
        // Grid row numbers start at 1; the lower limit keeps `row - 1` from wrapping.
        const size_t from = static_cast<size_t>(std::max<int64_t>(first.value.integer, 1));
        // The range reaches past the reported count to cover a partly visible row. From row 1 with
        // 10 on screen it ends at 12, or at 5 if the grid has only 5 rows.
        const size_t to = std::min(filled_.size(), from + static_cast<size_t>(std::max<int64_t>(onScreen.value.integer, 0)) + 1);
        for (size_t row = from; row <= to; ++row) {
            if (filled_[row - 1]) continue;
            filled_[row - 1] = true;
            ++filledCount_;
            wrote = true;
            // Grid row n is table row n, since the captions take row 0. A short row writes just
            // the fields it has.
            for (size_t column = 0; column < table_.fieldCount(row); ++column) {
                std::vector<rt::Value> at = {rt::Value::integerValue(int64_t(column + 1)), rt::Value::integerValue(int64_t(row))};
                rt::Host::get().assign(grid_, "CellText", at, Utf16String(table_.field(row, column)));
            }
        }
    }
    if (wrote) control_->paint();
    filling_ = false;
}

void CsvGrid::followWindow() {
    RECT client{};
    GetClientRect(control_->hostWindow(), &client);
    const rt::ControlBounds now = control_->bounds();
    // The client area starts at 0, 0, so its right and bottom are its width and height. Without
    // this return, every turn of the loop would lay out and paint the grid again.
    if (client.right == now.width && client.bottom == now.height) return;
    control_->setBounds({0, 0, client.right, client.bottom});
    control_->paint();
    fillVisible();
}

int RunViewer(const ViewerOptions& options) {
    auto refuse = [](const std::string& message) {
        std::cerr << "tabulon: " << message << "\n";
        return 2;
    };
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(options.file, &bytes, &error)) return refuse(error);
    CsvTable table;
    CsvError csvError;
    {
        Progress progress(options.file);
        // Passed by reference so that one Progress object keeps the last percentage and erases the
        // line; a copy would track its own.
        if (!ReadCsv(bytes, &table, &csvError, std::ref(progress))) {
            return refuse(options.file + (csvError.line > 0 ? ": line " + std::to_string(csvError.line) : "") + ": " +
                          csvError.message);
        }
    }
    // Swapping with an empty string gives the file's memory back, which clear() need not do. The
    // table must not refer to these bytes afterwards.
    std::string().swap(bytes);

    // The clock is asked to stand still only for a picture; a live window needs time to pass for
    // double clicks.
    PrepareSystem(!options.png.empty(), options.visualStyles);
    if (!LoadPlugins(&error)) return refuse(error);
    std::unique_ptr<CsvGrid> grid = CsvGrid::create(table, options.width, options.height, &error);
    if (grid == nullptr || !grid->show(&error)) return refuse(error);
    const HWND window = grid->control().hostWindow();
    if (!options.png.empty()) {
        return SaveWindowPicture(window, options.png, &error) ? 0 : refuse(options.png + ": " + error);
    }
    PlatformDisplay* display = PlatformDisplayOpen(window, nullptr, ("tabulon - " + options.file).c_str());
    if (display == nullptr) return refuse("no X display to show the window on (set DISPLAY, or write a picture with --png)");
    grid->control().setFocus(true);
    // Each turn takes up a new window size first, then fills rows that came into view, and updates
    // the control last so that it shows both.
    while (PlatformDisplayPump(display, 20)) {
        grid->followWindow();
        grid->fillVisible();
        grid->control().update();
    }
    PlatformDisplayClose(display);
    return 0;
}

}  // namespace tabulon_tool
