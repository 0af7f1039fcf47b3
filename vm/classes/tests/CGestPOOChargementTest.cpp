// The class loader's start and end of classes (the batch of new classes,
// their initialisation and termination in order, the classes of one
// library file) and its structures (declared unread, read on the first
// request, qualified names).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/FakeClasseExecution.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/assembleur/EnregistrementClasse.h"
#include "tests/support/JournalEnregistreur.h"
#include "tests/support/MachineLocale.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/classes/CGestPOOExec.h"
#include "vm/context/CChargeClasseCollection.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"

namespace vj {

// Drives a CGestPOOExec loader through CSource, an in-memory source that owns the loader, the
// execution context linked back to it and the class records. The loader calls the source back for
// classes, structures, components and element code. Class tests describe records with Ajoute, give
// a library with Origine where it matters, gather a batch with bChargeTout, then let
// bInitNouvelleClasse prepare it and run its code. Termination code comes next, and TermineClasse
// last. The fake classes write lines such as "init A" in a shared journal, which is how the order
// of execution is checked. Structures follow a shorter path: bDecritStructure declares them and
// pclChargeStructure reads them.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using CClasseJournal = test::CFakeClasseExecution<CKLClass>;

// Class records by name, read against the type manager of an element of an
// execution context whose class loader is the one under test; each class
// made for the element its test gives (library file of that element), and
// structures made on request.
class CSource : public CGestPOOExec::ISource {
 public:
  // The loader receives this source before the later members exist, so the context is linked in
  // the body, once both are built.
  CSource() : m_clGest(this) {
    m_stJournal.pstModule = &gstMyModuleInfo0;
    m_clContexte.SetGestPOO(&m_clGest);
  }
  // Term runs in the body, while the elements, the journal and the context are all still there for
  // the classes it ends. The context then drops its pointer to the loader, since members are
  // destroyed right after.
  ~CSource() {
    m_clGest.Term();
    m_clContexte.SetGestPOO(nullptr);
  }

  // Hands over three things for a known name: the encoded record, the type manager to read it
  // against, and a new class object. An unknown name gives null with the error set. The search in
  // the map is exact, so a name in another case is not found here.
  CKLClass* vpclCreeClasse(const wchar_t* pszNom, CSimpleBuffer& clDescription, IGestType*& piGestType,
                           CXError* pclErreur) override {
    auto it = m_tabRecord.find(pszNom);
    if (it == m_tabRecord.end()) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
      return nullptr;
    }
    CVJBufferMark b;
    asm_::EcritClasse(b, it->second, 96);
    clDescription.SetSize(static_cast<unsigned long>(b.dwGetSize()));
    // The bytes are copied out because b is local and ends with this call.
    std::memcpy(clDescription.pGetData(), b.pGetBuffer(), b.dwGetSize());
    piGestType = &m_clTypes;
    auto* pcl = new CClasseJournal(&m_stJournal);
    // The element is taken here, at creation, and is null for a class without Origine. The 24 is
    // the header size that the batch test reads back from the class's manipulator.
    pcl->InitChargement(&m_clGest, pclElement(pszNom), nullptr, 24);
    // The class goes out with one reference already taken.
    pcl->AddRef();
    return pcl;
  }
  // Answers for the exact name "Composant", and then only if the test has set m_pclComposant;
  // otherwise it gives null and leaves the error untouched.
  CGestPOOExec* vpclGetGestComposant(const wchar_t* pszNom, CXError*) override {
    return m_pclComposant != nullptr && std::wstring(pszNom) == L"Composant" ? m_pclComposant : nullptr;
  }
  // The name and element are ignored: the object is a blank fake tied to the journal.
  CKLStructure* vpclNouvelleStructure(const wchar_t*, CElementExecution*) override {
    auto* pcl = new test::CFakeStructureExecution(&m_stJournal);
    pcl->AddRef();
    return pcl;
  }
  // Loading the code of element "Elem" declares its structure "Elem.Point".
  bool vbForceChargementCode(const wchar_t* pszNom, CXError* pclErreur) override {
    // Noted before the name is checked, so refused requests appear in the list too; the test of
    // qualified names relies on this for "Point".
    m_tabForces.push_back(pszNom);
    if (std::wstring(pszNom) != L"Elem") {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
      return false;
    }
    CVJBufferMark b = Structure(L"Elem.Point");
    // The structure is declared here, not read, and with a null element, so it belongs to no
    // library. Reading is left to the request that asked for the element's code.
    return m_clGest.bDecritStructure(L"Elem.Point", nullptr, b, static_cast<u32>(b.dwGetSize()));
  }
  CGestPOOExec* vpclGetGestParentComposantInterne() override { return m_pclParent; }

