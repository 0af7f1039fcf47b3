// The class loader: loading by name with the bases read through the
// loader itself, a class naming itself as base, unknown and unreadable
// classes, qualified names through a component, user types by name.
#include "vm/classes/CGestPOOExec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/assembleur/EnregistrementClasse.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {
namespace {

// Class records by name, read against the type manager of an element of
// an execution context whose class loader is the one under test: it
// resolves bases through that loader.
class CSource : public CGestPOOExec::ISource {
 public:
  CSource() : m_clGest(this) { m_clContexte.SetGestPOO(&m_clGest); }
  ~CSource() {
    m_clGest.Term();
    m_clContexte.SetGestPOO(nullptr);
  }

  CKLClass* vpclCreeClasse(const wchar_t* pszNom, CSimpleBuffer& clDescription, IGestType*& piGestType,
                           CXError* pclErreur) override {
    ++m_nCreations;
    auto it = m_tabRecord.find(pszNom);
    if (it == m_tabRecord.end()) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
      return nullptr;
    }
    CVJBufferMark b;
    asm_::EcritClasse(b, it->second, 96);
    clDescription.SetSize(static_cast<unsigned long>(b.dwGetSize()));
    std::memcpy(clDescription.pGetData(), b.pGetBuffer(), b.dwGetSize());
    piGestType = &m_clTypes;
    auto* pcl = new test::CClasseDeuxMembres(L"");
    pcl->AddRef();
    return pcl;
  }
  CGestPOOExec* vpclGetGestComposant(const wchar_t* pszNom, CXError*) override {
    return m_pclComposant != nullptr && std::wstring(pszNom) == L"Composant" ? m_pclComposant : nullptr;
  }

  void Ajoute(const wchar_t* pszNom, std::vector<std::pair<std::wstring, u8>> tabBase = {}, u16 wFin = 0x1C1A) {
    asm_::STClasse st;
    st.sNom = pszNom;
    // 16 bytes of its own after its bases' parts (a base not added yet
    // counts 16).
    u32 nBases = 0;
    for (const auto& [sBase, nAcces] : tabBase) {
      auto it = m_tabRecord.find(sBase);
      nBases += it != m_tabRecord.end() ? it->second.anTaille[6] : 16;
    }
    for (u32& s : st.anBase) s = nBases;
    for (u32& s : st.anTaille) s = nBases + 16;
    st.tabBase = std::move(tabBase);
    st.wFin = wFin;
    m_tabRecord[pszNom] = st;
  }

  std::map<std::wstring, asm_::STClasse> m_tabRecord;
  CGestPOOExec m_clGest;
  CContexteExecution m_clContexte;
  CElementExecution m_clTypes{&m_clContexte, nullptr, nullptr};
  CGestPOOExec* m_pclComposant = nullptr;
  int m_nCreations = 0;
};

TEST(CGestPOOExec, UneClasseEtSesBasesSontChargeesUneFois) {
  CSource s;
  s.Ajoute(L"Base");
  s.Ajoute(L"Derivee", {{L"Base", 2}});
  CKLClass* pcl = s.m_clGest.pclGetKLClass(L"Derivee");
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(std::wstring(pcl->clGetNom().pszGet()), L"Derivee");
  // Registered before its base.
  ASSERT_EQ(s.m_clGest.nGetNbClasse(), 2);
  EXPECT_EQ(s.m_clGest.pclGetClasse(0), pcl);
  EXPECT_EQ(pcl->CKLCommunClass::nEstAncetre(s.m_clGest.pclGetClasse(1)), 2);
  EXPECT_EQ(s.m_clGest.pclGetKLClass(L"DERIVEE"), pcl);
  EXPECT_EQ(s.m_nCreations, 2);
  EXPECT_EQ(s.m_clGest.pclGetClasseUtilisateur(L"base", nullptr), s.m_clGest.pclGetClasse(1));
  EXPECT_EQ(s.m_clGest.pclGetClasseStandard(L"BASE", nullptr), s.m_clGest.pclGetClasse(1));
}

// The reading finds the class's own entry instead of loading it again; a
// class that is its own base is damaged code (a hierarchy without end).
TEST(CGestPOOExec, UneClasseQuiSeNommeCommeBaseSeChargeUneFois) {
  CSource s;
  s.Ajoute(L"Boucle", {{L"Boucle", 2}});
  EXPECT_EQ(s.m_clGest.pclGetKLClass(L"Boucle"), nullptr);
  EXPECT_EQ(s.m_nCreations, 1);
  EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2408u);
  EXPECT_EQ(s.m_clGest.nGetNbClasse(), 0);
}

