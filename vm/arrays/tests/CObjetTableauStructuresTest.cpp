// Arrays of structures: their elements written as lines of members and read
// back, sorted and deduplicated by members, searched by members (simple
// names, and paths through the general element criteria), and filled from
// the records of a data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ClassesExecution.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/tests/HasardDuMagasin.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CParametreRechercheElement.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

using Personne = std::pair<std::wstring, i32>;

// Holds what the tests of structure arrays share: a class of two members, a machine, and helpers
// that allocate arrays of that class and read their rows back as name and age pairs. Tableau hands
// each array to a list that the destructor releases, so a test doesn't free what it got there.
// Searches through nCherche share one search state, which lets a later call continue from the row
// the one before it found. The error object is shared too and keeps its last code until RAZ, so
// tests clear it where an old code could pass for a new one. Tests that read a data file call
// ContexteQB first.
class CObjetTableauStructuresTest : public ::testing::Test {
 protected:
  CObjetTableauStructuresTest() {
    // Nom (string, offset 0), Age (integer, offset 8): the layout of the
    // two-member class.
    m_pclClasse = test::CClasseTest::s_pclCree(L"Personne");
    // The order of these two calls is the order of the fields in the text form: a row reads
    // "Ann;30", name before age.
    m_pclClasse->AjouteMembre(L"Nom", CTypeCommun(static_cast<u16>(16)));
    m_pclClasse->AjouteMembre(L"Age", CTypeCommun(static_cast<u16>(8)));
    // The size has to be that of CClasseDeuxMembres, because the helpers write and read the
    // members straight in the element's memory with that class's accessors.
    m_pclClasse->SetTailleInstance(test::CClasseDeuxMembres::kTAILLE);
  }
  // The order matters. The arrays go first, while the machine passed to LibereReference and the
  // class of their elements still exist. The database context is detached before the engine behind
  // it is destroyed, and the class is released last.
  ~CObjetTableauStructuresTest() override {
    for (CObjetTableau* p : m_tabTableaux) p->LibereReference(m_vm.pcl());
    if (m_pclMoteur != nullptr) m_vm->SetContexteQB(nullptr);
    m_vm->RAZ();
    // The machine's cached mappings hold the engine's items until it goes.
    m_vm.Libere();
    m_pclMoteur.reset();
    m_pclClasse->Release();
  }
  // An array of Personne structures of the sizes given.
  CObjetTableau* Tableau(std::vector<int> tabDim) {
    auto* p = new CObjetTableau();
    // This reference belongs to the fixture; the destructor gives it back with LibereReference.
    p->AddRef();
    CTypeCommun clType(36);
    clType.SetTypeStructure(m_pclClasse);
    // The element type is set before the allocation, which needs it to know the size of an
    // element.
    p->SetTypeElement(clType);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a pointer. The array is therefore listed and returned even after a
    // failed allocation.
    EXPECT_TRUE(p->bAllocDynamique(static_cast<int>(tabDim.size()), tabDim.data(), CObjetTableau::ARRAY_AUTOMATIQUE,
                                   nullptr, 1, m_vm.pcl(), &m_clErreur));
    m_tabTableaux.push_back(p);
    return p;
  }
  // Allocates one dimension with a row per pair, then writes the members in place. Callers that
  // want sizes instead of rows spell out std::vector<int>, which selects the other overload.
  CObjetTableau* Tableau(const std::vector<Personne>& tab) {
    CObjetTableau* p = Tableau(std::vector<int>{static_cast<int>(tab.size())});
    for (std::size_t i = 0; i < tab.size(); ++i) {
      test::CClasseDeuxMembres::SetMembres(p->pbyGetAdresseStructure(static_cast<int>(i)),
                                     CXYString<wchar_t>(tab[i].first.c_str()), tab[i].second);
    }
    return p;
  }
  // Reads the elements by their place in storage, from 0 to the count, so the result shows both
  // the order and the content of the rows after an operation.
  static std::vector<Personne> Lignes(CObjetTableau* p) {
    std::vector<Personne> tab;
    for (int i = 0; i < p->nGetNbElement(); ++i) {
      const unsigned char* pby = p->pbyGetAdresseStructure(i);
      const auto* psz = static_cast<const wchar_t*>(test::CClasseDeuxMembres::pChaine(pby));
      // A null text pointer stands for an empty name. The header's length is in bytes, hence the
      // division: with a two-byte wchar_t, "Ann" has a length of 6 and gives 3 characters.
      tab.emplace_back(psz != nullptr ? std::wstring(psz, strblock::Header(psz)->nLength / sizeof(wchar_t))
                                      : std::wstring(),
                       test::CClasseDeuxMembres::nEntier(pby));
    }
    return tab;
  }
  // Slots: the criteria text then the values (integers), purged at the end.
  // (A text after the integers when pszFin is given.)
  struct CValeurs {
    // Slot 0 takes the criteria text and the integers follow from slot 1. For L"Age" and {25, 2}
    // that makes three slots: the text, the value 25 and the start 2.
    CValeurs(const wchar_t* pszCritere, std::vector<i32> tab, const wchar_t* pszFin = nullptr)
        : tabNiveau(tab.size() + (pszFin != nullptr ? 2 : 1)) {
      Texte(tabNiveau[0], pszCritere);
      for (std::size_t i = 0; i < tab.size(); ++i) {
        tabNiveau[i + 1].SetTypeSimple(8, false);
        tabNiveau[i + 1].Ecrit<i32>(tab[i]);
      }
      if (pszFin != nullptr) Texte(tabNiveau.back(), pszFin);
    }
    // Hands a string over without touching its reference count: the bytes of the local handle are
    // copied into the slot, then the local is zeroed so that its destructor releases nothing.
    // Without the zeroing the same reference would be released twice.
    static void Texte(CSLevel& cl, const wchar_t* psz) {
      CXYString<wchar_t> s(psz);
      cl.SetTypeSimple(16, true);
      std::memcpy(cl.pbyGetValeur(), &s, sizeof s);
      std::memset(static_cast<void*>(&s), 0, sizeof s);  // the slot owns the reference
    }
    ~CValeurs() {
      for (CSLevel& cl : tabNiveau) {
        // Slots that own their content, such as the texts, give up their reference here; the
        // others have nothing to release.
        if (cl.bProprietaire()) cl.Purge(nullptr);
      }
    }
    // Sized once in the constructor and not resized after, so the pointers that data() gives to
    // the searches stay valid as long as the object lives.
    std::vector<CSLevel> tabNiveau;
  };
  // A search by the language's dispatcher: the row found (-1 none), or
  // -2 when the search failed.
  int nCherche(CObjetTableau* p, int nMode, CValeurs& v) {
    // Passes all the slots, criteria text included, together with the fixture's search state. The
    // value -2 keeps a refused search apart from -1, a search that ran and found nothing; after -2
    // the tests read the reason in m_clErreur.
    int nResultat = -1;
    if (!p->__bTableauCherche_USC(nMode, v.tabNiveau.data(), static_cast<int>(v.tabNiveau.size()), m_stParcours,
                                  nResultat, 0, m_vm.pcl(), &m_clErreur)) {
      return -2;
    }
    return nResultat;
  }
  // The machine's database context over the real engine loaded through the
  // shop, that analysis opened.
  void ContexteQB(const char* pszAnalyse) {
    // The engine is loaded and the analysis opened before the machine receives the context, so the
    // machine isn't given a context without its analysis. A fatal assertion here leaves this
    // helper alone, which is why the caller wraps the call in ASSERT_NO_FATAL_FAILURE.
    m_pclMoteur = std::make_unique<test::CMoteurReelVM>(&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_NE(m_pclMoteur->pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_pclMoteur->OuvreAnalyse(pszAnalyse));
    m_vm->SetContexteQB(m_pclMoteur->pclContexte());
  }

  // Members are built in this order and destroyed in reverse. The allocator comes first so that it
  // outlives the strings, the environment and the machine declared below it.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clInstalleServices{&gclServicesValeurVM};
  // Has to precede m_vm, whose initializer takes its project from this environment.
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  // Stays null unless a test calls ContexteQB; the destructor tests it for that reason.
  std::unique_ptr<test::CMoteurReelVM> m_pclMoteur;
  test::CClasseTest* m_pclClasse;
  // One reference is held for each array listed; a test that builds an array by hand adds it here
  // to have it released.
  std::vector<CObjetTableau*> m_tabTableaux;
  // Keeps the last row found between two calls of nCherche in the same test, as the modes "next"
  // and "previous" need.
  STRechercheParcours m_stParcours;
  CXError m_clErreur{&gstMyModuleInfo0};
};

// ---- Text ------------------------------------------------------------------------------------------

TEST_F(CObjetTableauStructuresTest, StructuresBecomeLinesOfMembersAndComeBack) {
  CObjetTableau* p = Tableau({{L"Ann", 30}, {L"Bob", 25}});
  const CXYString<wchar_t> clLigne(L"\r\n");
  const CXYString<wchar_t> clColonne(L";");
  CXYString<wchar_t> clTexte;
  ASSERT_TRUE(p->bTableauVersChaine_USC(clTexte, clLigne, clColonne, m_vm.pcl(), &m_clErreur))
      << m_clErreur.nGetUserErrorCode();
  // The separators stand between fields and between rows; none follows the last one.
  EXPECT_EQ(std::wstring(clTexte.pszGet()), L"Ann;30\r\nBob;25");
  // Back: one row per line, the fields to the members in order; a line
  // with fewer fields leaves the other members initial.
  CObjetTableau* q = Tableau(std::vector<int>{0});
  // Starts from an array of no rows, so the three rows read back were added by the conversion.
  // "Ed" has no second field and its age stays 0.
  ASSERT_TRUE(q->bChaineVersTableau_USC(CXYString<wchar_t>(L"Cy;7\r\nDi;8\r\nEd"), clLigne, clColonne, m_vm.pcl(),
                                        &m_clErreur))
      << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(Lignes(q), (std::vector<Personne>{{L"Cy", 7}, {L"Di", 8}, {L"Ed", 0}}));
  // Structures of two dimensions have no line form: 2311 both ways.
  CObjetTableau* r = Tableau(std::vector<int>{1, 2});
  EXPECT_FALSE(r->bTableauVersChaine_USC(clTexte, clLigne, clColonne, m_vm.pcl(), &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2311u);
  // Cleared so that the second 2311 can come from the reading alone and not be left over from the
  // writing above.
  m_clErreur.RAZ();
  EXPECT_FALSE(r->bChaineVersTableau_USC(CXYString<wchar_t>(L"a;1"), clLigne, clColonne, m_vm.pcl(), &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2311u);
}

// ---- References that follow their rows -------------------------------------------------------------

// A dynamic structure over an element of the array (a reference to static
// memory) follows its row through every move of the storage: insertions at
// both ends, with and without growth, deletions, exchanges, moves and
// resizes; the row deleted hands the reference its own copy.
TEST_F(CObjetTableauStructuresTest, ReferencesToElementsFollowTheirRowsThroughEveryMove) {
  // One operation on the rows Ann, Bob, Cy, with a reference held on Bob, row 1. The operations
  // share one signature, so those that don't need the machine ignore that argument.
  struct STCas {
    const char* pszNom;
    std::function<bool(CObjetTableau*, CVM*, CXError*)> fnOperation;
    int nLigneApres;  // where row 1 lies after the operation; -1: gone
  };
  // The expected places follow from the shift. One row inserted at 0 sends Bob from 1 to 2, and
  // 500 rows send him to 501. Moving row 0 to place 2 closes the gap and brings him to 0; moving
  // row 2 to place 0 pushes him to 2.
  const std::vector<STCas> tabCas = {
      {"insert at the start, room enough", [](CObjetTableau* p, CVM* v, CXError* e) {
         return p->__pbyInsereElements_USC(0, 1, v, e) != nullptr;
       }, 2},
      {"insert at the start, growing", [](CObjetTableau* p, CVM* v, CXError* e) {
         return p->__pbyInsereElements_USC(0, 500, v, e) != nullptr;
       }, 501},
      {"append, growing", [](CObjetTableau* p, CVM* v, CXError* e) {
         // Position -1 appends. Bob keeps his index, but a growing storage may change its address,
         // so the reference has to be updated all the same.
         return p->__pbyInsereElements_USC(-1, 5000, v, e) != nullptr;
       }, 1},
      {"insert after the row", [](CObjetTableau* p, CVM* v, CXError* e) {
         return p->__pbyInsereElements_USC(2, 1, v, e) != nullptr;
       }, 1},
      {"delete the row before", [](CObjetTableau* p, CVM* v, CXError* e) { return p->__bSupprimeElement_USC(0, v, e); }, 0},
      {"delete the row itself", [](CObjetTableau* p, CVM* v, CXError* e) { return p->__bSupprimeElement_USC(1, v, e); }, -1},
      {"exchange with the next", [](CObjetTableau* p, CVM*, CXError* e) { return p->__bEchangeElement_USC(1, 2, e); }, 2},
      {"exchange with the previous", [](CObjetTableau* p, CVM*, CXError* e) { return p->__bEchangeElement_USC(0, 1, e); }, 0},
      {"exchange of two others", [](CObjetTableau* p, CVM*, CXError* e) { return p->__bEchangeElement_USC(0, 2, e); }, 1},
      {"move the row to the end", [](CObjetTableau* p, CVM*, CXError* e) { return p->__bDeplaceElement_USC(1, 2, e); }, 2},
      {"move the first past it", [](CObjetTableau* p, CVM*, CXError* e) { return p->__bDeplaceElement_USC(0, 2, e); }, 0},
      {"move the last before it", [](CObjetTableau* p, CVM*, CXError* e) { return p->__bDeplaceElement_USC(2, 0, e); }, 2},
      {"resize larger", [](CObjetTableau* p, CVM* v, CXError* e) {
         const int n = 1000;
         return p->__bRedimensionne_USC(1, &n, v, e);
       }, 1},
      {"resize smaller, the row kept", [](CObjetTableau* p, CVM* v, CXError* e) {
         const int n = 2;
         return p->__bRedimensionne_USC(1, &n, v, e);
       }, 1},
      {"resize smaller, the row dropped", [](CObjetTableau* p, CVM* v, CXError* e) {
         const int n = 1;
         return p->__bRedimensionne_USC(1, &n, v, e);
       }, -1},
  };
  for (const STCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CObjetTableau* p = Tableau({{L"Ann", 1}, {L"Bob", 2}, {L"Cy", 3}});
    // The reference is taken before the operation and points into the array's own storage, so it
    // depends on the array to correct its address when the row moves.
    CObjetStructureDynamique* r = CObjetStructureDynamique::s_pclReferenceStructureStatique(p->pbyGetAdresseStructure(1),
                                                                                              m_pclClasse);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(cas.fnOperation(p, m_vm.pcl(), &m_clErreur)) << m_clErreur.nGetUserErrorCode();
    // Read again after the operation: an address kept from before would say nothing about whether
    // the reference was updated.
    const unsigned char* pby = r->pbyGetMemoire();
    // Compared before it is read: a reference left behind points into
    // freed storage.
    bool bSuit = pby != nullptr;
    if (cas.nLigneApres >= 0) {
      bSuit = pby == p->pbyGetAdresseStructure(cas.nLigneApres);
    } else {
      // For a row that is gone, the reference must still have memory, and that memory must differ
      // from each row that remains.
      for (int i = 0; i < p->nGetNbElement(); ++i) bSuit = bSuit && pby != p->pbyGetAdresseStructure(i);
    }
    EXPECT_TRUE(bSuit) << "the reference did not follow its row";
    // Bob's age is 2, so this also shows that the content came along, whether in the moved row or
    // in the reference's own copy.
    if (bSuit) EXPECT_EQ(test::CClasseDeuxMembres::nEntier(pby), 2);
    r->vRelease();
  }
  // Two dimensions: element (2, 1) of a 3 x 2 array (the third element in
  // storage order) lies at the fourth once the rows have three columns.
  CObjetTableau* p = Tableau(std::vector<int>{3, 2});
  test::CClasseDeuxMembres::SetMembres(p->pbyGetAdresseStructure(2), CXYString<wchar_t>(L"Di"), 4);
  CObjetStructureDynamique* r = CObjetStructureDynamique::s_pclReferenceStructureStatique(p->pbyGetAdresseStructure(2),
                                                                                            m_pclClasse);
  // The place in storage is row times columns plus column, from 0. Element (2, 1) is 1 * 2 + 0 = 2
  // with two columns and 1 * 3 + 0 = 3 with three, so adding a column moves it although its
  // indices don't change.
  const int anDim[2] = {3, 3};
  ASSERT_TRUE(p->__bRedimensionne_USC(2, anDim, m_vm.pcl(), &m_clErreur)) << m_clErreur.nGetUserErrorCode();
  const bool bSuit = r->pbyGetMemoire() == p->pbyGetAdresseStructure(3);
  EXPECT_TRUE(bSuit) << "the reference did not follow its element";
  if (bSuit) EXPECT_EQ(test::CClasseDeuxMembres::nEntier(r->pbyGetMemoire()), 4);
  r->vRelease();
}

// The sorts and the deduplications permute and close up rows: every
// reference follows its row; a row a deduplication removes hands its
// references their own copies (as a deleted row does).
TEST_F(CObjetTableauStructuresTest, ReferencesToElementsFollowTheirRowsThroughSortsAndDeduplications) {
  // Here the whole content expected after the operation is given, and the place of each reference
  // is worked out from it.
  struct STCas {
    const char* pszNom;
    std::function<u32(CObjetTableau*, CVM*, CXError*)> fnOperation;
    std::vector<Personne> tabApres;
  };
  const std::vector<STCas> tabCas = {
      {"sort ascending", [](CObjetTableau* p, CVM* v, CXError* e) {
         // Three, one and two rows share names or ages, so the second criterion decides: Ann and
         // Bob both have age 1, and the name puts Ann first.
         return p->veTrieMembre_USC(L"Age;Nom", 0, v, e);
       },
       {{L"Ann", 1}, {L"Bob", 1}, {L"Di", 2}, {L"Cy", 3}, {L"Cy", 4}, {L"Ann", 5}}},
      {"sort descending", [](CObjetTableau* p, CVM* v, CXError* e) {
         return p->veTrieMembre_USC(L"-Age;-Nom", 0, v, e);
       },
       {{L"Ann", 5}, {L"Cy", 4}, {L"Cy", 3}, {L"Di", 2}, {L"Bob", 1}, {L"Ann", 1}}},
      {"sort by a member", [](CObjetTableau* p, CVM* v, CXError* e) {
         return p->veTrieMembre_USC(L"-Nom;Age", 0, v, e);
       },
       {{L"Di", 2}, {L"Cy", 3}, {L"Cy", 4}, {L"Bob", 1}, {L"Ann", 1}, {L"Ann", 5}}},
      {"dedup keeping the first", [](CObjetTableau* p, CVM* v, CXError* e) {
         // Cy 4 and Ann 5 go, since Cy 3 and Ann 1 come earlier; the rows kept don't change their
         // relative order.
         return p->veSupprimeDoublonMembre_USC(L"Nom", 0, v, e);
       }, {{L"Cy", 3}, {L"Ann", 1}, {L"Bob", 1}, {L"Di", 2}}},
      {"dedup removing referenced rows", [](CObjetTableau* p, CVM* v, CXError* e) {
         // Bob 1 is the one row removed, because Ann 1 already holds that age; the rows after it
         // close up by one place.
         return p->veSupprimeDoublonMembre_USC(L"Age", 0, v, e);
       }, {{L"Cy", 3}, {L"Ann", 1}, {L"Cy", 4}, {L"Ann", 5}, {L"Di", 2}}},
      {"reverse", [](CObjetTableau* p, CVM*, CXError* e) {
         // bInverse_USC answers with a bool, turned into the codes of the other operations so that
         // one assertion serves all the cases.
         return p->bInverse_USC(e) ? CObjetTableau::kVE_FAIT : CObjetTableau::kVE_ECHEC;
       }, {{L"Di", 2}, {L"Ann", 5}, {L"Bob", 1}, {L"Cy", 4}, {L"Ann", 1}, {L"Cy", 3}}},
      // Draws 3, 5, 2, 4, 4: place 0 with 3, 1 with 5, 2 with 2, 3 with 4, 4 with 4.
      {"shuffle", [](CObjetTableau* p, CVM* v, CXError* e) {
         // Must live until veMelange_USC has returned, because the shuffle takes its draws from
         // it. Five draws are enough for six rows: once places 0 to 4 are settled, the last row
         // has no choice left.
         test::CHasardDuMagasin clMagasin;
         clMagasin.m_clShop.ServeHasard(std::vector<int>{3, 5, 2, 4, 4});
         return p->veMelange_USC(v, e);
       }, {{L"Bob", 1}, {L"Di", 2}, {L"Cy", 4}, {L"Ann", 5}, {L"Cy", 3}, {L"Ann", 1}}},
  };
  // Names and ages repeat, but no pair does. The search by value further down therefore finds a
  // single row for each pair.
  const std::vector<Personne> tabAvant = {{L"Cy", 3}, {L"Ann", 1}, {L"Cy", 4}, {L"Bob", 1}, {L"Ann", 5}, {L"Di", 2}};
  for (const STCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CObjetTableau* p = Tableau(tabAvant);
    // A reference to every row.
    std::vector<CObjetStructureDynamique*> tabReference;
    for (int i = 0; i < p->nGetNbElement(); ++i) {
      tabReference.push_back(CObjetStructureDynamique::s_pclReferenceStructureStatique(p->pbyGetAdresseStructure(i),
                                                                                       m_pclClasse));
    }
    ASSERT_EQ(cas.fnOperation(p, m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_FAIT) << m_clErreur.nGetUserErrorCode();
    // Fatal on purpose: the places checked below are computed from tabApres, and mean nothing if
    // the rows are not in that order.
    ASSERT_EQ(Lignes(p), cas.tabApres);
    for (std::size_t i = 0; i < tabAvant.size(); ++i) {
      SCOPED_TRACE(i);
      const unsigned char* pby = tabReference[i]->pbyGetMemoire();
      // The index where the old row stands in the expected content is the index its reference must
      // point to. Cy 3, first before the ascending sort, is found at 3 after it.
      const auto it = std::find(cas.tabApres.begin(), cas.tabApres.end(), tabAvant[i]);
      // Compared before it is read: a reference left past the count points
      // at a row no longer in the array.
      bool bSuit = pby != nullptr;
      if (it != cas.tabApres.end()) {
        bSuit = pby == p->pbyGetAdresseStructure(static_cast<int>(it - cas.tabApres.begin()));
      } else {
        for (int j = 0; j < p->nGetNbElement(); ++j) bSuit = bSuit && pby != p->pbyGetAdresseStructure(j);
        // A reference whose row was removed changes kind: it now holds its own structure and no
        // longer one in the array.
        bSuit = bSuit && tabReference[i]->eGetGenre() == CObjetStructureDynamique::GENRE_DYNAMIQUE;
      }
      EXPECT_TRUE(bSuit) << "the reference did not follow its row";
      if (bSuit) EXPECT_EQ(test::CClasseDeuxMembres::nEntier(pby), tabAvant[i].second);
    }
    for (CObjetStructureDynamique* r : tabReference) r->vRelease();
  }
}

// ---- Sorts by members --------------------------------------------------------------------------------

TEST_F(CObjetTableauStructuresTest, MemberSortsOrderByEachCriterionInTurn) {
  CObjetTableau* p = Tableau({{L"Bob", 25}, {L"Ann", 30}, {L"Cy", 25}});
  // The two rows of age 25 tie on the first criterion, and the minus sign orders their names
  // downward: Cy, Bob, then Ann with 30.
  ASSERT_EQ(p->veTrieMembre_USC(L"Age;-Nom", 0, m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_FAIT)
      << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(Lignes(p), (std::vector<Personne>{{L"Cy", 25}, {L"Bob", 25}, {L"Ann", 30}}));
  // The array remembers the criteria of its last sort. The count falls to 1 after the next sort,
  // so a new sort replaces them and doesn't add to them.
  EXPECT_EQ(p->stGetTriMemorise().nNbCritere, 2);
  // A leading plus sign sorts upward, as no sign does.
  ASSERT_EQ(p->veTrieMembre_USC(L"+Nom", 0, m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(Lignes(p), (std::vector<Personne>{{L"Ann", 30}, {L"Bob", 25}, {L"Cy", 25}}));
  EXPECT_EQ(p->stGetTriMemorise().nNbCritere, 1);
  // A text that holds no criterion leaves the rows and succeeds.
  ASSERT_EQ(p->veTrieMembre_USC(L";-Age", 0, m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(Lignes(p), (std::vector<Personne>{{L"Ann", 30}, {L"Bob", 25}, {L"Cy", 25}}));
}

// A refused sort returns kVE_ECHEC and leaves its reason in the error object; the cases differ in
// that code.
TEST_F(CObjetTableauStructuresTest, MemberSortsRefuseWhatTheyCannotOrder) {
  struct STCas {
    const char* pszCas;
    std::vector<int> tabDim;
    const wchar_t* pszCritere;
    u32 nErreur;
  };
  const STCas tab[] = {
      {"unknown member", {2}, L"Taille", 2405},
      {"two dimensions", {2, 2}, L"Age", 2311},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    // Without this, a code left by the case before could satisfy the check.
    m_clErreur.RAZ();
    CObjetTableau* p = Tableau(st.tabDim);
    EXPECT_EQ(p->veTrieMembre_USC(st.pszCritere, 0, m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_ECHEC);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), st.nErreur);
  }
  // Values without members: 2316.
  m_clErreur.RAZ();
  // Built by hand because Tableau makes arrays of structures, and this case needs plain integers,
  // which have no members to sort by.
  auto* q = new CObjetTableau();
  q->AddRef();
  q->vSetType(8);
  const int nDim = 2;
  ASSERT_TRUE(q->bAllocDynamique(1, &nDim, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, m_vm.pcl(), &m_clErreur));
  // Listed like the arrays of Tableau, so the destructor releases this one as well.
  m_tabTableaux.push_back(q);
  EXPECT_EQ(q->veTrieMembre_USC(L"Age", 0, m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2316u);
}

TEST_F(CObjetTableauStructuresTest, MemberDuplicatesKeepTheFirstOccurrenceInPlace) {
  CObjetTableau* p = Tableau({{L"Bob", 25}, {L"Ann", 30}, {L"Cy", 25}, {L"Di", 30}, {L"Ed", 1}});
  // The rows compared need not be neighbours. Cy is dropped for Bob's 25 and Di for Ann's 30, each
  // with another row in between, and Ed moves up from row 4 to row 2.
  ASSERT_EQ(p->veSupprimeDoublonMembre_USC(L"Age", 0, m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_FAIT)
      << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(Lignes(p), (std::vector<Personne>{{L"Bob", 25}, {L"Ann", 30}, {L"Ed", 1}}));
}

// ---- Searches by members -----------------------------------------------------------------------------

TEST_F(CObjetTableauStructuresTest, MemberSearchesLinearAndHalving) {
  CObjetTableau* p = Tableau({{L"Ann", 30}, {L"Bob", 25}, {L"Cy", 25}});
  // The same slots serve the three searches that follow; what changes between them is the state.
  // Row 1 is found, then row 2 from there, then nothing.
  CValeurs v(L"Age", {25});
  EXPECT_EQ(nCherche(p, CObjetTableau::RECHERCHE_AVANT_DEBUT, v), 1);
  EXPECT_EQ(nCherche(p, CObjetTableau::RECHERCHE_AVANT_SUIVANT, v), 2);
  EXPECT_EQ(nCherche(p, CObjetTableau::RECHERCHE_AVANT_SUIVANT, v), -1);
  // Unsorted rows: the checked halving refuses them.
  EXPECT_EQ(nCherche(p, CObjetTableau::RECHERCHE_DICHO_VERIFIEE, v), -2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2327u);
  // The rows become 25, 25, 30, which the checked halving accepts; age 30 is then at row 2.
  ASSERT_EQ(p->veTrieMembre_USC(L"Age", 0, m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_FAIT);
  CValeurs w(L"Age", {30});
  EXPECT_EQ(nCherche(p, CObjetTableau::RECHERCHE_DICHO_VERIFIEE, w), 2);
  // A value count that does not match the criteria: 2320; a start: the
  // last value.
  CValeurs x(L"Age;Nom", {25});
  EXPECT_EQ(nCherche(p, CObjetTableau::RECHERCHE_AVANT_DEBUT, x), -2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2320u);
  // The extra value is a start counted from 1: 2 means row 1. Row 0 also has age 25 after the
  // sort, so the answer 1 shows that the start was followed.
  CValeurs y(L"Age", {25, 2});
  EXPECT_EQ(nCherche(p, CObjetTableau::RECHERCHE_AVANT_DEBUT, y), 1);
  // An empty criteria text: 2322.
  CValeurs z(L"", {25});
  EXPECT_EQ(nCherche(p, CObjetTableau::RECHERCHE_AVANT_DEBUT, z), -2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2322u);
}

// General element criteria whose one criterion compares the element's Age
// with the first searched value (the criteria themselves come from the
// element sort's member reading; here the test makes its own).
class CRechercheAge final : public CParametreRechercheElement {
 public:
  using CParametreRechercheElement::CParametreRechercheElement;
  // Accepts the criterion without recording it, since the comparisons below are fixed on Age.
  bool _vbAjouteCritere(int, const wchar_t*, bool, bool, u32, CTypeCommun&) override { return true; }
  // The return value tells whether the comparison could be made; the order goes into nResultat. It
  // is the searched value minus the element's: looking for 2 at a row of age 1 gives 1, so the
  // value lies further on.
  bool bCompareElement(CGeneriqueObjet* pcl, int& nResultat) override {
    nResultat = pclGetValeurs()->Lit<i32>() - nAge(pcl);
    return true;
  }
  // Compares two elements, first minus second: ages 3 then 1 give 2, a positive result that marks
  // a pair out of ascending order.
  bool bCompareElement(CGeneriqueObjet* pcl1, CGeneriqueObjet* pcl2, int& nResultat) override {
    nResultat = nAge(pcl1) - nAge(pcl2);
    return true;
  }

 private:
  // An object that is not a dynamic structure counts as age -1, below the ages these tests use.
  static i32 nAge(CGeneriqueObjet* pcl) {
    auto* pclStructure = dynamic_cast<CObjetStructureDynamique*>(pcl);
    return pclStructure != nullptr ? test::CClasseDeuxMembres::nEntier(pclStructure->pbyGetMemoire()) : -1;
  }
};

// Gives the search a criteria object of the test's own, where nCherche lets the array read the
// criteria text. Ages 1, 2, 2, 2, 3 have three equal rows, so the row returned reveals where each
// mode began and which way it went.
TEST_F(CObjetTableauStructuresTest, GeneralCriteriaRunEveryModeFromTheirStart) {
  CObjetTableau* p = Tableau({{L"A", 1}, {L"B", 2}, {L"C", 2}, {L"D", 2}, {L"E", 3}});
  const struct {
    const char* pszCas;
    int nMode;
    std::vector<i32> tabValeur;  // the age, then a 1-based start
    int nDernier;                // the search state before
    int nAttendu;
  } tab[] = {
      {"halving probes the middle first", CObjetTableau::RECHERCHE_DICHO_VERIFIEE, {2}, -1, 2},
      {"forward from the first", CObjetTableau::RECHERCHE_AVANT_DEBUT, {2}, -1, 1},
      {"forward from the start", CObjetTableau::RECHERCHE_AVANT_DEBUT, {2, 4}, -1, 3},
      {"forward after the last found", CObjetTableau::RECHERCHE_AVANT_SUIVANT, {2}, 2, 3},
      {"backward before the last found", CObjetTableau::RECHERCHE_ARRIERE_PRECEDENT, {2}, 2, 1},
      {"backward from the last row", CObjetTableau::RECHERCHE_ARRIERE_FIN, {2}, -1, 3},
      {"nothing", CObjetTableau::RECHERCHE_AVANT_DEBUT, {9}, -1, -1},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(c.pszCas);
    CValeurs v(L"Age", c.tabValeur);
    CRechercheAge cl(&p->clGetTypeElement(), m_vm.pcl(), &m_clErreur);
    // The criteria text is an argument of its own here, so the values begin after slot 0. Their
    // count is 1, or 2 when a start follows the age.
    ASSERT_TRUE(cl.bAnalyseCritere(L"Age", v.tabNiveau.data() + 1, static_cast<int>(c.tabValeur.size()), 0, 0));
    // Set anew for each case, because a search can change it and the cases must not depend on
    // their order.
    m_stParcours.nDernier = c.nDernier;
    // No case expects -9, so a result left unwritten would show.
    int nResultat = -9;
    ASSERT_TRUE(p->__bTableauChercheParametre_USC(cl, c.nMode, m_stParcours, nResultat, 0, &m_clErreur));
    EXPECT_EQ(nResultat, c.nAttendu);
  }
  // A start at the row count backward, or past it: 2304.
  CValeurs v(L"Age", {2, 6});
  CRechercheAge cl(&p->clGetTypeElement(), m_vm.pcl(), &m_clErreur);
  ASSERT_TRUE(cl.bAnalyseCritere(L"Age", v.tabNiveau.data() + 1, 2, 0, 0));
  int nResultat = 0;
  EXPECT_FALSE(p->__bTableauChercheParametre_USC(cl, CObjetTableau::RECHERCHE_ARRIERE_FIN, m_stParcours, nResultat,
                                                 0, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
  // Rows out of order: the checked halving gives 2327.
  CObjetTableau* q = Tableau({{L"A", 3}, {L"B", 1}, {L"C", 2}});
  CValeurs w(L"Age", {2});
  CRechercheAge clDesordre(&q->clGetTypeElement(), m_vm.pcl(), &m_clErreur);
  ASSERT_TRUE(clDesordre.bAnalyseCritere(L"Age", w.tabNiveau.data() + 1, 1, 0, 0));
  EXPECT_FALSE(q->__bTableauChercheParametre_USC(clDesordre, CObjetTableau::RECHERCHE_DICHO_VERIFIEE, m_stParcours,
                                                 nResultat, 0, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2327u);
  // The same criteria object without the order check. Halving probes row 1, of age 1, goes right
  // because 2 is greater, and finds age 2 at row 2.
  ASSERT_TRUE(q->__bTableauChercheParametre_USC(clDesordre, CObjetTableau::RECHERCHE_DICHO, m_stParcours, nResultat,
                                                0, &m_clErreur));
  EXPECT_EQ(nResultat, 2);
}

TEST_F(CObjetTableauStructuresTest, GeneralCriteriaCountTheirValues) {
  CObjetTableau* p = Tableau({{L"A", 1}});
  CValeurs v(L"Age", {1, 2, 3});
  CRechercheAge cl(&p->clGetTypeElement(), m_vm.pcl(), &m_clErreur);
  // One criterion: one value, or two with a start; three is 2320.
  EXPECT_FALSE(cl.bAnalyseCritere(L"Age", v.tabNiveau.data() + 1, 3, 0, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2320u);
}

// ---- Data file into the array -----------------------------------------------------------------------

// CLIENT {Nom a text, Age a unique key}.
constexpr const char* kSTRUCTURES_ANALYSE =
    "analyse S generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT Nom id=11 type=2 taille=10 cle=0\n"
    "rubrique CLIENT Age id=12 type=5 taille=4 cle=1\n";

TEST_F(CObjetTableauStructuresTest, EachRecordOfTheFileBecomesARow) {
  ASSERT_NO_FATAL_FAILURE(ContexteQB(kSTRUCTURES_ANALYSE));
  // Each record: Age, and Nom "n" and the age.
  for (i64 n : {41, 7, 19}) {
    ASSERT_NO_FATAL_FAILURE(m_pclMoteur->Ajoute(
        L"CLIENT", {{L"Age", test::AnyEntier(9, static_cast<u64>(n))},
                    {L"Nom", test::AnyTexte(CXYString<wchar_t>((L"n" + std::to_wstring(n)).c_str()))}}));
  }
  // What the array held goes; the rows come in the file's order.
  CObjetTableau* p = Tableau({{L"old", 1}});
  // The array starts with one row named "old"; its absence from the result shows that the load
  // replaces the content.
  ASSERT_EQ(p->veFichierVersTableau_USC(L"CLIENT", m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_FAIT)
      << m_clErreur.nGetUserErrorCode();
  EXPECT_EQ(Lignes(p), (std::vector<Personne>{{L"n7", 7}, {L"n19", 19}, {L"n41", 41}}));
  // Nothing left on the file: a browse reads every record.
  EXPECT_EQ(m_pclMoteur->nParcourus(L"CLIENT", L"Age"), 3);
  // Elements of another kind: nothing done, success.
  auto* q = new CObjetTableau();
  q->AddRef();
  q->vSetType(8);
  const int nDim = 2;
  ASSERT_TRUE(q->bAllocDynamique(1, &nDim, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, m_vm.pcl(), &m_clErreur));
  m_tabTableaux.push_back(q);
  // Integers can't receive a record's fields: the call reports success, and the count of 2 checked
  // next shows the array was left as it was.
  EXPECT_EQ(q->veFichierVersTableau_USC(L"CLIENT", m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_EQ(q->nGetNbElement(), 2);
}

// ---- An empty element that receives an instance -----------------------------------------------------

TEST_F(CObjetTableauStructuresTest, AnEmptyDynamicInstanceElementGetsAnInstanceOnlyWhenAsked) {
  // A class apart from the fixture's, so that its instance count reflects this test's array alone.
  test::CClasseTest* pclClasse = test::CClasseTest::s_pclCree(L"Client");
  pclClasse->AjouteMembre(L"N", CTypeCommun(static_cast<u16>(8)));
  pclClasse->InitManipClass();
  {
    auto* p = new CObjetTableau();
    p->AddRef();
    CTypeCommun clType(static_cast<u16>(0x1025));
    clType.SetTypeStructure(pclClasse);
    p->SetTypeElement(clType);
    const int nDim = 0;
    ASSERT_TRUE(p->bAllocDynamique(1, &nDim, CObjetTableau::ARRAY_AUTOMATIQUE, nullptr, 1, m_vm.pcl(), &m_clErreur));
    CAny clResultat;
    // With the flag, the new element gets an instance at once. The second call passes 0 and leaves
    // its element null.
    ASSERT_EQ(p->veAjouteElementVide_USC(nullptr, &clResultat, CObjetTableau::kAJOUTE_VIDE_INSTANCE, m_vm.pcl(),
                                         &m_clErreur),
              CObjetTableau::kVE_FAIT)
        << m_clErreur.nGetUserErrorCode();
    ASSERT_EQ(p->veAjouteElementVide_USC(nullptr, &clResultat, 0, m_vm.pcl(), &m_clErreur), CObjetTableau::kVE_FAIT);
    // The result is the place of the element just added, counted from 1.
    EXPECT_EQ(test::Lit<i32>(clResultat), 2);
    // An element of this type holds a pointer to its instance and not the structure itself, so its
    // memory is read as a pointer.
    EXPECT_NE(CMemoireKL::s_pLitPointeur(p->pbyGetAdresseStructure(0)), nullptr);
    EXPECT_EQ(CMemoireKL::s_pLitPointeur(p->pbyGetAdresseStructure(1)), nullptr);
    EXPECT_EQ(pclClasse->nGetNbInstance(), 1);
    // Released here and not listed for the destructor: the class must still exist when the
    // instance count is checked, and the array must be gone by then for the count to reach 0.
    p->LibereReference(m_vm.pcl());
  }
  EXPECT_EQ(pclClasse->nGetNbInstance(), 0);
  pclClasse->Release();
}

// ---- Element views -------------------------------------------------------------------------------

TEST_F(CObjetTableauStructuresTest, AnElementOfAOneDimensionArrayIsSeenThroughAView) {
  CObjetTableau* p = Tableau({{L"Ann", 30}, {L"Bob", 25}});
  // The index counts from 0, so 1 is Bob and 2, the row count, is already out of range.
  CGeneriqueObjet* pcl = p->vpclGetElement_USC(1, m_vm.pcl(), &m_clErreur);
  ASSERT_NE(pcl, nullptr) << m_clErreur.nGetUserErrorCode();
  // The view comes with a reference that the caller has to give back.
  pcl->vRelease();
  EXPECT_EQ(p->vpclGetElement_USC(2, m_vm.pcl(), &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
  m_clErreur.RAZ();
  CObjetTableau* q = Tableau(std::vector<int>{2, 2});
  // Index 0 exists in storage, yet one index can't name an element of a two-dimension array, hence
  // 2303 and not the range error 2304.
  EXPECT_EQ(q->vpclGetElement_USC(0, m_vm.pcl(), &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2303u);
}

}  // namespace
}  // namespace vj
