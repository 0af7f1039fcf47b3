// The stubs of the machine's own functions: one table binds every syntax
// with a body to its method, argument recipe and result code.
#include "vm/components/StubsComposanteVM.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "include/STKLFonction.h"
#include "tests/support/FakeComposanteVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/components/TablesComposanteVM.h"

extern "C" {
// Declared by hand with C linkage so that their addresses can be compared with the table's. The
// linker matches them by name alone, so a wrong signature here would go unnoticed.
int KLL_ExecuteTraitement_0(vj::STKLAppel*, void*, void**);
int KLL_ChronoFin_0(vj::STKLAppel*, void*, void**);
int KLL_EnModeJava_0(vj::STKLAppel*, void*, void**);
int KLL___Emplacement__Libre__1_0(vj::STKLAppel*, void*, void**);
}

namespace vj {
namespace {

using Stub = int (*)(STKLAppel*, void*, void**);
using Arguments = std::vector<std::string>;

// Finds the entry that owns its syntaxes. An entry with s_nPartage of 0 or more borrows those of
// another entry and is skipped even if the name matches, because the bindings are kept under the
// owner's position. The answer is -1 when no entry fits.
int nPosition(const char* psz) {
  for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) {
    if (std::string(CTablesComposanteVM::s_pszNomFonction(p)) == psz && CTablesComposanteVM::s_nPartage(p) < 0) return p;
  }
  return -1;
}

// What the stubs hand back, recorded in place of the calling machine.
struct STRetour {
  unsigned int nCode;
  u64 nValeur;
};
std::vector<STRetour> gtabRetour;
// The code decides how many bytes may be read through p: 32 bits for 1, 8 and 65, 64 bits for 27.
// With any other code, such as 121 for a string, p is left unread and the value is recorded as 0.
// The value is copied at once, so the record doesn't depend on p afterwards.
void RetourEnregistre(STKLAppel*, void* p, unsigned int nCode) {
  u64 n = 0;
  if (nCode == 1 || nCode == 8 || nCode == 65) n = *static_cast<u32*>(p);
  if (nCode == 27) n = *static_cast<u64*>(p);
  gtabRetour.push_back({nCode, n});
}

class Stubs : public ::testing::Test {
 protected:
  void SetUp() override {
    gtabRetour.clear();
    // The hook is static and so shared by the whole program. TearDown puts the machine's own
    // function back, or later tests would go on writing into this record.
    CStubsComposanteVM::ms_pfnRetour = &RetourEnregistre;
    m_pclComposante = new test::CFakeComposanteVM();
  }
  void TearDown() override {
    CStubsComposanteVM::ms_pfnRetour = &CStubsComposanteVM::s_RetourMachine;
    // This runs before the fixture's members are destroyed, so the component is released while the
    // fake string allocator is still installed.
    m_pclComposante->Release();
  }
  // Calls the stub of (function, syntax) with 32-bit parameters.
  void Appelle(const char* pszFonction, int nSyntaxe, std::vector<i32> tabValeur) {
    const int p = nPosition(pszFonction);
    // A fatal assertion leaves only this helper, not the test that called it. The caller goes on,
    // and must not take it for granted that a call was recorded.
    ASSERT_GE(p, 0) << pszFonction;
    auto pfn = reinterpret_cast<Stub>(CStubsComposanteVM::s_clGet().pfnStub(p, nSyntaxe));
    ASSERT_NE(pfn, nullptr) << pszFonction;
    std::vector<void*> tab;
    // The loop variable must be a reference: the stub receives the addresses of the vector's own
    // elements, which stay in place until it returns. With a copy, each address would dangle.
    for (i32& n : tabValeur) tab.push_back(&n);
    STKLAppel st;
    st.nNbParametre = static_cast<i32>(tabValeur.size());
    // The stub takes the object as void*, so the conversion to the IKLLibrary base has to happen
    // here, where the compiler can still adjust the pointer.
    EXPECT_EQ(pfn(&st, static_cast<IKLLibrary*>(m_pclComposante), tab.data()), 0);
  }
  // Valid only once a call has been recorded, since back() on an empty vector is undefined. The
  // next recorded call may invalidate the reference.
  const test::CFakeComposanteVM::STAppel& Dernier() { return m_pclComposante->m_tabAppels.back(); }
  test::CFakeStrMemAlloc m_clAllocateur;
  // Declared after the allocator it points to, so it is destroyed first.
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CFakeComposanteVM* m_pclComposante = nullptr;
};

TEST_F(Stubs, OneTableBindsSixHundredNineSyntaxesToFiveHundredNinetySevenStubs) {
  const CStubsComposanteVM& cl = CStubsComposanteVM::s_clGet();
  EXPECT_EQ(cl.tabLiaison().size(), 597u);
  std::set<std::string> tabNom;
  std::set<void*> tabStub;
  for (const auto& st : cl.tabLiaison()) {
    EXPECT_TRUE(tabNom.insert(st.sNom).second) << st.sNom;
    EXPECT_LT(st.nSyntaxe, CTablesComposanteVM::s_nNbSyntaxe(st.nPosition)) << st.sNom;
    for (const STArgumentStub& a : st.tabRecette) {
      // Recipe parameters are numbered from 1, so 0 would name none.
      if (a.e == STArgumentStub::VALEUR || a.e == STArgumentStub::ELEMENT) EXPECT_GE(a.nParametre, 1) << st.sNom;
    }
  }
  // Every syntax of the function table: those with a body have the stub of
  // their entry (or of the entry whose syntaxes they use), the others none.
  const auto* ptab = static_cast<const STKLFonction*>(InfoComposanteVM(33, 0));
  // Both counters run over syntaxes, not functions: 609 with a body and 35 without make 644. The
  // set keeps each stub once, so 609 - 597 = 12 syntaxes repeat a stub that another one already
  // has.
  int nAvecCorps = 0, nSansCorps = 0;
  for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) {
    for (int s = 0; s < ptab[p].nNbSyntaxe; ++s) {
      void* pfn = ptab[p].ptabSyntaxe[s].pfnFonction;
      if (pfn == nullptr) {
        ++nSansCorps;
        continue;
      }
      ++nAvecCorps;
      tabStub.insert(pfn);
      // A borrowing entry is looked up under the position of its owner, the only one where its
      // bindings are found.
      const int pTableau = CTablesComposanteVM::s_nPartage(p) >= 0 ? CTablesComposanteVM::s_nPartage(p) : p;
      EXPECT_EQ(pfn, cl.pfnStub(pTableau, s)) << p << " " << s;
    }
  }
  EXPECT_EQ(nAvecCorps, 609);
  EXPECT_EQ(nSansCorps, 35);
  EXPECT_EQ(tabStub.size(), 597u);
  // Every syntax that supplies constants found its function and syntax.
  int nRecettes = 0;
  // Counts bindings, not constants: a recipe that supplies two of them, as ErreurInfo without
  // parameters does, adds 1.
  for (const auto& st : cl.tabLiaison()) {
    bool bConstante = false;
    for (const STArgumentStub& a : st.tabRecette) {
      bConstante |= a.e == STArgumentStub::CONSTANTE || a.e == STArgumentStub::TEXTE_VIDE;
    }
    nRecettes += st.bRecette && bConstante ? 1 : 0;
  }
  EXPECT_EQ(nRecettes, 198);
  EXPECT_EQ(cl.pstGetLiaison(nPosition("ExecuteTraitement"), 3)->sNom, "KLL_ExecuteTraitement_3");
}