// Bases that close a cycle through other classes: the class asked for
// fails with 2408; what stays loaded has a hierarchy with an end, which
// lookups of absent names, the ancestor test and a second request walk
// and leave.
TEST(CGestPOOExec, UnCycleDeBasesEstDuCodeAbime) {
  struct STCas {
    const char* pszCas;
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> tabBase;  // class, its bases
    std::wstring sDemandee;
  };
  const STCas tab[] = {
      {"deux classes", {{L"A", {L"B"}}, {L"B", {L"A"}}}, L"A"},
      {"trois classes", {{L"A", {L"B"}}, {L"B", {L"C"}}, {L"C", {L"A"}}}, L"A"},
      {"cycle sous une base saine", {{L"D", {L"A"}}, {L"A", {L"B"}}, {L"B", {L"A"}}}, L"D"},
      {"par la seconde base", {{L"A", {L"S", L"B"}}, {L"S", {}}, {L"B", {L"S", L"A"}}}, L"A"},
  };
  for (const STCas& c : tab) {
    SCOPED_TRACE(c.pszCas);
    CSource s;
    for (const auto& [sClasse, tabNom] : c.tabBase) {
      std::vector<std::pair<std::wstring, u8>> tabBase;
      for (const std::wstring& sBase : tabNom) tabBase.emplace_back(sBase, 2);
      s.Ajoute(sClasse.c_str(), std::move(tabBase));
    }
    EXPECT_EQ(s.m_clGest.pclGetKLClass(c.sDemandee.c_str()), nullptr);
    EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2408u);
    CNomStandardPile clAbsent(L"Absent");
    for (int i = 0; i < s.m_clGest.nGetNbClasse(); ++i) {
      CKLClass* pcl = s.m_clGest.pclGetClasse(i);
      u8 nAcces = 2;
      EXPECT_EQ(pcl->CKLCommunClass::vpclGetMembre(clAbsent, nAcces, 0), nullptr);
      nAcces = 2;
      EXPECT_EQ(pcl->CKLCommunClass::vpclGetMethode(clAbsent, nAcces, 0), nullptr);
      test::CClasseDeuxMembres clAutre(L"Autre");
      EXPECT_EQ(pcl->CKLCommunClass::nEstAncetre(&clAutre), 0);
    }
    // Asked again: read anew against what stayed, with an end either way.
    CKLClass* pcl = s.m_clGest.pclGetKLClass(c.sDemandee.c_str());
    if (pcl != nullptr) {
      u8 nAcces = 2;
      EXPECT_EQ(pcl->CKLCommunClass::vpclGetMembre(clAbsent, nAcces, 0), nullptr);
    }
  }
}

// The record gives the instance and base part sizes for the platform: bases
// that do not fit in the base part it gives would be laid out past the
// instance's memory. Such a class is damaged code; one whose bases fit is
// read and its instances start and end.
TEST(CGestPOOExec, DesBasesQuiDepassentLaPartDesBasesSontDuCodeAbime) {
  struct STCas {
    const char* pszCas;
    std::vector<std::wstring> tabBase;
    u32 nTaille, nTailleBase;  // of the derived class
    bool bLue;
  };
  // Each class has 16 bytes of its own (CClasseDeuxMembres); so has each base.
  const STCas tab[] = {
      {"une base dans sa part", {L"Base"}, 32, 16, true},
      {"deux bases dans leur part", {L"Base", L"Autre"}, 48, 32, true},
      {"part des bases vide", {L"Base"}, 16, 0, false},
      {"part trop courte", {L"Base"}, 24, 8, false},
      {"la seconde base sur la part propre", {L"Base", L"Autre"}, 32, 16, false},
      {"la meme base deux fois hors de l'instance", {L"Base", L"Base"}, 16, 0, false},
      {"trois bases hors de l'instance", {L"Base", L"Autre", L"Base"}, 32, 16, false},
  };
  for (const STCas& c : tab) {
    SCOPED_TRACE(c.pszCas);
    CSource s;
    s.Ajoute(L"Base");
    s.Ajoute(L"Autre");
    std::vector<std::pair<std::wstring, u8>> tabBase;
    for (const std::wstring& sBase : c.tabBase) tabBase.emplace_back(sBase, 2);
    s.Ajoute(L"Derivee", std::move(tabBase));
    asm_::STClasse& st = s.m_tabRecord[L"Derivee"];
    for (u32& n : st.anTaille) n = c.nTaille;
    for (u32& n : st.anBase) n = c.nTailleBase;
    CKLClass* pcl = s.m_clGest.pclGetKLClass(L"Derivee");
    EXPECT_EQ(pcl != nullptr, c.bLue);
    if (pcl == nullptr) {
      EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2408u);
      continue;
    }
    pcl->InitManipClass();
    CInstanceClasse* pclInstance = pcl->pclInitInstance(1, L"i", nullptr, nullptr);
    ASSERT_NE(pclInstance, nullptr);
    EXPECT_TRUE(CKLClass::s_bLibereInstance(pclInstance, 0, nullptr));
  }
}

