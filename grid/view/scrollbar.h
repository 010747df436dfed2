// The two native scroll bars of a grid, the subclassing of the control's window (and of the host
// window on old hosts) that brings their messages and the wheel to the grid, and every scroll.
#pragma once

#include <cstdint>

#include "grid/model/tab_object.h"
#include "grid/view/grid_state.h"

namespace tabulon {

// Control coordinates, as the bar stores them.
struct BarBounds {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

class CScrollbar : public TabObject {
public:
    // A hidden child of `parent` at `bounds`, positioned at 1 (clamped by its range 0..0).
    CScrollbar(HWND parent, BarBounds place, bool isHorizontal);
    ~CScrollbar() override;

    int32_t Min() const;
    int32_t Max() const;
    void Range(int32_t* minimum, int32_t* maximum) const;
    int32_t Pos() const;
    void SetPos(int32_t position);
    // Range 1..m; enabled exactly when m > 1.
    void SetMax(int32_t m);
    void Move(BarBounds place);
    void Show(bool show);
    void Enable(bool enable);

    HWND hwnd = nullptr;
    uint8_t shown = 0;
    uint8_t horizontal = 0;
    BarBounds bounds{};
};

// Creates both bars and subclasses the control's window (and the host window before 5.5 on the
// NT family). ReleaseScrollbars destroys them and puts every replaced procedure back.
void CreateScrollbars(GridState* grid);
void ReleaseScrollbars(GridState* grid);

void UpdateScrollbars(GridState* grid);
// One row back / forward, skipping hidden rows; false when already at the limit.
bool ScrollUp(GridState* grid, int32_t min, int32_t pos);
bool ScrollDown(GridState* grid, int32_t max, int32_t pos);
// One column; false at the limit.
bool ScrollLeft(GridState* grid);
bool ScrollRight(GridState* grid);
// HScrollValue from the bar, the header and rows repainted, OnHScoll raised.
void HScrolled(GridState* grid);
// The bars follow VScrollValue and HScrollValue.
void SyncScrollbars(GridState* grid);

// The BASIC setters (ignored before the first paint).
void SetVScrollValue(GridState* grid, int32_t value);
void SetHScrollValue(GridState* grid, int32_t value);

// One wheel step: d > 0 a row down, d < 0 a row up.
void WheelStep(GridState* grid, int32_t d);

LRESULT CALLBACK ScrollWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TopWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tabulon
