// The post-process library's manager over its two effects: which effects
// it lists, their parameter blocks (outside input: checked, clamped or
// refused) and their settings dialogs, driven by the scripted user.
#include <VantorPostProcess.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "postprocess/DepthFogEffect.h"
#include "postprocess/GlowEffect.h"
#include "postprocess/PostProcessResourceIds.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Checks how a post-effect manager lists its effects, switches them, and takes parameter blocks
// from code or from a settings dialog. Blocks are built here byte by byte, independently of the
// library's own writer, then given to a manager and read back through CurrentBlock. Dialog tests
// queue a script first and then call EditPlugInSettings, since the script answers the dialog while
// that call runs. The set of installed effects is shared by managers, so the fixture resets it
// after each test.
bool SameId(const LX_UUID& a, const LX_UUID& b) { return LX_UuidCompare(a, b) == 0; }

// A block of a 32-bit version and three 32-bit values, little-endian.
Bytes Block(uint32_t version, uint32_t a, uint32_t b, uint32_t c) {
  Bytes block;
  // The bytes come from shifts, so the layout does not depend on the machine's byte order.
  // Block(1, Bits(0.5f), 12, Bits(2.5f)) gives 01 00 00 00, 00 00 00 3F, 0C 00 00 00, 00 00 20 40:
  // sixteen bytes.
  for (uint32_t v : {version, a, b, c})
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<unsigned char>(v >> (8 * i)));
  return block;
}
uint32_t Bits(float f) {
  uint32_t bits = 0;
  // Copies the float's bits unchanged, which is how NaN and infinity get into a block: 0.5f
  // becomes 0x3F000000.
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

Bytes CurrentBlock(CQnMdkPostEffectPlugInManager& manager, const LX_UUID& id) {
  int length = 0;
  // Asks twice: with no buffer the call only gives the size needed, then length goes in as the
  // room available and comes back as the bytes written. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  EXPECT_TRUE(manager.GetPlugInParameters(id, nullptr, length));
  Bytes block(static_cast<size_t>(length));
  EXPECT_TRUE(manager.GetPlugInParameters(id, block.data(), length));
  block.resize(static_cast<size_t>(length));
  return block;
}

class PostEffectsTest : public HeadlessTest {
 protected:
  void TearDown() override {
    // The choice of installed effects is not held by a manager; left as a test set it, it would
    // reach the managers of the next test.
    ResetInstalledPostEffects();
    HeadlessTest::TearDown();
  }
  static std::vector<std::wstring> Listed(CQnMdkPostEffectPlugInManager& manager) {
    std::vector<std::wstring> names;
    // The position in the listing belongs to the manager. Without this reset a second call would
    // go on from the end and find nothing.
    manager.ResetPlugInIteration();
    LX_UUID id{};
    LX_wString name;
    while (manager.NextPlugIn(id, name)) names.emplace_back(static_cast<const wchar_t*>(name));
    return names;
  }
  static std::wstring EditText(HWND dialog, int id) { return TextOf(::GetDlgItem(dialog, id)); }
};

}  // namespace