  void Ajoute(const wchar_t* pszNom, std::vector<std::pair<std::wstring, u8>> tabBase = {}) {
    asm_::STClasse st;
    st.sNom = pszNom;
    // 16 bytes of its own after its bases' parts (a base not added yet
    // counts 16).
    u32 nBases = 0;
    // With A added first and B derived from A, A has a base part of 0 and a size of 16, so B gets
    // a base part of 16 and a size of 32. Bases must therefore be added before the classes derived
    // from them for their real size to count.
    for (const auto& [sBase, nAcces] : tabBase) {
      auto it = m_tabRecord.find(sBase);
      nBases += it != m_tabRecord.end() ? it->second.anTaille[6] : 16;
    }
    // All the slots receive the same value, so reading slot 6 for a base above gives its size
    // whichever slot the loader uses.
    for (u32& s : st.anBase) s = nBases;
    for (u32& s : st.anTaille) s = nBases + 16;
    // Moved only now, because the loop above still reads the list.
    st.tabBase = std::move(tabBase);
    // Adding a name again replaces its record; a class already loaded from the old one is not
    // touched.
    m_tabRecord[pszNom] = st;
  }
  // The element (and library file) a class comes from.
  void Origine(const wchar_t* pszNom, CFichierVJLContexte* pclVJL) {
    // Call this before the class is loaded, as the class receives the element pointer when it is
    // created. A second call for the same name destroys the earlier element, which a loaded class
    // may still point at.
    auto p = std::make_unique<CElementExecution>();
    p->m_pclFichierVJL = pclVJL;
    m_tabElement[pszNom] = std::move(p);
  }
  // Null means that no origin was given, which the tests use for a class from no library.
  CElementExecution* pclElement(const wchar_t* pszNom) {
    auto it = m_tabElement.find(pszNom);
    return it != m_tabElement.end() ? it->second.get() : nullptr;
  }
  static CVJBufferMark Structure(const wchar_t* pszNom) {
    asm_::STClasse st;
    st.sNom = pszNom;
    // This 4 comes back as the instance size in the test of the first request.
    st.anTaille[6] = 4;
    st.tabMembre.push_back({L"X", 2, 8, {}, -1});
    CVJBufferMark b;
    asm_::EcritClasse(b, st, 96);
    // Writing leaves the position at the end, so it is put back to the start for whoever reads the
    // record.
    b.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    return b;
  }
  // pclVJL is the library on whose behalf the classes are asked for, null for none; the test of
  // classes met again depends on it.
  bool bChargeTout(std::vector<CTString> tabNom, CChargeClasseCollectionEnsemble& clCharge, CVM* pclVM,
                   CXError* pclErreur, CFichierVJLContexte* pclVJL = nullptr) {
    return m_clGest.bChargeListeClasse(pclVJL, tabNom, nullptr, &clCharge, pclVM, pclErreur);
  }

