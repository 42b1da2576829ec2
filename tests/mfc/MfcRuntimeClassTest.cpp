// Run-time classes: kinds, down-casts and creation by class and by name.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// DECLARE_DYNAMIC gives run-time type information but no way to create an object. The three
// classes differ in this macro, and the tests below depend on it.
class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
 public:
  // A different number in each class shows which override an object created at run time really
  // has.
  virtual int Corners() const { return 0; }
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CSquare : public CShape {
  DECLARE_DYNCREATE(CSquare)
 public:
  int Corners() const override { return 4; }
};
IMPLEMENT_DYNCREATE(CSquare, CShape)

class CTriangle : public CShape {
  DECLARE_SERIAL(CTriangle)
 public:
  int Corners() const override { return 3; }
};
// The 1 is the schema number; having one is what makes IsSerializable true for this class and
// false for CSquare.
IMPLEMENT_SERIAL(CTriangle, CShape, 1)

TEST(MfcRuntimeClass, IsKindOfFollowsTheClassTree) {
  CSquare square;
  CTriangle triangle;
  struct Case {
    const CObject* object;
    CRuntimeClass* cls;
    bool kind;
  };
  // Covers the class itself, its bases, a sibling and an unrelated class; a sibling must fail
  // although it shares the base CShape.
  const Case cases[] = {
      {&square, RUNTIME_CLASS(CSquare), true},    {&square, RUNTIME_CLASS(CShape), true},
      {&square, RUNTIME_CLASS(CObject), true},    {&square, RUNTIME_CLASS(CTriangle), false},
      {&triangle, RUNTIME_CLASS(CSquare), false}, {&square, RUNTIME_CLASS(CWnd), false},
      {&triangle, RUNTIME_CLASS(CShape), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls->m_lpszClassName);
    EXPECT_EQ(c.object->IsKindOf(c.cls) != FALSE, c.kind);
  }
  // The square is first widened to CObject, so the down-cast has to be decided from the run-time
  // class.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, static_cast<CObject*>(&square)), &square);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CTriangle, static_cast<CObject*>(&square)), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(CSquare, static_cast<CObject*>(nullptr)), nullptr);
  EXPECT_FALSE(square.IsSerializable());
  EXPECT_TRUE(triangle.IsSerializable());
  EXPECT_STREQ(square.GetRuntimeClass()->m_lpszClassName, "CSquare");
  EXPECT_EQ(RUNTIME_CLASS(CSquare)->m_nObjectSize, static_cast<int>(sizeof(CSquare)));
  EXPECT_EQ(RUNTIME_CLASS(CSquare)->GetBaseClass(), RUNTIME_CLASS(CShape));
}

TEST(MfcRuntimeClass, ClassesAreCreatedByClassAndByName) {
  std::unique_ptr<CObject> byClass(RUNTIME_CLASS(CSquare)->CreateObject());
  ASSERT_NE(byClass, nullptr);
  // The pointer is known only as CObject; the 4 proves that a CSquare was built, since CShape
  // would answer 0.
  EXPECT_EQ(static_cast<CShape*>(byClass.get())->Corners(), 4);

  std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CTriangle"));
  ASSERT_NE(byName, nullptr);
  EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(CTriangle)));
  // The wide overload must find the same classes as the narrow one.
  std::unique_ptr<CObject> byWideName(CRuntimeClass::CreateObject(L"CSquare"));
  ASSERT_NE(byWideName, nullptr);
  EXPECT_TRUE(byWideName->IsKindOf(RUNTIME_CLASS(CSquare)));
  EXPECT_EQ(CRuntimeClass::FromName("CSquare"), RUNTIME_CLASS(CSquare));

  // A dynamic-only class is neither found by name nor creatable; nor is an
  // unknown one.
  EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("CShape"), nullptr);
  EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
  // The cast picks the narrow overload, as a bare nullptr would fit both.
  EXPECT_EQ(CRuntimeClass::FromName(static_cast<LPCSTR>(nullptr)), nullptr);
}

}  // namespace
