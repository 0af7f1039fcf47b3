// Loops run from assembled code: FOR EACH over values (by reference, by
// value, with a condition, counts and keys), over strings and table rows,
// the automatic starts, counted loops with followed bounds, and FOR EACH
// over data files on the machine's database context over the real engine
// loaded through the shop (a condition and a read's failure on an engine
// context of the test's own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MoteurReelVM.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CPourToutChamp.h"
#include "vm/Source/CPourToutChaine.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/variables/CVariable.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

// A dynamic array of 32-bit integers held by a variable, the value FOR EACH
// walks. With bCapacites, the walk it gives takes the capabilities the loop
// asks (a spy over the array's own walk).
class CTableauEntiers {
 public:
  explicit CTableauEntiers(std::vector<i32> tab) {
    auto* pcl = new CObjetTableau();
    pcl->AddRef();
    pcl->vSetType(8);
    const int anDim[1] = {static_cast<int>(tab.size())};
    pcl->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr);
    for (std::size_t i = 0; i < tab.size(); ++i) {
      std::memcpy(pcl->pbyGetAdresseStructure(static_cast<int>(i)), &tab[i], sizeof(i32));
    }
    m_pTableau = pcl;
    m_pclVariable = new CVariableCapacites(&m_pTableau, m_bCapacites);
  }
  ~CTableauEntiers() {
    m_pclVariable->vRelease();
    static_cast<CObjetTableau*>(m_pTableau)->LibereReference(nullptr);
  }
  CTableauEntiers(const CTableauEntiers&) = delete;
  CTableauEntiers& operator=(const CTableauEntiers&) = delete;
  CGeneriqueObjet* pcl() const { return m_pclVariable; }

  bool m_bCapacites = false;

 private:
  class CVariableCapacites final : public CVariableSpecial {
   public:
    CVariableCapacites(void** pp, const bool& bCapacites)
        : CVariableSpecial(CVariable::kFLAGS_TEMPORAIRE, CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), pp, nullptr,
                           nullptr),
          m_bCapacites(bCapacites) {}
    CGeneriquePourTout* vpclCreePourTout(STInfoInitParcours& st, CVM* pclVM, CXError* pclErreur) override {
      CGeneriquePourTout* pcl = CVariableSpecial::vpclCreePourTout(st, pclVM, pclErreur);
      if (pcl != nullptr && m_bCapacites) st.nCapacites = 0;
      return pcl;
    }

   private:
    const bool& m_bCapacites;
  };
  void* m_pTableau = nullptr;
  CVariableSpecial* m_pclVariable = nullptr;
};

// An engine context of one file of integer keys, read in key order, for
// what the real engine cannot show: a condition's filter (it needs the SQL
// engine) keeps every record and notes its text, a read named in m_sEchec
// fails with m_nErreurEchec at level m_eNiveauEchec, and the saved
// positions, browse handles and assistances left open are counted.
class CMoteurParcours final : public test::CQBContextNeutre {
 public:
  ~CMoteurParcours() override {
    for (wchar_t* psz : m_tabChaines) delete[] psz;
    for (int* p : m_tabParcours) delete p;
  }
  void AjouteFichier(const std::wstring& sNom, const std::wstring& sCle, std::vector<i32> tabCle) {
    std::sort(tabCle.begin(), tabCle.end());
    m_sFichier = sNom;
    m_sCle = sCle;
    m_tabCle = std::move(tabCle);
  }
  // The key of the current record, or -1.
  i32 nCleCourante() const { return m_nCourant >= 0 ? m_tabCle[static_cast<std::size_t>(m_nCourant)] : -1; }
  int nNbParcoursOuverts() const { return static_cast<int>(m_tabParcours.size()); }

  CXError* pclGetError() override { return &m_clErreur; }
  void SetContexteAssocieVM(IContexteAssocieVM* pi) override { m_piAssocie = pi; }
  IContexteAssocieVM* piGetContexteAssocieVM() override { return m_piAssocie; }
  void AssistanceInit(IVM*, void*) override { ++m_nAssistance; }
  void AssistanceTerm() override { --m_nAssistance; }
  int eGetObjectType(const wchar_t* psz) override { return m_sFichier == psz ? 8 : -1; }
  bool bHEnDehors(bool* pb, const wchar_t*) override {
    *pb = false;
    return true;
  }
  bool bHTrouve(bool* pb, const wchar_t*) override {
    *pb = false;
    return true;
  }
  bool bHNumEnr(long long* pn, const wchar_t*) override {
    *pn = 0;
    return true;
  }
  bool bHSauvePosition(int* pn, const wchar_t* pszFichier, const wchar_t*) override {
    if (m_sFichier != pszFichier) return bErreur(70001, CXError::ERRORLEVEL_3);
    *pn = ++m_nDernierePosition;
    m_tabPositions[*pn] = m_nCourant;
    return true;
  }
  bool bHRetourPosition(int n, int) override {
    auto it = m_tabPositions.find(n);
    if (it == m_tabPositions.end()) return bErreur(70002, CXError::ERRORLEVEL_3);
    m_nCourant = it->second;
    m_tabPositions.erase(it);
    return true;
  }
  bool bHLiberePosition(int n) override {
    return m_tabPositions.erase(n) != 0 || bErreur(70002, CXError::ERRORLEVEL_3);
  }
  bool bHFiltreConditionAU(wchar_t** ppszFiltre, const wchar_t* pszFichier, const STManipAUB& stCondition) override {
    if (m_sFichier != pszFichier) return bErreur(70001, CXError::ERRORLEVEL_3);
    m_sCondition = stCondition.nType == STManipAUB::kUnicode ? stCondition.pszGetStringW() : L"?";
    m_bFiltre = true;
    *ppszFiltre = pszAlloue(m_sCle.c_str());
    return true;
  }
  bool bHDesactiveFiltre(const wchar_t*, const wchar_t*) override {
    m_bFiltre = false;
    return true;
  }
  bool bKL_HLitPremier(void** pp, const wchar_t* pszFichier, const wchar_t*, int) override {
    if (bEchoue(L"bKL_HLitPremier")) return false;
    if (m_sFichier != pszFichier) return bErreur(70001, CXError::ERRORLEVEL_3);
    if (*pp == nullptr) *pp = *m_tabParcours.insert(new int(-1)).first;
    return bLit(static_cast<int*>(*pp), 0);
  }
  bool bKL_HLitSuivant(void** pp, int) override {
    if (bEchoue(L"bKL_HLitSuivant")) return false;
    if (pp == nullptr || *pp == nullptr) return bErreur(70002, CXError::ERRORLEVEL_3);
    auto* pn = static_cast<int*>(*pp);
    return bLit(pn, *pn + 1);
  }
  void KL_FreeParseCtx(void** pp) override {
    if (pp == nullptr || *pp == nullptr) return;
    auto* pn = static_cast<int*>(*pp);
    m_tabParcours.erase(pn);
    delete pn;
    *pp = nullptr;
  }
  void FreeMemory(void* p) override {
    auto* psz = static_cast<wchar_t*>(p);
    if (m_tabChaines.erase(psz) != 0) delete[] psz;
  }

  std::wstring m_sCondition;  // the last condition's text
  bool m_bFiltre = false;
  int m_nCourant = -1;  // the current record (index), -1 none
  std::map<int, int> m_tabPositions;  // saved positions: the record
  int m_nAssistance = 0;  // opened minus closed
  std::wstring m_sEchec;  // the read that fails
  unsigned int m_nErreurEchec = 70000;
  CXError::eERRORLEVEL m_eNiveauEchec = CXError::ERRORLEVEL_3;

