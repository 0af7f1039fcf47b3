// Overloaded event code: the first access to an event gives the control's
// compiled code, which an added procedure follows; an assignment replaces
// it and tells the control once; the before part runs ahead without a
// notice; an emptied overload is not overloaded; reserved and unknown
// events give 1018; a duplicated set is independent and shares delegates.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CObjetSurchargeTraitementChamp.h"
#include "vm/objects/CSurchargeTraitement.h"

namespace vj {
namespace {

using test::CVMTenue;

// Opcode handed to m_clRemplacee with InstJournal as its handler. The three assembled bodies
// consist of this single byte, so running one leaves exactly one id in the journal.
constexpr u8 kOP_TEST = 0xFE;
// Has to agree with objet=0xF00 of BTN in the assembled text and with the m_qwIdCode given to the
// controls. In a journal, 0xF00 means that the control's compiled code ran.
constexpr u64 kID_CODE = 0xF00;
constexpr u32 kEVENEMENT = 7;  // an event of the control (its code compiled); adjusted as it is
constexpr u32 kEVENEMENT_SANS_CODE = 8;

// The instruction handler is a plain function with no access to the fixture, so it reaches the
// journal through this pointer. The fixture's constructor sets it and its destructor clears it; no
// test instruction may run outside that span.
std::vector<u64>* g_pJournal = nullptr;

// Logs the object id of the treatment being run, then asks the machine to leave execution. The
// request is needed because the body is one byte long and has no instruction after it to end the
// run.
void InstJournal(CVM* pclVM) {
  g_pJournal->push_back(pclVM->pclGetCodeExec()->m_pclTraitement->pclGetDescription()->m_qwIdObjet);
  pclVM->SetModeExecution(MODEEXEC_QUITTE, false);
}

class CSurchargeTraitementTest : public test::CTestAllocateurCompte {
 protected:
  // The numbers in the assembled text carry the tests: objet= is the id the journal receives, and
  // code=7 of BTN is kEVENEMENT. Nothing is assembled for code 8, which leaves
  // kEVENEMENT_SANS_CODE without compiled code.
  CSurchargeTraitementTest() : m_clRemplacee(gpGetTabInst(600), kOP_TEST, &InstJournal), m_vm(m_env.pclCreeProjet()) {
    g_pJournal = &m_tabJournal;
    std::vector<u8> v;
    assembleur::STErreurAsm err;
    EXPECT_TRUE(assembleur::bAssembleBloc(".traitement PROC_A objet=0xA00 code=0x20001\n    .octets FE\n"
                                          ".traitement PROC_B objet=0xB00 code=0x20002\n    .octets FE\n"
                                          ".traitement BTN objet=0xF00 code=7\n    .octets FE\n",
                                          v, &err))
        << err.nLigne << ": " << err.sMessage;
    CVJBufferMark b;
    b.Set(v.data(), static_cast<unsigned long>(v.size()));
    EXPECT_TRUE(m_env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &m_clElement, false));
    m_pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN");
    m_pclChamp = NouveauChamp(L"BTN");
  }
  // The machine is reset while the environment, the controls and the journal still exist; the
  // journal pointer is cleared after that, so a handler called during the reset would still find
  // it.
  ~CSurchargeTraitementTest() override {
    m_vm->RAZ();
    g_pJournal = nullptr;
  }
  // Every control made here has the same code id and the same two events, so a second control runs
  // the same compiled code as the first and also logs 0xF00.
  test::CChampIHM* NouveauChamp(const wchar_t* pszNom) {
    test::CChampIHM* pcl = m_pclFenetre->pclAjouteChamp(pszNom, 4);
    pcl->m_piVM = m_vm.pcl();
    pcl->m_qwIdCode = kID_CODE;
    pcl->m_tabTraitements = {kEVENEMENT, kEVENEMENT_SANS_CODE};
    return pcl;
  }
  // The value of one event of a control (null with the error filled).
  CObjetSurchargeTraitement* pclEvenement(test::CChampIHM* pclChamp, u32 n, CXError* pclErreur) {
    // The property object is needed just for the indexing and is released at once. The returned
    // value stays usable after that and belongs to the caller, who must call vRelease on it.
    auto* pclPropriete = new CObjetSurchargeTraitementChamp(pclChamp, 36);
    CIndiceSubElem clIndice(static_cast<int>(n));
    CGeneriqueObjet* pcl = pclPropriete->vpclGetSousElementIndice(clIndice, m_vm.pcl(), pclErreur);
    pclPropriete->vRelease();
    return static_cast<CObjetSurchargeTraitement*>(pcl);
  }
  // Stack level holding a procedure name, as the language would pass it to an operator. The
  // destructor empties the level, so the name lives as long as the CNom and can serve several
  // calls.
  struct CNom {
    explicit CNom(const wchar_t* psz) { cl.Push_CodePage(psz, false, 1252); }
    ~CNom() { cl.PurgeEtVide(nullptr); }
    CSLevel cl;
  };
  // What the control's set runs for the event (nothing when it is not
  // overloaded).
  std::vector<u64> Execute(test::CChampIHM* pclChamp, u32 n) {
    // Clearing first makes the result describe this run alone. It is returned as a copy, so a
    // later call does not alter a result already taken.
    m_tabJournal.clear();
    CGeneriqueProcedure* pcl =
        pclChamp->m_piSurcharge != nullptr ? pclChamp->m_piSurcharge->vpclGetTraitement(n, 0) : nullptr;
    if (pcl != nullptr) {
      EXPECT_EQ(pcl->veExecuteInterne(nullptr, 0, nullptr, nullptr, nullptr, 0, m_vm.pcl()), RESULTATCODE_EXECUTE);
    }
    return m_tabJournal;
  }

