// Data sources and data objects over the clipboard, drop-target
// registration and the class-factory registry.
#include <afxole.h>

#include <cstring>
#include <memory>
#include <string>

#include "HeadlessTest.h"

namespace {

// The block is movable, so its bytes can be reached only while it is locked. No terminating zero
// is added: "direct" makes a block of six bytes. The handle is returned unlocked and belongs to
// whoever receives it.
HGLOBAL BlockOf(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// The length comes from GlobalSize and not from a terminator, so the comparisons below hold only
// if the block reports exactly the size BlockOf asked for. The block is left allocated; freeing it
// stays with the caller.
std::string BytesOf(HGLOBAL block) {
  std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

// Counts its renderings and its end.
class CCountingSource : public COleDataSource {
 public:
  explicit CCountingSource(int* destroyed) : m_destroyed(destroyed) {}
  // Counts through a pointer into the test, because the source itself can no longer be asked once
  // it is gone.
  ~CCountingSource() override { ++*m_destroyed; }
  // Puts the format number into the bytes, so the test can tell that this format was rendered by
  // this override.
  BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) override {
    ++m_renders;
    *phGlobal = BlockOf("rendered " + std::to_string(lpFormatEtc->cfFormat));
    return TRUE;
  }
  int m_renders = 0;

 private:
  int* m_destroyed;
};

// The two macros give the class its run-time class and the static guid and factory that the
// registry test uses.
class CScriptable : public CCmdTarget {
  DECLARE_DYNCREATE(CScriptable)
  DECLARE_OLECREATE(CScriptable)
};
IMPLEMENT_DYNCREATE(CScriptable, CCmdTarget)
IMPLEMENT_OLECREATE(CScriptable, "Vantor.Test.Scriptable", 0x1a2b3c4d, 0x1111, 0x2222, 0x33, 0x44, 0x55, 0x66, 0x77,
                    0x88, 0x99, 0xaa)

using MfcOle = HeadlessTest;

TEST_F(MfcOle, DataSourceOnTheClipboardIsReadBackThroughADataObject) {
  // Registered formats lie in 0xC000 to 0xFFFF, so the cast to the 16-bit CLIPFORMAT loses
  // nothing.
  const CLIPFORMAT cached = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"MfcOleTest Cached"));
  const CLIPFORMAT delayed = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"MfcOleTest Delayed"));
  const CLIPFORMAT absent = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"MfcOleTest Absent"));
  int destroyed = 0;
  // On the heap, since the source is ended by its reference count and not by the end of this
  // scope.
  auto* source = new CCountingSource(&destroyed);
  source->CacheGlobalData(cached, BlockOf("record bytes"));
  source->DelayRenderData(delayed);
  source->SetClipboard();  // the clipboard takes the source
  // The source is already gone here, so the delayed format must have been rendered before
  // SetClipboard returned; the reads below cannot call back into it.
  EXPECT_EQ(destroyed, 1);

  COleDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_TRUE(data.IsDataAvailable(cached));
  EXPECT_TRUE(data.IsDataAvailable(delayed));
  EXPECT_FALSE(data.IsDataAvailable(absent));
  EXPECT_EQ(data.GetGlobalData(absent), nullptr);
  HGLOBAL block = data.GetGlobalData(cached);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BytesOf(block), "record bytes");
  GlobalFree(block);  // a copy: the caller's
  block = data.GetGlobalData(delayed);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BytesOf(block), "rendered " + std::to_string(delayed));
  GlobalFree(block);

  // GetFileData hands over a new CFile that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CFile> file(data.GetFileData(cached));
  ASSERT_NE(file, nullptr);
  // Twelve bytes of text and a thirteenth that stays zero, which ends the string for the
  // comparison.
  char text[13] = {};
  EXPECT_EQ(file->Read(text, 12), 12u);
  EXPECT_STREQ(text, "record bytes");
  data.Release();
}

TEST_F(MfcOle, DataObjectReadsADataSourceDirectly) {
  const CLIPFORMAT format = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"MfcOleTest Direct"));
  COleDataSource source;
  source.CacheGlobalData(format, BlockOf("direct"));
  COleDataObject data;
  // GetInterface adds no reference, and FALSE keeps the data object from releasing one. The source
  // lives on the stack, so a release too many would try to delete it.
  data.Attach(static_cast<LPDATAOBJECT>(source.GetInterface(&IID_IDataObject)), FALSE);
  EXPECT_TRUE(data.IsDataAvailable(format));
  HGLOBAL block = data.GetGlobalData(format);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BytesOf(block), "direct");
  GlobalFree(block);
}

TEST_F(MfcOle, DropTargetServesOneWindowAtATime) {
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"Target", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  HWND hWnd = wnd.m_hWnd;
  {
    // The inner scope ends both targets while the window still exists, so the last check sees what
    // their destruction leaves behind.
    COleDropTarget first;
    COleDropTarget second;
    EXPECT_TRUE(first.Register(&wnd));
    EXPECT_FALSE(second.Register(&wnd));
    EXPECT_FALSE(second.Register(nullptr));
    EXPECT_EQ(COleDropTarget::FromWindow(hWnd), &first);
    COleDataObject none;
    // The base class answers -1, which means that OnDropEx did not handle the drop and the
    // framework should go on to OnDrop.
    EXPECT_EQ(first.OnDropEx(&wnd, &none, DROPEFFECT_COPY, DROPEFFECT_COPY, CPoint(1, 1)), static_cast<DROPEFFECT>(-1));
  }
  EXPECT_EQ(COleDropTarget::FromWindow(hWnd), nullptr);
}

TEST_F(MfcOle, FactoriesRegisterForTheirModule) {
  EXPECT_FALSE(CScriptable::factory.IsRegistered());
  EXPECT_TRUE(COleObjectFactory::RegisterAll());
  EXPECT_TRUE(CScriptable::factory.IsRegistered());
  EXPECT_EQ(COleObjectFactory::FromClassID(CScriptable::guid), &CScriptable::factory);
  // The factory returns a new object that the test owns.
  std::unique_ptr<CCmdTarget> object(CScriptable::factory.OnCreateObject());
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CScriptable)));
  // Besides being tested, this puts the registry back: the first check above would fail on a
  // second run in the same process if the factory stayed registered.
  COleObjectFactory::RevokeAll();
  EXPECT_FALSE(CScriptable::factory.IsRegistered());
  EXPECT_EQ(COleObjectFactory::FromClassID(CScriptable::guid), nullptr);
}

}  // namespace
