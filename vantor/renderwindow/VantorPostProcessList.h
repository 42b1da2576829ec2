// The chain of post effects that every rendered image can pass through, and
// its record in the model.
//
// A step names one post-effect plug-in of the post-process library by id
// and carries that plug-in's parameter block (opaque bytes), an enabled
// flag, a stored name and its position in the list that holds it. What a
// step does with the plug-in (its parameters, its name, its settings
// window) goes through the post-effect manager of its owner, a render view
// window; a step without an id or without an owner does none of it and
// fails.
//
// thePostProcessList is the document's chain: the document data writes and
// reads it, each render frame works on a copy of it.
//
// The record (everything little-endian, through the toolkit archive;
// chunks are the toolkit's anonymous chunk 0x40008000, version 1.0):
//   current form:  chunk { int count; count x chunk (wrapper) { chunk (step)
//                  { UUID plug-in id; string name; bool enabled; int n;
//                  n parameter bytes when n > 0 } } }
//   older form:    chunk version byte 1.0; int count; count x { chunk
//                  version byte 1.0; the same five fields }
// Every step is written, enabled or not. A wrapper of another version is
// passed over when reading (it counts as read, the next step keeps its
// record index as position). Counts and lengths are checked against the
// bytes the record can still hold before anything is reserved. A read that
// fails leaves the list as it was.
//
// Everything here runs on the host's user-interface thread.
#pragma once

#include <lattix.h>

#include "core/VantorStatic.h"
#include "render/VantorBuffer.h"

class CDialog;
class CQnMdkPostEffectPlugInManager;
class CVantorRenderViewWnd;

class CVantorPostProcessStep {
 public:
  // Nil id, no owner, no name, enabled, no parameters, position -1.
  CVantorPostProcessStep();
  // The owner set, then SetPlugInId; when that fails the id stays nil.
  CVantorPostProcessStep(const LX_UUID& id, CVantorRenderViewWnd* owner);
  CVantorPostProcessStep(const CVantorPostProcessStep& other);
  // Copies every field: parameters, id, enabled, name, position and owner.
  CVantorPostProcessStep& operator=(const CVantorPostProcessStep& other);
  virtual ~CVantorPostProcessStep();

  // Takes the id and the manager's current parameters for it; when they
  // cannot be had the step keeps its id and parameters and answers false.
  bool SetPlugInId(const LX_UUID& id);
  // The manager's current parameter block for the step's plug-in replaces
  // the step's; when it cannot be had the step keeps its bytes.
  bool LoadParameters();
  // The name the manager lists the plug-in under; name stays as it is when
  // the plug-in is not listed.
  void GetDisplayName(LX_wString& name) const;
  // The plug-in's settings window over the dialog's window (the host's main
  // window without one), starting from the step's parameters. On OK the
  // step takes the plug-in's new parameters; on Cancel the manager gets
  // back the parameters it had and the step keeps its own.
  bool ShowSettings(CDialog* dialog);
  // Runs the step's plug-in over the view's image with the step's
  // parameters; the manager has its own parameters back afterwards. False
  // without an id or owner, or when the plug-in is not installed.
  bool Apply(CVantorRenderViewWnd* view);

  // One step's part of the record: the step chunk in the current form, the
  // version byte and fields in the older one.
  bool Write(LX_BinaryArchive& archive) const;
  bool Read(LX_BinaryArchive& archive);
  bool WriteOldFormat(LX_BinaryArchive& archive) const;
  bool ReadOldFormat(LX_BinaryArchive& archive);

  const LX_UUID& PlugInId() const { return m_PlugInId; }
  CVantorRenderViewWnd* Owner() const { return m_pOwner; }
  void SetOwner(CVantorRenderViewWnd* owner) { m_pOwner = owner; }
  const LX_wString& Name() const { return m_Name; }
  void SetName(const LX_wString& name) { m_Name = name; }
  bool IsEnabled() const { return m_bEnabled; }
  void SetEnabled(bool enabled) { m_bEnabled = enabled; }
  CVantorBuffer& Parameters() { return m_Parameters; }
  const CVantorBuffer& Parameters() const { return m_Parameters; }
  int Position() const { return m_nPosition; }
  void SetPosition(int position) { m_nPosition = position; }

 private:
  // The owner's post-effect manager, or null without an id or an owner.
  CQnMdkPostEffectPlugInManager* Manager() const;
  // The fields after the version: id, name, enabled, length and bytes.
  bool WriteFields(LX_BinaryArchive& archive) const;
  bool ReadFields(LX_BinaryArchive& archive);

  LX_UUID m_PlugInId{};
  CVantorRenderViewWnd* m_pOwner = nullptr;   // not owned
  LX_wString m_Name;
  bool m_bEnabled = true;
  CVantorBuffer m_Parameters;
  int m_nPosition = -1;
};

class CVantorPostProcessList {
 public:
  // Empty, with room for 20 steps.
  CVantorPostProcessList();
  CVantorPostProcessList(const CVantorPostProcessList& other);
  CVantorPostProcessList& operator=(const CVantorPostProcessList& other);
  virtual ~CVantorPostProcessList();

  // Appends a copy of the step, at the position of its index; answers the
  // index.
  int AppendCopy(const CVantorPostProcessStep& step);
  void Empty();
  int Count() const { return m_Steps.Count(); }
  // The step at the index, or null.
  CVantorPostProcessStep* Step(int index) { return m_Steps.At(index); }
  const CVantorPostProcessStep* Step(int index) const { return m_Steps.At(index); }
  // Gives every step the owner (null: none).
  void SetOwner(CVantorRenderViewWnd* owner);

  // The record in the current form and in the older form (see above).
  bool Write(LX_BinaryArchive& archive) const;
  bool WriteOldFormat(LX_BinaryArchive& archive) const;
  bool Read(LX_BinaryArchive& archive);
  bool ReadOldFormat(LX_BinaryArchive& archive);

 private:
  LX_ClassArray<CVantorPostProcessStep> m_Steps;
};

// The document's chain. Built by the library's static set-up, destroyed at
// unload.
extern constinit VantorStatic<CVantorPostProcessList> thePostProcessList;
