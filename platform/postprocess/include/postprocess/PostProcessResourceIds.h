// Ids of the post-process library's own resources: the effects' settings
// dialogs and their controls.
#pragma once

#define IDD_GLOW_SETTINGS 23001
#define IDC_GLOW_THRESHOLD 23101
#define IDC_GLOW_RADIUS 23102
#define IDC_GLOW_INTENSITY 23103

#define IDD_DEPTH_FOG_SETTINGS 23002
#define IDC_FOG_START 23201
#define IDC_FOG_END 23202
#define IDC_FOG_COLOR_TEXT 23203
#define IDC_FOG_COLOR 23204

#define IDD_COLOUR_BALANCE_SETTINGS 23003
#define IDC_BALANCE_RED 23301
#define IDC_BALANCE_GREEN 23302
#define IDC_BALANCE_BLUE 23303
#define IDC_BALANCE_PICK 23304
#define IDC_BALANCE_PREVIEW 23305
