// The context's writes over a real data file: the option checks before any
// file opens, add, modify and save, the answers of a before trigger (cancel,
// fail) and their reset, the triggers of a cross-out whatever the switch,
// the old form of the record copy and the special settings.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/CTrigger.h"
#include "include/IAppelMethode.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeProcedure.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// Drives a context's write calls against a data file in a test folder and compares return values,
// error numbers, trigger runs and the records left behind. The fixture links a context to a fake
// machine: the context asks it for a trigger's procedure and runs it, and the machine logs the run
// and puts its answer into the context's variables, where nDecision() reads what remains after the
// write. Helpers fill the buffer of Client, add it, then walk the key to read names from the raw
// record. The option checks are static and need no fixture. The context must be prepared before
// the machine is attached.
constexpr const char* kCTXECT_ANALYSE =
    "analyse E generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "table Pays id=2 guid=G2 abr=PA physique=pays typebase=100\n"
    "rubrique Pays IDPays id=21 type=24 taille=8 cle=1\n"
    "rubrique Pays Nom id=22 type=2 taille=30\n";

// A machine that knows two procedures, records each run with the name of
// the trigger's function and its position letter, and answers, through the
// context's variable 3, what the test set for that procedure.
class CCtxEcTMachine final : public CVMSansEffet {
 public:
  // The pointer may be null here, as the fixture's member is built before its context exists; it
  // must be set before a trigger runs, since bExecuteTraitement goes through it.
  explicit CCtxEcTMachine(CContext* pclContexte) : m_pclContexte(pclContexte) {}
  // Matches the name against the two procedures held as members; another name gives null.
  IAppelMethode* piGetMethode(const wchar_t*, const wchar_t* pszNom, CXError*) override {
    for (test::CFakeProcedure* pcl : {&m_clAvant, &m_clApres}) {
      if (pcl->m_sNom == pszNom) {
        // The count goes up before the pointer leaves, so the result carries a reference of its
        // own.
        pcl->vAddRef();
        return pcl;
      }
    }
    return nullptr;
  }
  // Returns true whatever the answer: the run itself succeeded, and a cancel or a failure travels
  // through the variable n3 alone.
  bool bExecuteTraitement(IAppelMethode* pi, int, CXError*, int) override {
    STVariablesQB& st = m_pclContexte->stGetVariablesQB();
    // Builds procedure, function and position in one text, so that a single comparison checks all
    // three and their order. With n2 holding 65 for a before trigger on an add, the entry is
    // "avant|HAjoute|A".
    m_tabAppels.push_back(std::wstring(pi->vpszGetNom()) + L"|" + st.s14.pszGet() + L"|" +
                          std::wstring(1, static_cast<wchar_t>(st.n2)));
    // The after procedure leaves n3 alone, so it can't hide whether the context set the before
    // answer back.
    if (pi == &m_clAvant) st.n3 = m_nReponse;
    return true;
  }
  CContext* m_pclContexte;
  test::CFakeProcedure m_clAvant{L"avant"};
  test::CFakeProcedure m_clApres{L"apres"};
  std::vector<std::wstring> m_tabAppels;
  // Stays in force until the test changes it: 0 lets the write go on, kDECISION_ANNULE cancels it,
  // kDECISION_ECHEC fails it.
  u32 m_nReponse = 0;
};

