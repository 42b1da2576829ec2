// The host's model file (".qmd"), written and read through the toolkit's
// binary archive. Everything is a chunk (see lattix/archive.h); every table
// holds a count and one record chunk per entry.
//
//   QMD_HEADER        1.0  char[16] "Quarn model file", int file version
//                          (4 current; 3 and 2 for the older host versions)
//   QMD_SETTINGS      1.0  units and tolerances, render settings, render
//                          mesh parameters, int current layer, int active
//                          view, int view count, each LX_ModelView
//   QMD_LAYER_TABLE   1.0  int count; per layer a QMD_RECORD chunk (1.0)
//                          holding the LX_Layer and its user data
//   QMD_MATERIAL_TABLE 1.0 int count; per material a QMD_RECORD chunk (1.0)
//                          holding the LX_Material and its user data
//   QMD_GROUP_TABLE   1.0  (only in models with groups) int count; per
//                          group a QMD_RECORD chunk (1.0) holding the
//                          LX_Group and its user data; deleted groups are
//                          left out and the rest renumbered, objects' group
//                          lists with them
//   QMD_INSTANCE_DEFINITION_TABLE 1.0 (only in models with blocks)
//                          int count; per block definition a QMD_RECORD
//                          chunk (1.0): the LX_InstanceDefinition, its
//                          user data, int object count and per object a
//                          record as in the object table (the objects in
//                          the block's own space)
//   QMD_OBJECT_TABLE  1.0  int count; per object (lights included) a
//                          QMD_RECORD chunk (1.0): the geometry's class
//                          UUID, the geometry, its user data, the
//                          attributes, their user data
//   QMD_PLUGIN_TABLE  1.0  int count; per plug-in a QMD_PLUGIN_RECORD
//                          chunk (value: its form, 0 current, 1 older)
//                          holding the plug-in id and a QMD_PLUGIN_DATA
//                          chunk with the bytes the plug-in wrote
//   QMD_END_OF_FILE   1.0  uint64 file length up to this chunk
//
// User data of classes this process does not know, and the data of
// plug-ins that are not loaded, are kept byte for byte and written back,
// so a model saved, reopened and saved again gives the same bytes. A file
// whose chunks do not all read back (truncated, damaged, wrong version,
// hostile lengths) is refused as a whole, with one exception: a damaged
// block table (a hostile count, a definition that does not read, a
// reference to a block the file does not have, blocks that contain each
// other) loses only what is damaged. The model opens with a message naming
// what was left out; every definition that reads keeps its user data byte
// for byte, and every other object is kept.
#pragma once

#include <lattix.h>

constexpr unsigned int QMD_HEADER = 0x10000001u;
constexpr unsigned int QMD_SETTINGS = 0x10000002u;
constexpr unsigned int QMD_LAYER_TABLE = 0x10000003u;
constexpr unsigned int QMD_MATERIAL_TABLE = 0x10000004u;
constexpr unsigned int QMD_OBJECT_TABLE = 0x10000005u;
constexpr unsigned int QMD_PLUGIN_TABLE = 0x10000006u;
constexpr unsigned int QMD_INSTANCE_DEFINITION_TABLE = 0x10000008u;
constexpr unsigned int QMD_GROUP_TABLE = 0x10000009u;
constexpr unsigned int QMD_END_OF_FILE = 0x1000007Fu;
constexpr unsigned int QMD_RECORD = 0x10000010u;
constexpr unsigned int QMD_PLUGIN_RECORD = 0x10000011u;
constexpr unsigned int QMD_PLUGIN_DATA = 0x10000012u;

constexpr int QMD_CURRENT_VERSION = 4;
