// The host program's page commands in their "-" form, for tests that run a
// page's command-line form inside the test's host: "<name> _<page>" runs
// that page's RunScriptForm among the pages the dialog would offer.
#pragma once

#include <QuarnSdk.h>

#include <string>

class PageFormCommand : public CQuarnCommand {
 public:
  PageFormCommand(const wchar_t* name, CQuarnPagesDialog::dialog_kind kind, unsigned int id)
      : m_name(name), m_kind(kind), m_id(id) {}
  LX_UUID CommandId() const override { return LX_UUID{0x7D3E0A51, 0x2B4C, 0x4E6F, {8, 1, 2, 3, 4, 5, 6, uint8_t(m_id)}}; }
  const wchar_t* EnglishName() const override { return m_name; }
  result RunCommand(const CQuarnCommandContext&) override {
    CQuarnGetString get;
    if (get.GetString() != CQuarnGet::string) return cancel;
    std::wstring page = get.String();
    if (!page.empty() && page[0] == L'_') page.erase(0, 1);
    return QuarnRunPagesDialog(m_kind, page.c_str(), true);
  }

 private:
  const wchar_t* m_name;
  CQuarnPagesDialog::dialog_kind m_kind;
  unsigned int m_id;
};