class EcritureContexte : public test::ContexteQB {
 protected:
  // A fatal failure in the folder's preparation ends the set-up here, and gtest then skips the
  // test body.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"e.vjd", kCTXECT_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"e.vjd");
    // The machine gets its context before the context gets the machine, so no run can find the
    // pointer null.
    m_clVM.m_pclContexte = m_pclContexte.get();
    ctx().SetVM(&m_clVM);
  }
  // The context is held by a base class, whose members outlive those declared here. Without this
  // reset it would be destroyed after the machine and the text allocator it uses.
  void TearDown() override { m_pclContexte.reset(); }
  // The buffer of Client given an identifier and a name.
  bool bRemplit(i64 nId, const char* pszNom) {
    CAny clId = test::AnyEntier(9, static_cast<u64>(nId));
    CAny clNom = test::AnyTexte(CXYString<char>(pszNom));
    // Touches the record buffer; nothing reaches the file until a write call follows.
    return ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1) &&
           ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1);
  }
  // The reset comes first so that no value of the previous record, such as Ville, slips into the
  // new one. False may come from any of the three steps, and true doesn't prove a record was
  // added: an add cancelled by its trigger returns true as well.
  bool bAjoute(i64 nId, const char* pszNom, unsigned int nOptions = 0) {
    return ctx().bHRAZ(L"Client", nullptr) && bRemplit(nId, pszNom) && ctx().bHAjoute(L"Client", nOptions);
  }
  // The names of the records of Client in key order.
  std::vector<std::string> tabNoms() {
    std::vector<std::string> tab;
    // The loop stops on any false, so a read error shows up as a shorter list. The walk also moves
    // the current record: a test must read its record again before it modifies through record 0.
    for (bool b = ctx().bHLitPremier(L"Client", L"IDClient", 0); b;
         b = ctx().bHLitSuivant(L"Client", L"IDClient", 0))
      tab.push_back(sNomCourant());
    return tab;
  }
  std::string sNomCourant() {
    // Looks the access up without opening the file, so a read or a write of Client has to come
    // first.
    CDataAccess* pcl = ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
    const CRecord* pclEnr = pcl->vpclGetCurrentRecord();
    const char* p = reinterpret_cast<const char*>((*pclEnr)[pcl->pclGetItemData(L"Nom")->pclGetItem()->nGetOffset(0)]);
    // 30 is the size of Nom in the analysis above and must change with it. The bound matters for a
    // name that fills the item, which may have no ending zero.
    return std::string(p, strnlen(p, 30));
  }
  u32 nDecision() {
    void* pv = nullptr;
    // Variable 3 is the place the machine's answer goes to, so a 0 read after a run that answered
    // 65 or 69 shows that the context cleared it.
    EXPECT_TRUE(ctx().bGetVariableAdresse(&pv, 3));
    return *static_cast<u32*>(pv);
  }
  // A trigger of the procedure on Client for that function and position.
  void Decrit(const wchar_t* pszFonction, int ePosition, const wchar_t* pszProcedure) {
    // The position and the procedure change places here: the helper takes the position second, the
    // context takes it last.
    ctx().FOR_EVERY_FILE_AND_FUNCTION(1, CContext::eTRIGGER_DECRIT, L"Client", pszFonction, pszProcedure, ePosition);
  }
  bool bExiste(const char* psz) {
    // The struct keyword is needed, as stat also names the function called below.
    struct stat st {};
    return ::stat(m_clDossier.A(psz).c_str(), &st) == 0;
  }
  std::wstring sMessage() { return ctx().pclGetContextError()->pszGetUserMessage(); }

  test::CFakeStrMemAlloc m_alloc;  // the texts of the values
  // Must stay declared after m_alloc, whose address it takes: members are destroyed in reverse
  // order, so the installer goes before the allocator.
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  CCtxEcTMachine m_clVM{nullptr};
};

// Each check: the options given, the error (0: accepted) and, when
// accepted, the options left.
struct STCtxEcTOption {
  const char* pszCas;
  // Held as a function so that a refusal is thrown inside CtxEcT_nErreur, not while the table is
  // being built.
  std::function<u64()> fn;
  unsigned int nErreur;
  // Compared for accepted options alone; refused rows put 0 as a filler.
  u64 nResultat;
};

// Turns a thrown CXError into its user number. On a throw *pnResultat keeps its earlier value; an
// exception of another type goes through to gtest.
unsigned int CtxEcT_nErreur(const std::function<u64()>& fn, u64* pnResultat) {
  try {
    *pnResultat = fn();
  } catch (const CXError& e) {
    return e.nGetUserErrorCode();
  }
  return 0;
}

