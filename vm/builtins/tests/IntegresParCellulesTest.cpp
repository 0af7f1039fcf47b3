// The stubs' road of the machine's own component object: a binding's body
// run at once over its recipe and the parameter cells, without the
// argument table. Each call is made twice, on the machine's own object
// (that road) and on an object of a type derived from it, which the stubs
// ask through its methods' face (the table's road): the same results, the
// same errors, the same walk records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/builtins/tests/VuesTexte.h"
#include "vm/components/StubsComposanteVM.h"
#include "vm/components/TablesComposanteVM.h"

namespace vj {
namespace {

using Stub = int (*)(STKLAppel*, void*, void**);

// The machine's object under another type: the stubs take the table's road.
class CComposanteVMParTableau final : public CComposanteVM {};

// What a stub hands back, in place of the calling machine.
struct STRemis {
  unsigned int nCode = 0;
  std::wstring s;
  u64 n = 0;
  bool operator==(const STRemis&) const = default;
};
std::vector<STRemis> gtabRemis;
void Enregistre(STKLAppel*, void* p, unsigned int nCode) {
  STRemis st;
  st.nCode = nCode;
  if (p != nullptr && (nCode == 16 || nCode == 110)) {
    st.s = static_cast<const wchar_t*>(p);
  } else if (p != nullptr && (nCode == 19 || nCode == 18)) {
    for (const char* psz = static_cast<const char*>(p); *psz != '\0'; ++psz) {
      st.s += static_cast<wchar_t>(static_cast<unsigned char>(*psz));
    }
  } else if (p != nullptr) {
    st.n = *static_cast<const u32*>(p);
  }
  gtabRemis.push_back(st);
}

int nPosition(const char* psz) {
  for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) {
    if (std::string(CTablesComposanteVM::s_pszNomFonction(p)) == psz && CTablesComposanteVM::s_nPartage(p) < 0) return p;
  }
  return -1;
}

// One call: what was handed back (nothing: code 0) and the error left.
struct STIssue {
  STRemis stRemis;
  bool bRemis = false;
  unsigned int nErreur = 0;
  bool operator==(const STIssue&) const = default;
};

class IntegresParCellules : public test::ComposanteVM {
 protected:
  void SetUp() override {
    test::ComposanteVM::SetUp();
    m_pclTableau = new CComposanteVMParTableau();
    CStubsComposanteVM::ms_pfnRetour = &Enregistre;
  }
  void TearDown() override {
    CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
    m_pclTableau->Release();
    test::ComposanteVM::TearDown();
  }
  static STIssue stAppelle(CComposanteVM* pcl, int nPos, int nSyntaxe, std::vector<void*> tabCellule, int nNbParametre) {
    auto pfn = reinterpret_cast<Stub>(CStubsComposanteVM::s_clGet().pfnStub(nPos, nSyntaxe));
    EXPECT_NE(pfn, nullptr) << nPos << " " << nSyntaxe;
    STIssue st;
    if (pfn == nullptr) return st;
    gtabRemis.clear();
    STKLAppel stAppel;
    stAppel.nNbParametre = nNbParametre;
    EXPECT_EQ(pfn(&stAppel, static_cast<IKLLibrary*>(pcl), tabCellule.empty() ? nullptr : tabCellule.data()), 0);
    if (!gtabRemis.empty()) {
      st.bRemis = true;
      st.stRemis = gtabRemis.back();
    }
    CXError* pclErreur = pcl->pclGetError();
    if (pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) st.nErreur = pclErreur->nGetUserErrorCode();
    pclErreur->RAZ();
    return st;
  }
  // The call on both objects, the same cells; the machine object's issue.
  STIssue stDeuxRoutes(const char* pszFonction, int nSyntaxe, const std::vector<void*>& tabCellule, int nNbParametre = -1) {
    const int p = nPosition(pszFonction);
    EXPECT_GE(p, 0) << pszFonction;
    const int n = nNbParametre >= 0 ? nNbParametre : static_cast<int>(tabCellule.size());
    const STIssue stDirect = stAppelle(m_pcl, p, nSyntaxe, tabCellule, n);
    const STIssue stTable = stAppelle(m_pclTableau, p, nSyntaxe, tabCellule, n);
    EXPECT_EQ(stDirect, stTable) << pszFonction << "_" << nSyntaxe << ": \"" << std::string(stDirect.stRemis.s.begin(), stDirect.stRemis.s.end())
                                 << "\" code " << stDirect.stRemis.nCode << " error " << stDirect.nErreur << " against \""
                                 << std::string(stTable.stRemis.s.begin(), stTable.stRemis.s.end()) << "\" code "
                                 << stTable.stRemis.nCode << " error " << stTable.nErreur;
    ++m_nAppels;
    return stDirect;
  }
  CComposanteVMParTableau* m_pclTableau = nullptr;
  test::CVuesTexte m_vues;
  int m_nAppels = 0;
};

void* pCellule(const STManipAUB* p) { return const_cast<STManipAUB*>(p); }

constexpr i32 kDEBUT_AVANT = static_cast<i32>(0x80000000u);
constexpr i32 kSUIVANT_AVANT = static_cast<i32>(0x80000001u);
constexpr i32 kSUIVANT_ARRIERE = static_cast<i32>(0x80000002u);
constexpr i32 kDEBUT_ARRIERE = static_cast<i32>(0x80000003u);

TEST_F(IntegresParCellules, FieldsByRankAndWalksGiveWhatTheTableRoadGives) {
  // Texts of both widths: empty fields, separators at both ends, a
  // separator alone, none, 8-bit characters above 127, wide ones.
  const std::vector<std::wstring> tabTexte = {L"a;b;;c", L";a;", L";", L"", L"abc", L"\u00e9t\u00e9;\u00fc;;",
                                              L"\u65e5\u672c;\u8a9e;\U0001F600"};
  const std::vector<std::wstring> tabSeparateur = {L";", L";;", L"x"};
  int nChampsVus = 0;
  for (bool bLarge : {false, true}) {
    for (const std::wstring& sTexte : tabTexte) {
      if (!bLarge && std::any_of(sTexte.begin(), sTexte.end(), [](wchar_t c) { return c > 0xFF; })) continue;
      std::string sA;
      for (wchar_t c : sTexte) sA += static_cast<char>(c);
      const STManipAUB* pstTexte = bLarge ? m_vues.W(sTexte) : m_vues.A(sA);
      for (const std::wstring& sSep : tabSeparateur) {
        const STManipAUB* pstSep = bLarge ? m_vues.W(sSep) : m_vues.A(std::string(sSep.begin(), sSep.end()));
        // Ranks from 0 to past the end, both syntaxes with a separator.
        for (i32 nRang = 0; nRang <= 6; ++nRang) {
          i32 n = nRang;
          const STIssue st = stDeuxRoutes("ExtraitChaine", 1, {pCellule(pstTexte), &n, pCellule(pstSep)});
          nChampsVus += st.bRemis && st.stRemis.nCode != 0 ? 1 : 0;
        }
        // A walk each way: every field, the end marker, then the error of
        // a walk that is over; a step with no walk started.
        for (auto [nDebut, nSuivant] : {std::pair{kDEBUT_AVANT, kSUIVANT_AVANT}, std::pair{kDEBUT_ARRIERE, kSUIVANT_ARRIERE}}) {
          i32 n = nDebut;
          stDeuxRoutes("ExtraitChaine", 1, {pCellule(pstTexte), &n, pCellule(pstSep)});
          n = nSuivant;
          for (int k = 0; k < 8; ++k) stDeuxRoutes("ExtraitChaine", 1, {pCellule(pstTexte), &n, pCellule(pstSep)});
        }
        // A list of separators, by rank and by walk.
        STManipAUB* const* ppListe = m_vues.Liste({pstSep, bLarge ? m_vues.W(L"b") : m_vues.A("b")});
        for (i32 nRang : {0, 1, 2, 5, kDEBUT_AVANT, kSUIVANT_AVANT, kSUIVANT_AVANT, kSUIVANT_AVANT}) {
          i32 n = nRang;
          stDeuxRoutes("ExtraitChaine", 3, {pCellule(pstTexte), &n, const_cast<STManipAUB**>(ppListe)});
        }
      }
    }
  }
  EXPECT_GT(nChampsVus, 100);
}

TEST_F(IntegresParCellules, KnownFieldsAndTheWalksErrors) {
  const STManipAUB* pstTexte = m_vues.W(L";b;\u00e9");
  const STManipAUB* pstSep = m_vues.W(L";");
  auto Champ = [&](i32 nRang) {
    i32 n = nRang;
    return stDeuxRoutes("ExtraitChaine", 1, {pCellule(pstTexte), &n, pCellule(pstSep)});
  };
  EXPECT_EQ(Champ(2).stRemis.s, L"b");
  EXPECT_EQ(Champ(3).stRemis.s, L"\u00e9");
  // A step of a walk that was never started fails (1113) on both roads.
  EXPECT_EQ(Champ(kSUIVANT_AVANT).nErreur, 1113u);
  EXPECT_EQ(Champ(kDEBUT_AVANT).stRemis.s, L"");
  EXPECT_EQ(Champ(kSUIVANT_AVANT).stRemis.s, L"b");
  EXPECT_EQ(Champ(kSUIVANT_AVANT).stRemis.s, L"\u00e9");
  EXPECT_EQ(Champ(kSUIVANT_AVANT).nErreur, 0u);  // the end marker
  EXPECT_EQ(Champ(kSUIVANT_AVANT).nErreur, 1113u);
  // A list of separators by an invalid rank fails (1101).
  STManipAUB* const* ppListe = m_vues.Liste({pstSep});
  i32 n = 9;
  EXPECT_EQ(stDeuxRoutes("ExtraitChaine", 3, {pCellule(pstTexte), &n, const_cast<STManipAUB**>(ppListe)}).nErreur, 1101u);
}

TEST_F(IntegresParCellules, OtherBuiltInsAndShortCallsTakeTheSameRoad) {
  for (bool bLarge : {false, true}) {
    const STManipAUB* pstTexte = bLarge ? m_vues.W(L"Ab\u00e9cAb") : m_vues.A("Ab\xe9" "cAb");
    const STManipAUB* pstAb = bLarge ? m_vues.W(L"Ab") : m_vues.A("Ab");
    const STManipAUB* pstX = bLarge ? m_vues.W(L"x") : m_vues.A("x");
    const STManipAUB* pstVide = bLarge ? m_vues.W(L"") : m_vues.A("");
    for (i32 k : {-1, 0, 2, 6, 40}) {
      i32 n = k;
      i32 m = 2;
      stDeuxRoutes("Gauche", 0, {pCellule(pstTexte), &n});          // no recipe
      stDeuxRoutes("Droite", 0, {pCellule(pstTexte), &n});
      stDeuxRoutes("Milieu", 0, {pCellule(pstTexte), &n});          // a recipe with a constant
      stDeuxRoutes("Milieu", 1, {pCellule(pstTexte), &n, &m});
      stDeuxRoutes("Position", 1, {pCellule(pstTexte), pCellule(pstAb), &n});
      stDeuxRoutes("Complete", 0, {pCellule(pstTexte), &n});
    }
    EXPECT_EQ(stDeuxRoutes("Position", 0, {pCellule(pstTexte), pCellule(pstAb)}).stRemis.n, 1u);
    EXPECT_EQ(stDeuxRoutes("Position", 0, {pCellule(pstTexte), pCellule(pstX)}).stRemis.n, 0u);
    EXPECT_EQ(stDeuxRoutes("Taille", 0, {pCellule(pstTexte)}).stRemis.n, 6u);
    EXPECT_EQ(stDeuxRoutes("Majuscule", 0, {pCellule(pstTexte)}).stRemis.s.substr(0, 2), L"AB");
    EXPECT_EQ(stDeuxRoutes("Remplace", 0, {pCellule(pstTexte), pCellule(pstAb), pCellule(pstX)}).stRemis.s,
              bLarge ? std::wstring(L"x\u00e9cx") : std::wstring(L"x\u00e9cx"));
    stDeuxRoutes("Remplace", 0, {pCellule(pstVide), pCellule(pstAb), pCellule(pstX)});
    stDeuxRoutes("ChaineOccurrence", 0, {pCellule(pstTexte), pCellule(pstAb)});
    // Fewer cells than the recipe reads: those arguments are missing on
    // both roads (the table's road then serves the machine's object too).
    i32 n = 2;
    stDeuxRoutes("ExtraitChaine", 1, {pCellule(pstTexte), &n}, 2);
    stDeuxRoutes("Position", 0, {pCellule(pstTexte)}, 1);
    stDeuxRoutes("Remplace", 0, {pCellule(pstTexte), pCellule(pstAb)}, 2);
    // No cells at all.
    stDeuxRoutes("Taille", 0, {}, 0);
  }
  EXPECT_GT(m_nAppels, 60);
}

}  // namespace
}  // namespace vj
