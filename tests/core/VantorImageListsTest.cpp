// The plug-in's image lists loaded from the library's bitmap strips, and
// the image-list button drawn with visual styles and without.
#include <QuarnSdk.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "VantorTest.h"
#include "core/TrueColorImageListButton.h"
#include "core/VantorImageListSet.h"
#include "resources/VantorResources.h"

namespace {

using VantorImageListsTest = VantorTest;

// Answers null if the library is not loaded and takes no reference, so the handle must not be
// freed.
HMODULE LibraryModule() { return ::GetModuleHandleW(L"Vantor.dll"); }

TEST_F(VantorImageListsTest, TheSevenListsHaveTheirSizesAndCounts) {
  CVantorImageListSet& set = App().ImageLists();
  ASSERT_TRUE(set.IsLoaded());
  // Lists are numbered from 1 and this array from 0, hence the n - 1 below. The size alone does
  // not identify a list: three of them have 16 pixel images, with 15, 30 and 11 of them.
  const struct {
    int size, count;
  } expected[] = {{16, 15}, {36, 15}, {48, 15}, {100, 15}, {16, 30}, {20, 17}, {16, 11}};
  for (int n = 1; n <= CVantorImageListSet::kLists; ++n) {
    SCOPED_TRACE(n);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(set.List(n), &cx, &cy));
    EXPECT_EQ(cx, expected[n - 1].size);
    EXPECT_EQ(cy, expected[n - 1].size);
    EXPECT_EQ(set.List(n).GetImageCount(), expected[n - 1].count);
  }
}

TEST_F(VantorImageListsTest, LoadingAgainReplacesTheImages) {
  CVantorTrueColorImageList list;
  ASSERT_TRUE(list.LoadBitmap(IDB_VANTOR_IMAGES_20, 20, 0));
  // Loaded over the first strip without clearing it. The count of 15 is that of this strip alone,
  // so nothing was appended.
  ASSERT_TRUE(list.LoadBitmap(IDB_VANTOR_IMAGES_16, 16, 0));
  EXPECT_EQ(list.GetImageCount(), 15);
  // An id without a bitmap fails and also drops the images loaded before, so a caller must not
  // count on the old list after a failed load.
  EXPECT_FALSE(list.LoadBitmap(12345, 16, 0));
  EXPECT_EQ(list.GetSafeHandle(), nullptr);
}

TEST_F(VantorImageListsTest, AMissingThirdStripLeavesTheRestEmpty) {
  ASSERT_NE(LibraryModule(), nullptr);
  // A copy of the table, changed and registered by address. It lives only as long as this test, so
  // the full table has to be registered again before the test ends.
  win32::ResourceTable without = VantorResourceTable();
  std::erase_if(without.bitmaps, [](const win32::ImageResource& b) { return b.id == IDB_VANTOR_IMAGES_48; });
  win32::RegisterResources(LibraryModule(), &without);
  CVantorImageListSet set;
  const bool loaded = set.Load();
  // Put back before anything is checked, so that no result below can leave the module with the
  // shortened table.
  win32::RegisterResources(LibraryModule(), &VantorResourceTable());
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(set.IsLoaded());
  EXPECT_EQ(set.List(1).GetImageCount(), 15);
  EXPECT_EQ(set.List(2).GetImageCount(), 15);
  // Loading stops at the first missing strip: lists 4 to 7 stay empty although their bitmaps are
  // still in the table.
  for (int n = 3; n <= CVantorImageListSet::kLists; ++n) EXPECT_EQ(set.List(n).GetSafeHandle(), nullptr) << n;
}

TEST_F(VantorImageListsTest, EveryImageOfAStripDiffersFromTheOthers) {
  CVantorImageListSet& set = App().ImageLists();
  for (int n = 1; n <= CVantorImageListSet::kLists; ++n) {
    CImageList& list = set.List(n);
    int size = 0;
    // One variable takes both width and height, which works because the images are square.
    ImageList_GetIconSize(list, &size, &size);
    std::vector<std::vector<COLORREF>> images;
    for (int i = 0; i < list.GetImageCount(); ++i) {
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      CBitmap bitmap;
      CClientDC screen(nullptr);
      bitmap.CreateCompatibleBitmap(&screen, size, size);
      CBitmap* old = dc.SelectObject(&bitmap);
      // Every image is drawn on the same black ground, so two pictures differ only in what the
      // images themselves paint.
      dc.FillSolidRect(0, 0, size, size, RGB(0, 0, 0));
      list.Draw(&dc, i, CPoint(0, 0), ILD_TRANSPARENT);
      std::vector<COLORREF> pixels;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) pixels.push_back(dc.GetPixel(x, y));
      // The bitmap must be out of the device context before it is destroyed, as GDI does not
      // delete a selected one.
      dc.SelectObject(old);
      // Each picture is compared with all the earlier ones in the list, so every pair is covered
      // once.
      EXPECT_EQ(std::count(images.begin(), images.end(), pixels), 0) << "list " << n << " image " << i;
      images.push_back(std::move(pixels));
    }
  }
}

