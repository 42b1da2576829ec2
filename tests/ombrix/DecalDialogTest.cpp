// The decal's "Decal Properties" dialog: OK takes the fields that read as
// valid values, a field that does not keeps its setting, Cancel changes
// nothing.
#include <ox3objects.h>

#include <gtest/gtest.h>

#include <string>

#include "HeadlessTest.h"

namespace {

class DecalDialogTest : public HeadlessTest {};

struct Values {
  float strength, bump, tileX, tileY, luminance;
  int maskType;
  float maskColor[3];
  float maskRange, maskBlur;
};

// A snapshot of every setting the dialog edits. The initialisers follow the order of the struct's
// fields, and the mask colour starts as zeros because its getter fills an array after the rest.
Values Of(const COx3Decal& d) {
  Values v{d.Strength(), d.Bump(), d.TileX(), d.TileY(), d.Luminance(), d.MaskType(), {}, d.MaskRange(),
           d.MaskBlur()};
  d.MaskColor(v.maskColor);
  return v;
}

// Floats are compared exactly, so a typed "0.2" has to become the very float 0.2f. A NaN that
// slipped into a setting would fail as well, since it never equals itself.
void ExpectSame(const Values& a, const Values& b) {
  EXPECT_EQ(a.strength, b.strength);
  EXPECT_EQ(a.bump, b.bump);
  EXPECT_EQ(a.tileX, b.tileX);
  EXPECT_EQ(a.tileY, b.tileY);
  EXPECT_EQ(a.luminance, b.luminance);
  EXPECT_EQ(a.maskType, b.maskType);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.maskColor[i], b.maskColor[i]);
  EXPECT_EQ(a.maskRange, b.maskRange);
  EXPECT_EQ(a.maskBlur, b.maskBlur);
}

TEST_F(DecalDialogTest, OkTakesEveryValidField) {
  COx3Decal decal;
  // The script has to be queued before Edit, which returns only after the dialog has been
  // answered.
  QueueDialog(headless::DialogScript::ForCaption(L"Decal Properties")
                  .SetText(OX3_DECAL_EDIT_STRENGTH, L"0.25")
                  .SetText(OX3_DECAL_EDIT_BUMP, L"-0.5")
                  .SetText(OX3_DECAL_EDIT_TILE_X, L"2")
                  .SetText(OX3_DECAL_EDIT_TILE_Y, L"3")
                  .SetText(OX3_DECAL_EDIT_LUMINANCE, L"0.75")
                  .SetText(OX3_DECAL_EDIT_MASK_TYPE, L"1")
                  .SetText(OX3_DECAL_EDIT_MASK_COLOR, L"1 0.5 0")
                  .SetText(OX3_DECAL_EDIT_MASK_RANGE, L"0.2")
                  .SetText(OX3_DECAL_EDIT_MASK_BLUR, L"0.05")
                  .Click(IDOK));
  EXPECT_EQ(decal.Edit(nullptr, 1), 1);
  ExpectSame(Of(decal), Values{0.25f, -0.5f, 2, 3, 0.75f, 1, {1, 0.5f, 0}, 0.2f, 0.05f});
}

// Each row types one bad text into one field; that field keeps its value
// and the others take theirs.
TEST_F(DecalDialogTest, ABadTextKeepsItsFieldAsItWas) {
  struct Case {
    int id;
    const wchar_t* text;
  };
  // The rows cover text that is no number, values out of range, a fraction for the mask type and
  // colours with a component missing or too large. "0.5 x" is refused as a whole, not read as 0.5,
  // and "1 2 0" must leave all three components alone.
  const Case cases[] = {
      {OX3_DECAL_EDIT_STRENGTH, L"1.5"},     {OX3_DECAL_EDIT_STRENGTH, L"strong"}, {OX3_DECAL_EDIT_BUMP, L""},
      {OX3_DECAL_EDIT_TILE_X, L"0"},         {OX3_DECAL_EDIT_TILE_Y, L"-2"},       {OX3_DECAL_EDIT_LUMINANCE, L"-1"},
      {OX3_DECAL_EDIT_MASK_TYPE, L"3"},      {OX3_DECAL_EDIT_MASK_TYPE, L"1.5"},   {OX3_DECAL_EDIT_MASK_COLOR, L"1 2 0"},
      {OX3_DECAL_EDIT_MASK_COLOR, L"1 0"},   {OX3_DECAL_EDIT_MASK_RANGE, L"-0.1"}, {OX3_DECAL_EDIT_MASK_BLUR, L"nan"},
      {OX3_DECAL_EDIT_STRENGTH, L"0.5 x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_wstring(c.id) + L" " + c.text);
    COx3Decal decal;
    const Values before = Of(decal);
    auto script = headless::DialogScript::ForCaption(L"Decal Properties");
    script.SetText(c.id, c.text);
    // Another field changes, so OK did apply.
    const bool bumpIsBad = c.id == OX3_DECAL_EDIT_BUMP;
    script.SetText(bumpIsBad ? OX3_DECAL_EDIT_STRENGTH : OX3_DECAL_EDIT_BUMP, L"0.5").Click(IDOK);
    QueueDialog(script);
    // A refused field does not make the dialog fail: Edit still returns 1.
    EXPECT_EQ(decal.Edit(nullptr, 1), 1);
    Values expected = before;
    (bumpIsBad ? expected.strength : expected.bump) = 0.5f;
    ExpectSame(Of(decal), expected);
  }
}

TEST_F(DecalDialogTest, CancelAndOtherModesChangeNothing) {
  COx3Decal decal;
  // Differs from the typed 0.1, so a value taken over despite Cancel would show.
  decal.SetStrength(0.5f);
  const Values before = Of(decal);
  QueueDialog(headless::DialogScript::ForCaption(L"Decal Properties")
                  .SetText(OX3_DECAL_EDIT_STRENGTH, L"0.1")
                  .SetText(OX3_DECAL_EDIT_TILE_X, L"4")
                  .Click(IDCANCEL));
  EXPECT_EQ(decal.Edit(nullptr, 1), 0);
  ExpectSame(Of(decal), before);
  // No dialog for another mode: none is shown.
  EXPECT_EQ(decal.Edit(nullptr, 0), 0);
  ExpectSame(Of(decal), before);
  // The one dialog counted is the cancelled one, so the call with mode 0 added none.
  EXPECT_EQ(Shown(headless::ShownKind::Dialog).size(), 1u);
}

}  // namespace
