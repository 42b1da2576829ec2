// Options the host passes to plug-ins while it writes or reads a model.
//
// Each option set is a set of numbered modes, each on or off. The host sets
// them as follows (the numbers are what plug-ins test):
//
// Write modes
//   0  only the selected objects are written (copy to the clipboard)
//   1  the write is an automatic backup, not the user's save
//   2  the whole model is written as the user's document (Save, SaveAs)
//   3  a preview image is written
//   4  user data and plug-in data are written
//   5  render meshes are written
//   6  the file is written for the previous host version (file version 3)
//   7  the file is written for the version before that (file version 2)
//   8  a small file is written (no render meshes, no preview)
//   9  the host writes without asking the user anything (scripted save)
//   10 the file is a template
// Read modes
//   0  the objects are pasted or imported into the open document
//   1  the file is opened: it becomes the document
//   2  an import that also takes over the file's document settings
//   3  the file is read as a reference (worksession)
//   4  the file is a template
//   5  the read comes from the clipboard
//   6  the file was saved by a previous host version
//   7  the host reads without asking the user anything
#pragma once

class CQuarnFileWriteOptions {
 public:
  static constexpr int ModeCount = 11;

  bool Mode(int mode) const;
  void SetMode(int mode, bool on);
  unsigned int Modes() const { return m_modes; }

  // The modes of an ordinary save of the whole model (2, 4 and 5).
  static CQuarnFileWriteOptions ForSave();

 private:
  unsigned int m_modes = 0;
};

class CQuarnFileReadOptions {
 public:
  static constexpr int ModeCount = 8;

  bool Mode(int mode) const;
  void SetMode(int mode, bool on);
  unsigned int Modes() const { return m_modes; }

  static CQuarnFileReadOptions ForOpen();     // mode 1
  static CQuarnFileReadOptions ForImport();   // mode 0
  // The modes given as bits (bit n is mode n; bits past the last mode are
  // dropped): how plug-ins hand a stored read option to the reader.
  static CQuarnFileReadOptions FromModes(unsigned int modes);

 private:
  unsigned int m_modes = 0;
};
