/*
 * Looks a menu command up in a small fixed table and, on a match, tells the user through the
 * frame's message box that the item cannot be used.
 */
#include "renderwindow/UnbuiltMenuItems.h"

#include <string>

#include "renderwindow/QnOxRenderFrame.h"
#include "renderwindow/RenderFrameResources.h"

namespace {

struct UnbuiltMenuItem {
  UINT id;
  const wchar_t* name;   // the menu text without its accelerator mark
};

constexpr UnbuiltMenuItem kUnbuiltMenuItems[] = {
    {ID_RENDER_EXPORT_OXI, L"Export to OXI file"},
    {ID_RENDER_EXPORT_HDR, L"Export to HDR file"},
    {ID_RENDER_EXPORT_EPIX, L"Export to EPIX"},
};

}  // namespace

bool ShowIfNotAvailable(CQnOxRenderFrame& frame, UINT commandId) {
  for (const UnbuiltMenuItem& item : kUnbuiltMenuItems) {
    if (item.id != commandId) continue;
    // For ID_RENDER_EXPORT_HDR the text becomes "Export to HDR file is not available in this
    // build."
    const std::wstring text = std::wstring(item.name) + L" is not available in this build.";
    frame.ShowMessageBox(nullptr, text.c_str());
    return true;
  }
  return false;
}
