// Font descriptions: new values, names cut to 31 characters, the LOGFONTW
// conversions both ways and the serialised form with its damaged inputs.
#include "vm/utilities/CDescPolice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/Octets.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {
namespace {

// Literal values pin what a new description holds, and RAZ is held to the same values after
// changes.
TEST(DescPolice, NewValuesAndNames) {
  CDescPolice cl;
  EXPECT_STREQ(cl.pszGetNom(), L"Arial");
  EXPECT_EQ(cl.nGetAttributs(), 1u);
  EXPECT_EQ(cl.nGetTaille(), 12);
  EXPECT_EQ(cl.nGetAngle(), 0);
  EXPECT_EQ(cl.nGetCouleur(), -3);
  EXPECT_EQ(cl.nGetTailleTag(), 172u);
  EXPECT_EQ(cl.nGetCharSet(), 1u);
  cl.SetNom(L"0123456789012345678901234567890123456789");
  // The 40 characters given are cut to 31, the size of a LOGFONTW face name (32) less its
  // terminator.
  EXPECT_EQ(std::wstring(cl.pszGetNom()), L"0123456789012345678901234567890");
  cl.SetTaille(30);
  cl.SetReserve(2, 9);
  cl.RAZ();
  EXPECT_STREQ(cl.pszGetNom(), L"Arial");
  EXPECT_EQ(cl.nGetTaille(), 12);
  // The reserved word set to 9 above goes back to zero with the rest, so RAZ reaches past the
  // named fields.
  EXPECT_EQ(cl.pnGetReserve()[2], 0u);
}

TEST(DescPolice, LogFontConversions) {
  CDescPolice cl;
  LOGFONTW st;
  // Filling the record with 0x5A first makes a field the conversion leaves unwritten show up as a
  // wrong value.
  std::memset(&st, 0x5A, sizeof(st));
  cl.DescPoliceToLogFont(&st, 96);
  // 12 points at 96 dots per inch give 12 x 96 / 72 = 16 pixels; the minus sign is how LOGFONTW
  // asks for a character height.
  EXPECT_EQ(st.lfHeight, -16);
  EXPECT_EQ(st.lfWidth, 0);
  EXPECT_EQ(st.lfWeight, 400);
  EXPECT_EQ(st.lfCharSet, 1);
  // These fields are unsigned bytes, so their sum is zero only if each of them is.
  EXPECT_EQ(st.lfItalic + st.lfUnderline + st.lfStrikeOut + st.lfQuality + st.lfPitchAndFamily, 0);
  EXPECT_STREQ(st.lfFaceName, L"Arial");

  cl.SetAttributs(CDescPolice::kATTR_GRAS | CDescPolice::kATTR_ITALIQUE | CDescPolice::kATTR_BARRE);
  cl.SetAngle(45);
  cl.SetCharSet(0x1CC);  // the record carries the low byte
  cl.DescPoliceToLogFont(&st, 96);
  EXPECT_EQ(st.lfWeight, 700);
  EXPECT_EQ(st.lfItalic, 1);
  EXPECT_EQ(st.lfUnderline, 0);
  EXPECT_EQ(st.lfStrikeOut, 1);
  // LOGFONTW counts in tenths of a degree: 45 becomes 450, in both angle fields.
  EXPECT_EQ(st.lfEscapement, 450);
  EXPECT_EQ(st.lfOrientation, 450);
  EXPECT_EQ(st.lfCharSet, 0xCC);

  LOGFONTW stLu;
  std::memset(&stLu, 0, sizeof(stLu));
  stLu.lfHeight = -16;
  stLu.lfWeight = 650;
  stLu.lfUnderline = 1;
  // Only the orientation is set, the escapement staying 0, so the angle read back must come from
  // here: 905 tenths give 90, the half degree dropped.
  stLu.lfOrientation = 905;
  stLu.lfCharSet = 2;
  for (int i = 0; i < LF_FACESIZE; ++i) stLu.lfFaceName[i] = L'a' + i % 26;  // no terminator
  CDescPolice clLu;
  clLu.SetCharSet(0x300);
  clLu.DescLogFontToPolice(stLu, 96, true);
  EXPECT_EQ(clLu.nGetTaille(), 12);
  EXPECT_EQ(clLu.nGetAttributs(), CDescPolice::kATTR_SOULIGNE);  // bit 0 cleared, 650 is not bold
  EXPECT_EQ(clLu.nGetAngle(), 90);
  // The record's byte 2 fills the low byte, while the 0x300 set beforehand survives above it.
  EXPECT_EQ(clLu.nGetCharSet(), 0x302u);
  // With the last argument true the colour becomes 0, not the -3 of a new description; with false,
  // further down, the 7 stays.
  EXPECT_EQ(clLu.nGetCouleur(), 0);
  EXPECT_EQ(std::wstring(clLu.pszGetNom()).size(), 31u);
  stLu.lfWeight = 700;
  clLu.SetCouleur(7);
  clLu.DescLogFontToPolice(stLu, 72, false);
  EXPECT_EQ(clLu.nGetAttributs(), CDescPolice::kATTR_SOULIGNE | CDescPolice::kATTR_GRAS);
  // At 72 dots per inch a point is one pixel, so the same height of -16 now reads as 16.
  EXPECT_EQ(clLu.nGetTaille(), 16);
  EXPECT_EQ(clLu.nGetCouleur(), 7);
}

TEST(DescPolice, SerialisedForm) {
  CDescPolice cl;
  cl.SetNom(L"Courier");
  cl.SetTaille(9);
  cl.SetAttributs(CDescPolice::kATTR_GRAS);
  cl.SetCouleur(0x00FF00);
  cl.SetAngle(-90);
  cl.SetCharSet(204);
  cl.SetReserve(0, 1);
  cl.SetReserve(1, 2);
  cl.SetReserve(2, 3);
  CVJBufferMark clBuffer;
  cl.Serialise(clBuffer);
  // The octets are copied out before the buffer is appended to, and serve below as the reference
  // for the length and for the cuts.
  const std::string sOctets(reinterpret_cast<const char*>(clBuffer.pGetBuffer()), clBuffer.dwGetSize());
  // Section length, version 0, the name, then the eight words in their order.
  const u32 nLongueur = static_cast<u32>(sOctets.size());
  // The length counts the whole section, its own four bytes included.
  EXPECT_EQ(test::Hex(sOctets.data(), 8), test::Hex(&nLongueur, 4) + " 00 00 00 00");
  // Taking the 32 bytes from the end avoids depending on how the name is stored; -90 appears as A6
  // FF FF FF.
  EXPECT_EQ(test::Hex(sOctets.data() + sOctets.size() - 32, 32),
            "09 00 00 00 08 00 00 00 00 FF 00 00 A6 FF FF FF CC 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00");

  // Read back: equal field by field, the size tag aside; a trailing field of
  // a newer writer is skipped.
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_FIN);
  clBuffer << static_cast<u32>(0xABCD);
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDescPolice clLu;
  ASSERT_TRUE(clLu.Deserialise(clBuffer));
  // The cursor stops where the declared length ends, before the extra word.
  EXPECT_EQ(clBuffer.dwGetOffset(), sOctets.size());
  EXPECT_STREQ(clLu.pszGetNom(), L"Courier");
  EXPECT_EQ(clLu.nGetTaille(), 9);
  EXPECT_EQ(clLu.nGetAttributs(), CDescPolice::kATTR_GRAS);
  EXPECT_EQ(clLu.nGetCouleur(), 0x00FF00);
  EXPECT_EQ(clLu.nGetAngle(), -90);
  EXPECT_EQ(clLu.nGetCharSet(), 204u);
  EXPECT_EQ(clLu.pnGetReserve()[2], 3u);
  EXPECT_EQ(clLu.nGetTailleTag(), 172u);

  // Cut short anywhere: refused, the description unchanged.
  for (std::size_t n = 0; n < sOctets.size(); ++n) {
    CVJBufferMark clCourt;
    clCourt.SetAll(sOctets.data(), static_cast<unsigned long>(n));
    clCourt.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CDescPolice clRien;
    EXPECT_FALSE(clRien.Deserialise(clCourt)) << n;
    // Cuts near the end leave the name and size readable, yet neither may reach the description.
    EXPECT_STREQ(clRien.pszGetNom(), L"Arial");
    EXPECT_EQ(clRien.nGetTaille(), 12);
  }
}

}  // namespace
}  // namespace vj