TEST_F(PostEffectsTest, ManagersListTheChosenEffectsInTheLibraryOrder) {
  // An id that none of the library's effects has, used both in the choice of effects and with the
  // on flags.
  const LX_UUID unknown = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
  struct Case {
    const char* name;
    bool reset;
    std::vector<LX_UUID> chosen;
    std::vector<std::wstring> listed;
  };
  const Case cases[] = {
      {"every effect by default", true, {}, {L"Glow", L"Depth Fog", L"Colour Balance"}},
      {"none", false, {}, {}},
      {"one", false, {kDepthFogEffectId}, {L"Depth Fog"}},
      {"the library's order, unknown ids left out", false, {kDepthFogEffectId, unknown, kGlowEffectId},
       {L"Glow", L"Depth Fog"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting and choosing an empty list are different things: the first brings all three
    // effects back, the second leaves none.
    if (c.reset) ResetInstalledPostEffects();
    else SetInstalledPostEffects(c.chosen);
    CQnMdkPostEffectPlugInManager manager;
    EXPECT_EQ(Listed(manager), c.listed);
    // The listing ends, and starts again when reset.
    LX_UUID id{};
    LX_wString name;
    // Listed has just run to the end, and a further call must go on returning false instead of
    // wrapping round to the first effect.
    EXPECT_FALSE(manager.NextPlugIn(id, name));
    EXPECT_EQ(Listed(manager), c.listed);
  }

  // Every effect starts switched off; the on flags are the manager's own.
  ResetInstalledPostEffects();
  CQnMdkPostEffectPlugInManager manager, other;
  EXPECT_FALSE(manager.IsPlugInOn(kGlowEffectId));
  manager.SetPlugInOn(kGlowEffectId, true);
  // Switching on an unknown id is ignored without an error; the check below still finds it off.
  manager.SetPlugInOn(unknown, true);
  EXPECT_TRUE(manager.IsPlugInOn(kGlowEffectId));
  EXPECT_FALSE(manager.IsPlugInOn(kDepthFogEffectId));
  EXPECT_FALSE(manager.IsPlugInOn(unknown));
  EXPECT_FALSE(other.IsPlugInOn(kGlowEffectId));
  manager.SetPlugInOn(kGlowEffectId, false);
  EXPECT_FALSE(manager.IsPlugInOn(kGlowEffectId));
}

TEST_F(PostEffectsTest, ParameterBlocksAreCheckedClampedOrRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Both starting blocks differ from the effects' defaults, so a refusal, which keeps them, can be
  // told from a fall back to the defaults.
  const Bytes glowSet = Block(1, Bits(0.5f), 12, Bits(2.5f));
  const Bytes fogSet = Block(1, Bits(0.25f), Bits(0.75f), 0x00302010u);
  struct Case {
    const char* name;
    LX_UUID id;
    Bytes given;
    int length;           // -1: the block's size
    bool nullData;
    Bytes expected;       // the block afterwards
  };
  // Three outcomes are told apart: a block of the wrong size or version is refused whole, a finite
  // value out of range is clamped, and a NaN or infinity takes that field's default while the
  // other fields are kept. The radius runs from 1 to 100 and is read as signed: 0xFFFFFFFF is -1
  // and becomes 1, where an unsigned reading would give 100. A fog end of 0.4 after a start of 0.6
  // is raised to 0.6. No data with a length of 0 is a valid request for the defaults.
  const Case cases[] = {
      {"glow block taken", kGlowEffectId, glowSet, -1, false, glowSet},
      {"glow values clamped", kGlowEffectId, Block(1, Bits(1.5f), 0xFFFFFFFFu, Bits(99.0f)), -1, false,
       Block(1, Bits(1.0f), 1, Bits(10.0f))},
      {"glow radius clamped from above", kGlowEffectId, Block(1, Bits(-1.0f), 5000, Bits(-3.0f)), -1, false,
       Block(1, Bits(0.0f), 100, Bits(0.0f))},
      {"glow numbers that are not finite take the defaults", kGlowEffectId, Block(1, Bits(nan), 8, Bits(inf)), -1,
       false, Block(1, Bits(0.8f), 8, Bits(1.0f))},
      {"glow block one byte short refused", kGlowEffectId, glowSet, 15, false, glowSet},
      {"glow block one byte long refused", kGlowEffectId, Bytes(17, 1), -1, false, glowSet},
      {"glow block of version 2 refused", kGlowEffectId, Block(2, Bits(0.1f), 3, Bits(0.1f)), -1, false, glowSet},
      {"glow block of version 0 refused", kGlowEffectId, Block(0, Bits(0.1f), 3, Bits(0.1f)), -1, false, glowSet},
      {"negative length refused", kGlowEffectId, glowSet, -5, false, glowSet},
      {"no data with a length refused", kGlowEffectId, {}, 16, true, glowSet},
      {"no block gives the defaults", kGlowEffectId, {}, 0, true, Block(1, Bits(0.8f), 8, Bits(1.0f))},
      {"fog block taken", kDepthFogEffectId, fogSet, -1, false, fogSet},
      {"fog end never before the start, colour's top byte dropped", kDepthFogEffectId,
       Block(1, Bits(0.6f), Bits(0.4f), 0xFF0000FFu), -1, false, Block(1, Bits(0.6f), Bits(0.6f), 0x000000FFu)},
      {"fog fractions clamped", kDepthFogEffectId, Block(1, Bits(-2.0f), Bits(7.0f), 0), -1, false,
       Block(1, Bits(0.0f), Bits(1.0f), 0)},
      {"fog numbers that are not finite take the defaults", kDepthFogEffectId,
       Block(1, Bits(nan), Bits(-inf), 0x00010203u), -1, false, Block(1, Bits(0.2f), Bits(1.0f), 0x00010203u)},
      {"fog block of version 7 refused", kDepthFogEffectId, Block(7, 0, 0, 0), -1, false, fogSet},
      {"fog block cut short refused", kDepthFogEffectId, Bytes(3, 0), -1, false, fogSet},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQnMdkPostEffectPlugInManager manager;
    // A known block first, so that a refusal shows as keeping it.
    const Bytes& before = SameId(c.id, kGlowEffectId) ? glowSet : fogSet;
    manager.SetPlugInParameters(c.id, before.data(), static_cast<int>(before.size()));
    // Only -1 is replaced by the block's own size. Zero and other negative lengths go through
    // unchanged, so that the manager itself has to judge them.
    const int length = c.length >= 0 || c.length < -1 ? c.length : static_cast<int>(c.given.size());
    manager.SetPlugInParameters(c.id, c.nullData ? nullptr : c.given.data(), length);
    EXPECT_EQ(CurrentBlock(manager, c.id), c.expected);
  }
}

TEST_F(PostEffectsTest, BlocksAreCopiedOnlyIntoRoomEnoughAndOnlyForInstalledEffects) {
  SetInstalledPostEffects({kGlowEffectId});
  CQnMdkPostEffectPlugInManager manager;
  int length = 0;
  EXPECT_TRUE(manager.GetPlugInParameters(kGlowEffectId, nullptr, length));
  EXPECT_EQ(length, CGlowEffect::kBlockSize);
  // One byte less than the block's sixteen: the call must fail and not copy a part.
  unsigned char small[15] = {};
  length = static_cast<int>(sizeof small);
  EXPECT_FALSE(manager.GetPlugInParameters(kGlowEffectId, small, length));
  unsigned char large[40] = {};
  length = static_cast<int>(sizeof large);
  EXPECT_TRUE(manager.GetPlugInParameters(kGlowEffectId, large, length));
  // On the way in length was the room of 40 bytes; on the way out it is the 16 bytes really used.
  EXPECT_EQ(length, CGlowEffect::kBlockSize);
  // Nothing has been set on this manager, so it must hold the effect's default settings.
  EXPECT_EQ(Bytes(large, large + length), CGlowEffect::Block(CGlowEffect::Settings()));

  // An effect that is not installed has no block and takes none.
  length = 99;
  EXPECT_FALSE(manager.GetPlugInParameters(kDepthFogEffectId, nullptr, length));
  // A failed query must overwrite the 99 with 0, so that a caller who sizes a buffer by length
  // gets an empty one.
  EXPECT_EQ(length, 0);
  // The block itself is valid, so only the missing effect can be the reason why it is not taken.
  const Bytes fog = CDepthFogEffect::Block(CDepthFogEffect::Settings());
  manager.SetPlugInParameters(kDepthFogEffectId, fog.data(), static_cast<int>(fog.size()));
  EXPECT_EQ(manager.Effect(kDepthFogEffectId), nullptr);
  EXPECT_FALSE(manager.EditPlugInSettings(kDepthFogEffectId, nullptr));
  EXPECT_TRUE(Shown(headless::ShownKind::Dialog).empty());
}

TEST_F(PostEffectsTest, GlowDialogStartsFromTheBlockAndTakesItOnlyOnOk) {
  CQnMdkPostEffectPlugInManager manager;
  const Bytes start = Block(1, Bits(0.5f), 12, Bits(2.5f));
  manager.SetPlugInParameters(kGlowEffectId, start.data(), static_cast<int>(start.size()));
  std::vector<std::wstring> shown;
  // Runs as the script's first step, before any text is typed, and so records what the dialog was
  // filled with from the block.
  const auto readFields = [&](HWND dialog) {
    shown = {EditText(dialog, IDC_GLOW_THRESHOLD), EditText(dialog, IDC_GLOW_RADIUS),
             EditText(dialog, IDC_GLOW_INTENSITY)};
  };

  struct Case {
    const char* name;
    std::vector<std::wstring> typed;   // threshold, radius, intensity
    int button;
    bool accepted;
    Bytes after;
  };
  // Typed values pass the same limits as a block's: 3 becomes 1.0, 500 becomes 100 and -1 becomes
  // 0. The dialog still accepts them and returns true.
  const Case cases[] = {
      {"cancel keeps the block", {L"0.1", L"3", L"0.5"}, IDCANCEL, false, start},
      {"OK takes the typed values", {L"0.25", L"20", L"4"}, IDOK, true, Block(1, Bits(0.25f), 20, Bits(4.0f))},
      {"typed values out of range are clamped", {L"3", L"500", L"-1"}, IDOK, true,
       Block(1, Bits(1.0f), 100, Bits(0.0f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted round leaves its values in the shared manager, so the start block is put back
    // before the next dialog opens.
    manager.SetPlugInParameters(kGlowEffectId, start.data(), static_cast<int>(start.size()));
    QueueDialog(headless::DialogScript::ForTemplate(IDD_GLOW_SETTINGS)
                    .Call(readFields)
                    .SetText(IDC_GLOW_THRESHOLD, c.typed[0])
                    .SetText(IDC_GLOW_RADIUS, c.typed[1])
                    .SetText(IDC_GLOW_INTENSITY, c.typed[2])
                    .Click(c.button));
    EXPECT_EQ(manager.EditPlugInSettings(kGlowEffectId, nullptr), c.accepted);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"0.5", L"12", L"2.5"}));
    EXPECT_EQ(CurrentBlock(manager, kGlowEffectId), c.after);
  }
  const std::vector<headless::Shown> dialogs = Shown(headless::ShownKind::Dialog);
  // ASSERT, because the lines below index the first entry.
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_EQ(dialogs[0].caption, L"Glow Settings");
  EXPECT_EQ(dialogs[0].templateId, IDD_GLOW_SETTINGS);
}

TEST_F(PostEffectsTest, DepthFogDialogTakesItsColourFromTheColourDialog) {
  CQnMdkPostEffectPlugInManager manager;
  const Bytes start = Block(1, Bits(0.25f), Bits(0.75f), RGB(10, 20, 30));
  std::wstring colourShown;
  struct Case {
    const char* name;
    bool pickColour;
    bool colourCancelled;
    int button;
    Bytes after;
  };
  // The colour dialog opens from inside the fog dialog, so there are two places to cancel.
  // Cancelling the inner one keeps 10, 20, 30 but still takes the typed fractions; cancelling the
  // outer one drops a colour that was already chosen.
  const Case cases[] = {
      {"colour and fractions taken on OK", true, false, IDOK, Block(1, Bits(0.5f), Bits(0.9f), RGB(200, 100, 50))},
      {"a cancelled colour dialog keeps the colour", true, true, IDOK,
       Block(1, Bits(0.5f), Bits(0.9f), RGB(10, 20, 30))},
      {"cancel keeps everything", true, false, IDCANCEL, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager.SetPlugInParameters(kDepthFogEffectId, start.data(), static_cast<int>(start.size()));
    // The answer to the colour dialog is queued before the fog dialog runs, as the click on the
    // colour button needs it at once.
    if (c.colourCancelled) headless::ScriptedUser::QueueColorCancel();
    else headless::ScriptedUser::QueueColorAnswer(RGB(200, 100, 50));
    QueueDialog(headless::DialogScript::ForTemplate(IDD_DEPTH_FOG_SETTINGS)
                    .Call([&](HWND dialog) { colourShown = EditText(dialog, IDC_FOG_COLOR_TEXT); })
                    .SetText(IDC_FOG_START, L"0.5")
                    .SetText(IDC_FOG_END, L"0.9")
                    .Click(IDC_FOG_COLOR)
                    .Click(c.button));
    EXPECT_EQ(manager.EditPlugInSettings(kDepthFogEffectId, nullptr), c.button == IDOK);
    EXPECT_EQ(colourShown, L"10, 20, 30");
    EXPECT_EQ(CurrentBlock(manager, kDepthFogEffectId), c.after);
  }
  const std::vector<headless::Shown> colours = Shown(headless::ShownKind::Color);
  // Every round opens the colour dialog, including the one whose settings dialog is cancelled
  // afterwards.
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(Shown(headless::ShownKind::Dialog)[0].caption, L"Depth Fog Settings");
}
