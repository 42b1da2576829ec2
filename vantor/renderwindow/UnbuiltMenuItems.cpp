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
    {ID_RENDER_SAVE_AS, L"Save As"},
    {ID_RENDER_PRINT, L"Print"},
    {ID_RENDER_COPY, L"Copy"},
    {ID_RENDER_EXPORT_OXI, L"Export to OXI file"},
    {ID_RENDER_EXPORT_HDR, L"Export to HDR file"},
    {ID_RENDER_EXPORT_EPIX, L"Export to EPIX"},
    {ID_RENDER_EXPOSURE_CONTROL, L"Exposure Control"},
    {ID_RENDER_POST_PROCESSING, L"Post Processing"},
    {ID_RENDER_IMAGE_INFORMATION, L"Image Information"},
    {ID_RENDER_SHOW_ALPHA, L"Show Alpha"},
    {ID_RENDER_SHOW_ZBUFFER, L"Show ZBuffer"},
};

}  // namespace

bool ShowIfNotAvailable(CQnOxRenderFrame& frame, UINT commandId) {
  for (const UnbuiltMenuItem& item : kUnbuiltMenuItems) {
    if (item.id != commandId) continue;
    const std::wstring text = std::wstring(item.name) + L" is not available in this build.";
    frame.ShowMessageBox(nullptr, text.c_str());
    return true;
  }
  return false;
}
