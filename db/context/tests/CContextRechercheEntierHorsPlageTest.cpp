// A number that no value of an integer key is (past the key's range, or
// with a fraction) searched or taken as a filter's bound: the search finds
// nothing (no record holds it; the cast's low bits would have found the
// records of another value), a bound takes the range's end it passes, the
// records of that end in the filter or not as the bound's side says. Every
// integer width, signed and unsigned, values just inside and just past both
// ends, through the context's functions the language calls.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineConversionLiee.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

// One key of each integer kind: engine types 4, 3, 5, 25 signed of 1, 2, 4
// and 8 bytes, 36, 9, 26, 27 unsigned.
constexpr const char* kHORS_PLAGE_ANALYSE =
    "analyse A generation=1\n"
    "table T id=1 guid=G1 abr=T physique=t typebase=100\n"
    "rubrique T IDT id=10 type=24 taille=8 cle=1\n"
    "rubrique T S1 id=11 type=4 taille=1 cle=2\n"
    "rubrique T S2 id=12 type=3 taille=2 cle=2\n"
    "rubrique T S4 id=13 type=5 taille=4 cle=2\n"
    "rubrique T S8 id=14 type=25 taille=8 cle=2\n"
    "rubrique T U1 id=15 type=36 taille=1 cle=2\n"
    "rubrique T U2 id=16 type=9 taille=2 cle=2\n"
    "rubrique T U4 id=17 type=26 taille=4 cle=2\n"
    "rubrique T U8 id=18 type=27 taille=8 cle=2\n"
    "rubrique T U1S2 id=19 type=2 taille=3 cle=2 composantes=1280,512\n";

// Files shared by several programs, each locking its records.
constexpr int kHORS_PLAGE_MODE_PARTAGE = 1031;

struct STCle {
  const wchar_t* pszNom;
  unsigned nOctets;
  bool bSigne;
};
const STCle kHORS_PLAGE_CLES[] = {{L"S1", 1, true},  {L"S2", 2, true},  {L"S4", 4, true},  {L"S8", 8, true},
                                  {L"U1", 1, false}, {L"U2", 2, false}, {L"U4", 4, false}, {L"U8", 8, false}};

using Entier = __int128;

Entier nMin(const STCle& st) { return st.bSigne ? -(Entier{1} << (8 * st.nOctets - 1)) : 0; }
Entier nMax(const STCle& st) {
  return st.bSigne ? (Entier{1} << (8 * st.nOctets - 1)) - 1 : (Entier{1} << (8 * st.nOctets)) - 1;
}

std::wstring sDecimal(Entier n) {
  if (n == 0) return L"0";
  const bool bNegatif = n < 0;
  unsigned __int128 u = bNegatif ? static_cast<unsigned __int128>(-n) : static_cast<unsigned __int128>(n);
  std::wstring s;
  for (; u != 0; u /= 10) s.insert(s.begin(), static_cast<wchar_t>(L'0' + static_cast<int>(u % 10)));
  return bNegatif ? L"-" + s : s;
}

// The values of records 1 to 5 on every key: the least, 1, 2, 3, the
// greatest.
std::vector<Entier> Valeurs(const STCle& st) { return {nMin(st), 1, 2, 3, nMax(st)}; }

// A bound or a searched value: a whole number given as text (any width,
// read whole), or a real.
struct STNombre {
  bool bReel;
  Entier n;
  double d;
  CAny cl() const { return bReel ? AnyNatif(12, &d) : AnyTexte(sDecimal(n).c_str()); }
  // Whether the record value v is at or above the number (at or below).
  bool bAuMoins(Entier v) const { return bReel ? static_cast<long double>(v) >= d : v >= n; }
  bool bAuPlus(Entier v) const { return bReel ? static_cast<long double>(v) <= d : v <= n; }
  std::string sTexte() const {
    if (bReel) return std::to_string(d);
    const std::wstring s = sDecimal(n);
    return std::string(s.begin(), s.end());
  }
};
STNombre Nombre(Entier n) { return {false, n, 0}; }
STNombre Reel(double d) { return {true, 0, d}; }

}  // namespace

