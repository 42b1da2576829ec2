#include "VantorTest.h"

#include "HostCommands.h"

void VantorTest::SetUp() {
  HeadlessTest::SetUp();
  CQuarnApp& host = Host();
  host.ResetState();
  App().ResetForTests();
  host.SetHomeFolder(Home());
  ASSERT_NE(host.CreateMainWindow(), nullptr);
  quarnhost::AddHostCommands();
  for (int type : LoaderTypes()) ASSERT_EQ(InitVantorDLL(type), 1);
  host.LoadRegisteredPlugIns();
}

void VantorTest::TearDown() {
  Host().UnloadPlugIns();
  App().ResetForTests();
  Host().ResetState();
  HeadlessTest::TearDown();
}
