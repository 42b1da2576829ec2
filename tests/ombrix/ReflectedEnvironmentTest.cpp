// The global reflected environment's record: what it holds now, the older
// record without the background and clouds that models already carry, and
// damaged records refused with the settings unchanged.
#include "OmbrixScene.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

std::string Record(COx3GlobalReflectedEnv& e) {
  COx3WriteBuffer buffer;
  const int n = e.Write(&buffer);
  EXPECT_GT(n, 0);
  return n > 0 ? std::string(reinterpret_cast<const char*>(buffer.Buffer()), std::size_t(n)) : std::string();
}

int Read(COx3GlobalReflectedEnv& e, const std::string& bytes) { return e.Read(bytes.data(), int(bytes.size())); }

// Record header: tag (4 bytes), version (2), payload length (4).
void SetVersion(std::string& record, uint16_t version) { std::memcpy(&record[4], &version, 2); }
void SetLength(std::string& record, uint32_t length) { std::memcpy(&record[6], &length, 4); }

// The background and clouds follow the picture: clouds (1 byte), type (4),
// three colours and three angles (12 floats).
constexpr std::size_t kAdded = 1 + 4 + 12 * 4;

COx3GlobalReflectedEnv Changed() {
  COx3GlobalReflectedEnv e;
  const float red[3] = {1, 0, 0}, blue[3] = {0, 0, 1}, green[3] = {0, 1, 0};
  const float angles[3] = {60 * kDegree, 10 * kDegree, -20 * kDegree};
  EXPECT_EQ(e.SetOn(true), 1);
  EXPECT_EQ(e.SetColor(red), 1);
  EXPECT_EQ(e.SetBackgroundImageOn(true), 1);
  EXPECT_EQ(e.BackgroundImageMap()->SetFileName(L"Z:\\tmp\\chrome.jpg"), 1);
  EXPECT_EQ(e.SetCloudsOn(true), 1);
  EXPECT_EQ(e.SetBackgroundType(2), 1);
  EXPECT_EQ(e.SetBackgroundColor(0, blue), 1);
  EXPECT_EQ(e.SetBackgroundColor(2, green), 1);
  EXPECT_EQ(e.SetBackgroundAngles(angles), 1);
  return e;
}

TEST(Ox3ReflectedEnvironment, RecordsOfBothVersionsRead) {
  COx3GlobalReflectedEnv changed = Changed();
  const std::string current = Record(changed);
  COx3GlobalReflectedEnv back;
  ASSERT_EQ(Read(back, current), 1);
  EXPECT_EQ(Record(back), current);
  float rgb[3], angles[3];
  back.BackgroundColor(2, rgb);
  EXPECT_EQ(rgb[1], 1.0f);
  back.BackgroundAngles(angles);
  EXPECT_FLOAT_EQ(angles[1], 10 * kDegree);

  // A record stored before the background existed: the same bytes up to
  // the picture, version 1. It reads; the background keeps its defaults.
  std::string older = current.substr(0, current.size() - kAdded);
  SetVersion(older, 1);
  SetLength(older, uint32_t(older.size() - 10));
  COx3GlobalReflectedEnv old;
  ASSERT_EQ(Read(old, older), 1);
  const COx3GlobalReflectedEnv defaults;
  EXPECT_TRUE(old.IsOn());
  old.Color(rgb);
  EXPECT_EQ(rgb[0], 1.0f);
  EXPECT_TRUE(old.BackgroundImageOn());
  wchar_t name[260] = {};
  old.BackgroundImageMap()->FileName(name, 260);
  EXPECT_EQ(std::wstring(name), L"Z:\\tmp\\chrome.jpg");
  EXPECT_FALSE(old.CloudsOn());
  EXPECT_EQ(old.BackgroundType(), defaults.BackgroundType());
  float expected[3];
  old.BackgroundAngles(angles);
  defaults.BackgroundAngles(expected);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(angles[i], expected[i]);
}

TEST(Ox3ReflectedEnvironment, DamagedRecordsAreRefusedAndChangeNothing) {
  COx3GlobalReflectedEnv changed = Changed();
  const std::string good = Record(changed);
  // Offsets into the added tail: type, then the upper angle.
  const std::size_t type = good.size() - kAdded + 1, upper = good.size() - 12;
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases;
  std::string newer = good;
  SetVersion(newer, 3);
  cases.push_back({"newer version", newer});
  std::string zero = good;
  SetVersion(zero, 0);
  cases.push_back({"version 0", zero});
  std::string badType = good;
  const int32_t seven = 7;
  std::memcpy(&badType[type], &seven, 4);
  cases.push_back({"background type 7", badType});
  std::string unordered = good;
  const float below = -80 * kDegree;
  std::memcpy(&unordered[upper], &below, 4);
  cases.push_back({"upper angle below the middle one", unordered});
  std::string longer = good;
  SetLength(longer, uint32_t(good.size()));
  cases.push_back({"length beyond the record", longer});
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::string cut = good.substr(0, n);
    if (n >= 10) SetLength(cut, uint32_t(n - 10));
    cases.push_back({"truncated", cut});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COx3GlobalReflectedEnv target = Changed();
    const float white[3] = {1, 1, 1};
    target.SetBackgroundColor(1, white);
    const std::string before = Record(target);
    EXPECT_EQ(Read(target, c.bytes), 0) << c.bytes.size();
    EXPECT_EQ(Record(target), before);
  }
}

}  // namespace
