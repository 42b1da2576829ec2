// The library's static set-up: what is built and registered by name when
// the library loads, before the host sees the plug-in, and undone when it
// unloads. One object of the library runs VantorStaticSetUp as the
// library's static objects are built (after the library's MFC module state
// exists, before its application starts) and VantorStaticTearDown as they
// are destroyed (after the application's exit).
//
// The set-up, in this order: the module's resources; the application
// object; the pending control-bar id (nil); the clipboard format "Shell
// IDList Array"; the timer table; the content list's two window messages;
// the control bar's run-time class; the user-data classes with the
// process-wide values of their features between them (decal display box,
// drop script texts, transport records, post-process list, export file
// names, the render-to messages, the document-folder override, the library
// controls' message, the Tarsk values, the saved preview panes); last the
// image hand-over dialog's message. The tear-down undoes each step in the
// opposite order. Window messages and clipboard formats stay registered:
// their ids live as long as the process.
#pragma once

#include <windows.h>

void VantorStaticSetUp();
void VantorStaticTearDown();

// Registered clipboard format and window messages, as process-wide ids (0
// before the set-up).
extern UINT g_cfShellIdListArray;        // "Shell IDList Array"
extern UINT g_uContentListNavigateMsg;   // "VANTOR_CONTENT_LIST_CTRL_ON_NAVIGATE-D8F3D0D0-D091-4D78-AC9C-A74B7B3D273B"
extern UINT g_uContentListButtonMsg;     // "VANTOR_CONTENT_LIST_BUTTON-4E739748-74C2-4EC2-8EA6-3B695BA0F3C0"
extern UINT g_uRenderToCompleteMsg;      // "VANTOR_RENDER_TO_MSG_54C00265-7E9B-4636-A59A-3D92D47F8C51"
extern UINT g_uRenderToStoppedMsg;       // "VANTOR_RENDER_TO_MSG_EB98FF46-5BF3-46f2-82B4-B4EEDC023630"
extern UINT g_uLibraryCtrlHelperMsg;     // "CLibraryCtrlHelper{5F400DF4-E601-42ea-BE81-DCCE9780F496}"
extern UINT g_uWritingDibMsg;            // "CWritingDibDlg_0B79CC03-EC48-4f0a-ADD7-F24C777A44CC"
