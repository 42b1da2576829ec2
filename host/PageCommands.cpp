#include "PageCommands.h"

#include <quarn/QuarnHostPages.h>

#include <string>

namespace quarnhost {

namespace {

// ---- The host's Material page

constexpr int kMaterialPageTemplate = 0x7E20;
enum : int { kMaterialText = 0x7E21, kAssignButton = 0x7E22, kEditButton = 0x7E23, kNewButton = 0x7E24 };

const win32::ResourceTable& MaterialPageResources() {
  static const win32::ResourceTable table = [] {
    win32::ResourceTable t;
    win32::DialogTemplate page;
    page.id = kMaterialPageTemplate;
    page.caption = L"Material";
    page.style = WS_CHILD | DS_CONTROL;
    page.cx = 300;
    page.cy = 120;
    page.fontName = L"MS Shell Dlg";
    page.controls = {
        win32::ChildControl(-1, L"Static", L"Render material:", SS_LEFT, 8, 8, 80, 10),
        win32::ChildControl(kMaterialText, L"Static", L"", SS_LEFT | SS_NOPREFIX, 90, 8, 200, 10),
        win32::ChildControl(kAssignButton, L"Button", L"Assign...", BS_PUSHBUTTON | WS_TABSTOP, 8, 28, 60, 14),
        win32::ChildControl(kEditButton, L"Button", L"Edit...", BS_PUSHBUTTON | WS_TABSTOP, 74, 28, 60, 14),
        win32::ChildControl(kNewButton, L"Button", L"New...", BS_PUSHBUTTON | WS_TABSTOP, 140, 28, 60, 14),
    };
    t.dialogs.push_back(std::move(page));
    return t;
  }();
  return table;
}

// The host's own first page of Object Properties: the render material of
// the one selected object, handed to the current render plug-in by its
// buttons Assign, Edit and New. Each button gives the plug-in the main
// window and a copy of the object's render material (a new material for
// New); when the plug-in answers true the copy is written back: into the
// object's own material record, or, for an object without one, into a new
// record that becomes its own.
class MaterialPage : public CQuarnObjectPropertiesDialogPage {
 public:
  enum button { assign = 0, edit = 1, create = 2 };

  MaterialPage() : CQuarnObjectPropertiesDialogPage(kMaterialPageTemplate) {
    win32::RegisterResources(::GetModuleHandleW(nullptr), &MaterialPageResources());
  }

  const wchar_t* EnglishPageTitle() override { return L"Material"; }

  // Offered for exactly one selected object that is no light.
  bool ShowPageForSelection(const CQuarnObject* object) override {
    if (object != nullptr) return object->ObjectType() != LX::light_object;
    return SelectedObject() != nullptr;
  }

  void UpdatePageFromSelection(const CQuarnObject*) override {
    if (!::IsWindow(m_hWnd)) return;
    const CQuarnObject* object = SelectedObject();
    ::SetDlgItemTextW(m_hWnd, kMaterialText, object != nullptr ? Describe(object->ObjectMaterial()).c_str() : L"");
    for (const button b : {assign, edit, create}) {
      if (HWND control = ::GetDlgItem(m_hWnd, ButtonId(b)))
        ::EnableWindow(control, object != nullptr && IsEnabled(b, *object));
    }
  }

