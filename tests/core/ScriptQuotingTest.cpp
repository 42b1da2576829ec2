// Names and paths that the plug-in puts into host scripts: quoted by
// QuoteForScript, each reaches the command as one token, exactly as it was.
#include <QuarnSdk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantorTest.h"
#include "core/VantorHelpers.h"

namespace {

class ScriptQuotingTest : public VantorTest {
 protected:
  std::vector<int> LoaderTypes() const override { return {}; }
};

// Takes strings until the script has none left and keeps them.
class TakeStrings : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override { return LX_UUID{0x5C7A91E2, 1, 2, {3, 4, 5, 6, 7, 8, 9, 11}}; }
  const wchar_t* EnglishName() const override { return L"TestTakeStrings"; }
  result RunCommand(const CQuarnCommandContext&) override {
    taken.clear();
    for (;;) {
      CQuarnGetString get;
      if (get.GetString() != CQuarnGet::string) return success;
      taken.push_back(get.String());
    }
  }
  std::vector<std::wstring> taken;
};

}  // namespace

TEST_F(ScriptQuotingTest, QuotedNamesReachTheCommandWhole) {
  const wchar_t* const names[] = {
      L"Lamps",
      L"Red plastic",
      L"\\\\srv\\share\\Lamps",
      L"C:\\Lib\\",
      L"C:\\Program Files\\Vantor\\Libraries\\Wood \"old\".mlib",
      L"\"",
      L"\"\"",
      L"",
      L"_Enter",
      L"!",
      L"-_VantorRenderTo",
      L"Name=Value",
      L"ends in a quote\"",
      L"tab\tand\nline",
  };
  TakeStrings command;
  for (const wchar_t* name : names) {
    SCOPED_TRACE(win32::ToUtf8(name));
    const LX_wString quoted = QuoteForScript(name);
    // The token after it still stands on its own.
    const std::wstring script = L"_TestTakeStrings " + quoted.Str() + L" after";
    EXPECT_TRUE(Host().RunScript(script.c_str(), 0)) << History();
    EXPECT_EQ(command.taken, (std::vector<std::wstring>{name, L"after"}));
  }
  EXPECT_EQ(QuoteForScript(nullptr).Str(), L"\"\"");
  EXPECT_EQ(QuoteForScript(L"say \"hi\"").Str(), L"\"say \"\"hi\"\"\"");
}
