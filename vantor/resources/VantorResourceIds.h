// Numeric ids of the library's resources.
#pragma once

// The render window's menu and the plug-in's icon (the dialogs' icon too).
#define IDR_RENDERFRAME 12006
