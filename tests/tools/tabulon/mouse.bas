' Clicks, drags and releases (parent coordinates; the control stands at 10, 10), the moves the
' control sees itself (control coordinates), and every event they raise. Three columns 128
' wide, rows 16 high under a header 16 high.
grid.Rows = 30
on SelectionChanged
on MouseDown
on MouseUp
on MouseDrag
on CellDblClick
on OnEditCell
on GotFocus
on LostFocus
on ColumnHeaderClick
on CornerBtnClick
on MouseMove
on MouseExit
paint
' A click takes the focus, then selects the cell under it: row 1, column 1.
click 60, 40
release 60, 40
print grid.SelectedRow
' A second click in the same cell within 500 ms is a double click and asks for an edit.
wait 100
click 60, 40
release 60, 40
' The double click did not move the last click's time (the first click's): 700 ms later it is a
' single click.
wait 600
click 60, 40
release 60, 40
' Row 3, column 2; then column 1 of the same row at once: two single clicks.
click 200, 60
release 200, 60
click 100, 60
release 100, 60
print grid.SelectedCol
' The header: released over its column it is a header click; dragged away it is not.
click 200, 15
release 200, 15
click 200, 15
drag 200, 100
release 200, 100
' The corner button above the vertical bar.
click 400, 15
release 400, 15
' Below the last row: no cell.
grid.Rows = 3
click 60, 200
release 60, 200
move 50, 50
exit
blur
focus
