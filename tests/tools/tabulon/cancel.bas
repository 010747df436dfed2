' Handlers that set CancelEventAction stop the grid's own handling of the click and the key.
grid.Rows = 10
grid.AreaSelection = true
on MouseDown cancel
on KeyDown return true cancel
on SelectionChanged
paint
click 60, 40
release 60, 40
print grid.SelectedRow
print grid.CancelEventAction
grid.SelectCell(1, 1)
key &h28, &h28
print grid.SelectedRow
grid.MoveSelectionDown
print grid.SelectedRow
