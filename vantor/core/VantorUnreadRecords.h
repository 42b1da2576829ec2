// The plug-in's object records that this build holds unread.
//
// A record of one of the plug-in's classes that cannot be read (damaged,
// cut short, or of a version this build does not read) stays on its object
// byte for byte, so that saving the model loses nothing: as an instance of
// its class holding the stored bytes (CVantorKeptRecordBytes), or, where the
// class's reader refused it, as the toolkit's unknown user data under the
// record's id. Either way nothing it holds takes part: a render goes without
// it and the pages leave it alone.
//
// This is the one place that knows every class and how each keeps such a
// record. A render names each object whose unread records would show in the
// picture once, in its line of what it left out; the missing content report
// lists every object that carries any. Both say it with UnreadRecordsReason.
#pragma once

#include <lattix.h>

#include <vector>

class CQuarnObject;

// What the object's unread records hold, on its attributes and its
// geometry, each class once and in one fixed order: "decal and wave",
// "plant", ... With inPicture, only the records whose content a render
// shows (plant display marks and baked textures show only in the views).
std::vector<LX_wString> UnreadRecordKinds(const CQuarnObject& object, bool inPicture);

// Why what the kinds name is left out, as the render's and the report's
// lines say it: "its decal and wave record could not be read: it is damaged
// or of a newer version, and kept as stored" (for several kinds "its plant
// and render properties records ... they are ..."); empty for none.
LX_wString UnreadRecordsReason(const std::vector<LX_wString>& kinds);
// The same for one record of the plug-in's class (none: empty), for a
// caller that holds the record.
LX_wString UnreadRecordReason(const LX_UUID& classId);