  // Options Assign, Edit and New press that button (whatever its state:
  // the plug-in's callback answers for itself); Enter prints the material
  // and the buttons' states.
  CQuarnCommand::result RunScriptForm(const LX_SimpleArray<CQuarnObject*>& objects) override {
    if (objects.Count() != 1 || objects[0] == nullptr) {
      QuarnApp().Print(L"The Material page acts on one selected object.\n");
      return CQuarnCommand::failure;
    }
    CQuarnObject* object = objects[0];
    CQuarnGetOption get;
    get.SetCommandPrompt(L"Material button (Enter lists them)");
    get.AcceptNothing();
    const int options[3] = {get.AddCommandOption(CQuarnCommandOptionName(L"Assign")),
                            get.AddCommandOption(CQuarnCommandOptionName(L"Edit")),
                            get.AddCommandOption(CQuarnCommandOptionName(L"New"))};
    const CQuarnGet::result r = get.GetOption();
    if (r == CQuarnGet::nothing) {
      QuarnApp().Print(L"Material: %s\n", Describe(object->ObjectMaterial()).c_str());
      static const wchar_t* const names[3] = {L"Assign", L"Edit", L"New"};
      for (const button b : {assign, edit, create})
        QuarnApp().Print(L"%s: %s\n", names[b], IsEnabled(b, *object) ? L"enabled" : L"disabled");
      return CQuarnCommand::success;
    }
    if (r != CQuarnGet::option) return CQuarnCommand::cancel;
    for (const button b : {assign, edit, create})
      if (get.OptionIndex() == options[b]) return Press(b, *object);
    return CQuarnCommand::failure;
  }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED) {
      for (const button b : {assign, edit, create}) {
        if (LOWORD(wParam) != ButtonId(b)) continue;
        // The dialog goes on; the run still learns that the button did
        // not do its work.
        CQuarnObject* object = SelectedObject();
        if (object != nullptr && Press(b, *object) == CQuarnCommand::failure) QuarnApp().NoteRunFailure();
        UpdatePageFromSelection(nullptr);
        return TRUE;
      }
    }
    return CQuarnObjectPropertiesDialogPage::OnCommand(wParam, lParam);
  }

 private:
  static int ButtonId(button b) { return b == assign ? kAssignButton : b == edit ? kEditButton : kNewButton; }

  // A library material is shown in the library the current renderer loads
  // it from, as the render does: a model saved before its installation
  // moved names the library where it was.
  static std::wstring Describe(const LX_Material& material) {
    std::wstring text = L"\"" + std::wstring(material.MaterialName().Array()) + L"\"";
    LX_wString library = material.Library();
    CQuarnRenderPlugIn* renderer = QuarnApp().CurrentRenderPlugIn();
    LX_wString found, why;
    if (library.IsNotEmpty() && material.MaterialName().IsNotEmpty() && renderer != nullptr &&
        renderer->FindLibraryMaterial(material, found, why) && found.IsNotEmpty())
      library = found;
    if (library.IsNotEmpty()) text += L" in \"" + std::wstring(library.Array()) + L"\"";
    return text;
  }

  // The one selected object of the active document that is no light.
  static CQuarnObject* SelectedObject() {
    CQuarnObjectIterator it;
    it.EnableSelectedFilter();
    it.IncludeLights();
    CQuarnObject* only = it.First();
    if (only == nullptr || it.Next() != nullptr || only->ObjectType() == LX::light_object) return nullptr;
    return only;
  }

  static bool IsEnabled(button b, const CQuarnObject& object) {
    CQuarnRenderPlugIn* renderer = QuarnApp().CurrentRenderPlugIn();
    if (renderer == nullptr) return false;
    switch (b) {
      case assign: return renderer->EnableAssignMaterialButton();
      case edit: return renderer->EnableEditMaterialButton(object.ObjectMaterial());
      case create: return renderer->EnableCreateMaterialButton();
    }
    return false;
  }

  static CQuarnCommand::result Press(button b, CQuarnObject& object) {
    CQuarnRenderPlugIn* renderer = QuarnApp().CurrentRenderPlugIn();
    CQuarnDoc* doc = object.Document();
    if (renderer == nullptr || doc == nullptr) {
      QuarnApp().Print(L"No render plug-in is current.\n");
      return CQuarnCommand::failure;
    }
    HWND main = QuarnApp().MainWnd();
    LX_Material material;
    if (b != create) material = object.ObjectMaterial();
    const bool changed = b == assign ? renderer->OnAssignMaterial(main, material)
                         : b == edit ? renderer->OnEditMaterial(main, material)
                                     : renderer->OnCreateMaterial(main, material);
    // The plug-in answers only whether the material changed: a refusal,
    // a failed save and a person's No all leave the press undone, and a
    // script that asked for it must not end as if it had been done.
    if (!changed) {
      QuarnApp().Print(L"The material was not changed.\n");
      return CQuarnCommand::failure;
    }
    CQuarnMaterialTable& table = doc->MaterialTable();
    const CQuarnObjectAttributes& attributes = object.Attributes();
    const int own = attributes.MaterialSource() == LX::material_from_object ? attributes.m_material_index : -1;
    const CQuarnMaterial* record = table.Material(own);
    if (record != nullptr && !record->IsDeleted()) {
      if (!table.ModifyMaterial(material, own)) return CQuarnCommand::failure;
    } else {
      const int index = table.AddMaterial(material);
      if (index < 0) return CQuarnCommand::failure;
      CQuarnObjectAttributes switched = attributes;
      switched.SetMaterialSource(LX::material_from_object);
      switched.m_material_index = index;
      if (!doc->ModifyObjectAttributes(CQuarnObjRef(&object), switched)) return CQuarnCommand::failure;
    }
    doc->InvalidateViews();
    return CQuarnCommand::success;
  }
};