  std::map<std::wstring, asm_::STClasse> m_tabRecord;
  std::map<std::wstring, std::unique_ptr<CElementExecution>> m_tabElement;
  test::STJournalClasse m_stJournal;
  // Declared after the elements and the journal, which therefore outlive it.
  CGestPOOExec m_clGest;
  CContexteExecution m_clContexte;
  // Built on the context, so it has to stay declared after it.
  CElementExecution m_clTypes{&m_clContexte, nullptr, nullptr};
  CGestPOOExec* m_pclComposant = nullptr;
  CGestPOOExec* m_pclParent = nullptr;
  // Names asked of vbForceChargementCode, in order, whether granted or refused.
  std::vector<std::wstring> m_tabForces;
};

using Journal = std::vector<std::wstring>;

TEST(CGestPOOChargement, TheBatchIsPreparedBeforeAnyClassCodeRunsAndListedOnce) {
  CSource s;
  s.Ajoute(L"A");
  s.Ajoute(L"B", {{L"A", 2}});
  CChargeClasseCollectionEnsemble clCharge(nullptr);
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_TRUE(s.bChargeTout({L"B", L"A"}, clCharge, nullptr, &clErreur));
  // B's record already brings in A as its base, and A is also named in the list, yet the batch
  // holds two classes and not three.
  ASSERT_EQ(clCharge.nGetNbClasse(), 2);
  // Gathering does not prepare: that is left to bInitNouvelleClasse.
  EXPECT_FALSE(clCharge.pclGetClasse(0)->pclGetManipulateur()->bPrepare());
  // The same list again adds nothing.
  ASSERT_TRUE(s.bChargeTout({L"A", L"B"}, clCharge, nullptr, &clErreur));
  EXPECT_EQ(clCharge.nGetNbClasse(), 2);

  ASSERT_TRUE(s.m_clGest.bInitNouvelleClasse(&clCharge, nullptr, &clErreur));
  CKLClass* pclB = clCharge.pclGetClasse(0);
  CKLClass* pclA = clCharge.pclGetClasse(1);
  EXPECT_TRUE(pclB->pclGetManipulateur()->bPrepare());
  EXPECT_EQ(pclB->pclGetManipulateur()->nGetTailleEntete(), 24u);
  // The base first (dependency ordering), each once.
  EXPECT_EQ(s.m_stJournal.tab, (Journal{L"init A", L"init B"}));
  EXPECT_TRUE(pclA->bInitialisee() && pclB->bInitialisee());
  ASSERT_EQ(s.m_clGest.tabGetClasseInitialisee().size(), 2u);
  // The list runs from the latest to the earliest: A's code ran first, then B's, and B is at index
  // 0. Read from the front, it gives the order of termination expected below, a derived class
  // before its base.
  EXPECT_EQ(s.m_clGest.tabGetClasseInitialisee()[0], pclB);

  // A prepared class is not gathered again.
  CChargeClasseCollectionEnsemble clAutre(nullptr);
  ASSERT_TRUE(s.bChargeTout({L"A"}, clAutre, nullptr, &clErreur));
  EXPECT_EQ(clAutre.nGetNbClasse(), 0);

  // Termination in the reverse order of initialisation, once.
  ASSERT_TRUE(s.m_clGest.bExecuteTerminaisonClasse(nullptr, nullptr, &clErreur));
  ASSERT_TRUE(s.m_clGest.bExecuteTerminaisonClasse(nullptr, nullptr, &clErreur));
  EXPECT_EQ(s.m_stJournal.tab, (Journal{L"init A", L"init B", L"term B", L"term A"}));
  // Forgetting every class keeps the class list.
  s.m_clGest.TermineClasse(nullptr);
  EXPECT_TRUE(s.m_clGest.tabGetClasseInitialisee().empty());
  // A null library empties the list of initialised classes but leaves the classes loaded. Given a
  // library, the same call also removes that library's classes, as a later test shows.
  EXPECT_EQ(s.m_clGest.nGetNbClasse(), 2);
}