// Instances and dispatch trees hold a part for each base entry at any
// depth: a hierarchy past 64 levels, or past 4096 parts (bases that share
// bases double them at each level), is damaged code; one at the bounds is
// read and prepared.
TEST(CGestPOOExec, UneHierarchieSansBorneEstDuCodeAbime) {
  struct STCas {
    const char* pszCas;
    int nNiveaux;   // classes C1..Cn above C0
    int nBases;     // each class's bases: its predecessor, that many times
    bool bLue;
  };
  const STCas tab[] = {
      {"64 niveaux", 63, 1, true},
      {"65 niveaux", 64, 1, false},
      {"4095 parties", 11, 2, true},
      {"8191 parties", 12, 2, false},
      {"trois bases par niveau", 8, 3, false},
  };
  for (const STCas& c : tab) {
    SCOPED_TRACE(c.pszCas);
    CSource s;
    s.Ajoute(L"C0");
    for (int i = 1; i <= c.nNiveaux; ++i) {
      const std::wstring sBase = L"C" + std::to_wstring(i - 1);
      s.Ajoute((L"C" + std::to_wstring(i)).c_str(), std::vector<std::pair<std::wstring, u8>>(
                                                          static_cast<size_t>(c.nBases), {sBase, 2}));
    }
    const std::wstring sHaut = L"C" + std::to_wstring(c.nNiveaux);
    CKLClass* pcl = s.m_clGest.pclGetKLClass(sHaut.c_str());
    EXPECT_EQ(pcl != nullptr, c.bLue);
    if (pcl == nullptr) {
      EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2408u);
      continue;
    }
    pcl->InitManipClass();
    CNomStandardPile clAbsent(L"Absent");
    u8 nAcces = 2;
    EXPECT_EQ(pcl->CKLCommunClass::vpclGetMembre(clAbsent, nAcces, 0), nullptr);
  }
}

TEST(CGestPOOExec, InconnueEtIllisible) {
  CSource s;
  EXPECT_EQ(s.m_clGest.pclGetKLClass(L"Absente"), nullptr);
  EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2411u);
  s.Ajoute(L"Base");
  s.Ajoute(L"Abimee", {{L"Base", 2}}, 0x1C1B);
  EXPECT_EQ(s.m_clGest.pclGetKLClass(L"Abimee"), nullptr);
  EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2408u);
  // The base stays registered, the failed class does not.
  ASSERT_EQ(s.m_clGest.nGetNbClasse(), 1);
  EXPECT_EQ(std::wstring(s.m_clGest.pclGetClasse(0)->clGetNom().pszGet()), L"Base");
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_EQ(s.m_clGest.pclGetClasseUtilisateur(L"Abimee", &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 2411u);
}

TEST(CGestPOOExec, NomQualifieParUnComposant) {
  CSource composant;
  composant.Ajoute(L"Outil");
  CSource s;
  s.m_pclComposant = &composant.m_clGest;
  CKLClass* pcl = s.m_clGest.pclGetKLClass(L"Composant.Outil");
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(composant.m_clGest.nGetNbClasse(), 1);
  EXPECT_EQ(s.m_clGest.nGetNbClasse(), 0);
  EXPECT_EQ(s.m_clGest.pclGetKLClass(L"Inconnu.Outil"), nullptr);
  EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2411u);
  EXPECT_EQ(s.m_clGest.pclGetKLClass(L"Composant.Autre"), nullptr);
  EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2411u);
}

}  // namespace
}  // namespace vj