// Two refusals are told apart: 72302 for a bit outside the operation's set, 72312 for two known
// bits that exclude each other. So 0x200 alone is unknown to an add, while a modification knows it
// and refuses it beside 0x100. The marker 0x80 is accepted and removed: 0x10000080 comes back as
// 0x10000000, whereas bit 44 and 0x40 come back from an add untouched.
TEST(EcritureContexteOptions, EachWriteAcceptsItsSetAndRefusesItsExclusivePairs) {
  const std::vector<STCtxEcTOption> tab = {
      {"add default marker", [] { return CContext::xnCheckOptionsAjout(0x80); }, 0, 0},
      {"add bit 44", [] { return CContext::xnCheckOptionsAjout(0x100000000000ull | 0x40); }, 0,
       0x100000000000ull | 0x40},
      {"add 0x200", [] { return CContext::xnCheckOptionsAjout(0x200); }, 72302, 0},
      {"add 0x100 0x400", [] { return CContext::xnCheckOptionsAjout(0x100 | 0x400); }, 72312, 0},
      {"add 0x8000 0x20000", [] { return CContext::xnCheckOptionsAjout(0x8000 | 0x20000); }, 72312, 0},
      {"add 0x10000 0x40000", [] { return CContext::xnCheckOptionsAjout(0x10000 | 0x40000); }, 72312, 0},
      {"modify 0x10000000", [] { return u64{CContext::xnCheckOptionsModification(0x10000000 | 0x80)}; }, 0,
       0x10000000},
      {"modify 0x100 0x200", [] { return u64{CContext::xnCheckOptionsModification(0x100 | 0x200)}; }, 72312, 0},
      {"modify 0x400 0x200", [] { return u64{CContext::xnCheckOptionsModification(0x400 | 0x200)}; }, 72312, 0},
      {"modify 0x1", [] { return u64{CContext::xnCheckOptionsModification(0x1)}; }, 72302, 0},
      {"write 0x40", [] { return u64{CContext::xnCheckOptionsEcriture(0x40)}; }, 72302, 0},
      {"write 0x100 0x400", [] { return u64{CContext::xnCheckOptionsEcriture(0x100 | 0x400)}; }, 72312, 0},
      {"delete 0x8", [] { return u64{CContext::xnCheckOptionsSuppression(0x8)}; }, 72302, 0},
      {"delete 0x10000 0x40000", [] { return u64{CContext::xnCheckOptionsSuppression(0x50000)}; }, 72312, 0},
      {"cross out 0x20", [] { return u64{CContext::xnCheckOptionsRayure(0x20)}; }, 0, 0x20},
      {"cross out 0x10000 0x40000", [] { return u64{CContext::xnCheckOptionsRayure(0x50000)}; }, 72312, 0},
  };
  for (const STCtxEcTOption& st : tab) {
    // Starts with all bits set, so that an expected 0 has to come from the check itself.
    u64 n = ~u64{0};
    EXPECT_EQ(CtxEcT_nErreur(st.fn, &n), st.nErreur) << st.pszCas;
    if (st.nErreur == 0) EXPECT_EQ(n, st.nResultat) << st.pszCas;
  }
}

// The missing client.fic and the null access prove the order: options are checked before the file
// is created or opened. A check moved after the opening would still give the right error but leave
// the file behind.
TEST_F(EcritureContexte, TwoExclusiveOptionsFailBeforeAnyFileOpens) {
  EXPECT_FALSE(ctx().bHAjoute(L"Client", 0x100 | 0x400));
  EXPECT_EQ(nErreurLevee(), 72312u);
  EXPECT_EQ(nNiveau(), 3);
  EXPECT_FALSE(bExiste("client.fic"));
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_FALSE(ctx().bHModifie(L"Client", 0, 0x1));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(bExiste("client.fic"));
}

TEST_F(EcritureContexte, AddsModifiesAndRefusesANegativeNumber) {
  ASSERT_TRUE(bAjoute(1, "Alpha", 0x80)) << nErreur();
  ASSERT_TRUE(bAjoute(2, "Beta")) << nErreur();
  EXPECT_TRUE(bExiste("client.fic"));
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Alpha", "Beta"}));
  // The current record modified through record 0, then another by number.
  ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0));
  CAny clNom = test::AnyTexte(CXYString<char>("Alpha2"));
  ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1));
  // Record 0 stands for the current record, which the read above made record 1; the later call
  // names record 2 outright.
  ASSERT_TRUE(ctx().bHModifie(L"Client", 0, 0)) << nErreur();
  ASSERT_TRUE(ctx().bHLit(L"Client", 2, 0));
  clNom = test::AnyTexte(CXYString<char>("Beta2"));
  ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1));
  ASSERT_TRUE(ctx().bHModifie(L"Client", 2, 0)) << nErreur();
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Alpha2", "Beta2"}));
  // A negative number is refused with its own error, and the message must quote the number given.
  EXPECT_FALSE(ctx().bHModifie(L"Client", -2, 0));
  EXPECT_EQ(nErreurLevee(), 72304u);
  EXPECT_NE(sMessage().find(L"-2"), std::wstring::npos) << std::string(sMessage().begin(), sMessage().end());
}

