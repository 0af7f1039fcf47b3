// The small encoders of the client/server bodies: GUID texts and dynamic
// values, with what their readers refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

TEST(SerialiseClientServeur, SimpleGUIDIsEmptyOrThirtyTwoDigits) {
  test::FakeFoncSupported clPeer;
  const std::string sGUID = "0123456789abcdef0123456789ABCDEF";
  CVJBuffer cl;
  CSerialiseClientServeur::SetSimpleGUID(&clPeer, &cl, sGUID);
  CSerialiseClientServeur::SetSimpleGUID(&clPeer, &cl, "");
  EXPECT_EQ(cl.dwGetSize(), 33u + 1u);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  std::string s = "x";
  ASSERT_TRUE(CSerialiseClientServeur::bGetSimpleGUID(&clPeer, &cl, &s));
  EXPECT_EQ(s, sGUID);
  ASSERT_TRUE(CSerialiseClientServeur::bGetSimpleGUID(&clPeer, &cl, &s));
  EXPECT_EQ(s, "");
  // A text of another length, a character that is no digit, no terminator.
  for (const char* psz : {"0123", "0123456789abcdef0123456789ABCDEF0", "0123456789abcdef0123456789ABCDEG"}) {
    CVJBuffer clMauvais;
    CSerialiseClientServeur::SetSimpleGUID(&clPeer, &clMauvais, psz);
    clMauvais.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    EXPECT_FALSE(CSerialiseClientServeur::bGetSimpleGUID(&clPeer, &clMauvais, &s)) << psz;
  }
  CVJBuffer clCourt;
  clCourt.SetAll("0123", 4);
  EXPECT_FALSE(CSerialiseClientServeur::bGetSimpleGUID(&clPeer, &clCourt, &s));
}

TEST(SerialiseClientServeur, ADynamicValueIsReadOrSkippedWhole) {
  test::FakeFoncSupported clPeer;
  CAny clValeur;
  clValeur.__SetType(8);
  *static_cast<i32*>(clValeur.pGetValeur()) = -7;
  CVJBuffer cl;
  ASSERT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(&cl, clValeur, &clPeer, 0));
  cl << static_cast<u8>(0x5A);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(CSerialiseClientServeur::bSeekSerializedCAnyCS(&cl, &clPeer, 0));
  u8 by = 0;
  cl >> by;
  EXPECT_EQ(by, 0x5A);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CAny clLu;
  ASSERT_TRUE(CSerialiseClientServeur::bDeserializeCAnyCS(&cl, &clLu, &clPeer, 0));
  EXPECT_EQ(clLu.nGetTypeCode(), 8);
  EXPECT_EQ(*static_cast<const i32*>(clLu.pGetValeur()), -7);
  // Cut short: refused, the cursor where it was.
  const std::vector<u8> tab(static_cast<const u8*>(cl.pGetBuffer()), static_cast<const u8*>(cl.pGetBuffer()) + 6);
  CVJBuffer clCourt;
  clCourt.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
  EXPECT_FALSE(CSerialiseClientServeur::bSeekSerializedCAnyCS(&clCourt, &clPeer, 0));
  EXPECT_EQ(clCourt.dwGetOffset(), 0u);
}

}  // namespace

}  // namespace vj
