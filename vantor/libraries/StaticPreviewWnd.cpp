#include "StaticPreviewWnd.h"

constinit VantorStatic<CStaticPreviewWnd::CSavePaneList> CStaticPreviewWnd::SavedPanes;
