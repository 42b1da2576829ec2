// The toolkit's error reporter: what the user sees of a report.
#include <lattix.h>

#include <gtest/gtest.h>

#include <string>

#include "ErrorCapture.h"

// Reports reach the user through stderr as the message alone: no source
// file or line of the build goes with them.
TEST(LattixError, TheDefaultReportIsTheMessageAlone) {
  testing::internal::CaptureStderr();
  LX_ERROR("the record's version %d.%d is not known here", 2, 0);
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "the record's version 2.0 is not known here\n");

  ErrorCapture capture;
  const int before = LX_ErrorCount();
  LX_ERROR("refused");
  EXPECT_EQ(LX_ErrorCount(), before + 1);
  EXPECT_EQ(capture.Messages(), std::vector<std::string>{"refused"});
}