TEST(CGestPOOChargement, AFailingClassStopsTheBatchWithTheMachinesError) {
  CSource s;
  s.Ajoute(L"A");
  s.Ajoute(L"B");
  s.Ajoute(L"C");
  // Makes the initialisation code of B fail; loading does not run it, so bChargeTout still
  // succeeds below.
  s.m_stJournal.tabEchec.insert(L"B");
  test::CMachineLocale clVM;
  CChargeClasseCollectionEnsemble clCharge(nullptr);
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_TRUE(s.bChargeTout({L"A", L"B", L"C"}, clCharge, &clVM, &clErreur));
  EXPECT_FALSE(s.m_clGest.bInitNouvelleClasse(&clCharge, &clVM, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1149u);
  // B's line is written although its code fails, and C has none because the batch stops there.
  EXPECT_EQ(s.m_stJournal.tab, (Journal{L"init A", L"init B"}));
  // Every class of the batch was prepared all the same.
  EXPECT_TRUE(clCharge.pclGetClasse(2)->pclGetManipulateur()->bPrepare());
  // The flag and the list differ for a failed class: B is not initialised, yet it is counted in
  // the list below because its code was started.
  EXPECT_FALSE(clCharge.pclGetClasse(1)->bInitialisee());
  ASSERT_EQ(s.m_clGest.tabGetClasseInitialisee().size(), 2u);  // A, and B whose code ran
}

TEST(CGestPOOChargement, AFailingBaseLeavesTheDerivedClassToTryAgain) {
  CSource s;
  s.Ajoute(L"A");
  s.Ajoute(L"B", {{L"A", 2}});
  s.m_stJournal.tabEchec.insert(L"A");
  // B is loaded without a batch, and its base A with it, so bExecuteInitClass has to see to the
  // base by itself.
  CKLClass* pclB = s.m_clGest.pclGetKLClass(L"B");
  ASSERT_NE(pclB, nullptr);
  // A fails first, so B's own code is not reached and B keeps its uninitialised state.
  EXPECT_FALSE(pclB->bExecuteInitClass(nullptr));
  EXPECT_FALSE(pclB->bInitialisee());
  s.m_stJournal.tabEchec.clear();
  EXPECT_TRUE(pclB->bExecuteInitClass(nullptr));
  // A appears twice, for the failure and the retry, while B appears once: a failed base is run
  // again rather than remembered as done.
  EXPECT_EQ(s.m_stJournal.tab, (Journal{L"init A", L"init A", L"init B"}));
}

// A class whose initialisation code asks for the class again.
class CClasseReentrante : public CClasseJournal {
 public:
  using CClasseJournal::CClasseJournal;
  bool vbExecuteCodeClasse(u32 n, CVM* pclVM) override {
    // The nested call must succeed without running the code again, or the two methods would call
    // each other without end. It comes before the journal line, so a single "init Cycle" shows
    // that nothing ran twice.
    EXPECT_TRUE(bExecuteInitClass(pclVM));
    return CClasseJournal::vbExecuteCodeClasse(n, pclVM);
  }
};

TEST(CGestPOOChargement, AClassAskedForDuringItsOwnInitialisationWarnsOnce) {
  test::STJournalClasse st;
  CClasseReentrante cl(&st);
  cl.SetNom(L"Cycle");
  test::CJournalEnregistreur clJournal;
  test::CMachineLocale clVM(&clJournal);
  clJournal.Journal(1, 0, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE);
  EXPECT_TRUE(cl.bExecuteInitClass(&clVM));
  EXPECT_EQ(clJournal.tabWarnings().size(), 1u);
  EXPECT_EQ(st.tab, (Journal{L"init Cycle"}));
  EXPECT_TRUE(cl.bInitialisee());
}

TEST(CGestPOOChargement, TheClassesOfOneLibraryEndAloneAndNotWhileInstancesLive) {
  CFichierVJLContexte clVJL1(nullptr, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  CFichierVJLContexte clVJL2(nullptr, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  CSource s;
  for (const wchar_t* psz : {L"A", L"B", L"C"}) s.Ajoute(psz);
  s.Origine(L"A", &clVJL1);
  s.Origine(L"B", &clVJL2);
  // A and C share a library while B, initialised between them, has another, so the classes to end
  // are not next to each other in the list.
  s.Origine(L"C", &clVJL1);
  CChargeClasseCollectionEnsemble clCharge(nullptr);
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_TRUE(s.bChargeTout({L"A", L"B", L"C"}, clCharge, nullptr, &clErreur));
  ASSERT_TRUE(s.m_clGest.bInitNouvelleClasse(&clCharge, nullptr, &clErreur));
  // Cleared so that the expectations below see termination lines alone.
  s.m_stJournal.tab.clear();

  // C (initialised last) still has an instance: nothing of the library runs.
  CKLClass* pclC = clCharge.pclGetClasse(2);
  // The count is set by hand and no instance exists, so it must return to 0 before the termination
  // that is expected to succeed.
  pclC->_nNbInstance() = 1;
  EXPECT_FALSE(s.m_clGest.bExecuteTerminaisonClasse(&clVJL1, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1139u);
  // A is not ended either, although it has no instance of its own.
  EXPECT_TRUE(s.m_stJournal.tab.empty());
  pclC->_nNbInstance() = 0;
  ASSERT_TRUE(s.m_clGest.bExecuteTerminaisonClasse(&clVJL1, nullptr, &clErreur));
  EXPECT_EQ(s.m_stJournal.tab, (Journal{L"term C", L"term A"}));

  // The termination code has already run; this call removes A and C from both the class list and
  // the list of initialised classes, leaving B in each.
  s.m_clGest.TermineClasse(&clVJL1);
  ASSERT_EQ(s.m_clGest.nGetNbClasse(), 1);
  EXPECT_EQ(std::wstring(s.m_clGest.pclGetClasse(0)->clGetNom().pszGet()), L"B");
  ASSERT_EQ(s.m_clGest.tabGetClasseInitialisee().size(), 1u);
  EXPECT_EQ(s.m_clGest.tabGetClasseInitialisee()[0], s.m_clGest.pclGetClasse(0));
}

// The enumerations, combinations and structures the elements of a library
// declared go with its classes; those of other elements stay.
TEST(CGestPOOChargement, TheTypesAndStructuresOfOneLibraryEndWithItsClasses) {
  CFichierVJLContexte clVJL1(nullptr, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  CFichierVJLContexte clVJL2(nullptr, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  CElementExecution clElement1, clElement2;  // outlive what they declare
  clElement1.m_pclFichierVJL = &clVJL1;
  clElement2.m_pclFichierVJL = &clVJL2;
  // No source is needed: the types are given ready made, and the structures are declared and
  // looked up but never read.
  CGestPOOExec clGest(nullptr);
  ASSERT_TRUE(clGest.bDecritEnumeration(new CEnumerationExec(L"Jour", clElement1)));
  ASSERT_TRUE(clGest.bDecritCombinaison(new CCombinaisonExec(L"Style", clElement1)));
  ASSERT_TRUE(clGest.bDecritEnumeration(new CEnumerationExec(L"Mois", clElement2)));
  CVJBufferMark b;
  // An empty buffer with size 0 is enough, as declaring does not read the record.
  ASSERT_TRUE(clGest.bDecritStructure(L"Point", &clElement1, b, 0));
  ASSERT_TRUE(clGest.bDecritStructure(L"Taille", &clElement2, b, 0));
  // A value of Jour still held: the type lives on, ended, for its holder.
  CEnumerationExec* pclJour = clGest.pclGetEnumeration(L"Jour", nullptr);
  ASSERT_NE(pclJour, nullptr);
  pclJour->vAddRef();

  clGest.TermineClasse(&clVJL1);
  // Three user types were declared and Mois is left; structures are counted apart.
  EXPECT_EQ(clGest.nGetNbTypeUtilisateur(), 1);
  EXPECT_EQ(clGest.pclGetEnumeration(L"Jour", nullptr), nullptr);
  EXPECT_EQ(clGest.pclGetCombinaison(L"Style", nullptr), nullptr);
  EXPECT_NE(clGest.pclGetEnumeration(L"Mois", nullptr), nullptr);
  ASSERT_EQ(clGest.nGetNbStructure(), 1);
  EXPECT_EQ(clGest.__pclGetStructure(L"Point"), nullptr);
  EXPECT_NE(clGest.__pclGetStructure(L"Taille"), nullptr);
  // A result of 0 shows that the loader had already given up its own reference and that the test
  // held the last one.
  EXPECT_EQ(pclJour->vRelease(), 0);
  clGest.Term();
}

TEST(CGestPOOChargement, AClassMetAgainFromAnotherLibraryWarns) {
  CFichierVJLContexte clVJL1(nullptr, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  CFichierVJLContexte clVJL2(nullptr, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  CFichierVJLContexte clPartagee(nullptr, CFichierVJLContexte::VJL_RESSOURCE, nullptr);
  CSource s;
  // Libre gets no origin below, so its element is null and it counts as coming from no library.
  for (const wchar_t* psz : {L"Libre", L"Autre", L"Partagee"}) s.Ajoute(psz);
  s.Origine(L"Autre", &clVJL1);
  s.Origine(L"Partagee", &clPartagee);
  test::CJournalEnregistreur clJournal;
  test::CMachineLocale clVM(&clJournal);
  clJournal.Journal(1, 0, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE);
  CChargeClasseCollectionEnsemble clCharge(nullptr);
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_TRUE(s.bChargeTout({L"Libre", L"Autre", L"Partagee"}, clCharge, &clVM, &clErreur));
  ASSERT_TRUE(s.m_clGest.bInitNouvelleClasse(&clCharge, &clVM, &clErreur));
  CChargeClasseCollectionEnsemble clEncore(nullptr);
  ASSERT_TRUE(s.bChargeTout({L"Libre", L"Autre", L"Partagee"}, clEncore, &clVM, &clErreur, &clVJL2));
  // The classes are already prepared, so the second request gathers none of them and its effect is
  // limited to warnings.
  EXPECT_EQ(clEncore.nGetNbClasse(), 0);
  // Three classes are met again on behalf of clVJL2, but Partagee, whose file is of kind
  // VJL_RESSOURCE, gives no warning.
  ASSERT_EQ(clJournal.tabWarnings().size(), 2u);
  EXPECT_EQ(clJournal.tabWarnings()[0], 6003u);  // from no library
  EXPECT_EQ(clJournal.tabWarnings()[1], 6005u);  // from another library
  // Without anomaly warnings nothing is said.
  clJournal.Journal(0, 0, 0);
  ASSERT_TRUE(s.bChargeTout({L"Libre"}, clEncore, &clVM, &clErreur, &clVJL2));
  // The recorder keeps earlier warnings, so a total still at 2 means that this request added none.
  EXPECT_EQ(clJournal.tabWarnings().size(), 2u);
}

TEST(CGestPOOChargement, AStructureIsReadOnItsFirstRequest) {
  CSource s;
  CVJBufferMark b = CSource::Structure(L"Point");
  ASSERT_TRUE(s.m_clGest.bDecritStructure(L"Point", nullptr, b, static_cast<u32>(b.dwGetSize())));
  // Declared again: the first declaration stays.
  ASSERT_TRUE(s.m_clGest.bDecritStructure(L"POINT", nullptr, b, static_cast<u32>(b.dwGetSize())));
  // "Point" and "POINT" are one structure: names are compared without regard to case.
  ASSERT_EQ(s.m_clGest.nGetNbStructure(), 1);
  CKLStructure* pcl = s.m_clGest.__pclGetStructure(L"point");
  ASSERT_NE(pcl, nullptr);
  // __pclGetStructure looks the name up without reading, so the structure still has no member
  // here.
  EXPECT_TRUE(pcl->bALire());
  EXPECT_EQ(pcl->nGetNbMembre(), 0);

  // The declared object is filled in place, so a pointer obtained before the reading stays good
  // afterwards.
  EXPECT_EQ(s.m_clGest.pclChargeStructure(L"Point"), pcl);
  EXPECT_FALSE(pcl->bALire());
  EXPECT_EQ(pcl->nGetNbMembre(), 1);
  EXPECT_EQ(pcl->nGetTailleInstance(), 4);
  EXPECT_TRUE(pcl->pclGetManipulateur()->bPrepare());
  // A structure has no header, whereas the classes of this source have one of 24.
  EXPECT_EQ(pcl->pclGetManipulateur()->nGetTailleEntete(), 0u);
  // A second request reads nothing more.
  EXPECT_EQ(s.m_clGest.pclChargeStructure(L"POINT"), pcl);
  EXPECT_EQ(pcl->nGetNbMembre(), 1);

  EXPECT_EQ(s.m_clGest.pclChargeStructure(L"Absente"), nullptr);
  EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2411u);
}

// A structure whose reading asks for the structure again.
class CStructureReentrante : public test::CFakeStructureExecution {
 public:
  CStructureReentrante(test::STJournalClasse* pst, CGestPOOExec* pclGest)
      : CFakeStructureExecution(pst), m_pclGest(pclGest) {}
  bool vbLoad(CVJBufferMark& b, unsigned int n, IGestType* pi) override {
    // The name must be the one the test declares, so that the request comes back to this very
    // object while it is being read.
    m_pclPendant = m_pclGest->pclChargeStructure(L"Noeud");
    // The state is noted now because it changes once the reading is over.
    m_bALirePendant = m_pclPendant != nullptr && m_pclPendant->bALire();
    // The real reading starts after the nested request has returned.
    return CFakeStructureExecution::vbLoad(b, n, pi);
  }
  CGestPOOExec* m_pclGest;
  CKLStructure* m_pclPendant = nullptr;
  bool m_bALirePendant = false;
};

class CSourceReentrante : public CSource {
 public:
  CKLStructure* vpclNouvelleStructure(const wchar_t*, CElementExecution*) override {
    m_pclCree = new CStructureReentrante(&m_stJournal, &m_clGest);
    m_pclCree->AddRef();
    // m_pclCree keeps a typed view of the object without a reference of its own; the one taken
    // above goes to the caller.
    return m_pclCree;
  }
  CStructureReentrante* m_pclCree = nullptr;
};

TEST(CGestPOOChargement, AStructureAskedForWhileItIsReadIsGivenUnread) {
  CSourceReentrante s;
  CVJBufferMark b = CSource::Structure(L"Noeud");
  ASSERT_TRUE(s.m_clGest.bDecritStructure(L"Noeud", nullptr, b, static_cast<u32>(b.dwGetSize())));
  CKLStructure* pcl = s.m_clGest.pclChargeStructure(L"Noeud");
  ASSERT_NE(pcl, nullptr);
  // The nested request gets the same object, neither null nor a second copy, but still marked as
  // unread.
  EXPECT_EQ(s.m_pclCree->m_pclPendant, pcl);
  EXPECT_TRUE(s.m_pclCree->m_bALirePendant);
  EXPECT_FALSE(pcl->bALire());
  EXPECT_EQ(pcl->nGetNbMembre(), 1);
}

TEST(CGestPOOChargement, QualifiedStructureNames) {
  // Declared before s, so the component's loader outlives the source that points at it.
  CSource composant;
  CVJBufferMark b = CSource::Structure(L"Point.Interne");
  ASSERT_TRUE(composant.m_clGest.bDecritStructure(L"Point.Interne", nullptr, b, static_cast<u32>(b.dwGetSize())));
  CSource s;
  s.m_pclComposant = &composant.m_clGest;
  // Component, dot, structure, dot, name: the rest is loaded by the component.
  CKLStructure* pcl = s.m_clGest.pclChargeStructure(L"Composant.Point.Interne");
  ASSERT_NE(pcl, nullptr);
  // The structure stays registered with the component: the name is cut at its first dot, and
  // "Point.Interne" is what the component's loader is asked for.
  EXPECT_EQ(pcl, composant.m_clGest.__pclGetStructure(L"Point.Interne"));
  // Element, dot, structure: the element's code is loaded first.
  CKLStructure* pclElem = s.m_clGest.pclChargeStructure(L"Elem.Point");
  ASSERT_NE(pclElem, nullptr);
  // The request through the component caused no loading of element code; "Elem" is the one name
  // noted.
  EXPECT_EQ(s.m_tabForces, (std::vector<std::wstring>{L"Elem"}));
  EXPECT_EQ(pclElem->nGetNbMembre(), 1);
  // An element that cannot be loaded gives its error.
  EXPECT_EQ(s.m_clGest.pclChargeStructure(L"Autre.Point"), nullptr);
  EXPECT_EQ(s.m_clGest.clGetErreur().nGetUserErrorCode(), 2411u);
  // Then the parent internal component is searched.
  s.m_pclParent = &composant.m_clGest;
  // Drops "Elem" and "Autre", noted by the requests above.
  s.m_tabForces.clear();
  EXPECT_EQ(s.m_clGest.pclChargeStructure(L".Point.Interne"), nullptr);
  EXPECT_EQ(s.m_clGest.pclChargeStructure(L"Point.Interne"), nullptr);  // element "Point" unknown
  // The name with a leading dot has no element part and asked for no code. "Point" comes from the
  // second request, which gives null even though the parent's loader holds a structure of that
  // full name.
  EXPECT_EQ(s.m_tabForces, (std::vector<std::wstring>{L"Point"}));
}

TEST(CGestPOOChargement, AStructureRefersToItselfByName) {
  test::STJournalClasse st;
  test::CFakeStructureExecution cl(&st);
  cl.SetNom(L"Point");
  CVJBufferMark b;
  cl.vSave(b, 0, nullptr);
  // From here on the declared name P2 is written in place of Point.
  cl.SetNomDeclare(L"P2");
  cl.vSave(b, 0, nullptr);
  cl.vSaveEtendu(36, b, 0, nullptr);
  // Names in the marked UTF-8 form: mark, length (text + 13), text, zero,
  // end mark.
  const unsigned char nom1[] = {1, 0, 0, 0, 0xFF, 0xCE, 0x88, 0xF1, 18, 0, 0, 0, 'P', 'o', 'i', 'n', 't', 0,
                                0xFE, 0xED, 0x98, 0xE1};
  // The length is 15: 2 letters plus 13, which is 4 for the mark, 4 for the length itself, 1 for
  // the zero and 4 for the end mark. Point, with 5 letters, gives 18.
  const unsigned char nom2[] = {2, 0, 0, 0, 0xFF, 0xCE, 0x88, 0xF1, 15, 0, 0, 0, 'P', '2', 0, 0xFE, 0xED, 0x98, 0xE1};
  const unsigned char nom3[] = {1, 0, 0, 0, 0xFF, 0xCE, 0x88, 0xF1, 15, 0, 0, 0, 'P', '2', 0, 0xFE, 0xED, 0x98, 0xE1};
  std::vector<unsigned char> tabAttendu(std::begin(nom1), std::end(nom1));
  tabAttendu.insert(tabAttendu.end(), std::begin(nom2), std::end(nom2));
  tabAttendu.insert(tabAttendu.end(), std::begin(nom3), std::end(nom3));
  // Must stop the test on a mismatch, since memcmp below reads that many bytes from the buffer.
  // The three names take 22, 19 and 19 bytes, 60 in all.
  ASSERT_EQ(b.dwGetSize(), tabAttendu.size());
  EXPECT_EQ(std::memcmp(b.pGetBuffer(), tabAttendu.data(), tabAttendu.size()), 0);
  EXPECT_TRUE(cl.vbTypeEtendu(36, 0x10));
  EXPECT_FALSE(cl.vbTypeEtendu(36, 0x08));
}

}  // namespace
}  // namespace vj
