// The readers that check a checksum before they parse (registry files,
// engine image files, radiosity solution files) refuse a wrong one, except
// in a fuzz program: it switches checksums off at its start, so that
// mutated bytes reach the parser behind the check. Nothing else switches
// them off.
#pragma once

namespace win32 {

bool ChecksumsPassedOver();
void PassOverChecksums(bool pass_over);

}  // namespace win32
