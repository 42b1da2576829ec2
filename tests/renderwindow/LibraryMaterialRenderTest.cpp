// A host material that stands for a library material renders with that
// library material, and the render's material channel names it: the id in
// the channel finds the plug-in material in the live material table.
#include <QuarnSdk.h>
#include <ox3objects.h>
#include <win32/paths.h>

#include <gtest/gtest.h>

#include "SteppedRender.h"
#include "VantorTest.h"
#include "core/VantorMaterialHelpers.h"
#include "libraries/VantorMaterial.h"
#include "renderwindow/VantorRenderViewWnd.h"
#include "resources/VantorResourceIds.h"

namespace {

class LibraryMaterialRenderTest : public VantorTest {};

TEST_F(LibraryMaterialRenderTest, TheMaterialChannelNamesTheLoadedLibraryMaterial) {
  // In the support folder: a model's library is looked up in the search
  // folders, whatever path it gives.
  const std::wstring file = win32::ToWindowsPath(ProductFolder() + "/Support/Stone.mlib");
  COx3MaterialLibrary library;
  library.SetName(file.c_str());
  ASSERT_EQ(library.Create(0), 1);
  ASSERT_EQ(library.CreateFolder(L"Walls\\"), 0);
  COx3Material brick;
  brick.SetColor(0.9f, 0.1f, 0.1f);
  ASSERT_EQ(brick.Save(L"Walls\\Brick", file.c_str(), nullptr), 1);

  CQuarnDoc* doc = Host().NewDocument();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(Host().RunScript(L"_Box -1,-1,0 1,1,2 _SetView View=Perspective Camera=6,-8,5 Target=0,0,1 _Enter"));
  // The host material is stamped and named, but grey: only the library
  // load makes the box red.
  LX_Material stamped;
  OxMaterialToLxMaterial(brick, stamped);
  stamped.SetDiffuse(LX_Color(128, 128, 128));
  CQuarnObject* box = doc->ObjectAt(0);
  ASSERT_NE(box, nullptr);
  CQuarnObjectAttributes attributes = box->Attributes();
  attributes.SetMaterialSource(LX::material_from_object);
  attributes.m_material_index = doc->MaterialTable().AddMaterial(stamped);
  ASSERT_TRUE(doc->ModifyObjectAttributes(CQuarnObjRef(box), attributes));

  SteppedJob job(doc, Raytrace(), {}, true);
  job.SetInRenderLoop(true);
  ASSERT_EQ(job.RenderEx(CQuarnCommandContext(doc, CQuarnCommandContext::interactive_ui), SIZE{32, 24},
                         L"Vantor Raytrace", IDR_RENDERFRAME),
            CQuarnSdkRender::render_ok);
  ASSERT_NE(job.frame, nullptr);
  COx3View* view = job.frame->VantorRenderViewWnd()->OxView();
  ASSERT_NE(view, nullptr);
  float color[3] = {};
  unsigned short id = 0;
  ASSERT_EQ(view->GetPixelChannels(16, 12, color, nullptr, nullptr, nullptr, nullptr, &id), 1);
  EXPECT_GT(color[0], 2 * color[1]);
  EXPECT_GT(color[0], 2 * color[2]);

  const CVantorMaterialTable& table = GetVantorMaterialTable();
  ASSERT_GT(id, 0);
  ASSERT_LE(id, table.m_Materials.Count());
  const CVantorMaterial* material = table.m_Materials[id - 1];
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->MaterialId(), id);
  wchar_t name[512] = {};
  material->Name(name, 512);
  EXPECT_STREQ(name, L"Walls\\Brick");
}

}  // namespace
