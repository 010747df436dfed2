' The selection by methods and arrow keys, the Rows setter cutting it, edits asked for, and
' check boxes toggled by a click released in their box.
grid.Rows = 10
on SelectionChanged
on KeyDown
on OnEditCell
on CellAction
paint
grid.Column(3).CellFactoryID = 3
print grid.SelectedRow
' No cell selected: arrows do nothing but the event.
key &h28, &h28
grid.SelectCell(2, 5)
print grid.SelectedCol
' Rows set below the selected row clears the selection's rows.
grid.Rows = 2
print grid.SelectedRow
print grid.SelectedRowEnd
print grid.SelectedCol
grid.Rows = 10
grid.SelectRange(1, 2, 3, 6)
' The same range again changes nothing; Rows below its end cuts the end.
grid.SelectRange(1, 2, 3, 6)
grid.Rows = 4
print grid.SelectedRowEnd
grid.Rows = 10
' The arrow keys by character code, modifiers not looked at.
grid.SelectCell(1, 1)
key &h28, &h28
key &h27, &h27
key &h25, &h25, &h200
key &h26, &h26
key &h26, &h26
key 65, 65
print grid.SelectedRow
' The methods, spans skipped: right from the owner of a span over columns 1 and 2 lands on 3.
grid.Row(2).CellColSpan(1) = 2
grid.SelectCell(1, 2)
grid.MoveSelectionRight
print grid.SelectedCol
grid.MoveSelectionDown
grid.MoveSelectionUp
' Hidden rows are stepped over.
grid.Row(3).Visible = false
grid.SelectCell(1, 2)
grid.MoveSelectionDown
print grid.SelectedRow
' With SelectEntireRow left and right do nothing; up and down move.
grid.SelectEntireRow = true
grid.MoveSelectionRight
grid.MoveSelectionUp
print grid.SelectedRow
grid.SelectEntireRow = false
' EditCell selects the cell and asks for its edit at the point (-1, -1) of the control.
grid.EditCell(2, 5)
grid.EditCell(9, 9)
grid.DrawCell(2, 5)
grid.Row(3).Visible = true
' A check box: a click in its box captures the mouse, the release in it toggles and acts.
k = grid.WritableCell(3, 5)
print k.FactoryType
click 271, 98
release 271, 98
print k.Checked
' Released outside the box: no change, no action.
click 271, 98
drag 330, 98
release 330, 98
print k.Checked
' Disabled boxes ignore clicks.
k.Enabled = false
click 271, 98
release 271, 98
print k.Checked
print grid.SelectedRow
