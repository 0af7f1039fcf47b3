// The engine context as other libraries see it: the places of its
// operations in the table, the reserved places, its identity and its life
// through the engine manager's counts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeInfoProjet.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "db/manager/tests/ManagerQBTest.h"
#include "db/module/ModuleBase7.h"
#include "include/IContexteAssocieVM.h"
#include "include/IQBContextExtended.h"
#include "include/STManipAUB.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

// The place in the table of the virtual operation a member pointer names:
// under the Itanium ABI its first word is 1 + the entry's byte offset.
template <typename F>
std::ptrdiff_t CIT_nPlace(F f) {
  // A virtual member pointer here is two words, the entry's code and then the adjustment to this.
  // The function reads just the first, so another representation must stop the build rather than
  // give a false place.
  static_assert(sizeof(F) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t n = 0;
  // The copy reads the bits, since a member pointer has no cast to an integer.
  std::memcpy(&n, &f, sizeof n);
  // With 8-byte pointers, bHLitPremier at place 92 is held as 1 + 92 * 8 = 737, and (737 - 1) / 8
  // gives 92 again. The result means something for virtual functions alone: for others the first
  // word is the function's address.
  return (n - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// The first word of a polymorphic object points to its table's first function entry, so the index
// used on the result is the place CIT_nPlace computes. The void* drops the type: the caller must
// pass a live object whose table pointer is at its start.
void** CIT_Table(void* p) { return *static_cast<void***>(p); }

// A machine-side object that counts the notices of the context's end.
class CAssocieCompte final : public IContexteAssocieVM {
 public:
  int vnGetVersionIContexteAssocieVM() override { return kVERSION; }
  void vNotifieLiberationContexte() override { ++m_nNotifications; }
  CContexteQB* vpclGetCContexteQB() override { return nullptr; }
  int m_nNotifications = 0;
};

// A caller built on the interface holds an operation's place as a number, so a virtual added,
// removed or moved shifts those declared after it. The cases are spread along the table to show
// where a shift begins.
TEST(ContextInterface, CallersReachTheOperationsAtTheirPlaces) {
  struct STCas {
    std::ptrdiff_t nObtenu, nAttendu;
  };
  // bHConstruitValCle has two overloads at distant places, 29 and 245. The static_cast to the full
  // signature chooses which one is measured; the bare name would be ambiguous.
  const STCas tabCas[] = {
      {CIT_nPlace(&IQBContext::nGetVersion), 0},
      {CIT_nPlace(&IQBContext::nGetDllNum), 2},
      {CIT_nPlace(&IQBContext::StdVersion_EmptySlot_3), 5},
      {CIT_nPlace(&IQBContext::nExternalRelease), 6},
      {CIT_nPlace(&IQBContext::m46EmptyMethodQBContext), 11},
      {CIT_nPlace(&IQBContext::bHLitPremier), 92},
      {CIT_nPlace(&IQBContext::ExternalAddRef), 151},
      {CIT_nPlace(&IQBContext::Release), 237},
      {CIT_nPlace(static_cast<bool (IQBContext::*)(CAny*, const wchar_t*, const wchar_t*, ...)>(
           &IQBContext::bHConstruitValCle)),
       29},
      {CIT_nPlace(static_cast<bool (IQBContext::*)(const CAny*, const wchar_t*, const wchar_t*, unsigned int, CAny*)>(
           &IQBContext::bHConstruitValCle)),
       245},
      {CIT_nPlace(&IQBContextExtended::bHErreurModification), 246},
      {CIT_nPlace(&IQBContextExtended::bHSurErreur), 254},
      {CIT_nPlace(&IQBContextExtended::pclGetError), 265},
      {CIT_nPlace(&IQBContextExtended::piGetVM), 383},
      {CIT_nPlace(&IQBContextExtended::nExternalReleaseIVM), 562},
      {CIT_nPlace(&IQBContextExtended::eExternalGetItemData), 618},
      {CIT_nPlace(&IQBContextExtended::m1994EmptyMethodQBContextExtended), 651},
      {CIT_nPlace(&IQBContextExtended::nHGetHashDescription), 653},
      // After the interface: the destructor's two entries, then these.
      {CIT_nPlace(&CContext::vxReconnect), 656},
      {CIT_nPlace(&CContext::vxReconnectPatch), 657},
      {CIT_nPlace(&CContext::veGetReconnectID), 658},
      {CIT_nPlace(&CContext::vxCopyContext), 659},
      {CIT_nPlace(&CContext::vxpclCopyContext), 660},
      {CIT_nPlace(&CContext::vxPatchCopyContext), 661},
  };
  for (const STCas& st : tabCas) EXPECT_EQ(st.nObtenu, st.nAttendu);
  // The engine context's own operations answer at the same places.
  EXPECT_EQ(CIT_nPlace(&CContext::bHLitPremier), 92);
  // An override keeps the place of the operation it overrides, whereas a virtual that merely hides
  // it through another signature would get a new place after the interface.
  EXPECT_EQ(CIT_nPlace(&CContext::eExternalGetItemData), 618);
}

TEST(ContextInterface, DestructorEntriesFollowTheInterface) {
  // 654 ends the object in place, 655 also frees it: both tell the
  // machine-side object.
  using FnFin = void (*)(void*);
  // Declared before the contexts and used by both: it must be alive when each one ends, and its
  // count runs on from 1 to 2.
  CAssocieCompte clAssocie;
  // The buffer has the size and alignment of a context but does not come from the heap, so the
  // entry called on it must run the destructor without freeing.
  alignas(CContext) unsigned char tabPlace[sizeof(CContext)];
  auto* pclSurPlace = new (tabPlace) CContext(1);
  pclSurPlace->SetContexteAssocieVM(&clAssocie);
  // The entry is called as a plain function with the object as sole argument, which is how this
  // ABI passes this. The object is over after the call and must not be used or destroyed again.
  reinterpret_cast<FnFin>(CIT_Table(pclSurPlace)[654])(pclSurPlace);
  EXPECT_EQ(clAssocie.m_nNotifications, 1);

  // This one comes from the heap because entry 655 frees it; a delete afterwards would free it
  // twice.
  auto* pclTas = new CContext(2);
  pclTas->SetContexteAssocieVM(&clAssocie);
  reinterpret_cast<FnFin>(CIT_Table(pclTas)[655])(pclTas);  // the sanitizer sees a leak otherwise
  EXPECT_EQ(clAssocie.m_nNotifications, 2);
}

TEST(ContextInterface, ReservedPlacesDoNothing) {
  const int tabReserves[] = {3,   4,   5,   11,  69,  136, 137, 138, 139, 182, 203, 204, 205, 206,
                             207, 208, 209, 210, 212, 229, 240, 394, 470, 587, 588, 589, 590, 651};
  // The two terms follow the interfaces: 21 places up to 240 lie in IQBContext, whose last place
  // checked above is 245, and the 7 from 394 to 651 lie in IQBContextExtended. A place added to
  // the list must be added to its term.
  static_assert(std::size(tabReserves) == 21 + 7);
  CContext cl(1);
  // Set to true beforehand so that a reserved entry that altered this setting would show after the
  // loop.
  cl.FixeAutoCreateMode(true);
  using FnVide = void (*)(void*);
  for (int n : tabReserves) {
    // Only the object is passed, so an entry in the list must take no other argument; a real
    // operation put at one of these places would read arguments nobody gave.
    reinterpret_cast<FnVide>(CIT_Table(&cl)[n])(&cl);
    EXPECT_EQ(cl.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE) << n;
  }
  EXPECT_TRUE(cl.bAutoCreate());
  EXPECT_EQ(cl.nGetVersion(), 7733342);
}

TEST(ContextInterface, ObjectsOfTheComponentAreNewRegisteredContexts) {
  test::CManagerQBDuTest clManager;
  ASSERT_TRUE(clManager.bDemarre());
  auto* pi71 = static_cast<IQBContextExtended*>(KLL_pQueryOtherProxy(71));
  auto* pi72 = static_cast<IQBContextExtended*>(KLL_pQueryOtherProxy(72));
  ASSERT_TRUE(pi71 != nullptr && pi72 != nullptr);
  EXPECT_NE(pi71, pi72);
  EXPECT_EQ(pi72->nGetVersion(), 7733342);
  EXPECT_EQ(pi72->nGetCompatSince(), 3145797);
  EXPECT_EQ(pi72->nGetDllNum(), 7);
  // The identifiers are consecutive, so this holds only because 71 was asked for before 72 and no
  // context was made in between.
  EXPECT_EQ(pi72->vnGetContextID(), pi71->vnGetContextID() + 1);
  EXPECT_EQ(clManager.cl().pclGetContextFromID(pi72->vnGetContextID()), static_cast<CContext*>(pi72));
  EXPECT_EQ(pi72->nGetNbModifiedRecord(), 0u);
  EXPECT_EQ(pi72->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(pi72->piGetTableManager(), static_cast<CContext*>(pi72)->pclGetTableManager());
  // Each context has a single reference, so either form of release ends it and returns the 0 left.
  // Neither pointer may be used from its release on.
  EXPECT_EQ(pi71->Release(), 0);
  EXPECT_EQ(pi72->nExternalRelease(), 0);
  EXPECT_EQ(clManager.cl().nGetNbContextes(), 0u);
}

TEST(ContextInterface, ReleasesCountDownToTheEnd) {
  test::CManagerQBDuTest clManager;
  ASSERT_TRUE(clManager.bDemarre());
  IQBContextExtended* pi = clManager.cl().xpclGetContext();
  // Read while the context lives: after the last release only the number can be used to ask the
  // manager about it.
  const unsigned int nId = pi->vnGetContextID();
  // The context arrives with one reference, and this makes two, so that one release can be seen to
  // keep it.
  pi->ExternalAddRef();
  EXPECT_EQ(pi->nExternalReleaseIVM(nullptr), 1);  // 2 -> 1: kept
  EXPECT_EQ(clManager.cl().pclGetContextFromID(nId), static_cast<CContext*>(pi));
  EXPECT_EQ(pi->piGetVM(), nullptr);
  EXPECT_EQ(pi->nExternalReleaseIVM(nullptr), 0);  // 1 -> 0: ended
  EXPECT_EQ(clManager.cl().pclGetContextFromID(nId), nullptr);
}

TEST(ContextInterface, AFailedOperationLeavesItsErrorInTheContext) {
  CContext cl(1);
  IQBContextExtended* pi = &cl;
  // No cluster manager listens there.
  EXPECT_FALSE(pi->bHClusterDemarre(L"127.0.0.1:1", nullptr));
  EXPECT_EQ(pi->pclGetError()->nGetDetailId(), 73800u);
  EXPECT_NE(pi->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // Clears the first error, so that the code read below can only come from the second operation.
  pi->pclGetError()->RAZ();
  // A pointer-answering operation built since: without the SQL library it
  // answers null and leaves its error (never the stub's).
  EXPECT_EQ(pi->piGetAnalyseQueryEdition(STManipAUB{}), nullptr);
  EXPECT_EQ(pi->pclGetError()->nGetUserErrorCode(), 70199u);
  EXPECT_NE(pi->pclGetError()->nGetUserErrorCode(), 72326u);
}

TEST(ContextInterface, LibraryMachineSideObjectAndSettings) {
  CContext cl(4);
  IQBContextExtended* pi = &cl;
  auto* piA = reinterpret_cast<IKLLibrary*>(std::uintptr_t{0x1000});  // never called: not ours
  // Binding a library returns the one bound before: null the first time, then piA when it is
  // unbound.
  EXPECT_EQ(pi->ComposanteInit(piA), nullptr);
  EXPECT_EQ(pi->piGetKLLibrary(), piA);
  // Unbound before piGetVM is asked: with no machine attached, that answer comes from the bound
  // library, and this address has no object behind it.
  EXPECT_EQ(pi->ComposanteInit(nullptr), piA);
  EXPECT_EQ(pi->piGetVM(), nullptr);

  // Declared after the context, so destroyed before it. The last one attached must be detached
  // before the test ends, or the context's end would notify a dead object.
  CAssocieCompte clA, clB;
  pi->SetContexteAssocieVM(&clA);
  EXPECT_EQ(pi->piGetContexteAssocieVM(), &clA);
  pi->SetContexteAssocieVM(&clB);  // the machine replaces or clears its own object
  EXPECT_EQ(pi->piGetContexteAssocieVM(), &clB);
  pi->SetContexteAssocieVM(nullptr);
  // Replacing or clearing the object sends it no notice; only the context's end does.
  EXPECT_EQ(clA.m_nNotifications + clB.m_nNotifications, 0);

  pi->FixeAutoCreateMode(true);
  EXPECT_TRUE(cl.bAutoCreate());
  pi->FixeInfo(nullptr);  // no project: unchanged
  EXPECT_TRUE(cl.bAutoCreate());
  test::CFakeInfoProjet clProjet(false);
  // The project's value, false here, replaces the true set by hand.
  pi->FixeInfo(&clProjet);
  EXPECT_FALSE(cl.bAutoCreate());
  clProjet.m_bCreationAuto = true;
  // The field changed after the first call, so the project is given again for the context to take
  // the new value.
  pi->FixeInfo(&clProjet);
  EXPECT_TRUE(cl.bAutoCreate());

  // Filled with "x" so that the empty name proves the call wrote to the buffer even with no table
  // used yet. The buffer must hold kTAILLE_NOM_TABLE characters.
  wchar_t szNom[CContext::kTAILLE_NOM_TABLE] = L"x";
  pi->GetLastUsedTable(szNom);
  EXPECT_STREQ(szNom, L"");
  EXPECT_TRUE(pi->bHTermineContexteVM());
}

TEST(ContextInterface, TheMachineIsTheAttachedOneElseTheLibrarysCaller) {
  // Three elements give three distinct addresses, enough to tell which machine was answered.
  int tabMachines[3] = {};
  IVM* piAppelant = reinterpret_cast<IVM*>(&tabMachines[0]);  // addresses only: never called
  IVM* piContexte = reinterpret_cast<IVM*>(&tabMachines[1]);
  IVM* piLiberation = reinterpret_cast<IVM*>(&tabMachines[2]);
  CComposanteQuillbase clComposante;
  STKLAppel stAppel;
  stAppel.piVM = piAppelant;
  // The component keeps a pointer to this local call record, so the previous one is saved here and
  // put back before the record goes out of scope.
  STKLAppel* pstAvant = clComposante.ChangeContexteAppel(&stAppel);
  CContext cl(1);
  IQBContextExtended* pi = &cl;
  EXPECT_EQ(pi->piGetVM(), nullptr);
  pi->ComposanteInit(&clComposante);
  EXPECT_EQ(pi->piGetVM(), piAppelant);
  cl.SetVM(piContexte);
  EXPECT_EQ(pi->piGetVM(), piContexte);
  // Each step adds a machine without removing the earlier ones, which shows the precedence: the
  // one from SetVMLiberation, then the one from SetVM, then the library's caller.
  cl.SetVMLiberation(piLiberation);
  EXPECT_EQ(pi->piGetVM(), piLiberation);
  clComposante.ChangeContexteAppel(pstAvant);
  pi->ComposanteInit(nullptr);
}

// The library's cast to the component, kept from one call to the next,
// follows every binding: another library's caller, the first one's again,
// none, and a library bound again where the context kept its cast.
TEST(ContextInterface, TheLibrarysCallerFollowsEachBinding) {
  int tabMachines[2] = {};
  IVM* piA = reinterpret_cast<IVM*>(&tabMachines[0]);  // addresses only: never called
  IVM* piB = reinterpret_cast<IVM*>(&tabMachines[1]);
  CComposanteQuillbase clA, clB;
  STKLAppel stA, stB;
  stA.piVM = piA;
  stB.piVM = piB;
  STKLAppel* pstAvantA = clA.ChangeContexteAppel(&stA);
  STKLAppel* pstAvantB = clB.ChangeContexteAppel(&stB);
  CContext cl(1);
  IQBContextExtended* pi = &cl;
  // The order matters: the same library twice, another, none, then each again. A cast kept from an
  // earlier binding would answer the wrong machine at one of the changes.
  const struct {
    CComposanteQuillbase* pclLibrairie;
    IVM* piAttendue;
  } tabCas[] = {{&clA, piA}, {&clA, piA}, {&clB, piB}, {nullptr, nullptr}, {&clB, piB}, {&clA, piA}};
  for (const auto& c : tabCas) {
    pi->ComposanteInit(c.pclLibrairie);
    EXPECT_EQ(pi->piGetVM(), c.piAttendue);
    EXPECT_EQ(pi->piGetVM(), c.piAttendue);  // from the kept cast
  }
  // The bound library's current call changes under it: its new caller.
  STKLAppel stA2;
  stA2.piVM = piB;
  // clA is still bound from the last case and ComposanteInit is not called again, so the caller
  // must be read at each request: only the cast may be kept, not the machine. The returned record
  // is stA, not the one to restore, hence pstAvantA below.
  clA.ChangeContexteAppel(&stA2);
  EXPECT_EQ(pi->piGetVM(), piB);
  clA.ChangeContexteAppel(pstAvantA);
  clB.ChangeContexteAppel(pstAvantB);
  pi->ComposanteInit(nullptr);
  EXPECT_EQ(pi->piGetVM(), nullptr);
}

TEST(ContextInterface, NamesTellWhatTheyDesignate) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bEcritFichierAnalyse("analyse A generation=1\n"
                                         "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
                                         "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
                                         "rubrique Client Nom id=12 type=2 taille=30\n"
                                         "vue VueN id=61 flags=0 membres=X\n"
                                         "liaison ClientVille id=77 source=Client jsource=1 rubsource=Nom "
                                         "jrubsource=12 relie=Client jrelie=1 rubrelie=Nom jrubrelie=12 "
                                         "contrainte=65\n"
                                         "liaison Ordre id=78 source=Client jsource=1 rubsource=Nom "
                                         "jrubsource=12 relie=Client jrelie=1 rubrelie=Nom jrubrelie=12 "
                                         "contrainte=64\n"
                                         "connexion 7 nom=Serveur\n",
                                         clDossier.W(L"a.vjd"), &err))
      << err.nLigne << ": " << err.sMessage;
  test::CManagerQBDuTest clManager;
  ASSERT_TRUE(clManager.bDemarre());
  CContext cl(1);
  cl.pclGetTableManager()->xOpenAnalysis(clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
  // A connection the program described lives in the context alone.
  cl.pclGetTableManager()->xDescribeConnection(L"Décrite", nullptr, nullptr, L"srv", L"B", L"VornixQB7", -1, nullptr,
                                               0);
  IQBContextExtended* pi = &cl;
  struct STCas {
    const wchar_t* pszNom;
    int eAttendu;
  };
  // The answers are 0 for a table, by name or abbreviation, 1 for an item, 2 for a link, 7 for a
  // connection, 8 for a view and -1 for none, null and empty names included. Ordre is in the
  // analysis yet gives -1: apart from name and id it differs from ClientVille only by its
  // contrainte, 64 against 65. "decrite" finds "Décrite", so case and accent do not count.
  const STCas tabCas[] = {
      {L"Client", 0},     {L"CL", 0},     {L"Client.Nom", 1}, {L"Client.Age", -1}, {L"Autre.Nom", -1},
      {L"VueN", 8},       {L"Serveur", 7}, {L"Inconnu", -1},  {L"", -1},           {nullptr, -1},
      {L"ClientVille", 2}, {L"Ordre", -1}, {L"decrite", 7},
  };
  // A null name cannot be streamed as text, so the message shows "-" for it.
  for (const STCas& st : tabCas) EXPECT_EQ(pi->eGetObjectType(st.pszNom), st.eAttendu) << (st.pszNom ? st.pszNom : L"-");
  // An unknown name is an answer, not a failure: the -1 cases above leave no error in the context.
  EXPECT_EQ(cl.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // The last used table by its name, whatever name reached it.
  CTableManager* pclTM = cl.pclGetTableManager();
  // The table is reached by its abbreviation in lower case, so the name read back cannot be a mere
  // copy of the one asked for.
  pclTM->SetLastUsedDataAccess(pclTM->xpclGetUserDataAccess(L"cl", 0, nullptr, 0, 0, 0));
  wchar_t szNom[CContext::kTAILLE_NOM_TABLE] = {};
  pi->GetLastUsedTable(szNom);
  EXPECT_STREQ(szNom, L"Client");
}

}  // namespace
}  // namespace vj