TEST_F(Stubs, DefaultsForOmittedParameters) {
  struct STCas {
    const char* pszFonction;
    int nSyntaxe;
    std::vector<i32> tabParametre;
    const char* pszMethode;
    Arguments tabAttendu;
  };
  // In the expected lists "&1" stands for the first parameter passed as an element, so it shows a
  // position and not a value; a plain number is a value. Milieu given {0, 3} yields "&1" and "3",
  // and its omitted third argument becomes 2147483647, the largest 32-bit integer. The method may
  // bear another name than the function: EchangeLigne reaches DeplaceLigne with -2147483648 added.
  const STCas tabCas[] = {
      {"ErreurInfo", 0, {}, "ErreurInfo", {"1", "0"}},
      {"ErreurInfo", 1, {1}, "ErreurInfo", {"1", "0"}},
      {"ErreurInfo", 1, {7}, "ErreurInfo", {"7", "0"}},
      {"Milieu", 0, {0, 3}, "Milieu", {"&1", "3", "2147483647"}},
      {"Val", 0, {0}, "Val", {"&1", "10"}},
      {"PoliceCree", 0, {5}, "PoliceCree", {"5", "12", "1", "-3", "0"}},
      {"ThreadAttend", 0, {9}, "ThreadAttend", {"9", "-1"}},
      {"EchangeLigne", 0, {0, 0, 0}, "DeplaceLigne", {"&1", "&2", "&3", "-2147483648"}},
      {"TableauEchangeLigne", 0, {0, 0, 0}, "DeplaceLigne", {"&1", "&2", "&3", "-2147483648"}},
      {"Position", 0, {0, 0}, "Position", {"&1", "&2", "1", "0"}},
      {"ChronoPause", 0, {}, "ChronoFin", {"1"}},
      {"LigneCommande", 2, {4}, "LigneCommande", {"4", "vide"}},
      {"dbgVerifieVrai", 3, {0, 6, 8}, "__dbgVerifieVrai", {"&1", "6", "8", "4"}},
      {"ServiceEcritEvenementJournal", 0, {2}, "JournalEcritEvenement", {"2", "4", "1"}},
      // Without a recipe: the parameters as they come.
      {"Gauche", 1, {0, 2}, "Gauche", {"&1", "&2"}},
      {"EnModePHP", 0, {}, "EnModeSimulateurPHP", {}},
  };
  for (const STCas& st : tabCas) {
    Appelle(st.pszFonction, st.nSyntaxe, st.tabParametre);
    // Protects Dernier, which may not be called on an empty list.
    ASSERT_FALSE(m_pclComposante->m_tabAppels.empty()) << st.pszFonction;
    EXPECT_EQ(Dernier().sMethode, st.pszMethode) << st.pszFonction << " " << st.nSyntaxe;
    EXPECT_EQ(Dernier().tabArgument, st.tabAttendu) << st.pszFonction << " " << st.nSyntaxe;
  }
}