  // Declaration order matters: members are destroyed in reverse, so the machine goes before the
  // environment that created it, and the journal goes last.
  std::vector<u64> m_tabJournal;
  test::CEntreeRemplacee m_clRemplacee;
  test::CEnvironnementVM m_env;
  CElementExecution m_clElement;
  CVMTenue m_vm;
  test::CComposanteIHM m_ihm;
  test::CFenetreIHM* m_pclFenetre = nullptr;
  test::CChampIHM* m_pclChamp = nullptr;
};

TEST_F(CSurchargeTraitementTest, TheFirstAccessRunsTheCompiledCodeAnAddedProcedureAfterIt) {
  // The notification counters and the set are queried with the raw event numbers, which is valid
  // only if the adjustment leaves 7 and 8 unchanged.
  ASSERT_EQ(CAccesObjetIHM::s_dwAjusteIdTraitement(m_pclChamp, kEVENEMENT), kEVENEMENT);
  ASSERT_EQ(CAccesObjetIHM::s_dwAjusteIdTraitement(m_pclChamp, kEVENEMENT_SANS_CODE), kEVENEMENT_SANS_CODE);
  _CXErrorModule0 clErreur;
  CObjetSurchargeTraitement* pcl = pclEvenement(m_pclChamp, kEVENEMENT, &clErreur);
  ASSERT_NE(pcl, nullptr) << clErreur.pszGetUserMessage();
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_SURCHARGE);
  EXPECT_EQ(pcl->vwGetFullType(m_vm.pcl()), 61);
  // Merely reading the event has created the control's set; no assignment was needed.
  ASSERT_NE(m_pclChamp->m_piSurcharge, nullptr);
  EXPECT_EQ(Execute(m_pclChamp, kEVENEMENT), (std::vector<u64>{kID_CODE}));
  CNom clNom(L"PROC_A");
  EXPECT_TRUE(pcl->vbIncrementeValeur(&clNom.cl, m_vm.pcl(), &clErreur));
  EXPECT_EQ(Execute(m_pclChamp, kEVENEMENT), (std::vector<u64>{kID_CODE, 0xA00}));
  // The count covers the whole test so far: the addition gave the one notice, the first access
  // gave none.
  EXPECT_EQ(m_pclChamp->nNotifications(kEVENEMENT), 1);
  // A second access finds the same overload.
  CObjetSurchargeTraitement* pclEncore = pclEvenement(m_pclChamp, kEVENEMENT, &clErreur);
  ASSERT_NE(pclEncore, nullptr);
  // The two accesses may give distinct value objects, so the comparison is made on the overload
  // behind them.
  EXPECT_EQ(pclEncore->pclGetSurcharge(), pcl->pclGetSurcharge());
  pclEncore->vRelease();
  pcl->vRelease();
}

