' Errors name their line on standard error and the script goes on; the exit status is 2.
grid.Nothing = 1
grid.Rows = "many"
print grid.Cell(1, 2, 3)
grid.SelectedRow = 3
on SelectionChange
on GotFocus return true
c = new TabulonCel
s = new TabulonStyle(1, 2, 3, 4)
click 1, 2.5
vscroll
paint
on ControlCreated
print grid.Rows
