' The gallery: VimoEffects and the grid together. Each row holds one effect applied to the
' sample photo (photo.png, in the folder the script runs in), its result shown as a
' TabulonPicture in an extended cell, and the call that made it written beside it.
grid.Cols = 2
grid.Rows = 11
grid.DefaultRowHeight = 70
grid.VerticalScrollbar = false
grid.HorizontalScrollbar = false
paint
bounds 10, 10, 570, 807
grid.Column(1).Width = 440
grid.Column(2).Width = 119
grid.Column(1).Header.Text = "the call, on photo"
grid.Column(2).Header.Text = "its result"
photo = @photo.png
grid.CellText(1, 1) = "photo itself"
grid.Row(1).MakeCellExtended(2).Image = new TabulonPicture(photo)
grid.CellText(1, 2) = "photo.Vimo_AdjustRGB(nil, 70, 10, -60)"
grid.Row(2).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_AdjustRGB(nil, 70, 10, -60))
grid.CellText(1, 3) = "photo.Vimo_AdjustContrast(nil, &h808080, 2.0, 2.0, 2.0)"
grid.Row(3).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_AdjustContrast(nil, &h808080, 2.0, 2.0, 2.0))
grid.CellText(1, 4) = "photo.Vimo_AdjustHSV(nil, 180.0, 1.0, 1.0, false)"
grid.Row(4).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_AdjustHSV(nil, 180.0, 1.0, 1.0, false))
grid.CellText(1, 5) = "photo.Vimo_AdjustHSV(nil, 0.0, 0.0, 1.0, false)"
grid.Row(5).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_AdjustHSV(nil, 0.0, 0.0, 1.0, false))
grid.CellText(1, 6) = "photo.Vimo_Pixelate(nil, 6)"
grid.Row(6).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_Pixelate(nil, 6))
grid.CellText(1, 7) = "photo.Vimo_Downsample(1)"
grid.Row(7).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_Downsample(1))
grid.CellText(1, 8) = "photo.Vimo_Threshold(nil, true, true, &h606060, &h000000)"
grid.Row(8).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_Threshold(nil, true, true, &h606060, &h000000))
grid.CellText(1, 9) = "photo.Vimo_FlipRotate(true, true, 0)"
grid.Row(9).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_FlipRotate(true, true, 0))
grid.CellText(1, 10) = "photo.Vimo_FreeRotateDirect(12.0, &hFFFFFF).Vimo_Stretch(96, 64)"
grid.Row(10).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_FreeRotateDirect(12.0, &hFFFFFF).Vimo_Stretch(96, 64))
grid.CellText(1, 11) = "photo.Vimo_ShearHorizontal(96, 64, 0.25, &hFFFFFF)"
grid.Row(11).MakeCellExtended(2).Image = new TabulonPicture(photo.Vimo_ShearHorizontal(96, 64, 0.25, &hFFFFFF))
print Vimo_GetLastError()
paint
save gallery.png
