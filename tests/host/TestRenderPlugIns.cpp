// A plug-in file for the host program's tests: two render plug-ins that
// report on the command line what the host does with them, and keep a
// run count in their profile.
#include <QuarnSdk.h>

#include <memory>

namespace {

class TestRenderPlugIn : public CQuarnRenderPlugIn {
 public:
  TestRenderPlugIn(const wchar_t* name, const char* id) : m_name(name) { LX_UuidFromString(id, m_id); }
  GUID PlugInID() const override { return m_id; }
  const wchar_t* PlugInName() const override { return m_name; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }
  void LoadProfile(const wchar_t* section, CQuarnProfileContext& pc) override {
    pc.LoadProfileInt(section, L"Runs", &m_runs);
  }
  void SaveProfile(const wchar_t* section, CQuarnProfileContext& pc) override {
    pc.SaveProfileInt(section, L"Runs", m_runs + 1);
  }
  bool OnLoadPlugIn() override {
    QuarnApp().Print(L"%s: loaded after %d runs\n", m_name, m_runs);
    return true;
  }
  void OnUnloadPlugIn() override { QuarnApp().Print(L"%s: unloaded\n", m_name); }
  void OnSetCurrentRenderPlugIn(bool current) override {
    QuarnApp().Print(L"%s: %s\n", m_name, current ? L"current" : L"not current");
  }
  CQuarnCommand::result Render(const CQuarnCommandContext& context, bool) override {
    QuarnApp().Print(L"%s: rendering %d objects\n", m_name, context.Document()->ObjectCount());
    return CQuarnCommand::success;
  }
  CQuarnCommand::result RenderWindow(const CQuarnCommandContext&, bool preview, CQuarnView* view, const RECT& rect,
                                     bool inWindow) override {
    QuarnApp().Print(L"%s: region %d,%d,%d,%d of %s%s%s\n", m_name, int(rect.left), int(rect.top), int(rect.right),
                     int(rect.bottom), view->ActiveViewport().Name(), preview ? L", preview" : L"",
                     inWindow ? L", in a window" : L"");
    return CQuarnCommand::success;
  }

 private:
  const wchar_t* m_name;
  LX_UUID m_id{};
  int m_runs = 0;
};

std::unique_ptr<TestRenderPlugIn> g_a, g_b;

}  // namespace

QUARN_PLUGIN_ENTRY {
  g_a = std::make_unique<TestRenderPlugIn>(L"Test Render A", "3B5E1C20-9F47-4A6D-8E13-C2D70A4B9F61");
  g_b = std::make_unique<TestRenderPlugIn>(L"Test Render B", "8C2D4F71-0E36-4B95-A1F8-57E93C0D2A46");
  return 1;
}