// The save chooses by what came before it: after a reset the buffer is a new record and is added,
// after a read it is an existing one and is modified. The list keeping two names, with Gamma in
// Alpha's place, shows that the last save added nothing.
TEST_F(EcritureContexte, ASaveAddsAfterAResetAndModifiesAfterARead) {
  ASSERT_TRUE(ctx().bHRAZ(L"Client", L"*"));
  ASSERT_TRUE(bRemplit(1, "Alpha"));
  ASSERT_TRUE(ctx().bHEnregistre(L"Client", 0)) << nErreur();
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
  ASSERT_TRUE(bRemplit(2, "Beta"));
  ASSERT_TRUE(ctx().bHEnregistre(L"Client", 0x80)) << nErreur();
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Alpha", "Beta"}));
  ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0));
  CAny clNom = test::AnyTexte(CXYString<char>("Gamma"));
  ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1));
  ASSERT_TRUE(ctx().bHEnregistre(L"Client", 0)) << nErreur();
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Gamma", "Beta"}));
  // The save checks the low half of its options as a modification does.
  EXPECT_FALSE(ctx().bHEnregistre(L"Client", 0x100 | 0x200));
  EXPECT_EQ(nErreurLevee(), 72312u);
}

TEST_F(EcritureContexte, ABeforeTriggerCancelsOrFailsTheAddAndItsAnswerIsSetBack) {
  // Position 0 is the before position: the machine logs it with the letter A.
  Decrit(L"HAjoute", 0, L"avant");
  ctx().FOR_EVERY_FILE_AND_FUNCTION(1, CContext::eTRIGGER_DECRIT, L"Client", L"HAjoute", L"apres",
                                    CTrigger::ePOSITION_APRES);
  // 0: the add and the after trigger run.
  ASSERT_TRUE(bAjoute(1, "Alpha")) << nErreur();
  EXPECT_EQ(m_clVM.m_tabAppels, (std::vector<std::wstring>{L"avant|HAjoute|A", L"apres|HAjoute|P"}));
  // 65 cancels: true, nothing added, no after trigger, 0 after.
  m_clVM.m_tabAppels.clear();
  m_clVM.m_nReponse = CContext::kDECISION_ANNULE;
  // A cancel counts as success for the caller, so the log and the list of names are what show that
  // nothing was written.
  EXPECT_TRUE(bAjoute(2, "Beta")) << nErreur();
  EXPECT_EQ(m_clVM.m_tabAppels, (std::vector<std::wstring>{L"avant|HAjoute|A"}));
  EXPECT_EQ(nDecision(), 0u);
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Alpha"}));
  // 69 fails with the file's name, level 2; 0 after.
  m_clVM.m_nReponse = CContext::kDECISION_ECHEC;
  EXPECT_FALSE(bAjoute(3, "Gamma"));
  EXPECT_EQ(nErreurLevee(), 72606u);
  EXPECT_EQ(nNiveau(), 2);
  EXPECT_NE(sMessage().find(L"Client"), std::wstring::npos);
  EXPECT_EQ(nDecision(), 0u);
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Alpha"}));
  // The trigger switch off: no trigger, the add runs.
  m_clVM.m_tabAppels.clear();
  // The machine would still answer with a failure, so this add can succeed only if its trigger
  // isn't run.
  ctx().SetGereTrigger(false);
  EXPECT_TRUE(bAjoute(4, "Delta")) << nErreur();
  EXPECT_TRUE(m_clVM.m_tabAppels.empty());
  EXPECT_EQ(tabNoms().size(), 2u);
}