// The button's drawing, with visual styles on and off.
class ImageListButtonTest : public VantorTest {
 protected:
  void SetUp() override {
    VantorTest::SetUp();
    ASSERT_NE(App().ThemeLibrary(), nullptr);
    // The function is looked up in the theme library the application has loaded, so the switch
    // acts on the same library the button draws with.
    setProperties_ = reinterpret_cast<decltype(setProperties_)>(
        ::GetProcAddress(App().ThemeLibrary(), "SetThemeAppProperties"));
    ASSERT_NE(setProperties_, nullptr);
    parent_ = ::CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                nullptr, nullptr);
  }
  void TearDown() override {
    // The setting belongs to the whole process. Without this, a test that ended in the classic
    // look would pass it on to the tests after it.
    setProperties_(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT);
    ::DestroyWindow(parent_);
    VantorTest::TearDown();
  }

  // Zero allows no styled part at all, which gives the classic drawing.
  void Styles(bool on) { setProperties_(on ? STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS : 0); }

  // Draws the button of w x h into a black picture two pixels taller and
  // answers its pixels.
  struct Picture {
    int w = 0, h = 0;
    std::vector<COLORREF> pixels;
    // Pixels are stored row by row: in a picture 24 wide, (4, 3) is entry 3 * 24 + 4 = 76. The
    // caller must stay inside the picture, as nothing is checked here.
    COLORREF At(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
  };
  Picture Draw(CTrueColorImageListButton& button, int w, int h) {
    // The two extra rows lie outside the item's rectangle and start out black, so any drawing
    // beyond the bottom edge shows up in them.
    Picture picture{w, h + 2, {}};
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CClientDC screen(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, picture.w, picture.h);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, picture.w, picture.h, RGB(0, 0, 0));
    // The item state is 0 whatever the button looks like, so pushed and disabled have to be read
    // from the button's own window.
    DRAWITEMSTRUCT item{ODT_BUTTON, 1, 0, ODA_DRAWENTIRE, 0, button.m_hWnd, dc.GetSafeHdc(), {0, 0, w, h}, 0};
    button.DrawItem(&item);
    for (int y = 0; y < picture.h; ++y)
      for (int x = 0; x < picture.w; ++x) picture.pixels.push_back(dc.GetPixel(x, y));
    dc.SelectObject(old);
    return picture;
  }

  // Whether image `index` of the list is drawn at (x, y) of the picture:
  // every pixel the image covers on both a black and a white ground.
  static bool ShowsImage(const Picture& picture, CImageList& list, int index, int x, int y) {
    int size = 0;
    ImageList_GetIconSize(list, &size, &size);
    CDC dark, light;
    CClientDC screen(nullptr);
    CBitmap darkBitmap, lightBitmap;
    dark.CreateCompatibleDC(nullptr);
    light.CreateCompatibleDC(nullptr);
    darkBitmap.CreateCompatibleBitmap(&screen, size, size);
    lightBitmap.CreateCompatibleBitmap(&screen, size, size);
    CBitmap* oldDark = dark.SelectObject(&darkBitmap);
    CBitmap* oldLight = light.SelectObject(&lightBitmap);
    dark.FillSolidRect(0, 0, size, size, RGB(0, 0, 0));
    light.FillSolidRect(0, 0, size, size, RGB(255, 255, 255));
    list.Draw(&dark, index, CPoint(0, 0), ILD_TRANSPARENT);
    list.Draw(&light, index, CPoint(0, 0), ILD_TRANSPARENT);
    int covered = 0;
    bool same = true;
    for (int v = 0; v < size && same; ++v) {
      for (int u = 0; u < size && same; ++u) {
        const COLORREF c = dark.GetPixel(u, v);
        // A pixel that differs between the two grounds lets the ground through, so it says nothing
        // certain about the picture and is skipped.
        if (c != light.GetPixel(u, v)) continue;
        ++covered;
        // The bounds come first, so an image that would stick out of the picture counts as not
        // shown and no pixel outside is read.
        same = x + u < picture.w && y + v < picture.h && picture.At(x + u, y + v) == c;
      }
    }
    dark.SelectObject(oldDark);
    light.SelectObject(oldLight);
    // At least one covered pixel is required; otherwise an image that is wholly transparent would
    // seem to be shown everywhere.
    return same && covered > 0;
  }

  HWND parent_ = nullptr;
  void(WINAPI* setProperties_)(DWORD) = nullptr;
};

