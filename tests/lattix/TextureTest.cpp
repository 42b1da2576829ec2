/*
 * Checks how a texture maps its coordinates and how its record is saved and read. Reversing a
 * coordinate changes the texture's matrix, and the tests see the effect by applying it to sample
 * points. The record tests cover the current layout, an older one without the mapping channel, and
 * damaged bytes that must leave the target unchanged.
 */
#include <lattix.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ErrorCapture.h"
#include "GeometryExpect.h"

namespace {

LX_Texture DecalTexture() {
  LX_Texture t;
  t.m_texture_id = LX_CreateUuid();
  t.m_filename = L"Z:\\images\\decal.png";
  t.m_mode = LX_Texture::decal_texture;
  t.m_blend_constant_A = 0.5;
  // A matrix and a channel other than the defaults make a field lost in saving show up as a
  // difference.
  t.m_uvw.Scale(2, 3, 1);
  t.m_mapping_channel_id = 4;
  return t;
}

TEST(LattixTexture, ReversingACoordinateMirrorsItAndTwiceIsTheIdentity) {
  LX_Texture t;
  const struct {
    int dir;
    double u, v;
  } table[] = {{0, 0.75, 0.25}, {1, 0.25, 0.75}};
  for (const auto& row : table) {
    LX_Texture reversed = t;
    // Direction 0 mirrors u and 1 mirrors v, each as 1 minus the value: 0.25 becomes 0.75 and the
    // other coordinate stays.
    ASSERT_TRUE(reversed.ReverseTextureCoordinate(row.dir));
    double u = 0.25, v = 0.25;
    reversed.Apply(u, v);
    EXPECT_DOUBLE_EQ(u, row.u);
    EXPECT_DOUBLE_EQ(v, row.v);
    ASSERT_TRUE(reversed.ReverseTextureCoordinate(row.dir));
    EXPECT_EQ(reversed.m_uvw, LX_Xform::IdentityTransformation);
  }
  // Both, as cylindrical decals do: the corners swap diagonally.
  ASSERT_TRUE(t.ReverseTextureCoordinate(1));
  ASSERT_TRUE(t.ReverseTextureCoordinate(0));
  double u = 0.0, v = 0.0;
  t.Apply(u, v);
  EXPECT_EQ(u, 1.0);
  EXPECT_EQ(v, 1.0);
  // On top of the texture's own map.
  LX_Texture scaled;
  scaled.m_uvw.Scale(2, 1, 1);
  ASSERT_TRUE(scaled.ReverseTextureCoordinate(0));
  u = 0.25, v = 0.5;
  scaled.Apply(u, v);
  // The scale comes first and the mirror second: 0.25 · 2 = 0.5, then 1 - 0.5 = 0.5. The other
  // order would give 1.5.
  EXPECT_DOUBLE_EQ(u, 0.5);
  const LX_Xform before = scaled.m_uvw;
  // Directions other than 0 and 1 are refused without touching the matrix.
  EXPECT_FALSE(scaled.ReverseTextureCoordinate(2));
  EXPECT_FALSE(scaled.ReverseTextureCoordinate(-1));
  EXPECT_EQ(scaled.m_uvw, before);
}

TEST(LattixTexture, MappingChannelRoundTripsAndOlderTexturesStillRead) {
  const LX_Texture texture = DecalTexture();
  EXPECT_EQ(ReadBack<LX_Texture>(Saved(texture)), texture);

  // A texture as models saved before the mapping channel hold it.
  LX_MemoryArchive old;
  ASSERT_TRUE(old.BeginWriteChunk(LX_ANONYMOUS_CHUNK, 1, 0));
  ASSERT_TRUE(old.WriteUuid(texture.m_texture_id) && old.WriteString(texture.m_filename) && old.WriteBool(true) &&
              old.WriteInt(1) && old.WriteInt(2) && old.WriteInt(1) && old.WriteDouble(0.5) &&
              old.WriteXform(texture.m_uvw));
  ASSERT_TRUE(old.EndWriteChunk());
  LX_Texture expected = texture;
  expected.m_mapping_channel_id = 0;
  // The texture passed in has channel 4 and a fresh id, yet the result must show channel 0 and the
  // stored id: a field the old record lacks goes back to its default.
  EXPECT_EQ(ReadBack(old.TakeBuffer(), DecalTexture()), expected);

  // A material holding it reads whole.
  LX_Material material;
  material.AddTexture(texture);
  const LX_Material material_read = ReadBack<LX_Material>(Saved(material));
  ASSERT_EQ(material_read.m_textures.Count(), 1);
  EXPECT_EQ(material_read.m_textures[0].m_mapping_channel_id, 4);
}

TEST(LattixTexture, DamagedMappingChannelIsRefused) {
  const std::vector<unsigned char> good = Saved(DecalTexture());
  std::vector<unsigned char> negative = good;
  const int minus = -3;
  // The channel is the last four bytes of the record, so a negative one is written there; the
  // other variant cuts that number in half.
  std::memcpy(negative.data() + negative.size() - 4, &minus, 4);
  std::vector<unsigned char> short_bytes(good.begin(), good.end() - 2);
  for (const auto* bytes : {&negative, &short_bytes}) {
    ErrorCapture errors;
    LX_Texture t;
    t.m_filename = L"kept";
    LX_MemoryArchive in(bytes->data(), bytes->size());
    EXPECT_FALSE(t.Read(in));
    EXPECT_EQ(t.m_filename, LX_wString(L"kept"));
    EXPECT_EQ(t.m_mapping_channel_id, 0);
  }
}

}  // namespace
