#pragma once
// The main window's action images (16 x 16), drawn by the program itself:
// 0 save, 1 open, 2 transformer, 3 calculate, 4 wires, 5 help, 6 exit,
// 7 new project, 8 about, 9 CAD drawing.

class TImageList;

void FillActionImages(TImageList& images);