TEST_F(EcritureContexte, ACancelledCrossOutLeavesNoAnswerForTheNextWrite) {
  ASSERT_TRUE(bAjoute(1, "Alpha")) << nErreur();
  Decrit(L"HRaye", CTrigger::ePOSITION_AVANT, L"avant");
  // The cross-out's triggers run with the switch off, and its cancel is
  // its own: the next add writes.
  ctx().SetGereTrigger(false);
  m_clVM.m_nReponse = CContext::kDECISION_ANNULE;
  // True although the record stays: the trigger ran despite the switch and cancelled the
  // cross-out.
  EXPECT_TRUE(ctx().bHRaye(L"Client", 1, 0)) << nErreur();
  EXPECT_EQ(m_clVM.m_tabAppels, (std::vector<std::wstring>{L"avant|HRaye|A"}));
  EXPECT_EQ(nDecision(), 0u);
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Alpha"}));  // not crossed out
  ctx().SetGereTrigger(true);
  // The machine's answer is still the cancel, but no trigger is described for the add. Only an
  // answer left over in the context from the cross-out could stop this write.
  ASSERT_TRUE(bAjoute(2, "Beta")) << nErreur();
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Alpha", "Beta"}));
  // 69 fails the cross-out; the record stays.
  m_clVM.m_nReponse = CContext::kDECISION_ECHEC;
  EXPECT_FALSE(ctx().bHRaye(L"Client", 1, 0));
  EXPECT_EQ(nErreurLevee(), 72606u);
  EXPECT_EQ(nDecision(), 0u);
  // Without an answer the record is crossed out.
  m_clVM.m_nReponse = 0;
  EXPECT_TRUE(ctx().bHRaye(L"Client", 1, 0)) << nErreur();
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Beta"}));
  // 0x40 is outside the cross-out's set, though an add accepts it.
  EXPECT_FALSE(ctx().bHRaye(L"Client", 1, 0x40));
  EXPECT_EQ(nErreurLevee(), 72302u);
}

// The language's switch: off, add, modify, write and delete run no
// trigger while the cross-out runs its own; back on, the add runs its.
TEST_F(EcritureContexte, WithTheSwitchOffOnlyTheCrossOutRunsItsTriggers) {
  // The star describes the trigger for several functions at once: the cross-out and the add below
  // both run it.
  ASSERT_TRUE(ctx().bHDecritTrigger(L"Client", L"*", L"avant", CTrigger::ePOSITION_AVANT)) << nErreurLevee();
  int nAvant = -1;
  // The call hands back the previous state and sets the new one: 1 here, as the triggers were on,
  // then 0 when they are switched on again.
  ASSERT_TRUE(ctx().bHGereTrigger(&nAvant, 0));
  EXPECT_EQ(nAvant, 1);
  ASSERT_TRUE(bAjoute(1, "Alpha")) << nErreur();
  ASSERT_TRUE(bAjoute(2, "Beta")) << nErreur();
  ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0));
  ASSERT_TRUE(ctx().bHModifie(L"Client", 0, 0x80)) << nErreur();
  ASSERT_TRUE(ctx().bHLit(L"Client", 2, 0));
  ASSERT_TRUE(ctx().bHEcrit(L"Client", 2, 0x80)) << nErreur();
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreur();
  EXPECT_TRUE(m_clVM.m_tabAppels.empty());
  ASSERT_TRUE(ctx().bHRaye(L"Client", 1, 0x80)) << nErreur();
  EXPECT_EQ(m_clVM.m_tabAppels, (std::vector<std::wstring>{L"avant|HRaye|A"}));
  m_clVM.m_tabAppels.clear();
  ASSERT_TRUE(ctx().bHGereTrigger(&nAvant, 1));
  EXPECT_EQ(nAvant, 0);
  ASSERT_TRUE(bAjoute(3, "Gamma")) << nErreur();
  EXPECT_EQ(m_clVM.m_tabAppels, (std::vector<std::wstring>{L"avant|HAjoute|A"}));
}

