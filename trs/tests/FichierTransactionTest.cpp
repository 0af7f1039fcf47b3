// The transaction file's bytes: the header and an entry as the layout gives
// them, their round trip, and what a reader makes of cut and damaged files.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "tests/support/Octets.h"
#include "trs/fichier/FichierTransaction.h"

namespace vj::trs {

namespace {

STEntreeTrs stFTEntree(u32 nSequence) {
  STEntreeTrs st;
  st.nSequence = nSequence;
  st.eOperation = 16;
  st.llEnregistrement = 0x0102030405LL;
  st.sFichier = L"CL";
  st.tabImage = {0x10, 1, 0, 0, 0, 0, 0, 0, 0xFF, 'A', 'B'};
  st.tabNulls = {0xFF};
  st.tabMemos = {{0, MEMO_VALEUR, {'t'}}, {1, MEMO_ENTETE_BINAIRE, {}}};
  return st;
}

std::vector<u8> tabFTFichier(int nEntrees) {
  STEnteteTrs st;
  st.eEtat = ETAT_EN_COURS;
  st.nNumero = 7;
  st.sPoste = L"P1";
  u8 ab[kTAILLE_ENTETE];
  EcritEntete(st, ab);
  std::vector<u8> tab(ab, ab + sizeof ab);
  for (int i = 0; i < nEntrees; ++i) {
    const std::vector<u8> t = tabEcritEntree(stFTEntree(static_cast<u32>(i)));
    tab.insert(tab.end(), t.begin(), t.end());
  }
  return tab;
}

TEST(FichierTransaction, TheCRCIsTheStandardOne) {
  const char sz[] = "123456789";
  EXPECT_EQ(nCRC32(reinterpret_cast<const u8*>(sz), 9), 0xCBF43926u);
}

// Eight bytes at a time, the CRC is the one of a byte at a time: every
// length from 0 to 300 at each of eight starts in memory, from several
// values carried on, and a CRC carried over a cut anywhere.
TEST(FichierTransaction, TheCRCOfEightBytesAtATimeIsTheOneOfAByteAtATime) {
  const auto nUnParUn = [](const u8* p, std::size_t n, u32 nDepart) {
    u32 c = ~nDepart;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
  };
  std::vector<u8> tab(320);
  u32 x = 12345;
  for (u8& by : tab) {
    x = x * 1103515245u + 12345u;
    by = static_cast<u8>(x >> 23);
  }
  for (std::size_t nDebut = 0; nDebut < 8; ++nDebut)
    for (std::size_t n = 0; n <= 300; ++n)
      for (const u32 nDepart : {0u, 1u, 0xFFFFFFFFu, 0xCBF43926u}) {
        const u8* p = tab.data() + nDebut;
        ASSERT_EQ(nCRC32(p, n, nDepart), nUnParUn(p, n, nDepart)) << nDebut << " " << n << " " << nDepart;
      }
  for (std::size_t nCoupe = 0; nCoupe <= 100; ++nCoupe)
    EXPECT_EQ(nCRC32(tab.data() + nCoupe, 100 - nCoupe, nCRC32(tab.data(), nCoupe)), nCRC32(tab.data(), 100)) << nCoupe;
  std::vector<u8> tabZeros(64, 0), tabUns(64, 0xFF);
  for (const auto* pTab : {&tabZeros, &tabUns})
    for (std::size_t n = 0; n <= 64; ++n) EXPECT_EQ(nCRC32(pTab->data(), n), nUnParUn(pTab->data(), n, 0)) << n;
}

TEST(FichierTransaction, TheHeaderHoldsItsFieldsWhereTheLayoutSays) {
  STEnteteTrs st;
  st.eEtat = ETAT_VALIDEE;
  st.nNumero = 0x11223344;
  st.nProcessus = 0x55;
  st.llDebut = 0x0102030405060708LL;
  st.sPoste = L"PC";
  u8 ab[kTAILLE_ENTETE];
  EcritEntete(st, ab);
  EXPECT_EQ(test::Hex(ab, 40),
            "56 4A 54 52 01 00 80 00 02 00 00 00 44 33 22 11 55 00 00 00 00 00 00 00 08 07 06 05 04 03 02 01 "
            "02 00 50 00 43 00 00 00");
  STEnteteTrs stLu;
  ASSERT_TRUE(bLitEntete(ab, sizeof ab, &stLu));
  EXPECT_EQ(stLu.eEtat, ETAT_VALIDEE);
  EXPECT_EQ(stLu.nNumero, 0x11223344u);
  EXPECT_EQ(stLu.llDebut, 0x0102030405060708LL);
  EXPECT_EQ(stLu.sPoste, L"PC");
  ab[12] ^= 1;  // the CRC no longer matches
  EXPECT_FALSE(bLitEntete(ab, sizeof ab, &stLu));
}

TEST(FichierTransaction, TheHeaderKeepsTheRollbacksProgressAt20And114) {
  STEnteteTrs st;
  st.eEtat = ETAT_ANNULATION;
  st.nNumero = 9;
  st.nRejoues = 0x01020304;
  st.bRejeuEnCours = true;
  u8 ab[kTAILLE_ENTETE];
  EcritEntete(st, ab);
  EXPECT_EQ(test::Hex(ab + 20, 4), "04 03 02 01");
  EXPECT_EQ(ab[114], 1);
  for (std::size_t i = 115; i < 124; ++i) EXPECT_EQ(ab[i], 0) << i;
  STEnteteTrs stLu;
  ASSERT_TRUE(bLitEntete(ab, sizeof ab, &stLu));
  EXPECT_EQ(stLu.nRejoues, 0x01020304u);
  EXPECT_TRUE(stLu.bRejeuEnCours);
  // A new transaction's header: nothing undone, nothing in hand.
  EcritEntete(STEnteteTrs(), ab);
  EXPECT_EQ(test::Hex(ab + 20, 4), "00 00 00 00");
  EXPECT_EQ(ab[114], 0);
  // A flag other than 0 or 1 is damage, the CRC made right again.
  EcritEntete(st, ab);
  ab[114] = 2;
  const u32 nCRC = nCRC32(ab, 124);
  for (int i = 0; i < 4; ++i) ab[124 + i] = static_cast<u8>(nCRC >> (8 * i));
  EXPECT_FALSE(bLitEntete(ab, sizeof ab, &stLu));
}

TEST(FichierTransaction, AnEntryRoundTripsWithItsBytes) {
  const std::vector<u8> tab = tabEcritEntree(stFTEntree(0));
  // magic, size, sequence, operation, reserved, record, name.
  EXPECT_EQ(test::Hex(tab.data(), 30),
            "56 4A 54 45 4D 00 00 00 00 00 00 00 10 00 00 00 05 04 03 02 01 00 00 00 02 00 43 00 4C 00");
  EXPECT_EQ(tab.size(), 77u);  // 30, image 15, flags 5, count 4, memos 10 and 9, CRC 4
  const std::vector<u8> tabFichier = tabFTFichier(2);
  STFichierTrs st;
  ASSERT_EQ(eLitFichier(tabFichier.data(), tabFichier.size(), &st), LECTURE_ENTIERE);
  ASSERT_EQ(st.tabEntrees.size(), 2u);
  const STEntreeTrs& e = st.tabEntrees[1];
  EXPECT_EQ(e.nSequence, 1u);
  EXPECT_EQ(e.sFichier, L"CL");
  EXPECT_EQ(e.llEnregistrement, 0x0102030405LL);
  EXPECT_EQ(e.tabImage, stFTEntree(0).tabImage);
  ASSERT_EQ(e.tabMemos.size(), 2u);
  EXPECT_EQ(e.tabMemos[1].eGenre, MEMO_ENTETE_BINAIRE);
  EXPECT_EQ(st.nTailleValide, tabFichier.size());
}

// A padded add entry: the plain one's fields, zeros in its image block up
// to the size asked, read back as an add of that record; the plain entry
// when the size asked is smaller.
TEST(FichierTransaction, APaddedAddEntryTakesTheSizeAskedWithZerosInItsImage) {
  const std::vector<u8> tabSimple = tabEcritEntreeAjout(3, L"CL", 9, 0);
  EXPECT_EQ(tabSimple.size(), 46u);  // 30, image 4, flags 4, count 4, CRC 4
  EXPECT_EQ(tabEcritEntreeAjout(3, L"CL", 9, 40), tabSimple);
  const std::vector<u8> tab = tabEcritEntreeAjout(3, L"CL", 9, 64);
  ASSERT_EQ(tab.size(), 64u);
  EXPECT_EQ(test::Hex(tab.data(), 52),
            "56 4A 54 45 40 00 00 00 03 00 00 00 00 00 00 00 09 00 00 00 00 00 00 00 02 00 43 00 4C 00 "
            "12 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  STFichierTrs st;
  std::vector<u8> tabFichier = tabFTFichier(3);
  tabFichier.insert(tabFichier.end(), tab.begin(), tab.end());
  ASSERT_EQ(eLitFichier(tabFichier.data(), tabFichier.size(), &st), LECTURE_ENTIERE);
  ASSERT_EQ(st.tabEntrees.size(), 4u);
  const STEntreeTrs& e = st.tabEntrees[3];
  EXPECT_EQ(e.eOperation, 0);
  EXPECT_EQ(e.llEnregistrement, 9);
  EXPECT_EQ(e.tabImage, std::vector<u8>(18, 0));
  EXPECT_TRUE(e.tabNulls.empty());
  EXPECT_TRUE(e.tabMemos.empty());
  // A run of them: the bytes of as many single ones, the record stepping
  // by the step given.
  for (const i64 nPas : {1, 0}) {
    std::vector<u8> tabSerie = {0xEE};
    EcritEntreesAjout(3, L"CL", 9, nPas, 5, 64, &tabSerie);
    std::vector<u8> tabAttendu = {0xEE};
    for (u32 i = 0; i < 5; ++i) {
      const std::vector<u8> t = tabEcritEntreeAjout(3 + i, L"CL", 9 + static_cast<i64>(i) * nPas, 64);
      tabAttendu.insert(tabAttendu.end(), t.begin(), t.end());
    }
    EXPECT_EQ(tabSerie, tabAttendu) << nPas;
  }
}

TEST(FichierTransaction, ACutTailIsLeftOutAndDamageIsReported) {
  const std::vector<u8> tabEntier = tabFTFichier(3);
  const std::size_t nEntree = tabEcritEntree(stFTEntree(0)).size();
  struct STCas {
    const char* pszCas;
    std::vector<u8> tab;
    eLECTURE e;
    std::size_t nEntrees;
  };
  std::vector<STCas> tabCas;
  tabCas.push_back({"empty", {}, LECTURE_LIBRE, 0});
  tabCas.push_back({"half a header", std::vector<u8>(tabEntier.begin(), tabEntier.begin() + 60), LECTURE_LIBRE, 0});
  {
    std::vector<u8> t(tabEntier.begin(), tabEntier.end() - 5);
    tabCas.push_back({"last entry cut", t, LECTURE_COUPEE, 2});
  }
  {
    std::vector<u8> t = tabEntier;
    t.resize(t.size() + 300, 0);
    tabCas.push_back({"zeros after the entries", t, LECTURE_COUPEE, 3});
  }
  {
    std::vector<u8> t = tabEntier;
    t[kTAILLE_ENTETE + nEntree + 40] ^= 0x40;  // inside the second entry
    tabCas.push_back({"a middle entry changed", t, LECTURE_ENDOMMAGEE, 1});
  }
  {
    std::vector<u8> t = tabEntier;
    t[tabEntier.size() - 10] ^= 1;  // inside the last entry
    tabCas.push_back({"the last entry changed", t, LECTURE_COUPEE, 2});
  }
  {
    // A torn write over the room of zeros written ahead.
    std::vector<u8> t = tabEntier;
    std::fill(t.end() - 20, t.end(), 0);
    t.resize(t.size() + 4096, 0);
    tabCas.push_back({"the last entry cut over zeros", t, LECTURE_COUPEE, 2});
  }
  {
    std::vector<u8> t = tabEntier;
    t[kTAILLE_ENTETE + nEntree + 40] ^= 0x40;
    t.resize(t.size() + 4096, 0);
    tabCas.push_back({"a middle entry changed, zeros after", t, LECTURE_ENDOMMAGEE, 1});
  }
  {
    std::vector<u8> t = tabEntier;
    t[tabEntier.size() - 10] ^= 1;
    t.resize(t.size() + 100, 0);
    t[t.size() - 3] = 1;  // not zeros after it
    tabCas.push_back({"the last entry changed, bytes after", t, LECTURE_ENDOMMAGEE, 2});
  }
  {
    std::vector<u8> t = tabEntier;
    t[10] ^= 1;
    tabCas.push_back({"the header changed", t, LECTURE_ENDOMMAGEE, 0});
  }
  {
    std::vector<u8> t = tabEntier;
    t[kTAILLE_ENTETE + 4] = 0xFF;  // a size past the end, in the first entry
    t[kTAILLE_ENTETE + 7] = 0x3F;
    tabCas.push_back({"a size past the end", t, LECTURE_COUPEE, 0});
  }
  for (const STCas& c : tabCas) {
    STFichierTrs st;
    EXPECT_EQ(eLitFichier(c.tab.data(), c.tab.size(), &st), c.e) << c.pszCas;
    EXPECT_EQ(st.tabEntrees.size(), c.nEntrees) << c.pszCas;
  }
}

}  // namespace

}  // namespace vj::trs
