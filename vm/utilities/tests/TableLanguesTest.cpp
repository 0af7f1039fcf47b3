// The machine's language table as the catalogue of its language lists:
// lookups in both directions, locale names, the entries a list receives and
// the serialised form of a list.
#include "vm/utilities/TableLangues.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

TEST(TableLangues, RowsInTableOrder) {
  ASSERT_EQ(CListeLangue::s_nGetNbLangueConnue(), 65);
  // The language number expected in each row. Rows do not follow the numbers: row 18 holds
  // language 31, row 49 holds 65, and 19 to 30 come only from row 50 on.
  const int anOrdre[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                         18, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                         47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 65, 19,
                         20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 62, 63, 64};
  std::set<std::wstring> abreviations;
  for (int i = 0; i < 65; ++i) {
    const eLANGUE e = CListeLangue::s_eGetIndice2Langue(i);
    EXPECT_EQ(e, anOrdre[i]) << i;
    // The number in compiled code is the one the shared tables give.
    EXPECT_EQ(CListeLangue::s_nGetLangue(e), CListeLangue::s_nLangueToKL(e)) << e;
    // The compiled number must lead back to the same language, so no two rows may share one.
    EXPECT_EQ(CListeLangue::s_eGetLangueKL(CListeLangue::s_nGetLangue(e)), e) << e;
    abreviations.insert(CListeLangue::s_pszAbrevLangue(e));
    // Fifteen languages, 19 to 30 and 62 to 64, have an empty locale name; the test on the image
    // below treats them apart too.
    const bool bUtilisateur = (e >= 19 && e <= 30) || (e >= 62 && e <= 64);
    EXPECT_EQ(*CListeLangue::s_pszSystemLocal(e) == 0, bUtilisateur) << e;
    // Those fifteen share image 19. For the others the image is the compiled number, plus one for
    // languages above 18: Japanese, language 43, has number 31 and image 32.
    EXPECT_EQ(CListeLangue::s_nIndiceImage(e),
              bUtilisateur ? 19 : CListeLangue::s_nGetLangue(e) + (e > 18 ? 1 : 0)) << e;
  }
  EXPECT_EQ(abreviations.size(), 65u);  // each language has its own
  // One past the last row and a negative row both give no language, so the index needs no check by
  // the caller.
  EXPECT_EQ(CListeLangue::s_eGetIndice2Langue(65), LANGUE_AUCUNE);
  EXPECT_EQ(CListeLangue::s_eGetIndice2Langue(-1), LANGUE_AUCUNE);
}

TEST(TableLangues, Lookups) {
  EXPECT_EQ(CListeLangue::s_eGetLangueKL(5), LANGUE_FRANCAIS);
  EXPECT_EQ(CListeLangue::s_eGetLangueKL(201), 19);
  // 0 is what s_nGetLangue answers for an unknown language, so it must not lead back to a real
  // one.
  EXPECT_EQ(CListeLangue::s_eGetLangueKL(0), LANGUE_AUCUNE);
  EXPECT_EQ(CListeLangue::s_eGetLangueKL(51), LANGUE_AUCUNE);
  CListeLangue cl;
  EXPECT_EQ(cl.eGetLangueKL(31), LANGUE_JAPONAIS);
  EXPECT_EQ(CListeLangue::s_nGetLangue(LANGUE_FRANCAIS), 5);
  EXPECT_EQ(CListeLangue::s_nGetLangue(static_cast<eLANGUE>(99)), 0);
  // IW is the older ISO 639 code of Hebrew, not the current HE.
  EXPECT_STREQ(CListeLangue::s_pszAbrevLangue(LANGUE_HEBREU), L"IW");
  EXPECT_STREQ(cl.pszAbrevLangue(LANGUE_FRANCAIS), L"FR");
  // Language 30 is the twelfth of the group that starts at 19, and its abbreviation is that rank.
  EXPECT_STREQ(CListeLangue::s_pszAbrevLangue(static_cast<eLANGUE>(30)), L"12");
  // Without a row the texts are null while the numbers are 0, so a caller must test the pointer
  // before reading it.
  EXPECT_EQ(CListeLangue::s_pszAbrevLangue(static_cast<eLANGUE>(66)), nullptr);
  EXPECT_STREQ(CListeLangue::s_pszSystemLocal(static_cast<eLANGUE>(57)), L"ca_ES");
  EXPECT_EQ(CListeLangue::s_pszSystemLocal(LANGUE_AUCUNE), nullptr);
  EXPECT_EQ(CListeLangue::s_nIndiceImage(LANGUE_ANGLAIS), 3);
  EXPECT_EQ(CListeLangue::s_nIndiceImage(LANGUE_JAPONAIS), 32);
  EXPECT_EQ(CListeLangue::s_nIndiceImage(static_cast<eLANGUE>(99)), 0);
}

