' The first click of a grid opened at once, on the cell already selected: no click came before
' it, so it is a single click; a second one 100 ms later is the double click.
grid.Rows = 3
on MouseDown
on CellDblClick
on OnEditCell
paint
grid.SelectCell(1, 1)
click 60, 40
release 60, 40
wait 100
click 60, 40
release 60, 40
