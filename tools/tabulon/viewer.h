// The CSV viewer: a file's table shown in one Tabulon control that fills its host window, the
// first row as the column captions; drawn into a PNG file or shown live on an X11 display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tools/tabulon/csv.h"

namespace tabulon_tool {

// The table in a grid. The grid holds the rows and the captions; a row's text is written into
// it when the row first comes into view (on opening, scrolling or resizing), so that a file of
// millions of rows is held once, compactly, by the table.
class CsvGrid {
public:
    // A control of `width` x `height` at the origin of its host window, not yet opened; null
    // when the grid plug-in offers no Tabulon control.
    static std::unique_ptr<CsvGrid> create(const CsvTable& table, int32_t width, int32_t height, std::string* error);

    // Opens and paints the control with the table's columns and rows, captions and widths.
    bool show(std::string* error);
    // Writes the text of the rows now in view that have none yet, and repaints when it did.
    void fillVisible();
    // Follows the host window's client area: new bounds, then a repaint.
    void followWindow();

    rt::Control& control() { return *control_; }
    size_t filledRows() const { return filledCount_; }

private:
    CsvGrid(const CsvTable& table, std::unique_ptr<rt::Control> control);
    rt::CallResult gridCall(const std::string& method, std::vector<rt::Value> args);
    std::vector<int32_t> columnWidths() const;

    const CsvTable& table_;
    std::unique_ptr<rt::Control> control_;
    rt::Value grid_;
    std::vector<bool> filled_;  // by data row (file row - 1)
    size_t filledCount_ = 0;
    bool filling_ = false;
};

struct ViewerOptions {
    std::string file;
    std::string png;  // empty: the live window
    int32_t width = 800;
    int32_t height = 500;
    bool visualStyles = true;
};

// Reads the file (with progress on a terminal) and shows it; the exit status: 0, or 2 after
// one message on standard error.
int RunViewer(const ViewerOptions& options);

}  // namespace tabulon_tool