TEST_F(ImageListButtonTest, DrawsAsATableOverThemedAndClassic) {
  CImageList& list = App().ImageLists().List(1);  // 16 pixels
  CImageList& tabs = App().ImageLists().List(7);
  // The image is centred in the item less a border of 2 on each side. For 28 x 24 that leaves 24 x
  // 20, so a 16 pixel image starts at 2 + (24 - 16) / 2 = 6 and 2 + (20 - 16) / 2 = 4. The tab of
  // 24 x 22 gives 4 and 3 in the same way.
  const struct Case {
    const char* what;
    bool themed;
    int tabLook;
    bool pushed, enabled;
    int image, disabledImage;
    int w, h;
    int shownImage, x, y;  // the image expected and where
    bool taller;           // the face reaches the row below the item
  } cases[] = {
      {"pushed tab", true, 1, true, true, 2, -1, 24, 22, 2, 4, 3, true},
      {"pushed tab", false, 1, true, true, 2, -1, 24, 22, 2, 4, 3, false},
      {"tab at rest", true, 1, false, true, 2, -1, 24, 22, 2, 4, 3, false},
      {"disabled, no disabled image", true, 0, false, false, 5, -1, 24, 24, 5, 4, 4, false},
      {"disabled, no disabled image", false, 0, false, false, 5, -1, 24, 24, 5, 4, 4, false},
      {"disabled with its image", false, 0, false, false, 5, 7, 24, 24, 7, 4, 4, false},
      {"enabled ignores the disabled image", true, 0, false, true, 5, 7, 24, 24, 5, 4, 4, false},
      {"16 in 24 x 20", true, 0, false, true, 0, -1, 28, 24, 0, 2 + 4, 2 + 2, false},
      {"16 in 24 x 20", false, 0, false, true, 0, -1, 28, 24, 0, 2 + 4, 2 + 2, false},
      {"16 in 16 x 16", false, 0, false, true, 1, -1, 20, 20, 1, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.themed ? " (themed)" : " (classic)"));
    Styles(c.themed);
    CTrueColorImageListButton button;
    ASSERT_TRUE(button.CreateButton(c.image, c.disabledImage, 0, CRect(0, 0, c.w, c.h), CWnd::FromHandle(parent_), 10));
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
    button.SetTabLook(c.tabLook);
    // Tab rows draw from list 7 and the others from list 1; both hold 16 pixel images, so the same
    // placing applies.
    CImageList& used = c.tabLook != 0 ? tabs : list;
    button.SetImageList(&used);
    button.EnableWindow(c.enabled);
    button.SetState(c.pushed);
    const Picture picture = Draw(button, c.w, c.h);
    EXPECT_TRUE(ShowsImage(picture, used, c.shownImage, c.x, c.y));
    // Row h is the first one below the item. Only the pushed tab with visual styles may colour it,
    // and the row after it stays black in every case.
    EXPECT_EQ(picture.At(c.w / 2, c.h) != RGB(0, 0, 0), c.taller);
    EXPECT_EQ(picture.At(c.w / 2, c.h + 1), RGB(0, 0, 0));
    // The pixel lies near the left edge, clear of the image, so it shows the face. States 1, 3 and
    // 4 are the theme's normal, pressed and disabled push button.
    if (c.themed && c.tabLook == 0)
      EXPECT_EQ(picture.At(1, c.h / 2), ThemeFaceColor(L"BUTTON", 1, c.enabled ? (c.pushed ? 3 : 1) : 4));
    button.DestroyWindow();
  }
}

TEST_F(ImageListButtonTest, WithoutAListOrWithAnIndexOutsideItOnlyTheFrameIsDrawn) {
  CImageList& list = App().ImageLists().List(1);
  for (CImageList* used : {static_cast<CImageList*>(nullptr), &list}) {
    CTrueColorImageListButton button;
    // Index 15 is one past the end of a list of 15 images, whose last is 14, so both passes have
    // nothing to draw, for different reasons.
    ASSERT_TRUE(button.CreateButton(15, -1, 0, CRect(0, 0, 24, 24), CWnd::FromHandle(parent_), 11));
    button.SetImageList(used);
    const Picture picture = Draw(button, 24, 24);
    const COLORREF face = picture.At(12, 12);
    // Columns and rows 4 to 19 are where a 16 pixel image would sit in a button of 24 x 24. One
    // colour throughout means that no image was drawn.
    for (int y = 4; y < 20; ++y)
      for (int x = 4; x < 20; ++x) ASSERT_EQ(picture.At(x, y), face) << x << "," << y;
    button.DestroyWindow();
  }
}

}  // namespace
