#include "util/any/CAnyEnLigne.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/CAnyKinds.h"

namespace vj {
namespace {

class AnyEnLigne : public test::CAnySansMachine {};

// The value's 40 bytes and its whole type word.
std::string Octets(const CAny& cl) {
  return std::string(static_cast<const char*>(cl.pGetValeur()), CAny_Intern::kTAILLE_VALEUR) +
         std::to_string(cl.nGetType());
}

TEST_F(AnyEnLigne, AnIntegerWrittenInLineIsWhatTheGeneralAssignmentLeaves) {
  // Type words (the four integer kinds, and others that go to the general
  // assignment) over destinations of every state: empty, the same kind, a
  // fixed kind of another size, a text that releases something (refused).
  struct STCas {
    u16 wType;
    u64 n;
    u64 nAttendu;  // the value's first eight bytes
  };
  const STCas tabCas[] = {
      {4, 0x1122334455667788ull, 0x55667788ull}, {5, 0x1122334455667788ull, 0x1122334455667788ull},
      {8, 0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFEull}, {9, 0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFFFFFFFFFEull},
      {2, 0x1FFull, 0xFFull},                    {7, 0x12345ull, 0x2345ull},
      {12, 0x4010000000000000ull, 0x4010000000000000ull},
  };
  for (const STCas& st : tabCas) {
    for (int eDest = 0; eDest < 4; ++eDest) {
      CAny clEnLigne;
      CAny clGeneral;
      for (CAny* pcl : {&clEnLigne, &clGeneral}) {
        if (eDest == 1) pcl->__SetType(st.wType);
        if (eDest == 2) pcl->bAffecteFixe(3, 0xABCD);
        if (eDest == 3) pcl->__nSetString(L"texte", -1, nullptr);
      }
      const bool b = bAffecteEntier(clEnLigne, st.wType, st.n);
      EXPECT_EQ(b, clGeneral.bAffecteFixe(st.wType, st.n)) << st.wType << " over " << eDest;
      if (eDest == 3) {
        // Refused, the text left as it was (each value its own block).
        EXPECT_FALSE(b);
        EXPECT_EQ(clEnLigne.nGetType(), clGeneral.nGetType());
        const char* psz = nullptr;
        ASSERT_EQ(clEnLigne.pclGetKind()->nGetPCASTR(&psz), 0);
        EXPECT_STREQ(psz, "texte");
        continue;
      }
      EXPECT_EQ(Octets(clEnLigne), Octets(clGeneral)) << st.wType << " over " << eDest;
      ASSERT_TRUE(b) << st.wType << " over " << eDest;
      EXPECT_EQ(clEnLigne.nGetType(), st.wType);
      u64 n = 0;
      std::memcpy(&n, clEnLigne.pGetValeur(), sizeof n);
      EXPECT_EQ(n, st.nAttendu) << st.wType << " over " << eDest;
      // The kind is the code's own: the value reads back as the general one.
      long long nLu = 0;
      long long nLuGeneral = 0;
      EXPECT_EQ(clEnLigne.nGetINT_64(&nLu), clGeneral.nGetINT_64(&nLuGeneral));
      EXPECT_EQ(nLu, nLuGeneral);
      const CAny clCopie(clEnLigne);
      EXPECT_EQ(Octets(clCopie), Octets(clEnLigne));
    }
  }
}

TEST_F(AnyEnLigne, AnAnsiTextOnAnEmptyValueIsWhatTypingThenSettingLeaves) {
  // Bytes as a record's item holds them: the text up to its first zero, at
  // most the item's size.
  struct STCas {
    const char* p;
    unsigned long n;
    const char* pszAttendu;
  };
  static const char kLyon[10] = {'L', 'y', 'o', 'n', 0, 0, 0, 0, 0, 0};
  static const char kDeux[7] = {'a', 'b', 0, 'c', 'd', 'e', 'f'};
  static const char kPlein[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  static const char kVide[5] = {0, 0, 0, 0, 0};
  const STCas tabCas[] = {
      {kLyon, sizeof kLyon, "Lyon"}, {kDeux, sizeof kDeux, "ab"}, {kPlein, 3, "abc"},
      {kPlein, sizeof kPlein, "abcdef"}, {kVide, sizeof kVide, ""}, {kPlein, 0, ""},
  };
  for (const STCas& st : tabCas) {
    CAny clEnLigne;
    CAny clGeneral;
    clGeneral.__SetType(18);
    const int nGeneral = clGeneral.pclGetKind()->SetValue(st.p, st.n);
    EXPECT_EQ(nAffecteTexteAnsiSurVide(clEnLigne, st.p, st.n), nGeneral) << st.pszAttendu;
    EXPECT_EQ(clEnLigne.nGetType(), 18u);
    EXPECT_FALSE(clEnLigne.bEstNull());
    const char* psz = nullptr;
    const char* pszGeneral = nullptr;
    ASSERT_EQ(clEnLigne.pclGetKind()->nGetPCASTR(&psz), 0);
    ASSERT_EQ(clGeneral.pclGetKind()->nGetPCASTR(&pszGeneral), 0);
    EXPECT_STREQ(psz, st.pszAttendu);
    EXPECT_STREQ(psz, pszGeneral);
    // An empty text holds no block, as the general road leaves it; a text
    // its own copy.
    void* pEnLigne = nullptr;
    void* pGeneral = nullptr;
    std::memcpy(&pEnLigne, clEnLigne.pGetValeur(), sizeof pEnLigne);
    std::memcpy(&pGeneral, clGeneral.pGetValeur(), sizeof pGeneral);
    EXPECT_EQ(pEnLigne == nullptr, pGeneral == nullptr) << st.pszAttendu;
    EXPECT_EQ(pEnLigne == nullptr, *st.pszAttendu == 0) << st.pszAttendu;
    EXPECT_NE(pEnLigne, static_cast<const void*>(st.p));
    EXPECT_EQ(std::memcmp(static_cast<const char*>(clEnLigne.pGetValeur()) + sizeof pEnLigne,
                          static_cast<const char*>(clGeneral.pGetValeur()) + sizeof pGeneral,
                          CAny_Intern::kTAILLE_VALEUR - sizeof pEnLigne),
              0);
  }
}

}  // namespace
}  // namespace vj
