// A plug-in file for the host program's tests: a plug-in that keeps a note
// as its document data in every saved model, and can be made unable to
// write it, as a plug-in that ran out of memory is.
//   TestNote <text>        the open model's note
//   TestNoteUnwritable     from now on the plug-in cannot write its data
// Reading a model prints the note it holds.
#include <QuarnSdk.h>

#include <memory>
#include <string>

namespace {

std::wstring g_note;
bool g_unwritable = false;

class NoteCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override {
    LX_UUID id{};
    LX_UuidFromString("A4C81F37-5D02-4B6E-9E71-0B3F62D8C594", id);
    return id;
  }
  const wchar_t* EnglishName() const override { return L"TestNote"; }
  result RunCommand(const CQuarnCommandContext&) override {
    CQuarnGetString text;
    text.SetCommandPrompt(L"Note");
    if (text.GetString() != CQuarnGet::string) return cancel;
    g_note = text.String();
    return success;
  }
};

class UnwritableCommand : public CQuarnCommand {
 public:
  LX_UUID CommandId() const override {
    LX_UUID id{};
    LX_UuidFromString("6F2B09D4-83A1-4C57-B2E6-D91C4A07E3B8", id);
    return id;
  }
  const wchar_t* EnglishName() const override { return L"TestNoteUnwritable"; }
  result RunCommand(const CQuarnCommandContext&) override {
    g_unwritable = true;
    return success;
  }
};

class NotesPlugIn : public CQuarnPlugIn {
 public:
  GUID PlugInID() const override {
    LX_UUID id{};
    LX_UuidFromString("E83D5A12-7C40-4F9B-A6D3-25B1C8F904E7", id);
    return id;
  }
  const wchar_t* PlugInName() const override { return L"Test Notes"; }
  const wchar_t* PlugInVersion() const override { return L"1.0"; }

  bool CallWriteDocument(const CQuarnFileWriteOptions&) override { return true; }
  bool SaveAsV3(const CQuarnFileWriteOptions&) override { return true; }
  bool WriteDocument(CQuarnDoc&, LX_BinaryArchive& archive, const CQuarnFileWriteOptions&) override {
    return !g_unwritable && archive.WriteString(LX_wString(g_note.c_str()));
  }
  bool ReadDocument(CQuarnDoc&, LX_BinaryArchive& archive, const CQuarnFileReadOptions&) override {
    LX_wString note;
    if (!archive.ReadString(note)) return false;
    g_note = note.Str();
    QuarnApp().Print(L"Test Notes: the model's note is \"%s\".\n", g_note.c_str());
    return true;
  }

 private:
  NoteCommand m_note;
  UnwritableCommand m_unwritable;
};

std::unique_ptr<NotesPlugIn> g_plugin;

}  // namespace

QUARN_PLUGIN_ENTRY {
  g_plugin = std::make_unique<NotesPlugIn>();
  return 1;
}
