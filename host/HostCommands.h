// The headless host's own commands: the few modelling, file and render
// commands that example scripts need.
//
//   New                      a new, empty model
//   Open <file>              opens a model (.qmd)
//   Save                     saves the model under its file name
//   SaveAs [Version=3] <file>
//   Import <file>            adds an OBJ (with its materials) or a .qmd model;
//                            what the OBJ reader says names the files by
//                            their Windows paths; an OBJ shape without a
//                            name (no o or g line) is named after the file
//                            ("tri", then "tri 2", ... past names in use)
//   Box <corner> <corner>    options before the points: Name=, Layer=
//   Sphere <center> <radius>
//   Plane <corner> <corner>  a rectangle parallel to XY
//   PointLight <location>    options: Name= Intensity= Color=r,g,b Watts=
//   LinearLight <start> <end>               options as PointLight's
//   SpotLight <location> <target>           also Angle= (degrees) HotSpot=
//   DirectionalLight <from> <to>
//   RectangularLight <corner> <width end> <length end>
//   Layer <name>             adds or changes a layer and makes it current;
//                            options: Color=r,g,b Visible=Yes|No
//   Units <name>             the model's unit system: Microns, Millimeters,
//                            Centimeters, Meters, Kilometers, Inches, Feet
//                            or Miles; what is drawn keeps its numbers
//   Move <objects> _Enter <from> <to>
//                            moves the objects (lights too) by the vector
//                            between the points; the document replaces each
//                            by a moved duplicate, its user data transformed
//   Copy <objects> _Enter <from> <to> [<to> ...] _Enter
//                            a copy of the objects for each target point,
//                            added as new objects (their user data copied
//                            as the toolkit copies it)
//   SetObjectMaterial <object> <material>   options before the object:
//                            Diffuse= Specular= Transparency= Shine=
//                            Reflectivity= IOR= Texture=<file>
//                            Library=<library of the named library material>
//                            (a name only: quarn says that the material
//                            renders with its own colours until a render
//                            plug-in assigns it, PropertiesPage Material; a
//                            library or material that the loaded render
//                            plug-ins do not find fails, told with where
//                            they looked, and nothing changes)
//   SetView ... _Enter       options: View=<name> Camera=x,y,z Target=x,y,z
//                            Lens=<mm> Size=w,h Projection=Perspective|Parallel
//                            Display=Wireframe|Shaded
//   Redraw                   draws a new frame in every view (also while
//                            another command waits for input)
//   SaveViewImage [View=<name>] <file>
//                            writes the view's pixels as they stand (no new
//                            frame is drawn) as a PNG file; also while
//                            another command waits for input
//   RenderWindow [View=<name>] [Window=Yes|No] <x0,y0> <x1,y1>
//                            runs the current render plug-in's RenderWindow
//                            for the view (default: the active one) and the
//                            rectangle between the corners, in the view's
//                            client pixels (whole numbers inside the view);
//                            Window=Yes renders it in a render window
//   RenderPreviewWindow ...  the same with the preview flag
//   SetCurrentRenderPlugIn <name or id>
//   Render                   renders with the current render plug-in
//   ListPlugIns              prints the loaded plug-ins in load order
//   PlugInObject <target> <member> [argument ...] [Keep=<name>] _Enter
//   PlugInObject Release=<name>
//                            calls the automation object of a plug-in, or
//                            one kept before, by name (AutomationCommands.h)
//   AttachUserData [On=Attributes|Geometry] <object> <class id> <file>
//                            attaches a record (record id = class id) made
//                            of the file's bytes as the model reader makes
//                            records; a record of that id already there, a
//                            bad id or an unreadable file attach nothing
//   ListGroups               prints each group with the number of its
//                            objects, curves and points
//   ListUserData             prints each object's records, on the
//                            attributes and on the geometry: class id,
//                            record id, copy count, and the length and
//                            CRC-32 of the bytes each writes
//   Exit
//
// Script user actions (what a person does meanwhile; not commands, so no
// command runs for them and "!" before them cancels nothing; UserActions.h):
//   _DragDrop Format=<format name> Data=<file> [Format=... Data=...]
//             View=<view> <x>,<y> | Layer=<layer name> | Screen=<x>,<y>
//             Drop|Cancel
//                            another program's data object (each format
//                            registered by name, its data the file's bytes)
//                            dragged to the place and dropped or cancelled
//                            there, as OLE drives the drop target under the
//                            cursor; prints "Drag and drop effect: <n>"
//                            with n the effect the drag ended with (0 none,
//                            1 copy, 2 move, 4 link); a drop that nothing
//                            took (0) fails
//   _DragDrop Format="Shell IDList Array" Files=<file>[|<file>...] <place>
//             Drop|Cancel
//                            files dragged from a folder of the shell: the
//                            shell's item-list array (the first file's
//                            folder, then each file) and the file list
//                            (CF_HDROP) at once
//   _Wait <ms>               runs the user-interface thread's timers and
//                            posted messages for that long on the host clock
//   OptionsPage, DocumentPropertiesPage, PropertiesPage, Select, SelNone:
//                            the dialogs of pages and the selection
//                            (PageCommands.h)
#pragma once

#include <string>
#include <vector>

namespace quarnhost {

// Creates the commands once per process.
void AddHostCommands();

// A file name typed in a script or on the command line: Windows paths
// ("C:\...", "\\server\...") stay, Linux paths become Z: paths.
std::wstring HostPath(const std::wstring& typed);

// The bytes of a regular file; false when it cannot be read whole.
bool ReadFileBytes(const std::wstring& path, std::vector<unsigned char>& bytes);

}  // namespace quarnhost
