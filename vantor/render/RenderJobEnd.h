// How every render ends: with its picture, or with one reason and a failed
// command. The render-to command, the render window (whole or a region of
// it) and a render into a view all end here, whatever met them: the engine
// running out of memory or finding no room for its threads, a picture the
// machine cannot hold, a folder that is not there.
//
// A render path notes the first reason it meets in the render's
// CRenderFailure (the render job's, or the render-to command's); the
// command that started the render then ends through EndFailedRender, which
// tells the reason once, as the command tells its errors, and answers
// failure. Nothing of a failed render aborts the program: the command
// fails and the next one runs.
//
// User-interface thread only.
#pragma once

#include <QuarnSdk.h>

#include <string>

class CRenderFailure {
 public:
  // The first reason noted is kept: what follows from it adds nothing.
  // Noting one needs no memory: the want of memory is a reason too.
  void NoteReason(const wchar_t* text);
  // "There is not enough memory for a W x H image."
  void NoteOutOfMemory(int width, int height);
  bool Failed() const { return m_Reason[0] != 0; }
  const wchar_t* Reason() const { return m_Reason; }
  void Clear() { m_Reason[0] = 0; }

 private:
  // Longer reasons are cut here (a reason names at most a file).
  wchar_t m_Reason[1024] = {};
};

// What a render holds at once for each pixel of its picture.
//   engineChannels: the channels the engine view keeps (SetImageChannels);
//   pictureBytes:   the bytes a pixel of the host picture takes (3 or 4);
//   pictureCopies:  the host pictures held at once beside the engine's
//                   image (the picture itself, and what delivering it takes:
//                   a copy for the clipboard, an encoder's work for a file).
ULONGLONG RenderBytesPerPixel(int engineChannels, ULONGLONG pictureBytes, ULONGLONG pictureCopies);

// True when a width x height picture at bytesPerPixel fits in what the
// process may use: the machine's memory, and of the address space (less
// under an address-space limit) what is still free. True when nothing is
// known: the engine then tells.
bool EnoughMemoryForImage(int width, int height, ULONGLONG bytesPerPixel);

// Why a picture was not written to its file, from the error that
// CQuarnDib::WriteToFile left (GetLastError): the memory line when memory
// for encoding it could not be had; for a name of no picture type
// "<lead> "<file>": its name ends in none of ...", whatever its folder;
// "The folder "F" does not exist." when its folder is not there; else
// "<lead> "<file>": <why>.".
LX_wString PictureNotWritten(const wchar_t* lead, const wchar_t* fileName, int width, int height, DWORD error);

// The folder a file name names ("" for a bare name), and whether it is
// there: a file cannot be written into a folder that is not.
std::wstring FolderOfFile(const wchar_t* fileName);
bool FolderExists(const std::wstring& folder);
// "The folder "F" does not exist."
LX_wString MissingFolderText(const std::wstring& folder);
// The name ends in the extension of a picture type the host writes: .bmp,
// .jpg or .jpeg, .png or .tga (in any case).
bool HasPictureExtension(const std::wstring& name);

// Tells a reason as the command tells its errors: a message box with the
// caption and the error icon when the context is interactive, else a line
// on the command line. Nothing for an empty text.
void TellRenderFailure(const wchar_t* text, const CQuarnCommandContext& context, const wchar_t* caption);

// The end of a render that failed: its reason told (TellRenderFailure),
// and failure.
CQuarnCommand::result EndFailedRender(const CRenderFailure& failure, const CQuarnCommandContext& context,
                                      const wchar_t* caption);
