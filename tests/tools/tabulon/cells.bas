' The companion classes: shared and writable cells, extended cells, columns, rows, styles.
grid.Rows = 8
grid.Cols = 4
paint
' The cell Cell gives for an unwritten position is the shared default cell.
grid.Cell(3, 1).BackColor = &hFF0000
print grid.Cell(4, 8).BackColor
grid.Cell(3, 1).BackColor = &hFFFFFF
c = grid.WritableCell(2, 3)
c.BackColor = &h00FF00
print grid.Cell(2, 3).BackColor
print grid.Cell(2, 4).BackColor
print c.IsExtended
print c.FactoryType
' Borders belong to extended cells only.
c.BorderLeft = true
print c.BorderLeft
e = grid.Row(3).MakeCellExtended(2)
print e.IsExtended
print e.BackColor
e.BorderLeft = true
e.BorderColor = &h0000FF
e.BorderWidth = 2
print e.BorderLeft
print e.BorderWidth
print grid.Row(3).MakeCellExtended(2)
' Text, indents and alignment.
grid.CellText(1, 2) = "hello"
print grid.CellText(1, 2)
print grid.Cell(1, 2).Text
e.LeftIndent = 260
print e.LeftIndent
e.Alignment = -1
print e.Alignment
e.Alignment = 10
print e.Alignment
' Columns: Width keeps to MinWidth; factories outside 0..5 are ignored.
grid.Column(1).MinWidth = 2
grid.Column(1).Width = 1
print grid.Column(1).Width
grid.Column(1).Width = 90
print grid.Column(1).Width
grid.Column(4).CellFactoryID = 6
print grid.Column(4).CellFactoryID
grid.Column(4).CellFactoryID = 3
print grid.Column(4).CellFactoryID
print grid.WritableCell(4, 5).FactoryType
grid.Column(2).Header.Text = "Second"
print grid.Column(2).Header.Text
' Spans: position 2 of a row with one stored cell spans 3.
r = grid.Row(6)
r.WritableCell(1).Text = "one"
print r.CellCount
r.CellColSpan(2) = 3
print r.CellColSpan(2)
print r.CellColSpan(3)
print r.CellColSpan(4)
print r.CellCount
grid.Row(2).CellColSpan(2) = 3
' Hidden rows and row heights.
grid.Row(7).Visible = false
print grid.Row(7).Visible
grid.RowHeight(4) = 30
print grid.RowHeight(4)
' Rows made by BASIC code and added to the grid.
n = new TabulonRow(grid)
n.WritableCell(1).Text = "inserted"
grid.InsertRow(3, n)
print grid.Rows
print grid.CellText(1, 3)
print grid.CellText(2, 4)
grid.AppendRow("appended")
print grid.Rows
print grid.CellText(1, 10)
grid.RemoveRow(10)
grid.RemoveRow(1, 2)
print grid.Rows
print grid.CellText(1, 1)
grid.SwapRows(1, 2)
print grid.CellText(1, 2)
grid.InsertCol(1, "new")
print grid.Cols
print grid.Column(1).Header.Text
grid.RemoveCol(1)
print grid.Cols
' Styles take font changes with Mutate.
s = new TabulonStyle("Arial", 12)
print s.FontName
print s.FontSize
s.FontSize = 14
s.FontBold = true
s.Mutate
print s.FontSize
print s.FontBold
s2 = new TabulonStyle(s)
print s2.FontSize
print s2.FontBold
t = new TabulonStyle("Arial", 10, &h0000FF)
print t.TextColor
grid.WritableCell(3, 2).Style = t
grid.CellText(3, 2) = "blue"
print grid.Cell(3, 2).Style.TextColor
print grid.GetDefaultStyle.FontName
print grid.GetHeaderDefaultStyle.FontSize
paint
save cells.png
