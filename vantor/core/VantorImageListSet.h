// The seven true-colour image lists of the plug-in's windows, loaded from
// 24-bit bitmap strips of the library's resources with magenta as the
// transparent colour. The application keeps one set; the first plug-in
// load fills it.
#pragma once

#include <afxcmn.h>

// The strips' resource ids, in the order of the set.
#define IDB_VANTOR_IMAGES_16 13013
#define IDB_VANTOR_IMAGES_36 13015
#define IDB_VANTOR_IMAGES_48 13014
#define IDB_VANTOR_IMAGES_100 13017
#define IDB_VANTOR_IMAGES_16B 13022
#define IDB_VANTOR_IMAGES_20 13020
#define IDB_VANTOR_TAB_IMAGES 13030

class CVantorTrueColorImageList : public CImageList {
 public:
  // Replaces the list's images by the bitmap resource of the plug-in's
  // resource module cut into images `width` wide; false when it does not
  // load.
  bool LoadBitmap(UINT bitmapId, int width, int grow);
};

class CVantorImageListSet {
 public:
  static constexpr int kLists = 7;

  CVantorImageListSet() = default;
  ~CVantorImageListSet() = default;
  CVantorImageListSet(const CVantorImageListSet&) = delete;
  CVantorImageListSet& operator=(const CVantorImageListSet&) = delete;

  // Loads the seven lists in order, stopping at the first that fails; the
  // lists after it stay empty. Answers (and keeps) whether all loaded.
  bool Load();
  bool IsLoaded() const { return m_bLoaded; }
  // Empties every list and clears the flag.
  void Reset();
  // List 1 to 7 of the set.
  CVantorTrueColorImageList& List(int number) { return m_Lists[number - 1]; }

  struct Strip {
    UINT bitmapId;
    int imageSize;
    int images;
  };
  // The strips of lists 1 to 7.
  static const Strip kStrips[kLists];

 private:
  CVantorTrueColorImageList m_Lists[kLists];
  bool m_bLoaded = false;
};