class ContexteRechercheEntierHorsPlage : public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    SErreurAnalyse err;
    ASSERT_TRUE(bEcritFichierAnalyse(kHORS_PLAGE_ANALYSE, m_clDossier.W(L"a.vjd"), &err)) << err.sMessage;
    m_pclContexte = std::make_unique<CContext>(1);
    m_pclContexte->FixeAutoCreateMode(true);
    CTableManager* pclTM = m_pclContexte->pclGetTableManager();
    pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
    pclTM->pclGetDefaultParameters()->SetLockMode(kHORS_PLAGE_MODE_PARTAGE);
    try {
      Remplit();
    } catch (CXError& e) {
      const std::wstring s = e.pszGetUserMessage() != nullptr ? e.pszGetUserMessage() : L"";
      FAIL() << e.nGetUserErrorCode() << " " << std::string(s.begin(), s.end());
    }
  }
  void Remplit() {
    CTableManager* pclTM = m_pclContexte->pclGetTableManager();
    pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"T");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    for (std::size_t i = 0; i < 5; ++i) {
      for (const STCle& st : kHORS_PLAGE_CLES) {
        const Entier n = Valeurs(st)[i];
        CAny cl = AnyEntier(n < 0 ? 9 : 5, static_cast<u64>(n));
        pcl->xpclGetItemData(st.pszNom)->xSetValue(nullptr, &cl, -1, 0);
      }
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  void TearDown() override { m_pclContexte.reset(); }

  // The identifier of the current record.
  i64 nId() {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"T");
    i64 n = 0;
    std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[0], sizeof n);
    return n;
  }
  // The records of the key's browse, in its order.
  std::vector<i64> Parcours(const wchar_t* pszCle) {
    std::vector<i64> tab;
    for (bool b = ctx().bHLitPremier(L"T", pszCle, 0); b && tab.size() < 10; b = ctx().bHLitSuivant(L"T", pszCle, 0))
      tab.push_back(nId());
    return tab;
  }

  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  CMachineConversionLiee m_clConversion;  // values convert as under the machine
};

TEST_F(ContexteRechercheEntierHorsPlage, ASearchFindsTheRecordsOfItsValueAndNothingForANumberNoValueIs) {
  for (const STCle& st : kHORS_PLAGE_CLES) {
    const Entier a = nMin(st);
    const Entier z = nMax(st);
    const struct {
      STNombre stValeur;
      i64 nTrouve;          // the record found, 0 none
      bool bDehorsAvant;    // no key at or above it: a forward search is out
      bool bDehorsArriere;  // no key at or below it: a backward search is out
    } tab[] = {
        {Nombre(a), 1, false, false},         {Nombre(z), 5, false, false},      {Nombre(2), 3, false, false},
        {Reel(2.0), 3, false, false},         {Nombre(a - 1), 0, false, true},   {Nombre(z + 1), 0, true, false},
        {Nombre(a - 1000), 0, false, true},   {Nombre(z + 256), 0, true, false}, {Reel(1.5), 0, false, false},
        {Reel(2.75), 0, false, false},        {Reel(-1e30), 0, false, true},     {Reel(1e30), 0, true, false},
    };
    for (const auto& c : tab) {
      for (const bool bGenerique : {false, true}) {
        for (const bool bAvant : {true, false}) {
          SCOPED_TRACE(testing::Message() << std::string(st.pszNom, st.pszNom + 2) << " " << c.stValeur.sTexte()
                                          << (bGenerique ? " generic" : " exact") << (bAvant ? " first" : " last"));
          const CAny cl = c.stValeur.cl();
          const u32 nOptions = bGenerique ? CContext::kOPTION_RECHERCHE_GENERIQUE : 0;
          const bool b = bAvant ? ctx().bHLitRecherchePremier(L"T", st.pszNom, &cl, nOptions)
                                : ctx().bHLitRechercheDernier(L"T", st.pszNom, &cl, nOptions);
          EXPECT_EQ(b, c.nTrouve != 0);
          bool bTrouve = true;
          ASSERT_TRUE(ctx().bHTrouve(&bTrouve, L"T"));
          EXPECT_EQ(bTrouve, c.nTrouve != 0);
          if (c.nTrouve != 0) EXPECT_EQ(nId(), c.nTrouve);
          // No key beyond the number in the search's direction: out.
          if (bAvant ? c.bDehorsAvant : c.bDehorsArriere) {
            bool bDehors = false;
            ASSERT_TRUE(ctx().bHEnDehors(&bDehors, L"T"));
            EXPECT_TRUE(bDehors);
          }
        }
      }
    }
  }
}