 private:
  bool bLit(int* pn, int i) {
    if (i >= static_cast<int>(m_tabCle.size())) return bErreur(70003, CXError::ERRORLEVEL_2);  // nothing more
    *pn = i;
    m_nCourant = i;
    return true;
  }
  bool bErreur(unsigned int n, CXError::eERRORLEVEL eNiveau) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, n);
    m_clErreur.SetErrorLevel(eNiveau);
    return false;
  }
  bool bEchoue(const wchar_t* psz) { return m_sEchec == psz && !bErreur(m_nErreurEchec, m_eNiveauEchec); }
  wchar_t* pszAlloue(const wchar_t* psz) {
    const std::size_t n = std::wcslen(psz);
    auto* pszCopie = new wchar_t[n + 1];
    std::wmemcpy(pszCopie, psz, n + 1);
    m_tabChaines.insert(pszCopie);
    return pszCopie;
  }
  CXError m_clErreur{&gstMyModuleInfo0};
  IContexteAssocieVM* m_piAssocie = nullptr;
  std::wstring m_sFichier, m_sCle;
  std::vector<i32> m_tabCle;  // the records' keys, in key order
  int m_nDernierePosition = 0;
  std::set<int*> m_tabParcours;
  std::set<wchar_t*> m_tabChaines;  // strings handed out (FreeMemory)
};

