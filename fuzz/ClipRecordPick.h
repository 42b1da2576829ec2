// The first byte of a clip record program's input: how the block travels,
// which window its handle id names and which record reads it. The seed
// maker writes seeds with it, the program takes inputs apart with it.
//
// Bytes below 60 pick one of the two clip records; from 60 on, in turns of
// eight, six pick the shell's item-list array (how it travels and whether
// it is offered under another format; no window field) and two the
// environment tree's block (on the clipboard, under its format or
// another).
#pragma once

namespace fuzz {

enum class ClipPath { clipboard, dataSource, delayedRender, count };
// The record's window field as it came, or the id of one of the program's
// live windows put in its place.
enum class ClipWindow { asStored, libraryTree, libraryList, tabStrip, mainWindow, count };
enum class ClipReader { libraryItem, contentTab, count, shellItems = count, environment };

struct ClipPick {
  ClipPath path;
  ClipWindow window;
  ClipReader reader;
  bool otherFormat;   // the block is offered under the other record's format

  // The picks of the two clip records come first.
  static constexpr unsigned kRecordPicks =
      unsigned(ClipPath::count) * unsigned(ClipWindow::count) * unsigned(ClipReader::count) * 2;
  static constexpr unsigned kShellPicks = unsigned(ClipPath::count) * 2;
  static constexpr unsigned kEnvironmentPicks = 2;

  static ClipPick From(unsigned char byte) {
    unsigned value = byte;
    if (value >= kRecordPicks) {
      value = (value - kRecordPicks) % (kShellPicks + kEnvironmentPicks);
      ClipPick pick{};
      pick.window = ClipWindow::asStored;
      if (value >= kShellPicks) {
        pick.path = ClipPath::clipboard;
        pick.reader = ClipReader::environment;
        pick.otherFormat = value - kShellPicks != 0;
        return pick;
      }
      pick.path = ClipPath(value % unsigned(ClipPath::count));
      pick.reader = ClipReader::shellItems;
      pick.otherFormat = (value / unsigned(ClipPath::count)) % 2 != 0;
      return pick;
    }
    const auto next = [&value](int count) {
      const unsigned part = value % unsigned(count);
      value /= unsigned(count);
      return part;
    };
    ClipPick pick{};
    pick.path = ClipPath(next(int(ClipPath::count)));
    pick.window = ClipWindow(next(int(ClipWindow::count)));
    pick.reader = ClipReader(next(int(ClipReader::count)));
    pick.otherFormat = next(2) != 0;
    return pick;
  }

  unsigned char Byte() const {
    if (reader == ClipReader::environment) return static_cast<unsigned char>(kRecordPicks + kShellPicks + (otherFormat ? 1 : 0));
    if (reader == ClipReader::shellItems)
      return static_cast<unsigned char>(kRecordPicks + unsigned(path) + unsigned(ClipPath::count) * (otherFormat ? 1 : 0));
    unsigned value = otherFormat ? 1 : 0;
    value = value * unsigned(ClipReader::count) + unsigned(reader);
    value = value * unsigned(ClipWindow::count) + unsigned(window);
    value = value * unsigned(ClipPath::count) + unsigned(path);
    return static_cast<unsigned char>(value);
  }
};

}  // namespace fuzz
