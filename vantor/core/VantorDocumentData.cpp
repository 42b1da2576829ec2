#include "VantorDocumentData.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "core/VantorApp.h"
#include "core/VantorDocumentRecords.h"
#include "core/VantorHelpers.h"
#include "core/VantorLocalize.h"
#include "core/VantorPlugIn.h"
#include "decals/VantorDecalUserData.h"
#include "libraries/DocumentTransport.h"
#include "lighting/VantorHDRITable.h"
#include "lighting/VantorLightDome.h"
#include "lighting/VantorLightDomeTable.h"
#include "lighting/VantorNamedEnvironmentTable.h"
#include "objects/TarskDocumentSettings.h"
#include "render/VantorOxDoc.h"
#include "renderwindow/VantorPostProcessList.h"
#include "settings/VantorRenderResolution.h"

namespace {

constexpr int kOlderFormMinor = 20;

// Reading applies what it reads only when the model is opened or imported
// with its document settings.
bool AppliesSettings(const CQuarnFileReadOptions& options) { return options.Mode(1) || options.Mode(2); }

// After a read, the document goes to the current named environment and
// into the other plug-in's document. That copy gives each document its own
// ambient back through the setters that write the ambient into the host,
// by the current plug-in's rule but with the ambient of whichever document
// is being copied into: the host would end with the other plug-in's
// ambient. The host's ambient light was read from the same file, so it is
// kept as read: opening and saving a model changes nothing. The colour the
// model renders with is its environment's, whatever background colour the
// host's settings saved beside it hold.
void ShareReadDocument(CVantorApp& app, CVantorPlugIn& plugin, CQuarnDoc& doc) {
  CQnOxDoc::TakeHostSettingsAsTheyStand(doc);
  const LX_Color ambient = doc.Properties().RenderSettings().m_ambient_light;
  app.UpdateFromOxDoc(&plugin);
  LX_ModelRenderSettings settings = doc.Properties().RenderSettings();
  if (settings.m_ambient_light == ambient) return;
  settings.m_ambient_light = ambient;
  doc.Properties().SetRenderSettings(settings);
}

// One item of the current form: a chunk of its own, ended whatever its
// content did.
template <class Content>
bool WriteItem(LX_BinaryArchive& archive, unsigned int typecode, int minor, Content&& content) {
  if (!archive.BeginWriteChunk(typecode, 1, minor)) return false;
  const bool ok = content();
  return archive.EndWriteChunk() && ok;
}

// Opens the next item of the current form: its type code must match and
// its version be 1.x; an item opened with another version is closed again.
bool BeginItem(LX_BinaryArchive& archive, unsigned int typecode, int* minorOut = nullptr) {
  int major = 0, minor = 0;
  if (!archive.BeginReadChunk(typecode, &major, &minor)) return false;
  if (major != 1 || minor < 0) {
    archive.EndReadChunk();
    return false;
  }
  if (minorOut != nullptr) *minorOut = minor;
  return true;
}

// One item read (or, without apply, stepped over) inside its chunk.
template <class Content>
bool ReadItem(LX_BinaryArchive& archive, unsigned int typecode, Content&& content) {
  if (!BeginItem(archive, typecode)) return false;
  const bool ok = content();
  return archive.EndReadChunk() && ok;
}

// Whether this write carries transport data (see WriteTransportChunk); the
// text ids are those of the form being written.
bool DecideTransport(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, const CQuarnFileWriteOptions& options, bool& clear,
                     int textId, int captionId) {
  clear = !(options.Mode(1) || options.Mode(0) || options.Mode(6) || options.Mode(8));
  if (plugin.m_bTransportSaveRequest) return true;
  if (!oxdoc.m_bTransportChanged || !options.Mode(2) || !clear) return false;
  if (!VantorApp().m_FileBeingSaved.EqualNoCase(oxdoc.TransportFileName())) return false;
  if (!options.Mode(9))
    QuarnMessageBox(QuarnApp().MainWnd(),
                    LocalizeString(L"Vantor transport data will be saved.  To save file\nwithout transport data use "
                                   L"the SaveSmall command.",
                                   textId),
                    LocalizeString(L"Vantor Transport", captionId), MB_OK | MB_ICONINFORMATION);
  return true;
}

// The presence flag and the transport data, or the cleared flag. The
// Transport command always writes a fresh stream; a save that carries the
// transport data of an opened model on writes back the stream the model
// came with when it could not be extracted, so that nothing of it is lost.
bool WriteTransportContent(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                           const CQuarnFileWriteOptions& options, int textId, int captionId) {
  bool clear = false;
  const bool write = DecideTransport(plugin, oxdoc, options, clear, textId, captionId);
  if (!archive.WriteBool(write)) return false;
  if (write && !plugin.m_bTransportSaveRequest && !oxdoc.m_KeptTransport.empty())
    return WriteKeptDocumentTransport(oxdoc, archive);
  if (write) return WriteDocumentTransport(doc, oxdoc, archive);
  if (clear) {
    // Saved without its transport data: what was kept for it goes too.
    oxdoc.m_bTransportChanged = false;
    oxdoc.m_KeptTransport.clear();
  }
  return true;
}

// The presence flag read; with it set, the transport stream is read and
// extracted, and the command line gets the extracted counts whatever the
// read answered (textId: the form's text for them). Only a chunk whose
// rest is not one whole stream fails the item.
bool ReadTransportContent(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                          const CQuarnFileReadOptions& options, int textId) {
  bool present = false;
  if (!archive.ReadBool(&present)) return false;
  if (!present) return true;
  TransportReadOutcome outcome = TransportReadOutcome::damaged;
  plugin.m_bTransportReadResult = ReadDocumentTransport(options, doc, oxdoc, archive, &outcome);
  int materials = 0, plants = 0, bitmaps = 0;
  TransportExtractionCounts(materials, plants, bitmaps);
  QuarnApp().Print(
      LocalizeString(L"Vantor transport extracted %d materials, %d plants and %d bitmaps from this file.\n", textId),
      materials, plants, bitmaps);
  return outcome != TransportReadOutcome::damaged;
}

// The presence flag of a table and, when the table exists, the table.
template <class Table, class Writer>
bool WritePresentTable(LX_BinaryArchive& archive, Table* table, Writer&& writer) {
  if (!archive.WriteBool(table != nullptr)) return false;
  return table == nullptr || writer(*table);
}

// Reads count raw bytes in blocks, so that memory follows the bytes that
// are really there.
bool ReadRawBytes(LX_BinaryArchive& archive, int count, std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (count < 0) return false;
  constexpr size_t kBlock = 64 * 1024;
  try {
    while (bytes.size() < static_cast<size_t>(count)) {
      const size_t step = std::min(kBlock, static_cast<size_t>(count) - bytes.size());
      const size_t at = bytes.size();
      bytes.resize(at + step);
      if (!archive.ReadByte(step, bytes.data() + at)) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ReadCompressedBytes(LX_BinaryArchive& archive, std::vector<unsigned char>& bytes) {
  size_t size = 0;
  if (!archive.ReadCompressedBufferSize(&size) || size > static_cast<size_t>(INT_MAX)) return false;
  bool failedCrc = false;
  return archive.ReadCompressedBuffer(bytes, &failedCrc) && !failedCrc;  // grows with what inflates
}

// The view settings of the older form's first groups, read into the copy.
bool ReadOlderViewGroup1(LX_BinaryArchive& archive, CQnOxViewSettings& vs) {
  char mark = 0;
  int width = 0, height = 0;
  return archive.ReadChar(&mark) && archive.ReadInt(&width) && archive.ReadInt(&height) &&
         archive.ReadInt(&vs.m_projection) && archive.ReadInt(&vs.m_antialias) && archive.ReadInt(&vs.m_renderFlags) &&
         archive.ReadInt(&vs.m_reflectionBounces) && archive.ReadInt(&vs.m_transparencyBounces) &&
         archive.ReadInt(&vs.m_viewOption) && archive.ReadInt(&vs.m_toneOperator) &&
         archive.ReadFloat(&vs.m_toneBrightness) && archive.ReadFloat(&vs.m_toneContrast) &&
         archive.ReadFloat(&vs.m_toneIndirect);
}

}  // namespace

// ---- Writing

bool WriteTransportChunk(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                         const CQuarnFileWriteOptions& options) {
  return WriteItem(archive, VANTOR_TRANSPORT_CHUNK, 0,
                   [&] { return WriteTransportContent(plugin, oxdoc, doc, archive, options, 937, 938); });
}

bool WriteDocumentDataV2(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                         const CQuarnFileWriteOptions& options) {
  if (!archive.WriteInt(2) || !archive.WriteInt(0)) return false;
  if (!archive.BeginWriteChunk(VANTOR_DOCUMENT_CHUNK, 1, 1)) return false;
  CVantorApp& app = VantorApp();
  const bool ok =
      oxdoc.WriteRenderParameters(archive) && oxdoc.WriteEngineDocument(archive) &&
      WriteItem(archive, LX_ANONYMOUS_CHUNK, 0,
                [&] {
                  return WritePresentTable(archive, app.m_pLightDomeTable, [&](CVantorLightDomeTable& table) {
                    return table.Write(archive);
                  });
                }) &&
      WriteItem(archive, LX_ANONYMOUS_CHUNK, 0,
                [&] {
                  return WritePresentTable(archive, app.m_pHDRITable, [&](CVantorHDRITable& table) {
                    return table.Write(archive);
                  });
                }) &&
      WriteItem(archive, LX_ANONYMOUS_CHUNK, 0, [] { return true; }) &&
      WriteItem(archive, LX_ANONYMOUS_CHUNK, 0,
                [&] {
                  const CVantorPostProcessList none;
                  return (thePostProcessList.IsConstructed() ? *thePostProcessList : none).Write(archive);
                }) &&
      WriteItem(archive, LX_ANONYMOUS_CHUNK, 0,
                [&] {
                  const CVantorRenderResolution defaults;
                  const CVantorRenderResolution* record = oxdoc.RenderResolution();
                  return archive.WriteInt(1) && (record != nullptr ? *record : defaults).Write(archive);
                }) &&
      WriteItem(archive, LX_ANONYMOUS_CHUNK, 0,
                [&] {
                  return WritePresentTable(archive, app.NamedEnvironmentTable(),
                                           [&](CVantorNamedEnvironmentTable& table) {
                                             return table.Write(archive);
                                           });
                }) &&
      WriteItem(archive, LX_ANONYMOUS_CHUNK, 0, [&] { return WriteTarskDocumentSettings(archive); }) &&
      WriteTransportChunk(plugin, oxdoc, doc, archive, options) &&
      WriteItem(archive, LX_ANONYMOUS_CHUNK, 0,
                [&] { return WriteRadiosityRecord(oxdoc, plugin, archive, options); });
  return archive.EndWriteChunk() && ok;
}

bool WriteDocumentDataV1(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                         const CQuarnFileWriteOptions& options) {
  const CQnOxViewSettings& vs = oxdoc.ViewSettings();
  const bool settings =
      archive.WriteInt(1) && archive.WriteInt(kOlderFormMinor) && archive.WriteChar('0') && archive.WriteInt(640) &&
      archive.WriteInt(480) && archive.WriteInt(vs.m_projection) && archive.WriteInt(vs.m_antialias) &&
      archive.WriteInt(vs.m_renderFlags) && archive.WriteInt(vs.m_reflectionBounces) &&
      archive.WriteInt(vs.m_transparencyBounces) && archive.WriteInt(vs.m_viewOption) &&
      archive.WriteInt(vs.m_toneOperator) && archive.WriteFloat(vs.m_toneBrightness) &&
      archive.WriteFloat(vs.m_toneContrast) && archive.WriteFloat(vs.m_toneIndirect) &&
      archive.WriteInt(vs.m_depthOfField) && archive.WriteDouble(vs.m_focalDistance) &&
      archive.WriteFloat(vs.m_aperture) && archive.WriteDouble(vs.m_shooterMax) &&
      archive.WriteDouble(vs.m_receiverMax) && archive.WriteDouble(vs.m_receiverMin) &&
      archive.WriteColor(oxdoc.m_RadiosityBackgroundColor) && archive.WriteInt(oxdoc.RenderMethod() == 1 ? 1 : 0) &&
      archive.WriteDouble(vs.m_dofDistance) && archive.WriteInt(vs.m_fuzzFactor) &&
      archive.WriteInt(vs.m_toneLocked ? 1 : 0) && archive.WriteInt(vs.m_reserved ? 1 : 0);
  if (!settings) return false;

  COx3WriteBuffer buffer;
  const int size = oxdoc.Write(&buffer);
  if (size <= 0 || !archive.WriteCompressedBuffer(static_cast<size_t>(size), buffer.Buffer())) return false;

  std::vector<unsigned char> solution;
  if (CollectRadiositySolution(oxdoc, plugin, options, solution)) {
    if (!archive.WriteInt(1) || !archive.WriteCompressedBuffer(solution.size(), solution.data())) return false;
  } else if (!archive.WriteInt(0)) {
    return false;
  }

  CVantorApp& app = VantorApp();
  bool ok = false;
  if (const CVantorLightDome* dome = app.GetCurrentLightDome()) {
    ok = dome->WriteFlat(archive);
  } else {
    const CVantorLightDome defaults(&oxdoc);
    ok = defaults.WriteFlat(archive);
  }
  // The tables are written even when they do not exist (as empty tables),
  // so that every later group stays where a reader looks for it.
  CVantorPostProcessList noSteps;
  const auto writeEmptyTable = [&] { return archive.WriteChunkVersion(1, 0) && archive.WriteInt(0); };
  ok = ok &&
       (app.NamedEnvironmentTable() != nullptr ? app.NamedEnvironmentTable()->WriteOld(archive) : writeEmptyTable()) &&
       (app.m_pLightDomeTable != nullptr ? app.m_pLightDomeTable->WriteOld(archive) : writeEmptyTable()) &&
       (thePostProcessList.IsConstructed() ? *thePostProcessList : noSteps).WriteOldFormat(archive);
  if (ok) {
    ok = archive.BeginWriteChunk(VANTOR_TRANSPORT_CHUNK, int64_t{0});
    if (ok) {
      ok = WriteTransportContent(plugin, oxdoc, doc, archive, options, 939, 940);
      ok = archive.EndWriteChunk() && ok;
    }
  }
  const CVantorRenderResolution defaults;
  const CVantorRenderResolution* record = oxdoc.RenderResolution();
  ok = ok && archive.WriteInt(1) && (record != nullptr ? *record : defaults).Write(archive);
  if (!ok) return false;

  // The last groups are written as far as they go.
  const LX_wString folder = TarskDocumentFolderToSave();
  const LX_wString prefix = TarskDocumentFilePrefix.IsConstructed() ? *TarskDocumentFilePrefix : LX_wString();
  (void)(archive.WriteString(folder) && archive.WriteString(prefix) && archive.WriteInt(TarskDocumentNextSequence) &&
         archive.WriteInt(TarskDocumentNextDefaultName) && archive.WriteUuid(oxdoc.m_RenderViewId) &&
         archive.WriteInt(oxdoc.m_nProjectionOverride) && archive.WriteBool(LockAspectRatio));
  return true;
}

// ---- Reading

bool ReadDocumentDataV2(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                        const CQuarnFileReadOptions& options) {
  plugin.m_bTransportReadResult = false;
  OlderDecalRecordRead = false;
  const bool apply = AppliesSettings(options);
  const int outside = archive.ChunkDepth();
  if (!BeginItem(archive, VANTOR_DOCUMENT_CHUNK)) return false;

  CVantorApp& app = VantorApp();
  CQnOxViewSettings scratch(&oxdoc);
  scratch = oxdoc.ViewSettings();

  // Every item is a chunk of its own, so one whose content fails (or that
  // has another version) has been stepped over to its chunk's end and the
  // next is read. Only a broken frame ends the reading: an item that is
  // not there, or one after which the archive is not back in the frame.
  bool frame = true, items = true, anyRead = false;
  const auto item = [&](auto&& reader) {
    if (!frame) return;
    const uint64_t at = archive.CurrentPosition();
    if (reader()) {
      anyRead = true;
      return;
    }
    items = false;
    if (archive.ChunkDepth() != outside + 1 || archive.CurrentPosition() == at) frame = false;
  };
  // Steps over an item without reading it.
  const auto skip = [&](unsigned int typecode) {
    item([&] { return ReadItem(archive, typecode, [] { return true; }); });
  };
  // A table item: the presence flag and, with apply, the table.
  const auto table = [&](auto&& reader) {
    item([&] {
      return ReadItem(archive, LX_ANONYMOUS_CHUNK, [&] {
        bool present = false;
        if (!archive.ReadBool(&present)) return false;
        return !present || reader();
      });
    });
  };
  const auto content = [&](unsigned int typecode, auto&& reader) {
    item([&] { return ReadItem(archive, typecode, reader); });
  };

  if (apply) {
    // The render parameters always carry the focal and depth-of-field
    // distances, as the older form does when it sets the focus as taken:
    // the file's focus stands, or the next render would take another from
    // the view and a save without an edit would change the model.
    item([&] {
      if (!oxdoc.ReadRenderParameters(archive, scratch)) return false;
      scratch.m_focusInitialized = true;
      return true;
    });
    item([&] { return oxdoc.ReadEngineDocument(archive, scratch); });
    table([&] {
      CVantorLightDomeTable* domes = app.GetLightDomeTable();
      return domes != nullptr && domes->Read(&oxdoc, true, archive);
    });
    table([&] {
      CVantorHDRITable* images = app.GetHDRITable(&oxdoc);
      return images != nullptr && images->Read(&oxdoc, true, archive);
    });
    skip(LX_ANONYMOUS_CHUNK);
    content(LX_ANONYMOUS_CHUNK,
            [&] { return thePostProcessList.IsConstructed() && thePostProcessList->Read(archive); });
    content(LX_ANONYMOUS_CHUNK, [&] {
      return oxdoc.RenderResolution() != nullptr && oxdoc.RenderResolution()->Read(archive);
    });
    table([&] {
      CVantorNamedEnvironmentTable* environments = app.NamedEnvironmentTable();
      return environments != nullptr && environments->Read(&oxdoc, true, archive);
    });
    content(LX_ANONYMOUS_CHUNK, [&] { return ReadTarskDocumentSettings(archive, options); });
    content(VANTOR_TRANSPORT_CHUNK, [&] { return ReadTransportContent(plugin, oxdoc, doc, archive, options, 941); });
    content(LX_ANONYMOUS_CHUNK, [&] {
      bool present = false;
      if (!archive.ReadBool(&present)) return false;
      if (!present) return true;
      QuarnApp().Print(LocalizeString(L"Reading radiosity solution\n", 1919));
      bool consumed = false;
      return ReadRadiosityRecord(archive, plugin, true, oxdoc, &consumed) || consumed;
    });
  } else {
    for (int i = 1; i <= 8; ++i) skip(LX_ANONYMOUS_CHUNK);
    // Where the model keeps its baked textures matters to an import too:
    // its records' images are taken from there. Nothing else of the item
    // is used, so what cannot be read of it counts for nothing.
    content(LX_ANONYMOUS_CHUNK, [&] {
      ReadTarskDocumentSettings(archive, options);
      return true;
    });
    skip(VANTOR_TRANSPORT_CHUNK);
    skip(LX_ANONYMOUS_CHUNK);
  }
  // Back to the frame's own chunk (a reader that broke the frame may have
  // left one of its chunks open), which is then closed.
  while (archive.ChunkDepth() > outside + 1) archive.EndReadChunk();
  frame = archive.ChunkDepth() == outside + 1 && archive.EndReadChunk() && frame;
  // The items read before a broken frame have been applied: the current
  // named environment and the other plug-in's document take them as after
  // a sound read, or the document would hold settings that its environment
  // and the other plug-in do not (and a save would not bring them back).
  if (apply && (frame || anyRead)) ShareReadDocument(app, plugin, doc);
  return frame && items;
}

bool ReadDocumentDataV1(CVantorPlugIn& plugin, CVantorOxDoc& oxdoc, CQuarnDoc& doc, LX_BinaryArchive& archive,
                        const CQuarnFileReadOptions& options, int minor) {
  plugin.m_bTransportReadResult = false;
  OlderDecalRecordRead = false;
  const bool apply = AppliesSettings(options);
  const int m = minor;
  CVantorApp& app = VantorApp();

  CQnOxViewSettings copy(&oxdoc);
  copy = oxdoc.ViewSettings();
  if (m > 0 && !ReadOlderViewGroup1(archive, copy)) return false;

  // Groups 2 to 4; what a file lacks takes the values of the first files.
  LX_Color background;
  bool ok = true;
  if (m > 2) {
    ok = archive.ReadInt(&copy.m_depthOfField) && archive.ReadDouble(&copy.m_focalDistance) &&
         archive.ReadFloat(&copy.m_aperture);
  } else {
    copy.m_depthOfField = 0;
    copy.m_focalDistance = 3.0;
    copy.m_aperture = 3.5f;
  }
  if (ok && m > 3) {
    ok = archive.ReadDouble(&copy.m_shooterMax) && archive.ReadDouble(&copy.m_receiverMax) &&
         archive.ReadDouble(&copy.m_receiverMin);
  } else if (ok) {
    copy.m_shooterMax = 1.0;
    copy.m_receiverMax = 0.5;
    copy.m_receiverMin = 0.01;
  }
  if (ok && m > 4) {
    LX_Color read;
    ok = archive.ReadColor(read);
    if (ok) background = read;
  }
  if (apply) oxdoc.m_RadiosityBackgroundColor = background;
  if (!ok) return true;

  // Groups 5 to 8.
  if (m > 5) {
    int radiosity = 0;
    if (!archive.ReadInt(&radiosity)) return true;
    if (apply && radiosity == 1 && oxdoc.RenderMethod() == 0) oxdoc.SetRenderMethod(1);
  }
  if (m > 6) {
    if (!archive.ReadDouble(&copy.m_dofDistance) || !archive.ReadInt(&copy.m_fuzzFactor)) return true;
    copy.m_focusInitialized = true;
  }
  int flag = 0;
  if (m > 7) {
    if (!archive.ReadInt(&flag)) return true;
    copy.m_toneLocked = flag != 0;
  } else {
    copy.m_toneLocked = false;
  }
  if (m > 8) {
    if (!archive.ReadInt(&flag)) return true;
    copy.m_reserved = flag != 0;
  } else {
    copy.m_reserved = true;
  }

  // Group 9: the engine document.
  std::vector<unsigned char> bytes;
  if (m < 2) {
    int count = 0;
    if (!archive.ReadInt(&count) || !ReadRawBytes(archive, count, bytes)) return false;
  } else if (!ReadCompressedBytes(archive, bytes)) {
    return false;
  }
  {
    FlagScope guard(oxdoc.m_bInUpdate, true);
    if (apply && !bytes.empty()) {
      if (oxdoc.Read(bytes.data(), static_cast<int>(bytes.size())) <= 0) return false;
      oxdoc.ViewSettings() = copy;
      oxdoc.UpdateScale();
    }
  }

  // Group 10: the radiosity solution.
  if (m >= 10) {
    int present = 0;
    if (!archive.ReadInt(&present)) return false;
    if (present != 0) {
      QuarnApp().Print(LocalizeString(L"Reading radiosity solution\n", 1920));
      bool consumed = false;
      if (!ReadRadiosityRecord(archive, plugin, apply, oxdoc, &consumed) && !consumed) return false;
    }
  }

  // Groups 11 to 19: the first that fails ends the reading, which still
  // counts as read.
  // The chain replaces the document's only when the block carried it whole.
  CVantorPostProcessList steps;
  bool stepsRead = false;
  [&] {
    if (m > 11) {
      CVantorLightDome dome(&oxdoc);
      if (!dome.ReadFlat(archive)) return;
    }
    if (m > 12) {
      CVantorNamedEnvironmentTable scratchTable;
      CVantorNamedEnvironmentTable* environments = app.NamedEnvironmentTable();
      if (!(environments != nullptr ? *environments : scratchTable).ReadOld(apply, archive, &oxdoc)) return;
    }
    if (m > 13) {
      CVantorLightDomeTable scratchTable;
      CVantorLightDomeTable* domes = app.GetLightDomeTable();
      if (!(domes != nullptr ? *domes : scratchTable).ReadOld(apply, archive)) return;
    }
    if (m > 14 && !(stepsRead = steps.ReadOldFormat(archive))) return;
    if (m > 15) {
      unsigned int typecode = 0;
      int64_t value = 0;
      if (!archive.BeginReadChunk(&typecode, &value)) return;
      const bool transport =
          typecode == VANTOR_TRANSPORT_CHUNK && ReadTransportContent(plugin, oxdoc, doc, archive, options, 942);
      if (!archive.EndReadChunk() || !transport) return;
    }
    if (m > 16) {
      CVantorRenderResolution resolution;
      if (!resolution.Read(archive)) return;
      if (apply && oxdoc.RenderResolution() != nullptr) *oxdoc.RenderResolution() = resolution;
    }
    if (m > 17) {
      LX_wString folder, prefix;
      int sequence = 0, defaultName = 0;
      if (!archive.ReadString(folder) || !archive.ReadString(prefix) || !archive.ReadInt(&sequence) ||
          !archive.ReadInt(&defaultName))
        return;
      TakeStoredTarskDocumentSettings(folder, sequence, prefix, defaultName, options);
    }
    if (m > 18) {
      LX_UUID viewId{};
      if (!archive.ReadUuid(viewId)) return;
      if (apply) oxdoc.m_RenderViewId = viewId;
      int projection = -1;
      if (!archive.ReadInt(&projection)) return;
      if (apply) oxdoc.m_nProjectionOverride = projection;
    }
    if (m > 19) {
      bool lock = false;
      if (!archive.ReadBool(&lock)) return;
      if (apply) SetLockAspectRatio(lock);
    }
  }();

  if (apply) {
    if (stepsRead && thePostProcessList.IsConstructed()) *thePostProcessList = steps;
    ShareReadDocument(app, plugin, doc);
  }
  return true;
}
