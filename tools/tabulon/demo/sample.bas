' The sample: every kind of cell the grid draws. Run in the folder that holds photo.png.
grid.Cols = 4
grid.Rows = 11
grid.DefaultRowHeight = 22
grid.CellEvenColor = &hF4F8FF
paint
bounds 10, 10, 610, 324
grid.Column(1).Header.Text = "kind"
grid.Column(2).Header.Text = "first"
grid.Column(3).Header.Text = "second"
grid.Column(4).Header.Text = "third"
grid.Column(1).Width = 120
grid.Column(2).Width = 150
grid.Column(3).Width = 150
grid.Column(4).Width = 163
' Styles: face, size, weight, slant, underline and colour.
grid.CellText(1, 1) = "styles"
bold = new TabulonStyle("Arial", 10)
bold.FontBold = true
bold.Mutate
grid.WritableCell(2, 1).Style = bold
grid.CellText(2, 1) = "bold"
italic = new TabulonStyle("Times New Roman", 12, &h0000C0)
italic.FontItalic = true
italic.Mutate
grid.WritableCell(3, 1).Style = italic
grid.CellText(3, 1) = "italic, blue"
under = new TabulonStyle("Courier New", 10, &hC00000)
under.FontUnderline = true
under.Mutate
grid.WritableCell(4, 1).Style = under
grid.CellText(4, 1) = "underlined, red"
' Colours behind the text.
grid.CellText(1, 2) = "colours"
grid.WritableCell(2, 2).BackColor = &hFFE080
grid.CellText(2, 2) = "amber"
grid.WritableCell(3, 2).BackColor = &h90E0A0
grid.CellText(3, 2) = "green"
grid.WritableCell(4, 2).BackColor = &hA0C0FF
grid.CellText(4, 2) = "blue"
' Borders of extended cells.
grid.CellText(1, 3) = "borders"
b = grid.Row(3).MakeCellExtended(2)
b.BorderLeft = true
b.BorderRight = true
b.BorderTop = true
b.BorderBottom = true
b.BorderColor = &hC00000
b.BorderWidth = 2
b.Text = "all four"
b = grid.Row(3).MakeCellExtended(3)
b.BorderBottom = true
b.BorderColor = &h0000C0
b.Text = "bottom only"
' Indents move the text inside its cell.
grid.CellText(1, 4) = "indents"
i = grid.WritableCell(2, 4)
i.LeftIndent = 30
i.Text = "left 30"
i = grid.WritableCell(3, 4)
i.TopIndent = 8
i.Text = "top 8"
i = grid.WritableCell(4, 4)
i.Alignment = -1
i.RightIndent = 10
i.Text = "right, indent 10"
' A picture in an extended cell.
grid.CellText(1, 5) = "a picture"
grid.RowHeight(5) = 70
grid.Row(5).MakeCellExtended(2).Image = new TabulonPicture(@photo.png)
grid.CellText(3, 5) = "photo.png, offsets 2, 2"
' Check boxes: unchecked, checked, disabled.
grid.CellText(1, 6) = "check boxes"
k = grid.Row(6).RecreateCell(2, 3)
k.Text = "unchecked"
k = grid.Row(6).RecreateCell(3, 3)
k.Checked = true
k.Text = "checked"
k = grid.Row(6).RecreateCell(4, 3)
k.Checked = true
k.Enabled = false
k.Text = "disabled"
' Progress bars.
grid.CellText(1, 7) = "progress bars"
p = grid.Row(7).RecreateCell(2, 2)
p.Max = 100
p.Value = 25
p = grid.Row(7).RecreateCell(3, 2)
p.Max = 100
p.Value = 60
p = grid.Row(7).RecreateCell(4, 2)
p.Max = 100
p.Value = 100
' Disclosure triangles, closed and open.
grid.CellText(1, 8) = "disclosure"
d = grid.Row(8).RecreateCell(2, 5)
d.Text = "closed"
d = grid.Row(8).RecreateCell(3, 5)
d.Checked = true
d.Text = "open"
' A cell spanning three columns.
grid.CellText(1, 9) = "column span"
grid.Row(9).CellColSpan(2) = 3
grid.CellText(2, 9) = "this cell spans the three columns to its right"
' Row 10 is hidden: row 11 follows row 9 directly.
grid.CellText(1, 10) = "never shown"
grid.Row(10).Visible = false
grid.CellText(1, 11) = "hidden row"
grid.CellText(2, 11) = "row 10 is hidden above"
paint
save sample.png
