// The render window's resources: its menu (IDR_RENDERFRAME, shared with the
// plug-in's icon), the menu's variant with a filter popup and the
// status-bar prompts of its commands.
#pragma once

#include <windows.h>

// Commands of the render window's menu.
#define ID_RENDER_SAVE_AS 101
#define ID_RENDER_COPY 102
#define ID_RENDER_PRINT 103
#define ID_RENDER_EXIT 104
#define ID_RENDER_DISPLAY_HELP 105
#define ID_RENDER_EXPOSURE_CONTROL 32773
#define ID_RENDER_ZOOM_NORMAL 32777
#define ID_RENDER_ZOOM_IN_2 32779
#define ID_RENDER_ZOOM_IN_3 32780
#define ID_RENDER_ZOOM_IN_4 32781
#define ID_RENDER_ZOOM_IN_5 32782
#define ID_RENDER_ZOOM_OUT_2 32783
#define ID_RENDER_ZOOM_OUT_3 32784
#define ID_RENDER_ZOOM_OUT_4 32785
#define ID_RENDER_ZOOM_OUT_5 32786
#define ID_RENDER_ZOOM_OUT_6 32787
#define ID_RENDER_ZOOM_IN_6 32788
#define ID_RENDER_ZOOM_OUT_7 32789
#define ID_RENDER_ZOOM_OUT_8 32790
#define ID_RENDER_ZOOM_OUT_9 32791
#define ID_RENDER_ZOOM_OUT_10 32792
#define ID_RENDER_ZOOM_IN_7 32793
#define ID_RENDER_ZOOM_IN_8 32794
#define ID_RENDER_ZOOM_IN_9 32795
#define ID_RENDER_ZOOM_IN_10 32796
#define ID_RENDER_ZOOM_FIRST ID_RENDER_ZOOM_NORMAL
#define ID_RENDER_ZOOM_LAST ID_RENDER_ZOOM_IN_10
#define ID_RENDER_UNUSED_BAR 32811
#define ID_RENDER_STATUS_BAR 32814
#define ID_RENDER_IMAGE_INFORMATION 32817
#define ID_RENDER_SHOW_ALPHA 32818
#define ID_RENDER_SHOW_ZBUFFER 32819
#define ID_RENDER_NO_FILTER 32820
// The filter popup's placeholders, renamed to the installed post effects.
#define ID_RENDER_FILTER_1 32821
#define ID_RENDER_FILTER_LAST 32841
#define ID_RENDER_POST_PROCESSING 32845
#define ID_RENDER_EXPORT_OXI 32846
#define ID_RENDER_EXPORT_HDR 32854
#define ID_RENDER_EXPORT_EPIX 32868
#define ID_RENDER_TOOLBARS 59392

// The render window's menu with a "&Filter" popup ("No Filter Plug-ins
// installed" and its placeholders, which a frame that has it fills with the
// installed post effects when its render starts) and Undo and Redo in the
// Edit menu. Frames load IDR_RENDERFRAME; this one is there for a frame
// given it.
#define IDR_RENDERFRAME_FILTER 13019

// Adds the render window's menus and prompts to the library's resources.
void AddRenderFrameResources(win32::ResourceTable& table);