class Boucle : public ::testing::Test {
 protected:
  ~Boucle() override {
    if (m_pclQB != nullptr) {
      m_vm->SetContexteQB(nullptr);
      m_pclQB->LibereReference_PourMacro(nullptr);
    }
  }
  // Runs the body after pushing the slots a loop start takes from the
  // caller (the walked object, then an empty key slot).
  CSLevel& clExecute(CProgrammeAsm& p, CGeneriqueObjet* pclObjet = nullptr) {
    EXPECT_EQ(p.sErreur(), "");
    if (pclObjet != nullptr) {
      CSLevel* pcl = m_vm->pclEmpileNiveau();
      pcl->SetTypeSimple(CSLevel::kTYPE_OBJET, false);
      pcl->SetPointeur(pclObjet);
      m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    }
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    return p.clResultat();
  }
  CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  std::wstring sDebug() {
    const wchar_t* psz = clErreur().pszGetDebugMessage();
    return psz != nullptr ? psz : L"";
  }
  void RAZ() {
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  // The machine's database context over the engine context of the test's own.
  void ContexteQB() {
    m_pclQB = CExecContexteQB::s_pclGetContexteQB(&m_qb);
    m_vm->SetContexteQB(m_pclQB);
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
  CMoteurParcours m_qb;
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};  // arrays walk through their home
  CExecContexteQB* m_pclQB = nullptr;
};

// ---- FOR EACH over a value ------------------------------------------------------

// FOR EACH x OF t (options o): s = s * 10 + x; returns x * 1000 + s.
std::string sPourTout(const char* pszOptions, const char* pszCorps = "") {
  return std::string(
             ".locale x I4\n.locale s I4\n PushInt 0\n StoVarLoc s\n"
             " ParcoursPremier b:1 w:") +
         pszOptions +
         " w:x w:0xFFFF q:0 q:0 q:0 j:fin\n"
         "corps:\n" +
         pszCorps +
         " PushVarLocI4 s\n PushInt 10\n MulI4\n PushVarLocI4 x\n AddI4\n StoVarLoc s\n"
         "suivant:\n ParcoursSuivant b:1 j:corps\n"
         "fin:\n PushVarLocI4 x\n PushInt 1000\n MulI4\n PushVarLocI4 s\n AddI4\n Return";
}

TEST_F(Boucle, ForEachByReferenceLeavesTheLastAcceptedElementInTheVariable) {
  struct {
    const char* pszOptions;
    const char* pszCorps;
    i32 nAttendu;
  } const tabCas[] = {
      {"0x1", "", 3123},   // 1, 2, 3: the variable holds 3
      {"0x0", "", 1321},   // backwards: 3, 2, 1, the variable holds 1
      // With a condition accepting only 2: the body sees 2 alone.
      {"0x9", " PushVarLocI4 x\n PushInt 2\n EquI4\n ParcoursCondition j:suivant\n", 2002},
  };
  for (const auto& c : tabCas) {
    CTableauEntiers t({1, 2, 3});
    CProgrammeAsm p(sPourTout(c.pszOptions, c.pszCorps));
    EXPECT_EQ(clExecute(p, t.pcl()).Lit<i32>(), c.nAttendu) << c.pszOptions << " " << sDebug();
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << c.pszOptions;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  }
}

TEST_F(Boucle, ASumOverTheElementsByReferenceReadsTheElementOfEachTurn) {
  // FOR EACH x OF t by reference: s = s + x, a step the loop resolves with
  // the element variable's memory, run again through a jump after the next
  // element is given: each turn reads its own element.
  CTableauEntiers t({1, 20, 300});
  CProgrammeAsm p(
      ".locale x I4\n.locale s I4\n PushInt 0\n StoVarLoc s\n"
      " ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\n"
      "corps:\n PushVarLoc s\n PushVarLocI4 x\n AddI4\n StoVarLoc s\n ParcoursSuivant b:1 j:saut\n"
      "fin:\n PushVarLocI4 s\n Return\n"
      "saut:\n Jump corps\n");
  EXPECT_EQ(clExecute(p, t.pcl()).Lit<i32>(), 321) << sDebug();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(Boucle, AnEmptyValueSkipsTheBodyAndLeavesTheVariable) {
  CTableauEntiers t({});
  CProgrammeAsm p(".locale x I4\n PushInt 7\n StoVarLoc x\n"
                  " ParcoursPremier b:1 w:1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\ncorps:\n"
                  " PushInt 99\n StoVarLoc x\n ParcoursSuivant b:1 j:corps\nfin:\n PushVarLocI4 x\n Return");
  EXPECT_EQ(clExecute(p, t.pcl()).Lit<i32>(), 7);
}

TEST_F(Boucle, CountsNumberAcceptedElementsWhileTheKeyNumbersThemAll) {
  // By value with count (0x20) and key (0x10) pushed, a condition that
  // accepts the odd values: the body stores key * 10 + count each turn.
  // Pushes: entry, the key then the value; the condition pops the test and
  // __PourToutValide pushes the count after it.
  CTableauEntiers t({5, 6, 7});
  CProgrammeAsm p(
      ".locale s I4\n.locale v I4\n.locale k I4\n PushInt 0\n StoVarLoc s\n"
      " ParcoursPremier b:1 w:0x79 w:0xFFFF w:0xFFFF q:0 q:0 q:0 j:fin\ncorps:\n"
      " StoVarLoc v\n StoVarLoc k\n"
      " PushVarLocI4 v\n PushInt 2\n ModuloI4\n PushInt 1\n EquI4\n ParcoursCondition j:suivant\n"
      " PushVarLocI4 s\n PushInt 100\n MulI4\n PushVarLocI4 k\n PushInt 10\n MulI4\n AddI4\n AddI4\n StoVarLoc s\n"
      "suivant:\n ParcoursSuivant b:1 j:corps\nfin:\n PushVarLocI4 s\n Return");
  // Turn 1: key 1, count 1 -> 11; turn 3: key 3, count 2 -> 1100 + 32.
  EXPECT_EQ(clExecute(p, t.pcl()).Lit<i32>(), 1132) << sDebug();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(Boucle, PushCptPourToutReachesTheLoopOutside) {
  // Outer walk over t by value; inside, the pieces of "a,b": each inner turn
  // adds the outer loop's count (1, then 2), read at depth 1.
  CTableauEntiers t({7, 8});
  CProgrammeAsm p(
      ".locale s I4\n PushInt 0\n StoVarLoc s\n"
      " ParcoursPremier b:1 w:0x41 w:0xFFFF w:0xFFFF q:0 q:0 q:0 j:fin\nexterne:\n Pop\n"
      " PushStrW \"a,b\"\n PushStrW \",\"\n PushInt 0\n ParcoursAuto b:21 j:fin2\ninterne:\n Pop\n"
      " PushCptPourTout d:1\n PushVarLocI4 s\n AddI4\n StoVarLoc s\n ParcoursAuto b:43 j:interne\nfin2:\n"
      " ParcoursSuivant b:1 j:externe\nfin:\n PushVarLocI4 s\n Return");
  EXPECT_EQ(clExecute(p, t.pcl()).Lit<i32>(), 6) << sDebug();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

TEST_F(Boucle, AValueThatCannotBeWalkedOrLacksTheCapabilitiesIsRefused) {
  CTableauEntiers t({1});
  CProgrammeAsm p(" ParcoursPremier b:5 w:1 d:4 w:0xFFFF w:0xFFFF q:0 q:0 q:0 j:fin\nfin:\n PushInt 1\n Return");
  clExecute(p, t.pcl());
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1164u);
  RAZ();
  CProgrammeAsm q(" PushInt 4\n PushVoid\n ParcoursPremier b:1 w:1 w:0xFFFF w:0xFFFF q:0 q:0 q:0 j:fin\nfin:\n"
                  " PushInt 1\n Return");
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1132u);
  RAZ();
  // Kind 5 honoured by the value: the loop runs.
  t.m_bCapacites = true;
  CProgrammeAsm r(" ParcoursPremier b:5 w:0x41 d:4 w:0xFFFF w:0xFFFF q:0 q:0 q:0 j:fin\ncorps:\n Pop\n"
                  " ParcoursSuivant b:1 j:corps\nfin:\n PushInt 1\n Return");
  EXPECT_EQ(clExecute(r, t.pcl()).Lit<i32>(), 1) << sDebug();
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
}

TEST_F(Boucle, UnknownKindsGivePlaces40And38AndAKindOfNextOtherThan1Or2Is41) {
  struct {
    const char* pszCorps;
    const wchar_t* pszLieu;
  } const tabCas[] = {
      {" ParcoursPremier b:6 w:0\n PushInt 1\n Return", L"UEL = 40"},
      {" ParcoursAuto b:46 j:0\n PushInt 1\n Return", L"UEL = 38"},
      {" ParcoursSuivant b:3 j:0\n PushInt 1\n Return", L"UEL = 41"},
  };
  for (const auto& c : tabCas) {
    CProgrammeAsm p(c.pszCorps);
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 1050u) << c.pszCorps;
    EXPECT_NE(sDebug().find(c.pszLieu), std::wstring::npos) << sDebug();
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
    RAZ();
  }
}

TEST_F(Boucle, BreakLeavesAByReferenceLoopWithTheLastElementGiven) {
  CTableauEntiers t({4, 5, 6});
  CProgrammeAsm p(".locale x I4\n"
                  " ParcoursPremier b:1 w:1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\ncorps:\n"
                  " PushVarLocI4 x\n PushInt 5\n EquI4_If suite\n ForOut fin\nsuite:\n"
                  " ParcoursSuivant b:1 j:corps\nfin:\n PushVarLocI4 x\n Return");
  EXPECT_EQ(clExecute(p, t.pcl()).Lit<i32>(), 5) << sDebug();
}

TEST_F(Boucle, TheAutomaticStartsWalkValuesAndStrings) {
  // Kind 11 by value over t, kind 13 next; kind 21 over pieces of a string.
  CTableauEntiers t({1, 2, 3});
  CProgrammeAsm p(".locale s I4\n PushInt 0\n StoVarLoc s\n Pop\n ParcoursAuto b:11 j:fin\ncorps:\n"
                  " PushVarLocI4 s\n AddI4\n StoVarLoc s\n ParcoursAuto b:13 j:corps\nfin:\n PushVarLocI4 s\n Return");
  // The automatic value start takes the value alone: the key slot goes first.
  EXPECT_EQ(clExecute(p, t.pcl()).Lit<i32>(), 6) << sDebug();
  CProgrammeAsm q(".locale n I4\n PushInt 0\n StoVarLoc n\n PushStrW \"a,b,,c\"\n PushStrW \",\"\n PushInt 0\n"
                  " ParcoursAuto b:21 j:fin\ncorps:\n Pop\n IncVarLocI4 n\n ParcoursAuto b:43 j:corps\nfin:\n"
                  " PushVarLocI4 n\n Return");
  EXPECT_EQ(clExecute(q).Lit<i32>(), 4) << sDebug();
}

TEST_F(Boucle, TheSeparatorSearchTakesTheLongestThenTheLaterSeparator) {
  const wchar_t* tab[] = {L",", L",,", L";;"};
  const int tabLg[] = {1, 2, 2};
  int k = -2;
  // At a double comma the two-comma separator wins.
  EXPECT_EQ(CVM::__s_nPositionTabOptimise(L"a,,b", 4, tab, tabLg, 2, 1, 0, k), 2);
  EXPECT_EQ(k, 1);
  // Equal lengths at one place: the later one.
  const wchar_t* tabEgaux[] = {L",,", L",,"};
  const int tabLgEgaux[] = {2, 2};
  EXPECT_EQ(CVM::__s_nPositionTabOptimise(L"a,,b", 4, tabEgaux, tabLgEgaux, 2, 1, 0, k), 2);
  EXPECT_EQ(k, 1);
  // Backwards: the match's first character.
  EXPECT_EQ(CVM::__s_nPositionTabOptimise(L"a,,b", 4, tab, tabLg, 2, 4, kPOSITION_ARRIERE, k), 2);
  EXPECT_EQ(k, 1);
  EXPECT_EQ(CVM::__s_nPositionTabOptimise(L"ab", 2, tab, tabLg, 3, 1, 0, k), 0);
  EXPECT_EQ(k, -1);
}

// The built-in functions' extraction steps, both widths: the pieces with
// their 0-based starts, forwards then from the end; the walk's position
// ends at -1 / -2.
template <typename T>
std::vector<std::pair<std::basic_string<T>, int>> Morceaux(const T* psz, const T* pszSep, bool bAvant) {
  const CXYString<T> str(psz), strSep(pszSep);
  STParcoursChaine st;
  st.nPosition = bAvant ? 0 : str.nGetLongueur() - 1;
  std::vector<std::pair<std::basic_string<T>, int>> tab;
  while (st.nPosition != (bAvant ? -1 : -2)) {
    CXYString<T> strMorceau;
    int nDebut = -1;
    const int n = bAvant ? CComposanteVM::s_nExtraitChaineSuivant(st, str, strSep, strMorceau, nDebut)
                         : CComposanteVM::s_nExtraitChainePrecedent(st, str, strSep, strMorceau, nDebut);
    EXPECT_EQ(n, 0);
    tab.emplace_back(strMorceau.pszGet() != nullptr ? strMorceau.pszGet() : std::basic_string<T>(), nDebut);
  }
  return tab;
}

TEST_F(Boucle, TheExtractionStepsCutExactlyInBothWidthsAndDirections) {
  using W = std::vector<std::pair<std::wstring, int>>;
  using A = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Morceaux(L"a,b", L",", true), (W{{L"a", 0}, {L"b", 2}}));
  EXPECT_EQ(Morceaux(L"a,b", L",", false), (W{{L"b", 2}, {L"a", 0}}));
  EXPECT_EQ(Morceaux("a,", ",", true), (A{{"a", 0}, {"", 2}}));
  EXPECT_EQ(Morceaux(",a", ",", false), (A{{"a", 1}, {"", 0}}));
  EXPECT_EQ(Morceaux("A,a", "a", true), (A{{"A,", 0}, {"", 3}}));  // exact comparison
  EXPECT_EQ(Morceaux(L"abc", L"", true), (W{{L"abc", 0}}));
  // Backwards at a separator that overlaps itself: a separator is taken
  // only when it ends at or before the walk's position, so that no piece
  // has a negative length.
  EXPECT_EQ(Morceaux(L"aaa", L"aa", false), (W{{L"", 3}, {L"a", 0}}));
  EXPECT_EQ(Morceaux("a;;;b", ";;", false), (A{{"b", 4}, {"a;", 0}}));
  EXPECT_EQ(Morceaux("a;;;b", ";;", true), (A{{"a", 0}, {";b", 3}}));
  // Several separators: at one place the longest cuts.
  const CXYString<char> tabSep[] = {CXYString<char>(","), CXYString<char>(",,")};
  const CXYString<char> str("a,,b");
  STParcoursChaine st;
  st.nPosition = 0;
  CXYString<char> strMorceau;
  int nDebut = -1;
  CComposanteVM::s_nExtraitChaineSuivantTab(st, str, tabSep, 2, strMorceau, nDebut);
  EXPECT_STREQ(strMorceau.pszGet(), "a");
  EXPECT_EQ(st.nPosition, 3);
  CComposanteVM::s_nExtraitChaineSuivantTab(st, str, tabSep, 2, strMorceau, nDebut);
  EXPECT_STREQ(strMorceau.pszGet(), "b");
  EXPECT_EQ(nDebut, 3);
  EXPECT_EQ(st.nPosition, -1);
  st.nPosition = 3;
  CComposanteVM::s_nExtraitChainePrecedentTab(st, str, tabSep, 2, strMorceau, nDebut);
  EXPECT_STREQ(strMorceau.pszGet(), "b");
  EXPECT_EQ(st.nPosition, 0);
  // The search: from a start, backwards, whole words, case and accents.
  const CXYString<wchar_t> strTexte(L"un Deux deux");
  EXPECT_EQ(CComposanteVM::__s_nPosition(strTexte, CXYString<wchar_t>(L"deux"), 0, 0), 9);
  EXPECT_EQ(CComposanteVM::__s_nPosition(strTexte, CXYString<wchar_t>(L"deux"), 0, 4), 4);
  EXPECT_EQ(CComposanteVM::__s_nPosition(strTexte, CXYString<wchar_t>(L"deux"), 12, 1), 9);
  EXPECT_EQ(CComposanteVM::__s_nPosition(strTexte, CXYString<wchar_t>(L"eu"), 0, 2), 0);
  EXPECT_EQ(CComposanteVM::__s_nPosition(CXYString<char>("abc"), CXYString<char>("x"), 1, 0), 0);
}

