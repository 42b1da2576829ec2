// A small picture file for texture tests: a 16 x 16 PNG of four 8 x 8
// cells, `first` in the top left and bottom right, `second` in the other
// two.
#pragma once

#include <windows.h>

#include <string>

bool WriteCheckerPng(const std::string& linuxPath, COLORREF first, COLORREF second);