TEST_F(CSurchargeTraitementTest, AnAssignmentReplacesTheCodeAndNotifiesOnce) {
  _CXErrorModule0 clErreur;
  CObjetSurchargeTraitement* pcl = pclEvenement(m_pclChamp, kEVENEMENT, &clErreur);
  ASSERT_NE(pcl, nullptr);
  CNom clNom(L"PROC_B");
  EXPECT_TRUE(pcl->vbAffecte(&clNom.cl, m_vm.pcl(), &clErreur, 0));
  EXPECT_EQ(m_pclChamp->nNotifications(kEVENEMENT), 1);
  // 0xF00 is absent: the assignment dropped the compiled code, where an addition would have given
  // 0xF00 then 0xB00.
  EXPECT_EQ(Execute(m_pclChamp, kEVENEMENT), (std::vector<u64>{0xB00}));
  // Reading it: a clone, or the overload itself with push flag 2.
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, m_vm.pcl(), &clErreur, 0));
  EXPECT_EQ(cl.wGetType(), CObjetProcedure::kTYPE_PROCEDURE);
  // The overload is converted to CObjetProcedure before void, since a base subobject can have
  // another address than the full object and the raw pointers would then differ for the wrong
  // reason.
  EXPECT_NE(cl.pGetPointeur(), static_cast<void*>(static_cast<CObjetProcedure*>(pcl->pclGetSurcharge())));
  // The pushed reference is given back by hand, as the same level receives the next push and
  // nothing else here releases it.
  static_cast<CObjetProcedure*>(cl.pGetPointeur())->LibereReference(m_vm.pcl());
  ASSERT_TRUE(pcl->vbEmpile(&cl, m_vm.pcl(), &clErreur, CObjetSurchargeTraitement::kEMPILE_PARTAGE));
  EXPECT_EQ(cl.pGetPointeur(), static_cast<void*>(static_cast<CObjetProcedure*>(pcl->pclGetSurcharge())));
  static_cast<CObjetProcedure*>(cl.pGetPointeur())->LibereReference(m_vm.pcl());
  pcl->vRelease();
}

TEST_F(CSurchargeTraitementTest, AProcedureAddedToTheBeforePartRunsAheadWithoutNotice) {
  _CXErrorModule0 clErreur;
  CObjetSurchargeTraitement* pcl = pclEvenement(m_pclChamp, kEVENEMENT, &clErreur);
  ASSERT_NE(pcl, nullptr);
  // The before part is a value of its own with its own reference, hence the separate vRelease at
  // the end.
  auto* pclAvant = static_cast<CObjetSurchargeTraitement*>(pcl->vpclCreeProprieteIndice(36, m_vm.pcl(), &clErreur));
  ASSERT_NE(pclAvant, nullptr);
  CNom clNom(L"PROC_A");
  EXPECT_TRUE(pclAvant->vbIncrementeValeur(&clNom.cl, m_vm.pcl(), &clErreur));
  EXPECT_EQ(m_pclChamp->nNotifications(kEVENEMENT), 0);
  // Same procedure and same operator as an ordinary addition, but the order is reversed: 0xA00
  // then 0xF00 instead of 0xF00 then 0xA00.
  EXPECT_EQ(Execute(m_pclChamp, kEVENEMENT), (std::vector<u64>{0xA00, kID_CODE}));
  pclAvant->vRelease();
  pcl->vRelease();
}

TEST_F(CSurchargeTraitementTest, AnEmptiedOverloadIsNotOverloaded) {
  _CXErrorModule0 clErreur;
  CObjetSurchargeTraitement* pcl = pclEvenement(m_pclChamp, kEVENEMENT_SANS_CODE, &clErreur);
  ASSERT_NE(pcl, nullptr);
  ISurchargeTraitement* piSet = m_pclChamp->m_piSurcharge;
  EXPECT_EQ(piSet->vnGetVersionISurchargeTraitement(), 2);
  // The set exists after the access, yet with no compiled code the overload is empty. Having a set
  // is therefore not enough to call an event overloaded.
  EXPECT_FALSE(piSet->vbTraitementSurcharge(kEVENEMENT_SANS_CODE));
  CNom clNom(L"PROC_A");
  EXPECT_TRUE(pcl->vbIncrementeValeur(&clNom.cl, m_vm.pcl(), &clErreur));
  EXPECT_TRUE(piSet->vbTraitementSurcharge(kEVENEMENT_SANS_CODE));
  EXPECT_TRUE(pcl->vbDecrementeValeur(&clNom.cl, m_vm.pcl(), &clErreur));
  EXPECT_FALSE(piSet->vbTraitementSurcharge(kEVENEMENT_SANS_CODE));
  EXPECT_EQ(piSet->vpclGetTraitement(kEVENEMENT_SANS_CODE, 0), nullptr);
  // One notice for the addition and one for the removal, although the event ends in the state
  // where it began.
  EXPECT_EQ(m_pclChamp->nNotifications(kEVENEMENT_SANS_CODE), 2);
  pcl->vRelease();
}