TEST_F(Boucle, TableRowsOfSomethingThatIsNotATableGive1133) {
  CTableauEntiers t({1});
  CProgrammeAsm p(" Pop\n ParcoursPremier b:4 w:0 q:0 q:0 j:fin\nfin:\n PushInt 1\n Return");
  clExecute(p, t.pcl());
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1133u);
}

// The table-row loop walks the rows of table-like controls only, and not of
// one whose component refuses it (its operation 20).
class CControleLignes final : public test::CFakeObjetAPCode {
 public:
  CControleLignes(int nType, bool bRefuse) : CFakeObjetAPCode(L"TABLE", nullptr), m_nType(nType), m_bRefuse(bRefuse) {}
  int vnGetTypeChamp() override { return m_nType; }
  bool vbRefuseParcoursLignes() override { return m_bRefuse; }
  int m_nType;
  bool m_bRefuse;
};

TEST_F(Boucle, OnlyTableLikeControlsThatDoNotRefuseHaveTheirRowsWalked) {
  for (int n : {7, 9, 27, 30, 35, 102}) {
    CControleLignes clOui(n, false), clNon(n, true);
    EXPECT_TRUE(CPourToutChamp::s_bControleAvecLignes(&clOui)) << n;
    EXPECT_FALSE(CPourToutChamp::s_bControleAvecLignes(&clNon)) << n;
  }
  CControleLignes clAutre(8, false);
  EXPECT_FALSE(CPourToutChamp::s_bControleAvecLignes(&clAutre));
  EXPECT_FALSE(CPourToutChamp::s_bControleAvecLignes(nullptr));
}

// ---- Counted loops ------------------------------------------------------------

TEST_F(Boucle, CountedLoopsByKind) {
  struct {
    const char* pszCorps;
    i32 nTours;
  } const tabCas[] = {
      // FOR i = 5 TO 1 STEP -1
      {" PushInt 5\n PushInt 1\n PushInt -1\n InitBoucle b:3 b:1 b:1 w:i j:fin\n", 5},
      // LOOP (0)
      {" PushInt 0\n InitBoucle b:1 b:1 b:1 j:fin\n", 0},
      // LOOP (3)
      {" PushInt 3\n InitBoucle b:1 b:1 b:1 j:fin\n", 3},
      // FOR i = 2147483646 TO 2147483647: the counter at the end of the range still ends.
      {" PushInt 2147483646\n PushInt 2147483647\n PushInt 1\n InitBoucle b:3 b:1 b:1 w:i j:fin\n", 2},
      // FOR i = -2147483647 TO -2147483648 STEP -1
      {" PushInt -2147483647\n PushInt 0x80000000\n PushInt -1\n InitBoucle b:3 b:1 b:1 w:i j:fin\n", 2},
  };
  for (const auto& c : tabCas) {
    CProgrammeAsm p(std::string(".locale i I4\n.locale n I4\n PushInt 0\n StoVarLoc n\n") + c.pszCorps +
                    "corps:\n IncVarLocI4 n\n ForLocalIntNext corps\nfin:\n PushVarLocI4 n\n Return");
    EXPECT_EQ(clExecute(p).Lit<i32>(), c.nTours) << c.pszCorps << sDebug();
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  }
}

