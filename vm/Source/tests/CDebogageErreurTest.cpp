// The debugger records: positions, call stacks and error records in their
// dump and full forms, the bytes of a position, later writers' extra
// fields, damaged records, and the names derived for debugging.
#include "vm/Source/CDebogageErreur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/crypto/CMD5.h"

namespace vj {
namespace {

// Fixture whose two helpers build the same sample data for the tests, so a record read back can be
// compared with values known in advance.
class DebogageErreur : public test::CTestAllocateurCompte {
 protected:
  // Builds a position in which only the line and the name vary. The identifiers are made of
  // distinct bytes, so a swapped field or a wrong byte order shows in a dump: 0x11223344 must come
  // out as 44 33 22 11.
  static CPositionDebogueur Position(u16 wLigne, const wchar_t* pszNom) {
    CPositionDebogueur cl;
    cl.m_qwIdObjet = 0x0102030405060708ull;
    cl.m_dwIdCode = 0x11223344u;
    cl.m_dwTypeFichier = 0x10003u;
    cl.m_wLigne = wLigne;
    cl.m_strNomCode.Set(pszNom);
    return cl;
  }
  // Builds a record with every part filled, including a stack of two positions, so a part lost in
  // a round trip is noticed. The caller holds the record and gives it up with Release, as the
  // tests do at their end.
  static CDebogageErreur* Record() {
    auto* pcl = new CDebogageErreur();
    pcl->m_nGenre = CDebogageErreur::kERREUR;
    pcl->m_nMot3 = 7;
    pcl->m_strTexte.Set(L"texte");
    pcl->m_clErreur.AddUserMessage(L"Boom");
    pcl->m_clErreur.SetUserErrorCode(1234);
    pcl->m_clPosition = Position(5, L"Proc");
    pcl->m_clPile.Ajoute(Position(5, L"Proc"));
    pcl->m_clPile.Ajoute(Position(9, L"Appelant"));
    return pcl;
  }
};

// Fixes the byte layout, which a round trip alone would not: a change made alike in writer and
// reader would still read back. The length comes first and counts its own four bytes, 27 being
// 0x1B, followed by the version, 1. The dump covers 26 bytes; the empty name's single byte is
// checked through the size alone.
TEST_F(DebogageErreur, TheBytesOfAPosition) {
  CVJBufferMark cl;
  Position(5, L"").Serialise(cl);
  // L = 4 + 4 + 8 + 4 + 4 + 2 + the empty string's one byte.
  EXPECT_EQ(test::Hex(cl.pGetBuffer(), 26),
            "1B 00 00 00 01 00 00 00 08 07 06 05 04 03 02 01 44 33 22 11 03 00 01 00 05 00");
  EXPECT_EQ(cl.dwGetSize(), 27u);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CPositionDebogueur clLu;
  ASSERT_TRUE(clLu.bDeserialise(cl));
  EXPECT_EQ(clLu.m_nVersion, 1u);
  EXPECT_TRUE(clLu == Position(5, L""));
  EXPECT_EQ(cl.dwGetOffset(), 27u);
}

// A section of version 3 carries 12 bytes more than the reader knows. The reader must use the
// section's length to step over them; stopping after the name would make the next read give
// 0xAAAAAAAA instead of the marker written behind the section.
TEST_F(DebogageErreur, ALaterPositionsExtraFieldsAreSkipped) {
  CVJBufferMark cl;
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << u32{3} << u64{1} << u32{2} << u32{3} << u16{4};
  cl.SaveString(L"Nom", CVJBuffer::MTS_UTF8_MARQUE, 1252);
  cl << u32{0xAAAAAAAA} << u64{0xBBBB};  // fields of a later writer
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
  cl << u32{0x5A5A5A5A};
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CPositionDebogueur clLu;
  ASSERT_TRUE(clLu.bDeserialise(cl));
  EXPECT_EQ(clLu.m_nVersion, 3u);
  EXPECT_EQ(clLu.m_wLigne, 4u);
  EXPECT_STREQ(clLu.m_strNomCode.pszGet(), L"Nom");
  u32 n = 0;
  cl >> n;
  EXPECT_EQ(n, 0x5A5A5A5Au);
}

// Without full, the section is just its length, 4, which counts itself. The position in the stack
// is not written, and as no version follows, the reader reports version 0 and still succeeds.
TEST_F(DebogageErreur, AStackWrittenWithoutFullReadsBackEmpty) {
  CPileDebogueur clPile;
  clPile.Ajoute(Position(1, L"a"));
  CVJBufferMark cl;
  clPile.Serialise(cl, 0);
  EXPECT_EQ(test::Hex(cl.pGetBuffer(), cl.dwGetSize()), "04 00 00 00");
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CPileDebogueur clLue;
  ASSERT_TRUE(clLue.bDeserialise(cl));
  EXPECT_EQ(clLue.nGetNb(), 0u);
  EXPECT_EQ(clLue.m_nVersion, 0u);
}

// The section ends at byte 12 (length, version, count) yet announces 0x10000000 positions. The
// read must fail with an empty stack, and still leave the offset at the section's end so that a
// caller can go on from there.
TEST_F(DebogageErreur, ACountLargerThanTheSectionIsRefused) {
  CVJBufferMark cl;
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << u32{1} << u32{0x10000000};  // a count that the section cannot hold
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CPileDebogueur clLue;
  EXPECT_FALSE(clLue.bDeserialise(cl));
  EXPECT_EQ(clLue.nGetNb(), 0u);
  EXPECT_EQ(cl.dwGetOffset(), 12u);
}

// The marker written after the record proves that the reader stops exactly at its end, neither
// short of it nor beyond.
TEST_F(DebogageErreur, TheDumpFormRoundTrips) {
  CDebogageErreur* pcl = Record();
  CVJBufferMark cl;
  pcl->SerialiseDump(cl);
  cl << u32{0x77777777};
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDebogageErreur* pclLu = new CDebogageErreur();
  ASSERT_TRUE(pclLu->bDeserialiseDump(cl));
  EXPECT_EQ(pclLu->m_nGenre, 2u);
  EXPECT_EQ(pclLu->m_nMot3, 7u);
  EXPECT_STREQ(pclLu->m_strTexte.pszGet(), L"texte");
  EXPECT_EQ(pclLu->m_clErreur.nGetUserErrorCode(), 1234u);
  EXPECT_STREQ(pclLu->m_clErreur.pszGetUserMessage(), L"Boom");
  EXPECT_TRUE(pclLu->m_clPosition == pcl->m_clPosition);
  ASSERT_EQ(pclLu->m_clPile.nGetNb(), 2u);
  EXPECT_TRUE(pclLu->m_clPile[1] == Position(9, L"Appelant"));
  u32 n = 0;
  cl >> n;
  EXPECT_EQ(n, 0x77777777u);
  pclLu->Release();
  pcl->Release();
}

// Unlike the dump form, the full form starts directly with its version, 2, and reading it consumes
// the whole buffer.
TEST_F(DebogageErreur, TheFullFormRoundTripsWithAndWithoutFull) {
  CDebogageErreur* pcl = Record();
  {
    CVJBufferMark cl;
    EXPECT_TRUE(pcl->bSerialise(cl, 1));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CDebogageErreur* pclLu = new CDebogageErreur();
    ASSERT_TRUE(pclLu->bDeserialise(cl));
    EXPECT_EQ(pclLu->m_nVersion, 2u);
    EXPECT_EQ(pclLu->m_clErreur.nGetUserErrorCode(), 1234u);
    EXPECT_EQ(pclLu->m_clPile.nGetNb(), 2u);
    EXPECT_EQ(cl.dwGetOffset(), cl.dwGetSize());
    pclLu->Release();
  }
  {
    // Without full: an error length of 0, an empty error and stack.
    CVJBufferMark cl;
    EXPECT_TRUE(pcl->bSerialise(cl, 0));
    // version, kind, words, "texte" in its marked form, then L.
    cl.Seek(16, CVJBuffer::BUFFER_SEEK_DEBUT);
    // Steps over the text, whose size depends on its characters, to reach the error's length. The
    // 99 set below makes sure that the 0 expected was really read.
    ASSERT_TRUE(cl.bSeekString(CVJBuffer::MTS_LECTURE));
    u32 nLongueur = 99;
    cl >> nLongueur;
    EXPECT_EQ(nLongueur, 0u);
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CDebogageErreur* pclLu = new CDebogageErreur();
    ASSERT_TRUE(pclLu->bDeserialise(cl));
    EXPECT_EQ(pclLu->m_clErreur.nGetUserErrorCode(), 0u);
    EXPECT_EQ(pclLu->m_clPile.nGetNb(), 0u);
    pclLu->Release();
  }
  pcl->Release();
}

// An older writer's full form (version 1) has no call stack.
TEST_F(DebogageErreur, AFullFormOfVersion1ReadsWithoutStack) {
  CDebogageErreur* pcl = Record();
  CVJBufferMark cl;
  pcl->bSerialise(cl, 1);
  const u32 nUn = 1;
  // The version is the first four bytes of the full form, so overwriting them turns the record
  // into one of version 1. The stack's bytes remain in the buffer, but the reader must not take
  // them for a stack.
  std::memcpy(cl.pGetBuffer(), &nUn, 4);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDebogageErreur* pclLu = new CDebogageErreur();
  ASSERT_TRUE(pclLu->bDeserialise(cl));
  EXPECT_EQ(pclLu->m_nVersion, 1u);
  EXPECT_EQ(pclLu->m_clPile.nGetNb(), 0u);
  EXPECT_EQ(pclLu->m_clErreur.nGetUserErrorCode(), 1234u);
  pclLu->Release();
  pcl->Release();
}

// An embedded error that cannot be read fails the dump-form read, and the
// reader still ends at the record's end.
TEST_F(DebogageErreur, AnUnreadableEmbeddedErrorFailsAtTheRecordsEnd) {
  CVJBufferMark cl;
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << u32{1} << u32{2} << u32{0} << u32{0};
  cl.SaveString(L"t", CVJBuffer::MTS_UTF8_MARQUE, 1252);
  for (int i = 0; i < 6; ++i) cl << u32{0xFFFFFFFF};  // no error's serialised form
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
  // Taken before the marker is added, so it is the end of the record and not of the buffer.
  const u64 nFin = cl.dwGetSize();
  cl << u32{0x12345678};
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CDebogageErreur* pclLu = new CDebogageErreur();
  EXPECT_FALSE(pclLu->bDeserialiseDump(cl));
  EXPECT_EQ(cl.dwGetOffset(), nFin);
  pclLu->Release();
}

// Reads prefixes of 0, 7, 14 and more bytes, all shorter than the record. Each must be refused
// with the offset still within the bytes present, even though a length cut from the full record
// announces more.
TEST_F(DebogageErreur, CutRecordsAreRefusedInsideTheBuffer) {
  CDebogageErreur* pcl = Record();
  CVJBufferMark clComplet;
  pcl->SerialiseDump(clComplet);
  for (u64 n = 0; n < clComplet.dwGetSize(); n += 7) {
    CVJBufferMark cl;
    // For 0 bytes the buffer is left as constructed, which tests an empty input.
    if (n > 0) cl.Set(clComplet.pGetBuffer(), static_cast<unsigned long>(n));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CDebogageErreur* pclLu = new CDebogageErreur();
    EXPECT_FALSE(pclLu->bDeserialiseDump(cl)) << n;
    EXPECT_LE(cl.dwGetOffset(), n);
    pclLu->Release();
  }
  pcl->Release();
}

TEST_F(DebogageErreur, TheProjectIdentifier) {
  CTString s;
  ConstruitGUIDProjetDebogage(&s, L"Gestion");
  // The MD5 of "DBG_Gestion_PRJ" as UTF-32LE.
  const std::wstring sTexte = L"DBG_Gestion_PRJ";
  std::vector<unsigned char> tab;
  // Widens each character to four bytes, low byte first: D gives 44 00 00 00, and the 15
  // characters give 60 bytes. This holds for plain ASCII text such as this one, since the upper
  // bytes are set to zero.
  for (wchar_t c : sTexte) tab.insert(tab.end(), {static_cast<unsigned char>(c), 0, 0, 0});
  CMD5 clMD5;
  clMD5.AddData(tab.data(), static_cast<unsigned int>(tab.size()));
  wchar_t szAttendu[33];
  clMD5.FinalDigest(szAttendu, -1);
  EXPECT_STREQ(s.pszGet(), szAttendu);
  EXPECT_EQ(std::wcslen(s.pszGet()), 32u);
  for (const wchar_t* p = s.pszGet(); *p != L'\0'; ++p) EXPECT_TRUE(std::iswxdigit(*p) && !std::iswlower(*p));
  CTString s2, s3;
  ConstruitGUIDProjetDebogage(&s2, L"Gestion");
  // The name is hashed as spelled, so a difference of case alone gives another identifier.
  ConstruitGUIDProjetDebogage(&s3, L"GESTION");
  EXPECT_STREQ(s2.pszGet(), s.pszGet());
  EXPECT_STRNE(s3.pszGet(), s.pszGet());
}

// A null format must give the same name as DBG%d, and changing the third argument must change the
// name. The last format holds %s and %n, which would need arguments of other types than a number;
// the result must still be 32 characters long.
TEST_F(DebogageErreur, TheSignalNames) {
  wchar_t sz1[33], sz2[33], sz3[33], sz4[33];
  ConstruitNomSignalDebogage(sz1, 12, 0, nullptr);
  ConstruitNomSignalDebogage(sz2, 12, 1, nullptr);
  ConstruitNomSignalDebogage(sz3, 12, 0, L"DBG%d");
  ConstruitNomSignalDebogage(sz4, 12, 0, L"X%s%n");  // not a number's format: taken as text
  EXPECT_EQ(std::wcslen(sz1), 32u);
  EXPECT_STREQ(sz1, sz3);
  EXPECT_STRNE(sz1, sz2);
  CTString s;
  ConstruitGUIDProjetDebogage(&s, L"");  // "DBG__PRJ"
  EXPECT_EQ(std::wcslen(sz4), 32u);
}

}  // namespace
}  // namespace vj
