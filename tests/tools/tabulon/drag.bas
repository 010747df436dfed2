' Area selection by dragging and by shift-clicking, and dragging below the grid scrolling a row
' per drag callback.
grid.Rows = 40
grid.AreaSelection = true
on SelectionChanged
on MouseDown return true
on OnVScoll
paint
' MouseDown answers True without cancelling: the click still selects.
click 60, 40
drag 200, 72
drag 330, 88
release 330, 88
print grid.SelectedCol
print grid.SelectedRow
print grid.SelectedColEnd
print grid.SelectedRowEnd
' Shift-click spans the rectangle between the top-left cell and the clicked one.
click 60, 40
release 60, 40
click 200, 120, &h200
release 200, 120
print grid.SelectedRowEnd
print grid.SelectedColEnd
' Dragging below the cell area scrolls down, once per drag.
click 60, 40
drag 60, 400
drag 60, 400
release 60, 400
print grid.VScrollValue
print grid.SelectedRowEnd
