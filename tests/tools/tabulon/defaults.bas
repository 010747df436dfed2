' Before the first paint: the design-time defaults, and methods that need the data set give nothing.
print grid.StartupMacFont
print grid.StartupMacFontSize
print grid.StartupWin32Font
print grid.StartupWin32FontSize
print grid.StartupLinuxFont
print grid.StartupLinuxFontSize
print grid.HeaderBackColor
print grid.SelectionColor
print grid.InactiveSelectionColor
print grid.SelectedTextColor
print grid.GridLineColor
print grid.OutOfBoundsGridLineColor
print grid.CellOddColor
print grid.CellEvenColor
print grid.BackColor
print grid.UseFocusRing
print grid.GetFocusOnClick
print grid.Cols
print grid.Rows
print grid.HeaderHeight
print grid.DefaultRowHeight
print grid.DefaultColumnWidth
print grid.HorizontalScrollbar
print grid.VerticalScrollbar
print grid.SelectEntireRow
print grid.AreaSelection
print grid.HorizontalGrid
print grid.VerticalGrid
print grid.CornerBtnEnabled
print grid.RenderSortOrder
print grid.LockDrawing
print grid.VScrollValue
print grid.HScrollValue
print grid.ShowResizeGlyph
print grid.SelectedRow
print grid.SelectedCol
print grid.SelectedRowEnd
print grid.SelectedColEnd
print grid.DataPtr
print grid.SortedBackwardsFlag
print grid.SortIndicatorColumn
print grid.CancelEventAction
print grid.HasHeaderBackColor
print grid.HasSelectionColor
print grid.HasInactiveSelectionColor
print grid.HasBackColor
print grid.HasCellGridLineColor
print grid.HasOutOfBoundsGridLineColor
print grid.HasSelectedTextColor
print grid.LiveScroll
print grid.Cell(1, 1)
print grid.WritableCell(1, 1)
print grid.Row(1)
print grid.Column(1)
print grid.CellText(1, 1)
print grid.RowHeight(1)
print grid.CellFromPoint(60, 40, ?, ?)
print grid.CellBounds(1, 1, ?, ?, ?, ?)
print grid.RowsOnScreen
print grid.GetDefaultCell
print grid.GetDefaultStyle()
print grid.GetHeaderDefaultStyle
grid.Rows = 12
grid.Cols = 4
grid.DefaultRowHeight = 20
print grid.Rows
print grid.Cols
print grid.DefaultRowHeight
grid.VScrollValue = 5
print grid.VScrollValue
on ControlResized
on ControlCreated
paint
print grid.Rows
print grid.Cols
print grid.DefaultRowHeight
print grid.RowHeight(1)
print grid.RowsOnScreen
print grid.Column(1).Width
print grid.Column(4).Width
print grid.DefaultColumnWidth