TEST_F(Stubs, TellingStubsUnderTheirOwnNames) {
  // Values rather than elements: the characters of a text and an integer;
  // Tronque's third parameter as a signed byte.
  Appelle("ExecuteTraitement", 0, {5, 9});
  EXPECT_EQ(Dernier().sMethode, "ExecuteTraitement");
  EXPECT_EQ(Dernier().tabArgument, (Arguments{"5", "9"}));
  // 0x1FF cut down to its low byte is 0xFF, which reads as -1 when signed, hence "b-1".
  Appelle("Tronque", 1, {0, 4, 0x1FF});
  EXPECT_EQ(Dernier().tabArgument, (Arguments{"&1", "4", "b-1"}));
  EXPECT_TRUE(gtabRetour.empty());  // ExecuteTraitement's result is the machine's
  // The method sets code 31, yet 8 is recorded below: the code handed over comes from the binding
  // and not from the method's result.
  m_pclComposante->m_tabResultat["Timer"] = [](CResultatStub& cl) { cl.SetScalaire(7, 31); };
  Appelle("Timer", 1, {0, 100});
  EXPECT_EQ(Dernier().tabArgument, (Arguments{"0", "100"}));
  ASSERT_EQ(gtabRetour.size(), 1u);
  EXPECT_EQ(gtabRetour[0].nCode, 8u);
  EXPECT_EQ(gtabRetour[0].nValeur, 7u);
  // The table's stub of those syntaxes is the named function.
  const CStubsComposanteVM& cl = CStubsComposanteVM::s_clGet();
  EXPECT_EQ(cl.pfnStub(0, 0), reinterpret_cast<void*>(&KLL_ExecuteTraitement_0));
  EXPECT_EQ(cl.pfnStub(118, 0), reinterpret_cast<void*>(&KLL_ChronoFin_0));
  EXPECT_EQ(cl.pfnStub(115, 0), reinterpret_cast<void*>(&KLL_EnModeJava_0));
  EXPECT_EQ(cl.pfnStub(263, 0), reinterpret_cast<void*>(&KLL___Emplacement__Libre__1_0));
  // The free slot returns at once.
  STKLAppel st;
  EXPECT_EQ(KLL___Emplacement__Libre__1_0(&st, static_cast<IKLLibrary*>(m_pclComposante), nullptr), 0);
  // The three calls are those of ExecuteTraitement, Tronque and Timer; the free slot added none.
  EXPECT_EQ(m_pclComposante->m_tabAppels.size(), 3u);
}