// Integers of the language's kinds: a 4-byte one into every width (the
// narrower keys read it, the wider take it as it is: -1 and 256 were the
// greatest and the least value of a 1-byte unsigned key once cast), an
// 8-byte one at the key's ends.
TEST_F(ContexteRechercheEntierHorsPlage, AnIntegerOfAnotherKindFindsItsValueOrNothing) {
  for (const STCle& st : kHORS_PLAGE_CLES) {
    SCOPED_TRACE(std::string(st.pszNom, st.pszNom + 2));
    const Entier a = nMin(st);
    const Entier z = nMax(st);
    const struct {
      CAny cl;
      i64 nTrouve;  // 0 none
    } tab[] = {
        {AnyEntier(8, 2), 3},
        {AnyEntier(8, static_cast<u64>(-1)), 0},
        {AnyEntier(8, 256), 0},
        {AnyEntier(8, 3), 4},
        {AnyEntier(a < 0 ? 9 : 5, static_cast<u64>(a)), 1},
        {AnyEntier(5, static_cast<u64>(z)), 5},
    };
    for (const auto& c : tab) {
      SCOPED_TRACE(c.nTrouve);
      const bool b = ctx().bHLitRecherchePremier(L"T", st.pszNom, &c.cl, 0);
      EXPECT_EQ(b, c.nTrouve != 0);
      if (b && c.nTrouve != 0) EXPECT_EQ(nId(), c.nTrouve);
      bool bTrouve = true;
      ASSERT_TRUE(ctx().bHTrouve(&bTrouve, L"T"));
      EXPECT_EQ(bTrouve, c.nTrouve != 0);
    }
  }
}

TEST_F(ContexteRechercheEntierHorsPlage, ABoundPastTheRangeTakesItsEndAndAFractionItsSide) {
  for (const STCle& st : kHORS_PLAGE_CLES) {
    const Entier a = nMin(st);
    const Entier z = nMax(st);
    const struct {
      STNombre stMin;
      STNombre stMax;
    } tab[] = {
        {Nombre(a - 1), Nombre(z + 1)}, {Nombre(a), Nombre(z)},         {Nombre(z + 1), Nombre(z + 2)},
        {Nombre(a - 2), Nombre(a - 1)}, {Nombre(a - 1), Nombre(2)},     {Nombre(2), Nombre(z + 1)},
        {Reel(1.5), Reel(2.5)},         {Reel(0.5), Reel(3.0)},         {Reel(-0.5), Reel(1.5)},
        {Nombre(z + 1), Nombre(a - 1)}, {Reel(-1e30), Reel(1e30)},      {Reel(1e30), Reel(2e30)},
        {Nombre(z), Nombre(z + 5)},     {Nombre(a - 5), Nombre(a)},     {Reel(2.25), Reel(2.75)},
    };
    const std::vector<Entier> tabValeurs = Valeurs(st);
    for (const auto& c : tab) {
      SCOPED_TRACE(testing::Message() << std::string(st.pszNom, st.pszNom + 2) << " [" << c.stMin.sTexte() << ", "
                                      << c.stMax.sTexte() << "]");
      const CAny clMin = c.stMin.cl();
      const CAny clMax = c.stMax.cl();
      std::vector<i64> tabAttendus;
      for (std::size_t i = 0; i < tabValeurs.size(); ++i)
        if (c.stMin.bAuMoins(tabValeurs[i]) && c.stMax.bAuPlus(tabValeurs[i])) tabAttendus.push_back(static_cast<i64>(i + 1));
      wchar_t* psz = nullptr;
      ASSERT_TRUE(ctx().bHFiltre(&psz, L"T", st.pszNom, &clMin, &clMax, nullptr)) << nErreur();
      ctx().FreeMemory(psz);
      EXPECT_EQ(Parcours(st.pszNom), tabAttendus);
      ASSERT_TRUE(ctx().bHDesactiveFiltre(L"T", st.pszNom));
    }
  }
}

}  // namespace vj::test