TEST_F(Boucle, ARealLoopByQuartersRunsFiveTimes) {
  // FOR r = 0 TO 1 STEP 0.25 (0.25 = 0x3FD0000000000000).
  CProgrammeAsm p(".locale r R8\n.locale n I4\n PushInt 0\n StoVarLoc n\n"
                  " PushInt 0\n PushInt 1\n PushValEx w:12 w:2 q:0x3FD0000000000000\n"
                  " InitBoucle b:4 b:1 b:1 w:r j:fin\ncorps:\n IncVarLocI4 n\n ForLocalRealNext corps\nfin:\n"
                  " PushVarLocI4 n\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 5) << sDebug();
}

TEST_F(Boucle, AFollowedBoundChangedInTheBodyChangesThePasses) {
  // FOR i = 1 TO m (m followed): the body lowers m to 3 on its first pass.
  CProgrammeAsm p(".locale i I4\n.locale m I4\n.locale n I4\n PushInt 0\n StoVarLoc n\n PushInt 10\n StoVarLoc m\n"
                  " PushInt 1\n C16_FindVarLoc m\n PushInt 1\n InitBoucle b:3 b:3 b:1 w:i j:fin\n"
                  "corps:\n IncVarLocI4 n\n PushInt 3\n StoVarLoc m\n ForLocalIntNext corps\nfin:\n PushVarLocI4 n\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 3) << sDebug();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

// A bound that is the own counter of an enclosing loop (kind 2): the loops
// started inside the bounded one, which save its context further up the
// frame's loop stack, leave the bound as it was.
TEST_F(Boucle, ABoundOnAnEnclosingLoopsCounterOutlivesTheLoopsStartedInside) {
  struct {
    const char* pszInterieur;  // the body of the middle loop
    i32 nTours;
  } const tabCas[] = {
      // LOOP 3 / FOR i = 1 TO (the outer counter) / FOR j = 1 TO 2: 2 * (1 + 2 + 3).
      {" PushInt 1\n PushInt 2\n PushInt 1\n InitBoucle b:3 b:1 b:1 w:j j:fin3\ncorps3:\n IncVarLocI4 n\n"
       " ForLocalIntNext corps3\nfin3:\n",
       12},
      // Three loops deep inside it, each once.
      {" PushInt 1\n InitBoucle b:1 b:1 b:1 j:f1\nc1:\n PushInt 1\n InitBoucle b:1 b:1 b:1 j:f2\nc2:\n"
       " PushInt 1\n InitBoucle b:1 b:1 b:1 j:f3\nc3:\n IncVarLocI4 n\n ForLocalIntNext c3\nf3:\n"
       " ForLocalIntNext c2\nf2:\n ForLocalIntNext c1\nf1:\n",
       6},
  };
  for (const auto& c : tabCas) {
    CProgrammeAsm p(std::string(".locale i I4\n.locale j I4\n.locale n I4\n PushInt 0\n StoVarLoc n\n PushInt 3\n"
                                " InitBoucle b:1 b:1 b:1 j:fin\ncorps:\n PushInt 1\n PushInt 1\n"
                                " InitBoucle b:3 b:2 b:1 w:i d:0 j:fin2\ncorps2:\n") +
                    c.pszInterieur + " ForLocalIntNext corps2\nfin2:\n ForLocalIntNext corps\nfin:\n PushVarLocI4 n\n Return");
    EXPECT_EQ(clExecute(p).Lit<i32>(), c.nTours) << c.pszInterieur << sDebug();
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    EXPECT_EQ(m_vm->clGetContexteBoucle().m_pnCompteur, nullptr);
  }
}

TEST_F(Boucle, LoopsCountedWithoutAVariableTestTheStartValueFirstAndStepFromTheSecondTurn) {
  // Start value, then the limit (and the step) pushed anew before every
  // test; the body counts its turns and sums the own counter (PushCptLoc 0).
  struct {
    i32 nDebut, nLimite, nPas;  // nPas 0: the step-1 form
    i32 nTours, nSomme;
  } const tabCas[] = {
      {1, 3, 0, 3, 6},    // 1, 2, 3
      {5, 3, 0, 0, 0},    // the first test already fails: start value unchanged
      {3, 3, 0, 1, 3},    // the start value itself is tested
      {3, 1, -1, 3, 6},   // 3, 2, 1
      {0, 10, 4, 3, 12},  // 0, 4, 8
      {2147483646, 2147483647, 0, 2, 0},  // the counter at the end of the range still ends
  };
  for (const auto& c : tabCas) {
    const bool bGrand = c.nDebut > 2000000000;  // no sum: it would overflow
    const std::string sLimite = " PushInt " + std::to_string(c.nLimite) + "\n";
    const std::string sTest = c.nPas == 0 ? sLimite + " InstructionSpecial b:0x20 j:fin\n"
                                          : sLimite + " PushInt " + std::to_string(c.nPas) +
                                                "\n InstructionSpecial b:0x21 j:fin\n";
    CProgrammeAsm p(".locale n I4\n.locale s I4\n PushInt 0\n StoVarLoc n\n PushInt 0\n StoVarLoc s\n PushInt " +
                    std::to_string(c.nDebut) + "\n InstructionSpecial b:0x1F q:0x1234\ntest:\n" + sTest +
                    " IncVarLocI4 n\n" + (bGrand ? "" : " PushVarLocI4 s\n PushCptLoc d:0\n AddI4\n StoVarLoc s\n") +
                    " Jump j:test\n"
                    "fin:\n PushVarLocI4 n\n PushInt 1000\n MulI4\n PushVarLocI4 s\n AddI4\n Return");
    EXPECT_EQ(clExecute(p).Lit<i32>(), c.nTours * 1000 + c.nSomme) << c.nDebut << " " << c.nPas << sDebug();
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    EXPECT_EQ(m_vm->clGetContexteBoucle().m_pnCompteur, nullptr) << "the loop context is put back";
  }
}

TEST_F(Boucle, TheStartPiecesTakeStepLimitAndStartFromTheStackAndNameTheirUnknownKinds) {
  // The pieces of a start on their own: FOR counter "c" = 2 TO 7 STEP 5,
  // the step on top, the limit below, the start value below that.
  m_vm->pclEmpileNiveau()->SetTypeSimple(8, false);
  m_vm->pclGetNiveau(1)->Ecrit<i32>(2);
  m_vm->pclEmpileNiveau()->SetTypeSimple(8, false);
  m_vm->pclGetNiveau(1)->Ecrit<i32>(7);
  m_vm->pclEmpileNiveau()->SetTypeSimple(8, false);
  m_vm->pclGetNiveau(1)->Ecrit<i32>(5);
  ASSERT_TRUE(m_vm->__bInitialiseBoucleCompteur(L"c", eINITBOUCLE_MAX_VALEUR, eINITBOUCLE_PAS_VALEUR));
  const CContexteBoucle& cl = m_vm->clGetContexteBoucle();
  EXPECT_EQ(*cl.m_pnCompteur, 2);
  EXPECT_EQ(*cl.m_pnLimite, 7);
  EXPECT_EQ(*cl.m_pnPas, 5);
  EXPECT_EQ(cl.m_pnCompteur, &cl.m_nCompteur);
  EXPECT_EQ(static_cast<const wchar_t*>(cl.m_pNomCompteur), std::wstring(L"c"));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  m_vm->clGetContexteBoucle() = CContexteBoucle{};
}

TEST_F(Boucle, UnknownCountedLoopKindsGivePlaces26To31) {
  struct {
    const char* pszDebut;
    int nLieu;
  } const tabCas[] = {
      {" InitBoucle b:9 b:1 b:1 j:fin\n", 26},
      {" PushInt 3\n InitBoucle b:1 b:1 b:3 j:fin\n", 27},
      {" PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:3 b:7 b:1 w:i j:fin\n", 28},
      {" PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:3 b:1 b:7 w:i j:fin\n", 29},
      {" PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:4 b:2 b:1 w:r j:fin\n", 30},
      {" PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:4 b:1 b:2 w:r j:fin\n", 31},
  };
  for (const auto& c : tabCas) {
    RAZ();
    CProgrammeAsm p(std::string(".locale i I4\n.locale r R8\n") + c.pszDebut + "fin:\n PushInt 0\n Return");
    ASSERT_EQ(p.sErreur(), "");
    p.bExecute(m_vm.pcl());
    EXPECT_NE(sDebug().find(L"UEL = " + std::to_wstring(c.nLieu)), std::wstring::npos) << c.pszDebut << sDebug();
  }
}

// A loop counts in its counter's memory and reads a followed bound's memory
// at every turn: a local or a variable whose value is not a number held in
// place (a text, whose address is its characters or the one-character
// empty text, a dynamic value, an array) is refused with 1053 and the body
// never runs; the text stays as it was.
TEST_F(Boucle, ACounterOrAFollowedBoundThatHoldsNoNumberInPlaceIsRefused) {
  struct {
    const char* pszCorps;
    unsigned nVersion = 600;
  } const tabCas[] = {
      // FOR s = 1 TO 3 on an empty wide text, an empty and a filled 8-bit text.
      {" PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:3 b:1 b:1 w:s j:fin\n"},
      {" PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:3 b:1 b:1 w:a j:fin\n"},
      {" PushStrA \"abc\"\n StoVarLoc a\n PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:3 b:1 b:1 w:a j:fin\n"},
      // The real loop on the empty text, the older start on it.
      {" PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:4 b:1 b:1 w:s j:fin\n"},
      {" PushInt 1\n PushInt 3\n PushInt 1\n C10_ForLocalIntInit w:s j:fin\n", 509},
      // FOR i = 1 TO a, a followed: the empty 8-bit text, a dynamic value;
      // a followed step on the empty wide text.
      {" PushInt 1\n C16_FindVarLoc a\n PushInt 1\n InitBoucle b:3 b:3 b:1 w:i j:fin\n"},
      {" PushInt 1\n C16_FindVarLoc v\n PushInt 1\n InitBoucle b:3 b:3 b:1 w:i j:fin\n"},
      {" PushInt 1\n PushInt 3\n C16_FindVarLoc s\n InitBoucle b:3 b:1 b:3 w:i j:fin\n"},
  };
  for (const auto& c : tabCas) {
    RAZ();
    CProgrammeAsm p(std::string(".locale i I4\n.locale n I4\n.locale s DSTRW\n.locale a DSTRA\n.locale v ANY\n"
                                " PushInt 0\n StoVarLoc n\n") +
                        c.pszCorps + "corps:\n IncVarLocI4 n\n ForLocalIntNext corps\nfin:\n PushVarLocI4 n\n Return",
                    c.nVersion);
    ASSERT_EQ(p.sErreur(), "") << c.pszCorps;
    p.bExecute(m_vm.pcl());
    EXPECT_EQ(clErreur().nGetUserErrorCode(), ERR_VM_NON_CONVERTIBLE) << c.pszCorps << sDebug();
    EXPECT_EQ(p.clResultat().wGetType(), 0) << c.pszCorps << "the body never ran";
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << c.pszCorps;
    EXPECT_EQ(m_vm->clGetContexteBoucle().m_pnCompteur, nullptr) << c.pszCorps;
  }
  // The same loops on numbers run.
  RAZ();
  CProgrammeAsm p(".locale i I4\n.locale m I4\n.locale n I4\n PushInt 0\n StoVarLoc n\n PushInt 3\n StoVarLoc m\n"
                  " PushInt 1\n C16_FindVarLoc m\n PushInt 1\n InitBoucle b:3 b:3 b:1 w:i j:fin\n"
                  "corps:\n IncVarLocI4 n\n ForLocalIntNext corps\nfin:\n PushVarLocI4 n\n Return");
  EXPECT_EQ(clExecute(p).Lit<i32>(), 3) << sDebug();
}

// ---- FOR EACH over a data file ---------------------------------------------------

// Counts the records of CLIENT read along NUM by the start of kind k (its
// extra operand slots pushed by sOperandes) and the next step of kind 7;
// returns n * 1000 + the sum of the keys seen... through the engine's
// current record.
std::string sParcoursFichier(int nGenre, const std::string& sOperandes, const std::string& sCorps = "") {
  return ".locale n I4\n PushInt 0\n StoVarLoc n\n PushStrW \"CLIENT\"\n" + sOperandes + " ParcoursAuto b:" +
         std::to_string(nGenre) + " j:fin\ncorps:\n IncVarLocI4 n\n" + sCorps +
         "suivant:\n ParcoursAuto b:7 j:corps\nfin:\n PushVarLocI4 n\n Return";
}

// CLIENT {NUM an integer unique key}, in the real engine's files.
constexpr const char* kBOUCLE_ANALYSE =
    "analyse B generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT NUM id=11 type=5 taille=4 cle=1\n";

// The loops over a file run on the real engine, loaded through the shop
// over files of a private folder.
class BoucleFichier : public Boucle {
 protected:
  void SetUp() override {
    ASSERT_NE(m_moteur.pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_moteur.OuvreAnalyse(kBOUCLE_ANALYSE));
    m_vm->SetContexteQB(m_moteur.pclContexte());
  }
  void TearDown() override { m_vm->SetContexteQB(nullptr); }

  test::CMoteurReelVM m_moteur{&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH};
};

TEST_F(BoucleFichier, AFileLoopRunsToItsEndAndPutsTheFileBack) {
  ASSERT_NO_FATAL_FAILURE(m_moteur.AjouteEntiers(L"CLIENT", L"NUM", {3, 1, 2}));
  struct {
    int nGenre;
    const char* pszOperandes;
    int nTours;
  } const tabCas[] = {
      {0, " PushStrW \"NUM\"\n", 3},                         // forwards
      {8, " PushStrW \"NUM\"\n", 3},                         // backwards
      {3, " PushStrW \"NUM\"\n PushInt 2\n", 2},             // from 2
      {4, " PushStrW \"NUM\"\n PushInt 2\n", 2},             // up to 2
      {5, " PushStrW \"NUM\"\n PushInt 2\n PushInt 2\n", 1},  // 2 alone
      {6, " PushStrW \"NUM\"\n PushInt 3\n", 1},             // searched value 3
      {37, " PushStrW \"NUM\"\n PushInt 3\n", 1},            // a generic search of 3
  };
  for (const auto& c : tabCas) {
    ASSERT_NO_FATAL_FAILURE(m_moteur.Positionne(L"CLIENT", L"NUM", 2));
    CProgrammeAsm p(sParcoursFichier(c.nGenre, c.pszOperandes));
    EXPECT_EQ(clExecute(p).Lit<i32>(), c.nTours) << c.nGenre << " " << sDebug();
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << c.nGenre;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    // Back on the record it was on, no filter left: a browse reads all.
    EXPECT_EQ(m_moteur.nEntierCourant(L"CLIENT"), 2) << c.nGenre;
    EXPECT_EQ(m_moteur.nParcourus(L"CLIENT", L"NUM"), 3) << c.nGenre;
  }
}

TEST_F(BoucleFichier, AnEmptyFileNeverEntersTheBodyAndLeavesPositionAndFilter) {
  ASSERT_NO_FATAL_FAILURE(m_moteur.AjouteEntiers(L"CLIENT", L"NUM", {}));
  for (int nGenre : {0, 3}) {
    CProgrammeAsm p(sParcoursFichier(nGenre, nGenre == 0 ? " PushStrW \"NUM\"\n" : " PushStrW \"NUM\"\n PushInt 2\n"));
    EXPECT_EQ(clExecute(p).Lit<i32>(), 0) << sDebug();
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
    EXPECT_EQ(m_moteur.nEntierCourant(L"CLIENT"), -1);
  }
  // No filter left: records added afterwards are all read.
  ASSERT_NO_FATAL_FAILURE(m_moteur.AjouteEntiers(L"CLIENT", L"NUM", {1, 5}));
  EXPECT_EQ(m_moteur.nParcourus(L"CLIENT", L"NUM"), 2);
}

TEST_F(BoucleFichier, BreakLeavesTheFileOnTheLastRecordAndTheFilterActive) {
  ASSERT_NO_FATAL_FAILURE(m_moteur.AjouteEntiers(L"CLIENT", L"NUM", {0, 1, 2, 3}));
  CProgrammeAsm p(sParcoursFichier(3, " PushStrW \"NUM\"\n PushInt 1\n", " PushVarLocI4 n\n PushInt 2\n EquI4_If suivant\n"
                                                                            " ForOut fin\n"));
  EXPECT_EQ(clExecute(p).Lit<i32>(), 2) << sDebug();
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_EQ(m_moteur.nEntierCourant(L"CLIENT"), 2);
  // The filter from 1 still chooses the records a browse reads.
  EXPECT_EQ(m_moteur.nParcourus(L"CLIENT", L"NUM"), 3);
}

// A condition's filter needs the SQL engine: on the test's engine context
// the filter chooses the key, the loop runs to its end and puts the file
// back.
TEST_F(Boucle, AConditionLoopRunsToItsEndAndPutsTheFileBack) {
  ContexteQB();
  m_qb.AjouteFichier(L"CLIENT", L"NUM", {3, 1, 2});
  m_qb.m_nCourant = 1;
  CProgrammeAsm p(sParcoursFichier(1, " PushStrW \"NUM > 0\"\n"));
  EXPECT_EQ(clExecute(p).Lit<i32>(), 3) << sDebug();
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_EQ(m_qb.m_sCondition, L"NUM > 0");
  EXPECT_EQ(m_qb.nCleCourante(), 2);
  EXPECT_FALSE(m_qb.m_bFiltre);
  EXPECT_TRUE(m_qb.m_tabPositions.empty());
  EXPECT_EQ(m_qb.nNbParcoursOuverts(), 0);
  EXPECT_EQ(m_qb.m_nAssistance, 0);
}

// The test's engine context here: the read's failure, at each level, is
// made.
TEST_F(Boucle, AFailedReadEndsTheLoopBelowLevel3AndGives1306AtLevel3) {
  ContexteQB();
  m_qb.AjouteFichier(L"CLIENT", L"NUM", {1, 2, 3});
  m_qb.m_sEchec = L"bKL_HLitSuivant";
  m_qb.m_eNiveauEchec = CXError::ERRORLEVEL_2;
  CProgrammeAsm p(sParcoursFichier(0, " PushStrW \"NUM\"\n"));
  EXPECT_EQ(clExecute(p).Lit<i32>(), 1) << sDebug();
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  m_qb.m_eNiveauEchec = CXError::ERRORLEVEL_3;
  m_qb.m_nErreurEchec = ERR_VM_CONTEXTE_QB;
  CProgrammeAsm q(sParcoursFichier(0, " PushStrW \"NUM\"\n"));
  clExecute(q);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1023u) << sDebug();
  const std::wstring s = clErreur().pszGetUserMessage() != nullptr ? clErreur().pszGetUserMessage() : L"";
  EXPECT_NE(s.find(L"CLIENT"), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"NUM"), std::wstring::npos) << s;
  // The frame's end freed the position and the browse state.
  EXPECT_TRUE(m_qb.m_tabPositions.empty());
  EXPECT_EQ(m_qb.nNbParcoursOuverts(), 0);
}

// A filter the engine refuses (on an item the file lacks) ends the
// program; the file is left as it was.
TEST_F(BoucleFichier, ARefusedFilterEndsTheProgramAndLeavesTheFile) {
  ASSERT_NO_FATAL_FAILURE(m_moteur.AjouteEntiers(L"CLIENT", L"NUM", {1, 2}));
  ASSERT_NO_FATAL_FAILURE(m_moteur.Positionne(L"CLIENT", L"NUM", 2));
  CProgrammeAsm p(sParcoursFichier(3, " PushStrW \"INCONNU\"\n PushInt 1\n"));
  clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_EQ(m_moteur.nEntierCourant(L"CLIENT"), 2);
  EXPECT_EQ(m_moteur.nParcourus(L"CLIENT", L"NUM"), 2);
}

TEST_F(BoucleFichier, WrongOperandsGive4002And4003AtTheirPlaces) {
  ASSERT_NO_FATAL_FAILURE(m_moteur.AjouteEntiers(L"CLIENT", L"NUM", {1}));
  struct {
    int nGenre;
    const char* pszOperandes;
    unsigned int nErreur;
    const wchar_t* pszLieu;
  } const tabCas[] = {
      {0, " PushInt 4\n", 4002, L"UEL = 72"},
      {3, " PushInt 4\n PushInt 1\n", 4002, L"UEL = 73"},
      {4, " PushInt 4\n PushInt 1\n", 4002, L"UEL = 74"},
      {5, " PushInt 4\n PushInt 1\n PushInt 2\n", 4002, L"UEL = 75"},
      {1, " PushInt 4\n", 4003, L"UEL = 76"},
      {2, " PushInt 4\n PushStrW \"c\"\n", 4002, L"UEL = 77"},
      {2, " PushStrW \"NUM\"\n PushInt 4\n", 4003, L"UEL = 78"},
      {6, " PushInt 4\n PushInt 1\n", 4002, L"UEL = 79"},
  };
  for (const auto& c : tabCas) {
    CProgrammeAsm p(sParcoursFichier(c.nGenre, c.pszOperandes));
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), c.nErreur) << c.nGenre;
    EXPECT_NE(sDebug().find(c.pszLieu), std::wstring::npos) << c.nGenre << " " << sDebug();
    RAZ();
  }
}