TEST(TableLangues, SystemLocaleNames) {
  struct Cas {
    const wchar_t* psz;
    bool bTrouve;
    int e;
  };
  // Names match only as the table writes them, case and separator included: "fr-FR" and "af_ZA"
  // are found, "fr_FR" and "af-ZA" are not, and a trailing blank is enough to fail.
  const Cas cas[] = {{L"fr-FR", true, 1},  {L"ja-JP", true, 43}, {L"hi-IN", true, 65}, {L"af_ZA", true, 54},
                     {L"ar_SD", true, 61}, {L"fr_FR", false, 0}, {L"FR-FR", false, 0}, {L"", false, 0},
                     {L"af-ZA", false, 0}, {L"fr-FR ", false, 0}};
  for (const Cas& c : cas) {
    // No language has the value -7, so finding it afterwards proves that a failed lookup leaves
    // the output alone.
    eLANGUE e = static_cast<eLANGUE>(-7);
    EXPECT_EQ(CListeLangue::s_bSystemLocal2Langue(c.psz, &e), c.bTrouve) << std::wstring(c.psz).size();
    EXPECT_EQ(e, c.bTrouve ? c.e : -7);
  }
  EXPECT_FALSE(CListeLangue::s_bSystemLocal2Langue(nullptr, nullptr));
}

TEST(TableLangues, EntriesAndNames) {
  CListeLangue cl;
  cl.AjoutLangue(LANGUE_JAPONAIS);
  cl.AjoutLangue(LANGUE_JAPONAIS);  // already there
  cl.AjoutLangue(static_cast<eLANGUE>(99));  // no row
  // Three additions leave one entry: the repeated language and the one without a row are both
  // ignored.
  ASSERT_EQ(cl.nGetNbLangue(), 1);
  EXPECT_EQ(cl.nIndiceImage(LANGUE_JAPONAIS), 32);
  EXPECT_EQ(cl.nNumLangue(LANGUE_JAPONAIS), 31);
  EXPECT_STREQ(cl.pszLibelleLangue(LANGUE_JAPONAIS), L"Japanese");

  // Every language has a name in the machine's messages.
  for (int i = 0; i < 65; ++i) {
    CTString s;
    CListeLangue::RemplitLibelleLangue(&s, CListeLangue::s_eGetIndice2Langue(i));
    EXPECT_GT(std::wcslen(s.pszGet()), 0u) << i;
  }
  // The old text shows that the name replaces the content; the unknown language 70 below then
  // empties it instead of keeping the previous name.
  CTString s(L"old");
  CListeLangue::RemplitLibelleLangue(&s, LANGUE_FRANCAIS_CANADA);
  EXPECT_STREQ(s.pszGet(), L"French (Canada)");
  CListeLangue::RemplitLibelleLangue(&s, static_cast<eLANGUE>(70));
  EXPECT_STREQ(s.pszGet(), L"");

  CListeLangue clCopie;
  // Russian is there to be lost: the assignment must replace the list, giving two entries and not
  // three.
  clCopie.AjoutLangue(LANGUE_RUSSE);
  cl.AjoutLangue(LANGUE_FRANCAIS);
  clCopie = cl;
  ASSERT_EQ(clCopie.nGetNbLangue(), 2);
  EXPECT_EQ(clCopie.eGetLangue(0), LANGUE_JAPONAIS);
  EXPECT_EQ(clCopie.eGetLangue(1), LANGUE_FRANCAIS);
  EXPECT_EQ(clCopie.nNumLangue(LANGUE_FRANCAIS), 5);
}

TEST(TableLangues, SerialisedList) {
  CListeLangue cl;
  for (eLANGUE e : {LANGUE_ALLEMAND, LANGUE_JAPONAIS, static_cast<eLANGUE>(64)}) cl.AjoutLangue(e);
  CVJBuffer clBuffer;
  cl.Serialise(clBuffer);
  // Four bytes for the count and four for each of the three languages make 16.
  ASSERT_EQ(clBuffer.dwGetSize(), 16u);
  // Little-endian integers: the count 3, then languages 3, 43 (2B) and 64 (40), in the order they
  // were added.
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), 16), "03 00 00 00 03 00 00 00 2B 00 00 00 40 00 00 00");
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CListeLangue clLu;
  // The entry already in the list must be gone after reading, since the count expected is 3 and
  // not 4.
  clLu.AjoutLangue(LANGUE_RUSSE);
  clLu.Deserialise(clBuffer);
  ASSERT_EQ(clLu.nGetNbLangue(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(clLu.eGetLangue(i), cl.eGetLangue(i));
  EXPECT_EQ(clLu.nIndiceImage(static_cast<eLANGUE>(64)), 19);

  // A count below 1, a count beyond the bytes, an unknown language.
  struct Cas {
    std::string sOctets;
    int nAttendu;
  };
  // The lengths are given explicitly because the bytes contain zeros. In order: a count of -1
  // gives nothing although a language follows; a count of 0; a count of 2147483647 with one whole
  // language and half of another gives 1; language 99 (63) is skipped and language 2 kept; a count
  // cut short gives an empty list.
  const Cas cas[] = {{std::string("\xFF\xFF\xFF\xFF\x01\x00\x00\x00", 8), 0},
                     {std::string("\x00\x00\x00\x00", 4), 0},
                     {std::string("\xFF\xFF\xFF\x7F\x01\x00\x00\x00\x02\x00", 10), 1},
                     {std::string("\x02\x00\x00\x00\x63\x00\x00\x00\x02\x00\x00\x00", 12), 1},
                     {std::string("\x01\x00", 2), 0}};
  for (const Cas& c : cas) {
    CVJBuffer clDamage;
    clDamage.SetAll(c.sOctets.data(), static_cast<unsigned long>(c.sOctets.size()));
    clDamage.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    // The same list is read into each time, so every case also checks that the entries of the one
    // before are dropped.
    clLu.Deserialise(clDamage);
    EXPECT_EQ(clLu.nGetNbLangue(), c.nAttendu) << c.sOctets.size();
  }
}

}  // namespace
}  // namespace vj