TEST_F(Stubs, ResultCodes) {
  // The value is larger than 4294967295, so it survives only if all 64 bits are carried. The code
  // 8 set here gives way to the binding's 27, and for PoliceCree to 65.
  m_pclComposante->m_tabResultat["ChronoFin"] = [](CResultatStub& cl) { cl.SetScalaire(123456789012ull, 8); };
  m_pclComposante->m_tabResultat["PoliceCree"] = [](CResultatStub& cl) { cl.SetScalaire(42, 8); };
  Appelle("ChronoFin", 0, {});
  Appelle("PoliceCree", 0, {1});
  ASSERT_EQ(gtabRetour.size(), 2u);
  EXPECT_EQ(gtabRetour[0].nCode, 27u);
  EXPECT_EQ(gtabRetour[0].nValeur, 123456789012ull);
  EXPECT_EQ(gtabRetour[1].nCode, 65u);
  EXPECT_EQ(gtabRetour[1].nValeur, 42u);
  // A method without a result hands nothing.
  Appelle("ThreadAttend", 0, {1});
  EXPECT_EQ(gtabRetour.size(), 2u);
}

TEST_F(Stubs, ModeTestsFalseOnThisPlatformCallNothing) {
  for (const char* psz : {"EnModeJava", "EnModeEmulateurAndroid", "EnModeEmulateurWindowsPhone"}) {
    Appelle(psz, 0, {});
  }
  // The stubs answer by themselves: a false is handed back for each, but the component is never
  // asked.
  EXPECT_TRUE(m_pclComposante->m_tabAppels.empty());
  ASSERT_EQ(gtabRetour.size(), 3u);
  for (const STRetour& st : gtabRetour) {
    EXPECT_EQ(st.nCode, 1u);
    EXPECT_EQ(st.nValeur, 0u);
  }
}

void RetourQuiEchoue(STKLAppel*, void*, unsigned int) { throw std::runtime_error("hand-over"); }

TEST_F(Stubs, AStringResultLeavesNoReferenceWhenTheHandOverThrows) {
  // This variable holds the one lasting reference. A count of 1 after the call therefore shows
  // that the references taken for the result were all given back, on the normal path and when the
  // exception unwinds the stub.
  const CXYString<wchar_t> strTenue(L"texte");
  m_pclComposante->m_tabResultat["LigneCommande"] = [&](CResultatStub& cl) { cl.SetChaine(strTenue, 121); };
  CStubsComposanteVM::ms_pfnRetour = &RetourQuiEchoue;
  EXPECT_THROW(Appelle("LigneCommande", 2, {1}), std::runtime_error);
  EXPECT_EQ(strTenue.nGetCompteur(), 1);
  // And when it succeeds.
  CStubsComposanteVM::ms_pfnRetour = &RetourEnregistre;
  Appelle("LigneCommande", 2, {1});
  EXPECT_EQ(strTenue.nGetCompteur(), 1);
  // One entry only, since the throwing function recorded nothing.
  ASSERT_EQ(gtabRetour.size(), 1u);
  EXPECT_EQ(gtabRetour[0].nCode, 121u);
}

TEST_F(Stubs, MethodsNotHeldYetCallNothingElse) {
  m_pclComposante->m_bRefuse = true;
  // Appelle also expects the stub to return 0, so a refusal is not reported through the return
  // value; it shows only in that nothing is handed back.
  Appelle("Val", 0, {0});
  EXPECT_TRUE(gtabRetour.empty());
  // The machine's own component object holds none yet.
  auto* pcl = new CComposanteVM();
  CResultatStub clResultat;
  EXPECT_FALSE(pcl->vbAppelleMethode("PoliceSelect", nullptr, 0, clResultat, nullptr));
  pcl->Release();
}