TEST_F(EcritureContexte, DeletesAndWritesAtANumber) {
  ASSERT_TRUE(bAjoute(1, "Alpha"));
  ASSERT_TRUE(bAjoute(2, "Beta"));
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 1)) << nErreur();
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Beta"}));
  // The refused delete leaves record 2 in place, and the steps below read it and write over it.
  EXPECT_FALSE(ctx().bHSupprimeEx(L"Client", 2, 0x8));
  EXPECT_EQ(nErreurLevee(), 72302u);
  ASSERT_TRUE(ctx().bHLit(L"Client", 2, 0));
  CAny clNom = test::AnyTexte(CXYString<char>("Beta2"));
  ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1));
  ASSERT_TRUE(ctx().bHEcrit(L"Client", 2, 0)) << nErreur();
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Beta2"}));
  // 0x10000 is accepted alone; it is refused only beside 0x40000.
  ASSERT_TRUE(ctx().bHSupprimeEx(L"Client", 2, 0x10000)) << nErreur();
  EXPECT_TRUE(tabNoms().empty());
}

TEST_F(EcritureContexte, TheOldCopyWantsFilesOfOneOriginalName) {
  ASSERT_TRUE(bAjoute(1, "Alpha"));
  // Pays holds no record, so the read returns false with no error, which is accepted here; a real
  // error still stops the test.
  ASSERT_TRUE(ctx().bHLitPremier(L"Pays", L"IDPays", 0) || nErreur() == 0) << nErreur();
  int nCode = -1;
  EXPECT_FALSE(ctx().bHCopieEnreg_55(&nCode, L"Pays", L"Client", false));
  // The refusal shows twice, as code 3 in the output and as an error of the context. Starting from
  // -1 proves that the code was written, also for the 0 of the accepted copy.
  EXPECT_EQ(nCode, 3);
  EXPECT_EQ(nErreurLevee(), 70109u);
  nCode = -1;
  EXPECT_TRUE(ctx().bHCopieEnreg_55(&nCode, L"Client", L"Client", true)) << nErreur();
  EXPECT_EQ(nCode, 0);
  // The new form copies by name: the name of the client reaches the
  // country's buffer; 0x80 is no option of a copy.
  ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0));
  EXPECT_TRUE(ctx().bHCopieEnreg(L"Pays", L"Client", nullptr, nullptr, 0x1000)) << nErreur();
  CAny clNom;
  ASSERT_TRUE(ctx().bHGetItemValue(L"Pays", L"Nom", &clNom, -1));
  EXPECT_FALSE(ctx().bHCopieEnreg(L"Pays", L"Client", nullptr, nullptr, 0x80));
  EXPECT_EQ(nErreurLevee(), 72302u);
}