TEST_F(Boucle, AMachineWithoutDatabaseContextGives1023) {
  CProgrammeAsm p(sParcoursFichier(0, " PushStrW \"NUM\"\n"));
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1023u);
}


// ---- The string iterators driven as the loop drives them -----------------------------------

// A string slot of either width holding exactly these characters (bytes 0
// included), owned.
template <typename T>
void EmpileTexte(CVM* pclVM, const std::basic_string<T>& s) {
  CXYString<T> cl(s.data(), static_cast<int>(s.size()));
  void* p = cl.pszGetBuffer();
  strblock::Partage(p);
  CSLevel* pcl = pclVM->pclEmpileNiveau();
  pcl->SetTypeSimple(std::is_same_v<T, char> ? 19 : 16, true);
  pcl->SetPointeur(p);
}
template <typename T>
std::basic_string<T> sTexteDe(const CSLevel& cl) {
  const auto* psz = static_cast<const T*>(cl.pGetPointeur());
  return psz != nullptr ? std::basic_string<T>(psz, strblock::Header(psz)->nLength / sizeof(T)) : std::basic_string<T>();
}

// Walks an iterator as the loop does: each piece (or position) with its key.
template <typename T>
std::vector<std::pair<std::basic_string<T>, int>> Parcours(CVM* pclVM, CGeneriquePourTout* pcl, bool bPositions = false) {
  std::vector<std::pair<std::basic_string<T>, int>> tab;
  CXError* pclErreur = pclVM->pclGetErreur();
  for (int e = pcl->vePremier(pclVM, pclErreur); e == 0 && tab.size() < 50; e = pcl->veSuivant(pclVM, pclErreur)) {
    CSLevel clValeur, clCle;
    EXPECT_TRUE(pcl->vbEmpileValeurCourant(&clValeur, pclVM, pclErreur));
    if (bPositions) {
      tab.emplace_back(std::basic_string<T>(), clValeur.Lit<i32>());
    } else {
      EXPECT_TRUE(pcl->vbEmpileCleCourant(0, &clCle, pclVM, pclErreur));
      EXPECT_EQ(clValeur.wGetTypeMasque(), (std::is_same_v<T, char> ? 19 : 16));
      tab.emplace_back(sTexteDe<T>(clValeur), clCle.Lit<i32>());
    }
    if (clValeur.bProprietaire()) clValeur.Purge(pclVM);
  }
  return tab;
}

