/*
 * Fills the set's image lists from a fixed table of bitmap strips, where row i belongs to list i +
 * 1. LoadBitmap drops a list's old images before it attaches new ones, so Load can run again on a
 * filled set.
 */
#include "VantorImageListSet.h"

#include "core/VantorApp.h"

const CVantorImageListSet::Strip CVantorImageListSet::kStrips[kLists] = {
    {IDB_VANTOR_IMAGES_16, 16, 15},  {IDB_VANTOR_IMAGES_36, 36, 15}, {IDB_VANTOR_IMAGES_48, 48, 15},
    {IDB_VANTOR_IMAGES_100, 100, 15}, {IDB_VANTOR_IMAGES_16B, 16, 30}, {IDB_VANTOR_IMAGES_20, 20, 17},
    {IDB_VANTOR_TAB_IMAGES, 16, 11},
};

bool CVantorTrueColorImageList::LoadBitmap(UINT bitmapId, int width, int grow) {
  DeleteImageList();
  HIMAGELIST list = ::ImageList_LoadImage(VantorApp().ResourceModule(), MAKEINTRESOURCEW(bitmapId), width, grow,
                                          RGB(255, 0, 255), IMAGE_BITMAP, LR_SHARED | LR_CREATEDIBSECTION);
  if (list == nullptr) return false;
  // Once attached, the handle belongs to this object; until then it must be destroyed here.
  if (!Attach(list)) {
    ::ImageList_Destroy(list);
    return false;
  }
  return true;
}

bool CVantorImageListSet::Load() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  bool loaded = true;
  for (int i = 0; i < kLists && loaded; ++i) loaded = m_Lists[i].LoadBitmap(kStrips[i].bitmapId, kStrips[i].imageSize, 0);
  // After a failure the lists already loaded keep their images until Reset, though the flag is
  // false.
  m_bLoaded = loaded;
  return loaded;
}

void CVantorImageListSet::Reset() {
  for (CVantorTrueColorImageList& list : m_Lists) list.DeleteImageList();
  m_bLoaded = false;
}