TEST_F(Stubs, TheMachinesObjectRunsTheMethodOfEachBinding) {
  // The stub of Taille given the machine's own object runs the method of
  // its binding; a binding whose method the object does not hold answers
  // false, as its name does.
  auto* pcl = new CComposanteVM();
  const std::vector<CStubsComposanteVM::STLiaison>& tab = CStubsComposanteVM::s_clGet().tabLiaison();
  CXYString<wchar_t> str(L"abc");
  // The view points into the buffer of str, which must outlive the call. The stub gets the address
  // of the view, not of the text, and "abc" gives 3.
  STManipAUB stVue{str.pszGetBuffer(), STManipAUB::kUnicode, 0};
  void* tabParametre[] = {&stVue};
  STKLAppel st;
  st.nNbParametre = 1;
  auto pfn = reinterpret_cast<Stub>(CStubsComposanteVM::s_clGet().pfnStub(nPosition("Taille"), 0));
  ASSERT_NE(pfn, nullptr);
  EXPECT_EQ(pfn(&st, static_cast<IKLLibrary*>(pcl), tabParametre), 0);
  ASSERT_EQ(gtabRetour.size(), 1u);
  EXPECT_EQ(gtabRetour[0].nCode, 8u);
  EXPECT_EQ(gtabRetour[0].nValeur, 3u);
  CResultatStub clResultat;
  // The binding is searched for rather than fixed by number, so the test still holds when the
  // table gains methods. Names that begin with TacheParallele are passed over: their absence from
  // this table is not taken as proof that the object lacks them.
  int nSansMethode = -1;
  for (std::size_t i = 0; i < tab.size() && nSansMethode < 0; ++i) {
    const std::string& s = tab[i].sMethode;
    if (CTableMethodesIntegrees::s_pstCherche(s.c_str()) == nullptr && !s.starts_with("TacheParallele")) {
      nSansMethode = static_cast<int>(i);
    }
  }
  ASSERT_GE(nSansMethode, 0);
  EXPECT_FALSE(pcl->vbAppelleLiaison(nSansMethode, nullptr, 0, clResultat, nullptr));
  // The size is one past the last valid index, and must be refused like a binding without a
  // method.
  EXPECT_FALSE(pcl->vbAppelleLiaison(static_cast<int>(tab.size()), nullptr, 0, clResultat, nullptr));
  EXPECT_EQ(clResultat.m_eGenre, CResultatStub::AUCUN);
  pcl->Release();
}

TEST_F(Stubs, ShorterTextArrayFormsTakeCrLfAndTab) {
  const CXYString<wchar_t> strTexte(L"a\tb\r\nc\td"), strPointVirgule(L";");
  m_pclComposante->ChaineVersTableau(strTexte, nullptr);
  m_pclComposante->ChaineVersTableau(strTexte, nullptr, strPointVirgule);
  m_pclComposante->TableauVersChaine(nullptr);
  m_pclComposante->TableauVersChaine(nullptr, strPointVirgule);
  // Each row is the text followed by the two separators in use. A form given ";" replaces only the
  // first, and the tab stays. The text arrives unsplit, and the forms that start from an array
  // record an empty one.
  const std::vector<std::vector<std::wstring>> tabAttendu = {
      {L"a\tb\r\nc\td", L"\r\n", L"\t"}, {L"a\tb\r\nc\td", L";", L"\t"}, {L"", L"\r\n", L"\t"}, {L"", L";", L"\t"}};
  EXPECT_EQ(m_pclComposante->m_tabSeparateurs, tabAttendu);
}

}  // namespace
}  // namespace vj

#include "util/module/ModuleExports.h"
#include "util/values/CVMFactory.h"
#include "vm/module/ModuleBase0.h"

namespace vj {
namespace {

// Each request for 60 gives the caller a new object with a reference to release. For 102 both
// routes must give the same pointer, and the unknown number 7 gives null.
TEST(ObjetsMachine, ComponentObjectIsNewOnEveryRequestOtherNumbersGoToTheOtherObjects) {
  void* p1 = exports::pQueryProxy(60);
  void* p2 = exports::pQueryProxy(60);
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  EXPECT_NE(p1, p2);
  // The void pointer must first become IKLLibrary, the type it was handed out as, because
  // dynamic_cast cannot start from void*.
  EXPECT_NE(dynamic_cast<CComposanteVM*>(static_cast<IKLLibrary*>(p1)), nullptr);
  static_cast<IKLLibrary*>(p1)->Release();
  static_cast<IKLLibrary*>(p2)->Release();
  EXPECT_EQ(exports::pQueryProxy(102), KLL_pQueryOtherProxy0(102));
  EXPECT_NE(exports::pQueryProxy(102), nullptr);
  EXPECT_EQ(exports::pQueryProxy(7), nullptr);
}

}  // namespace
}  // namespace vj