TEST_F(Boucle, StringPiecesOfBothWidthsWithLongSeparatorsEmptyFieldsAndSeparatorsAtTheEnds) {
  using W = std::vector<std::pair<std::wstring, int>>;
  using A = std::vector<std::pair<std::string, int>>;
  struct {
    const char* psz;
    const char* pszSep;
    bool bAvant;
    A tabAttendu;
  } const tabCas[] = {
      {"a,b", ",", true, {{"a", 1}, {"b", 3}}},
      {"a,b", ",", false, {{"b", 3}, {"a", 1}}},
      {"a::b::", "::", true, {{"a", 1}, {"b", 4}, {"", 7}}},
      {"a::b::", "::", false, {{"", 7}, {"b", 4}, {"a", 1}}},
      {"::a", "::", true, {{"", 1}, {"a", 3}}},
      {"::a", "::", false, {{"a", 3}, {"", 1}}},
      {"a::::b", "::", true, {{"a", 1}, {"", 4}, {"b", 6}}},
      {"a::::b", "::", false, {{"b", 6}, {"", 4}, {"a", 1}}},
      {"abc", "", true, {{"abc", 1}}},
      {"ab", "abcd", true, {{"ab", 1}}},
      {"", ",", true, {}},
      {"", ",", false, {}},
  };
  for (const auto& cas : tabCas) {
    for (const bool bLarge : {false, true}) {
      SCOPED_TRACE(std::string(cas.psz) + " / " + cas.pszSep + (cas.bAvant ? " >" : " <") + (bLarge ? " W" : " A"));
      STInfoInitParcours st;
      if (bLarge) {
        EmpileTexte<wchar_t>(m_vm.pcl(), std::wstring(cas.psz, cas.psz + std::strlen(cas.psz)));
        EmpileTexte<wchar_t>(m_vm.pcl(), std::wstring(cas.pszSep, cas.pszSep + std::strlen(cas.pszSep)));
      } else {
        EmpileTexte<char>(m_vm.pcl(), cas.psz);
        EmpileTexte<char>(m_vm.pcl(), cas.pszSep);
      }
      m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);  // no option: the instruction's direction
      st.nOptions = cas.bAvant ? 1 : 0;
      CGeneriquePourTout* pcl = m_vm->__pclCreePourToutExtraitChaine(st);
      ASSERT_NE(pcl, nullptr) << sDebug();
      EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
      if (bLarge) {
        W tabW;
        for (const auto& [s, n] : cas.tabAttendu) tabW.emplace_back(std::wstring(s.begin(), s.end()), n);
        EXPECT_EQ((Parcours<wchar_t>(m_vm.pcl(), pcl)), tabW);
      } else {
        EXPECT_EQ((Parcours<char>(m_vm.pcl(), pcl)), cas.tabAttendu);
      }
      delete pcl;
    }
  }
}

