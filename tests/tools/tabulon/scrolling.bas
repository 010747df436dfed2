' Scrolling by the bars' messages, the wheel and the scroll values, with the events each raises.
grid.Rows = 100
grid.Cols = 8
on OnVScoll
on OnHScoll
paint
print grid.RowsOnScreen
' Line down and up; at the top a line up changes nothing and raises nothing.
vscroll 1
print grid.VScrollValue
vscroll 0
vscroll 0
print grid.VScrollValue
' Pages are ten rows.
vscroll 3
print grid.VScrollValue
vscroll 2
print grid.VScrollValue
' The thumb: released at 50; dragged to 60 without LiveScroll stays, with it follows.
vscroll 4, 50
print grid.VScrollValue
vscroll 5, 60
print grid.VScrollValue
grid.LiveScroll = true
vscroll 5, 60
print grid.VScrollValue
' Other codes keep the position; a track position past the range stops at its end.
vscroll 8
vscroll 4, 1000
print grid.VScrollValue
vscroll 1
print grid.VScrollValue
' The setter keeps to the range.
grid.VScrollValue = 0
print grid.VScrollValue
grid.VScrollValue = 10000
print grid.VScrollValue
' The wheel: a row per call, nothing past the end.
wheel 1
wheel -1
print grid.VScrollValue
wheel 0
grid.VScrollValue = 1
' Line moves skip hidden rows: down from 1 over 2 and 3 lands on 4; up from 4 stays on 1.
grid.Row(2).Visible = false
grid.Row(3).Visible = false
vscroll 1
print grid.VScrollValue
vscroll 0
print grid.VScrollValue
' Columns 60 wide in an area 384 wide: 8 x 60 = 480, so the first 2 scroll away.
grid.Column(1).Width = 60
grid.Column(2).Width = 60
grid.Column(3).Width = 60
grid.Column(4).Width = 60
grid.Column(5).Width = 60
grid.Column(6).Width = 60
grid.Column(7).Width = 60
grid.Column(8).Width = 60
paint
hscroll 1
print grid.HScrollValue
hscroll 1
hscroll 1
print grid.HScrollValue
hscroll 0
print grid.HScrollValue
hscroll 4, 3
print grid.HScrollValue
grid.HScrollValue = 0
print grid.HScrollValue
' The messages reach the control's window whatever its bar shows: hidden, then with every row fitting.
grid.VerticalScrollbar = false
bounds 10, 10, 410, 310
vscroll 1
print grid.VScrollValue
grid.VerticalScrollbar = true
grid.Rows = 3
bounds 10, 10, 410, 310
vscroll 1
vscroll 4, 3
print grid.VScrollValue