namespace vj::test {

// The components of a composed key given as values: a number that no value
// of its integer component is makes no key (the cast's low bits or integer
// part would have built the key of another record: 258 and -254 on the
// 1-byte unsigned component were 2). The construction is refused as a
// value the component cannot take, naming it, and leaves an empty Unicode
// string; the values of the components build the key of their record.
TEST_F(ContexteRechercheEntierHorsPlage, AComposedKeysComponentNoValueOfItsIsRefusedAndFindsNoOtherRecord) {
  const struct {
    CAny clU1;
    CAny clS2;
    const wchar_t* pszRefusee;  // the component refused, null: built
    i64 nTrouve;                // the record the built key finds
  } tab[] = {
      {AnyEntier(5, 2), AnyEntier(5, 2), nullptr, 3},
      {AnyEntier(5, 255), AnyEntier(5, 32767), nullptr, 5},
      {AnyEntier(9, static_cast<u64>(i64{0})), AnyEntier(9, static_cast<u64>(i64{-32768})), nullptr, 1},
      {Reel(2.0).cl(), AnyEntier(5, 2), nullptr, 3},
      {AnyEntier(5, 258), AnyEntier(5, 2), L"U1", 0},
      {AnyEntier(9, static_cast<u64>(i64{-254})), AnyEntier(5, 2), L"U1", 0},
      {AnyEntier(5, 256), AnyEntier(5, 1), L"U1", 0},
      {Reel(2.5).cl(), AnyEntier(5, 2), L"U1", 0},
      {AnyEntier(5, 2), AnyEntier(5, 32768 + 2), L"S2", 0},
      {AnyEntier(5, 3), AnyEntier(9, static_cast<u64>(i64{-32769})), L"S2", 0},
      {AnyEntier(5, 1), Reel(1.25).cl(), L"S2", 0},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(testing::Message() << "refused " << (c.pszRefusee != nullptr ? "yes" : "no") << " record "
                                    << c.nTrouve);
    const CAny aclValeurs[2] = {c.clU1, c.clS2};
    CAny clCle;
    const bool b = ctx().bHConstruitValCleEx(&clCle, L"T", L"U1S2", 2, aclValeurs, 0);
    EXPECT_EQ(b, c.pszRefusee == nullptr);
    if (c.pszRefusee != nullptr) {
      EXPECT_EQ(ctx().pclGetContextError()->nGetDetailId(), 71002u);
      const std::wstring sMessage = ctx().pclGetContextError()->pszGetUserMessage();
      EXPECT_NE(sMessage.find(c.pszRefusee), std::wstring::npos) << std::string(sMessage.begin(), sMessage.end());
      EXPECT_EQ(clCle.nGetTypeCode(), 16);
      continue;
    }
    EXPECT_TRUE(ctx().bHLitRecherchePremier(L"T", L"U1S2", &clCle, 0));
    EXPECT_EQ(nId(), c.nTrouve);
  }
}

// The same components as a filter's bounds: the key of 258 was the key of
// 2, the filter then browsing the records of 2. The bounds are refused as
// the key is; the one-character extremes of a bound stay bounds.
TEST_F(ContexteRechercheEntierHorsPlage, AComposedKeysFilterOnAComponentNoValueOfItsIsRefused) {
  const struct {
    std::vector<CAny> tabValeurs;
    const wchar_t* pszRefusee;
    std::vector<i64> tabTrouves;
  } tab[] = {
      {{AnyEntier(5, 2)}, nullptr, {3}},
      {{AnyEntier(5, 258)}, L"U1", {}},
      {{Reel(2.5).cl()}, L"U1", {}},
      {{AnyEntier(5, 2), AnyEntier(5, 32768 + 2)}, L"S2", {}},
      {{AnyTexte(CXYString<char>("\xFF"))}, nullptr, {5}},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(testing::Message() << "refused " << (c.pszRefusee != nullptr ? "yes" : "no") << " values "
                                    << c.tabValeurs.size());
    wchar_t* psz = nullptr;
    const bool b = ctx().bHFiltreEx(&psz, L"T", L"U1S2", 0, static_cast<unsigned>(c.tabValeurs.size()),
                                    c.tabValeurs.data());
    ctx().FreeMemory(psz);
    EXPECT_EQ(b, c.pszRefusee == nullptr);
    if (c.pszRefusee != nullptr) {
      EXPECT_EQ(ctx().pclGetContextError()->nGetDetailId(), 71002u);
      const std::wstring sMessage = ctx().pclGetContextError()->pszGetUserMessage();
      EXPECT_NE(sMessage.find(c.pszRefusee), std::wstring::npos) << std::string(sMessage.begin(), sMessage.end());
      continue;
    }
    EXPECT_EQ(Parcours(L"U1S2"), c.tabTrouves);
    EXPECT_TRUE(ctx().bHDesactiveFiltre(L"T", L"U1S2"));
  }
}

}  // namespace vj::test