TEST_F(Boucle, StringPiecesCutByAListOfSeparatorsTakeTheLongestAtOnePlace) {
  // The list of separators as compiled code makes it; the pieces of both
  // widths, both ways, with the separators , and ,, (the longer wins where
  // both match), and ; .
  CProgrammeAsm p(" PushStrW \",\"\n PushStrW \",,\"\n PushStrW \";\"\n InstructionSpecial b:4 d:3\n Return");
  ASSERT_TRUE(p.bExecute(m_vm.pcl())) << sDebug();
  ASSERT_EQ(p.clResultat().wGetTypeMasque(), CSLevel::kTYPE_TABLEAU_ANY);
  using A = std::vector<std::pair<std::string, int>>;
  struct {
    const char* psz;
    bool bAvant;
    A tabAttendu;
  } const tabCas[] = {
      {"a;b,c", true, {{"a", 1}, {"b", 3}, {"c", 5}}},
      {"a;b,c", false, {{"c", 5}, {"b", 3}, {"a", 1}}},
      {"a,,b", true, {{"a", 1}, {"b", 4}}},
      {"a,,b", false, {{"b", 4}, {"a", 1}}},
      {"a,,,b;", true, {{"a", 1}, {"", 4}, {"b", 5}, {"", 7}}},
      {";a", true, {{"", 1}, {"a", 2}}},
  };
  for (const auto& cas : tabCas) {
    for (const bool bLarge : {false, true}) {
      SCOPED_TRACE(std::string(cas.psz) + (cas.bAvant ? " >" : " <") + (bLarge ? " W" : " A"));
      if (bLarge) {
        EmpileTexte<wchar_t>(m_vm.pcl(), std::wstring(cas.psz, cas.psz + std::strlen(cas.psz)));
      } else {
        EmpileTexte<char>(m_vm.pcl(), cas.psz);
      }
      m_vm->pclEmpileNiveau()->Copie(&p.clResultat());
      m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
      STInfoInitParcours st;
      st.nOptions = cas.bAvant ? 1 : 0;
      CGeneriquePourTout* pcl = m_vm->__pclCreePourToutExtraitChaine(st);
      ASSERT_NE(pcl, nullptr) << sDebug();
      EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
      if (bLarge) {
        std::vector<std::pair<std::wstring, int>> tabW;
        for (const auto& [s, n] : cas.tabAttendu) tabW.emplace_back(std::wstring(s.begin(), s.end()), n);
        EXPECT_EQ((Parcours<wchar_t>(m_vm.pcl(), pcl)), tabW);
      } else {
        EXPECT_EQ((Parcours<char>(m_vm.pcl(), pcl)), cas.tabAttendu);
      }
      delete pcl;
    }
  }
  p.clResultat().Purge(m_vm.pcl());
}

TEST_F(Boucle, AStringChangedInsideItsLoopLeavesTheWalkAsItBegan) {
  // The walked local is given a new text at every turn, and the pieces
  // joined: the walk keeps the text it began with.
  CProgrammeAsm p(".locale s DSTRW\n.locale r DSTRW\n PushStrW \"a,bb,,c\"\n StoVarLoc s\n Pop\n"
                  " PushStrW \"\"\n StoVarLoc r\n Pop\n"
                  " PushVarLoc s\n PushStrW \",\"\n PushInt 0\n ParcoursAuto b:21 j:fin\ncorps:\n"
                  " PushVarLoc r\n PushStrW \"|\"\n AddSTRAW\n AddSTRAW\n StoVarLoc r\n Pop\n"
                  " PushStrW \"zzzzzzzz,zzzzzzzz\"\n StoVarLoc s\n Pop\n ParcoursAuto b:43 j:corps\nfin:\n"
                  " PushVarLoc r\n Return");
  const CSLevel& cl = clExecute(p);
  // Each piece is put before the text joined so far, then a bar after it.
  EXPECT_EQ(sTexteDe<wchar_t>(cl), L"cbba||||") << sDebug();
}

TEST_F(Boucle, StringPositionsOverlapAndTheOptionOperandTurnsTheWalk) {
  // The occurrences of aa in aaaa: each search starts one character after
  // the previous hit, both ways; an odd option walks from the end whatever
  // the instruction asked, an even one forwards (bit 1 would ask for whole
  // words, and aa is no whole word of aaaa).
  struct {
    bool bAvant;
    int nOption;  // -1: no option operand
    std::vector<int> tabAttendu;
  } const tabCas[] = {
      {true, -1, {1, 2, 3}}, {false, -1, {3, 2, 1}}, {true, 1, {3, 2, 1}}, {false, 0, {1, 2, 3}}, {false, -3, {3, 2, 1}},
  };
  for (const auto& cas : tabCas) {
    for (const bool bLarge : {false, true}) {
      SCOPED_TRACE(std::to_string(cas.nOption) + (cas.bAvant ? " >" : " <") + (bLarge ? " W" : " A"));
      if (bLarge) {
        EmpileTexte<wchar_t>(m_vm.pcl(), L"aa");
        EmpileTexte<wchar_t>(m_vm.pcl(), L"aaaa");
      } else {
        EmpileTexte<char>(m_vm.pcl(), "aa");
        EmpileTexte<char>(m_vm.pcl(), "aaaa");
      }
      CSLevel* pclOption = m_vm->pclEmpileNiveau();
      pclOption->SetTypeSimple(cas.nOption >= -1 && cas.nOption < 0 ? 0 : 8, false);
      pclOption->Ecrit<i32>(cas.nOption);
      STInfoInitParcours st;
      st.nOptions = cas.bAvant ? 1 : 0;
      CGeneriquePourTout* pcl = m_vm->__pclCreePourToutPositionOccurrence(st);
      ASSERT_NE(pcl, nullptr) << sDebug();
      std::vector<int> tab;
      const auto tabParcours =
          bLarge ? Parcours<wchar_t>(m_vm.pcl(), pcl, true) : std::vector<std::pair<std::wstring, int>>();
      const auto tabParcoursA = bLarge ? std::vector<std::pair<std::string, int>>() : Parcours<char>(m_vm.pcl(), pcl, true);
      for (const auto& [s, n] : tabParcours) tab.push_back(n);
      for (const auto& [s, n] : tabParcoursA) tab.push_back(n);
      EXPECT_EQ(tab, cas.tabAttendu);
      delete pcl;
    }
  }
  // An option that does not convert to an integer (an array): the loop
  // fails before its first element, with the invalid conversion of place
  // 104, the three slots left to the instruction.
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->vSetType(8);
  const int anDim[1] = {1};
  ASSERT_TRUE(pclTableau->bAllocDynamique(1, anDim, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, nullptr, nullptr));
  EmpileTexte<wchar_t>(m_vm.pcl(), L"aa");
  EmpileTexte<wchar_t>(m_vm.pcl(), L"aaaa");
  CSLevel* pclTab = m_vm->pclEmpileNiveau();
  pclTab->SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, false);
  pclTab->SetPointeur(pclTableau);
  STInfoInitParcours st;
  EXPECT_EQ(m_vm->__pclCreePourToutPositionOccurrence(st), nullptr);
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 1021u);
  EXPECT_NE(sDebug().find(L"UEL = 104"), std::wstring::npos) << sDebug();
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 3);
  m_vm->DepileVersNiveau(0);
  pclTableau->LibereReference(nullptr);
}

}  // namespace
}  // namespace vj