TEST_F(CSurchargeTraitementTest, ReservedOrUnknownEventsGive1018AndTwoIndexesNoValue) {
  struct STCas {
    // The first three share the high word 1 and include both ends of that range. 0x20009 has the
    // high word of the assembled procedures, 0x20001 and 0x20002, but matches neither.
    u32 n;
  } tabCas[] = {{0x10000}, {0x10003}, {0x1FFFF}, {0x20009}};
  for (const STCas& st : tabCas) {
    // A new error for each case, so that a code left by the previous one cannot satisfy the check.
    _CXErrorModule0 clErreur;
    EXPECT_EQ(pclEvenement(m_pclChamp, st.n, &clErreur), nullptr) << std::hex << st.n;
    EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_SURCHARGE_TRAITEMENT) << std::hex << st.n;
  }
  auto* pclPropriete = new CObjetSurchargeTraitementChamp(m_pclChamp, 36);
  const int tabIndice[] = {static_cast<int>(kEVENEMENT), 1};
  CIndiceSubElem clDeux(tabIndice, 2);
  _CXErrorModule0 clErreur;
  EXPECT_EQ(pclPropriete->vpclGetSousElementIndice(clDeux, m_vm.pcl(), &clErreur), nullptr);
  // Unlike the cases above, null comes here with no error set, so a caller cannot take a null
  // value alone as proof of an error.
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  pclPropriete->vRelease();
}

TEST_F(CSurchargeTraitementTest, ADuplicatedSetIsIndependentAndSharesDelegates) {
  _CXErrorModule0 clErreur;
  CObjetSurchargeTraitement* pcl = pclEvenement(m_pclChamp, kEVENEMENT, &clErreur);
  ASSERT_NE(pcl, nullptr);
  test::CChampIHM* pclCopie = NouveauChamp(L"BTN_COPIE");
  // The source set must already exist, which the access at the start of the test ensures.
  pclCopie->m_piSurcharge = m_vm->vpiDupliqueSurcharge(pclCopie, m_pclChamp->m_piSurcharge);
  ASSERT_NE(pclCopie->m_piSurcharge, nullptr);
  auto* pclSource = dynamic_cast<CSurchargeTraitementChamp*>(m_pclChamp->m_piSurcharge);
  auto* pclDouble = dynamic_cast<CSurchargeTraitementChamp*>(pclCopie->m_piSurcharge);
  ASSERT_NE(pclDouble, nullptr);
  EXPECT_EQ(pclDouble->piGetChamp(), pclCopie);
  CSurchargeTraitement* pclA = pclSource->pclGetTraitement(kEVENEMENT, false);
  CSurchargeTraitement* pclB = pclDouble->pclGetTraitement(kEVENEMENT, false);
  ASSERT_NE(pclB, nullptr);
  EXPECT_NE(pclA, pclB);
  // The overload objects differ but their first delegates compare equal: the list is copied, not
  // what it refers to.
  EXPECT_EQ(pclA->tabGetTraitement()[0], pclB->tabGetTraitement()[0]);
  CNom clNom(L"PROC_A");
  // Changing the source after the duplication is what proves independence: it gives 0xF00, 0xA00
  // while the copy still gives 0xF00 alone.
  EXPECT_TRUE(pcl->vbIncrementeValeur(&clNom.cl, m_vm.pcl(), &clErreur));
  EXPECT_EQ(Execute(m_pclChamp, kEVENEMENT), (std::vector<u64>{kID_CODE, 0xA00}));
  EXPECT_EQ(Execute(pclCopie, kEVENEMENT), (std::vector<u64>{kID_CODE}));
  EXPECT_EQ(m_vm->vpiDupliqueSurcharge(pclCopie, nullptr), nullptr);
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