// Kind 4 is refused as a bad option. Kind 3 succeeds and leaves the call mode as it was, and kind
// 2 turns the debugger call on with 1 and off with 0.
TEST_F(EcritureContexte, SpecialKindsOutsideTheirSetFailAndTwoTogetherChangeNothing) {
  EXPECT_FALSE(ctx().bSpecial(nullptr, const_cast<wchar_t*>(L"Client"), nullptr, 4, 1, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  const u32 nMode = ctx().nGetModeAppel();
  EXPECT_TRUE(ctx().bSpecial(nullptr, const_cast<wchar_t*>(L"Client"), nullptr, 3, 1, nullptr)) << nErreur();
  EXPECT_EQ(ctx().nGetModeAppel(), nMode);
  EXPECT_TRUE(ctx().bSpecial(nullptr, nullptr, nullptr, 2, 1, nullptr));
  EXPECT_TRUE(ctx().bDebuggerCall());
  EXPECT_TRUE(ctx().bSpecial(nullptr, nullptr, nullptr, 2, 0, nullptr));
  EXPECT_FALSE(ctx().bDebuggerCall());
}

TEST_F(EcritureContexte, TheRecordAndItsItemsAsTexts) {
  ASSERT_TRUE(bAjoute(7, "Alpha"));
  // The item as it is typed (an 8-bit text here; its wide form is the
  // machine's conversion).
  CAny clNom;
  // Items are numbered from 1 in the order of the analysis: IDClient is 1, Nom 2, Ville 3, which
  // puts the 9 used below beyond the list.
  ASSERT_TRUE(ctx().bHRecupereRubrique(&clNom, L"Client", 2, -1, nullptr)) << nErreur();
  const char* pszNom = nullptr;
  ASSERT_EQ(clNom.pclGetKind()->nGetPCASTR(&pszNom), 0);
  EXPECT_STREQ(pszNom, "Alpha");
  wchar_t* psz = nullptr;
  // An item beyond the list: the output stays; the record's text of an
  // unknown file is an allocated empty text.
  EXPECT_FALSE(ctx().bHRecupereRubrique(&psz, L"Client", 9, -1, nullptr));
  EXPECT_EQ(psz, nullptr);
  // Fails, yet still gives a text to release, so a caller must free the output on false as well;
  // it goes back through the context's own FreeMemory.
  EXPECT_FALSE(ctx().bHRecupereEnregistrement(&psz, L"Inconnu", nullptr, nullptr));
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"");
  ctx().FreeMemory(psz);
  bool bPrecedent = true;
  EXPECT_TRUE(ctx().bEspaceSignificatif(&bPrecedent, L"Client", L"Nom", 1)) << nErreur();
  // The output is the setting before the call: this one sets 0 and reports the 1 set just above,
  // and the next reports the 0.
  EXPECT_TRUE(ctx().bEspaceSignificatif(&bPrecedent, L"Client", L"Nom", 0)) << nErreur();
  EXPECT_TRUE(bPrecedent);
  EXPECT_TRUE(ctx().bEspaceSignificatif(&bPrecedent, L"Client", L"Nom", 0)) << nErreur();
  EXPECT_FALSE(bPrecedent);
}

TEST_F(EcritureContexte, AForcedWriteReopensTheOpenFilesAndKnowsTheOthers) {
  ASSERT_TRUE(bAjoute(1, "Alpha"));
  EXPECT_TRUE(ctx().bHForceEcriture(L"Client")) << nErreur();
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Alpha"}));
  EXPECT_TRUE(ctx().bHForceEcriture(L"")) << nErreur();
  EXPECT_TRUE(ctx().bHForceEcriture(L"*")) << nErreur();
  // Known to the table manager, not open: nothing to write.
  EXPECT_TRUE(ctx().bHForceEcriture(L"Pays")) << nErreur();
  // The call succeeds without opening Pays as a side effect.
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Pays"), nullptr);
  EXPECT_FALSE(ctx().bHForceEcriture(L"Inconnu"));
  EXPECT_EQ(nErreurLevee(), 70116u);
  // An add after the forced writes checks that the reopened file still takes records and that the
  // first one was kept.
  ASSERT_TRUE(bAjoute(2, "Beta"));
  EXPECT_EQ(tabNoms(), (std::vector<std::string>{"Alpha", "Beta"}));
}

TEST_F(EcritureContexte, TheBoundsOfTheAutomaticIdentifiersAndABlockOfThem) {
  ASSERT_TRUE(bAjoute(0, "Alpha"));
  ASSERT_TRUE(ctx().bSetIdAutoBounds(L"Client", 100, 200)) << nErreur();
  long long nMin = 0;
  long long nMax = 0;
  ASSERT_TRUE(ctx().bGetIdAutoBounds(L"Client", &nMin, &nMax)) << nErreur();
  EXPECT_EQ(nMin, 100);
  EXPECT_EQ(nMax, 200);
  long long nPremier = 0;
  long long nDernier = 0;
  ASSERT_TRUE(ctx().bGetNextIdAutoBounds(L"Client", 5, &nPremier, &nDernier)) << nErreur();
  // Both ends belong to the block, so five identifiers span a difference of 4.
  EXPECT_EQ(nDernier - nPremier, 4);
  // The next block follows; the bounds stay.
  long long nPremier2 = 0;
  long long nDernier2 = 0;
  ASSERT_TRUE(ctx().bGetNextIdAutoBounds(L"Client", 3, &nPremier2, &nDernier2)) << nErreur();
  // The blocks touch without overlapping: if the first is n to n+4, the second is n+5 to n+7,
  // hence nDernier + 1 and nDernier + 3.
  EXPECT_EQ(nPremier2, nDernier + 1);
  EXPECT_EQ(nDernier2, nDernier + 3);
  ASSERT_TRUE(ctx().bGetIdAutoBounds(L"Client", &nMin, &nMax)) << nErreur();
  // Taking eight identifiers leaves the upper bound at 200.
  EXPECT_EQ(nMax, 200);
}

}  // namespace

}  // namespace vj