// The page named after the command ("_Vantor", "Vantor>Sounds"); empty
// after Enter. False when the script cancels.
bool AskPageName(const wchar_t* dialog, std::wstring& name) {
  CQuarnGetString get;
  LX_wString prompt;
  prompt.Format(L"%s page (Enter for the first)", dialog);
  get.SetCommandPrompt(prompt);
  get.AcceptNothing();
  const CQuarnGet::result r = get.GetString();
  if (r == CQuarnGet::nothing) {
    name.clear();
    return true;
  }
  if (r != CQuarnGet::string) return false;
  name = get.String();
  // "_Name" is the English name, as for options.
  if (!name.empty() && name[0] == L'_') name.erase(0, 1);
  return true;
}

CQuarnCommand::result RunPages(const CQuarnCommandContext& context, CQuarnPagesDialog::dialog_kind kind) {
  std::wstring name;
  if (!AskPageName(CQuarnPagesDialog::Caption(kind), name)) return CQuarnCommand::cancel;
  return QuarnRunPagesDialog(kind, name.c_str(), !context.IsInteractive());
}

}  // namespace

CQuarnCommand::result OptionsPageCommand(const CQuarnCommandContext& context) {
  return RunPages(context, CQuarnPagesDialog::options_dialog);
}

CQuarnCommand::result DocumentPropertiesPageCommand(const CQuarnCommandContext& context) {
  return RunPages(context, CQuarnPagesDialog::document_properties_dialog);
}

CQuarnCommand::result PropertiesPageCommand(const CQuarnCommandContext& context) {
  std::wstring name;
  if (!AskPageName(CQuarnPagesDialog::Caption(CQuarnPagesDialog::object_properties_dialog), name))
    return CQuarnCommand::cancel;
  MaterialPage material;
  LX_SimpleArray<CQuarnObjectPropertiesDialogPage*> hostPages;
  hostPages.Append(&material);
  return QuarnRunObjectPropertiesDialog(name.c_str(), !context.IsInteractive(), hostPages);
}

CQuarnCommand::result SelectCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (doc == nullptr) {
    QuarnApp().Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  CQuarnGetObject get;
  get.SetCommandPrompt(L"Objects to select (Enter when done)");
  get.EnablePreSelect(false);
  const CQuarnGet::result r = get.GetObjects(1, 0);
  if (r != CQuarnGet::object) return CQuarnCommand::cancel;
  int selected = 0;
  for (int i = 0; i < get.ObjectCount(); ++i) {
    // The getter hands out read-only references; the document's own entry
    // is the one to select.
    const CQuarnObject* wanted = get.Object(i).Object();
    for (int k = 0; k < doc->ObjectArrayCount(); ++k) {
      CQuarnObject* object = doc->ObjectAt(k);
      if (object == wanted && object->Select(true)) ++selected;
    }
  }
  QuarnApp().Print(selected == 1 ? L"1 object selected.\n" : L"%d objects selected.\n", selected);
  doc->InvalidateViews();
  return CQuarnCommand::success;
}

CQuarnCommand::result SelNoneCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (doc == nullptr) {
    QuarnApp().Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  doc->UnselectAll();
  doc->InvalidateViews();
  return CQuarnCommand::success;
}

}  // namespace quarnhost
