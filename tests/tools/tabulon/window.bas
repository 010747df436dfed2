' The window: new bounds lay the grid out again, the corner button drawn by BASIC code when the
' sort order is not rendered, drawing locked and unlocked, and the pictures saved meanwhile.
grid.Rows = 40
grid.RenderSortOrder = false
on ControlResized
on ControlCreated
on RenderCornerBtn
paint
print grid.RowsOnScreen
bounds 20, 30, 220, 180
print grid.RowsOnScreen
print grid.CellFromPoint(30, 40, ?, ?)
print grid.CellBounds(2, 2, ?, ?, ?, ?)
paint
grid.CellText(1, 1) = "shown"
grid.CellOddColor = &hFFFF00
paint
save moved.png
grid.LockDrawing = true
grid.CellText(1, 2) = "locked"
grid.CellEvenColor = &h00FFFF
grid.DrawCell(1, 2)
save locked.png
grid.LockDrawing = false
save unlocked.png
