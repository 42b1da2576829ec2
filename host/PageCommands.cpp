#include "PageCommands.h"

#include <string>

namespace quarnhost {

namespace {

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
  return RunPages(context, CQuarnPagesDialog::object_properties_dialog);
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
  doc->Redraw();
  return CQuarnCommand::success;
}

CQuarnCommand::result SelNoneCommand(const CQuarnCommandContext& context) {
  CQuarnDoc* doc = context.Document();
  if (doc == nullptr) {
    QuarnApp().Print(L"No model is open.\n");
    return CQuarnCommand::failure;
  }
  doc->UnselectAll();
  doc->Redraw();
  return CQuarnCommand::success;
}

}  // namespace quarnhost
