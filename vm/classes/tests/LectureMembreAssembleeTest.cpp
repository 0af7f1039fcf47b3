// Members of class instances read by name from assembled code, read again
// from the same place: the site keeps where the member it pushed lies, and
// every later read answers for each instance, class and holder as the
// search does (the member's variable), a property before the member, a
// member with a section of its own, 8-byte members and an unknown name;
// the frame's instance read at once from the start loop, from the general
// loop and with the handlers alone; damaged code ends with the machine's
// error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ClassesAssemblees.h"
#include "tests/support/EcritureMembre.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/GenerationResolution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace test {
namespace {

// Base { A I4, G I8, R R8, S I4 with a section, P I4 } and its methods,
// each reading a member of this: LitX reads X alone (the start loop's
// road), SommeA adds A three times in a loop (the general loop's road);
// Derivee : Base { B I4, a property P whose getter gives 77 }; Autre { X
// I8, A I4 }: an A at another place.
constexpr const char* kTEXTE = R"(
.bloc version=8
.classe Base code=0x700
.membre A I4
.membre G I8
.membre R R8
.membre S I4 section
.membre P I4
.methode LitA code=0x10
.methode LitG code=0x11
.methode LitR code=0x12
.methode LitS code=0x13
.methode LitP code=0x14
.methode LitInconnu code=0x15
.methode SommeA code=0x16
.methode LitCoupe code=0x17
.classe Derivee code=0x710
.base Base
.membre B I4
.propriete P I4 objet=0x720
.classe Autre code=0x730
.membre X I8
.membre A I4
.methode LitA code=0x10
.traitement LitA objet=0x700 code=0x10
    POOPushThis
    PushMembreGeneriqueInstanceStd a:"A" a:"A"
    Return
.traitement LitG objet=0x700 code=0x11
    POOPushThis
    PushMembreGeneriqueInstanceStd a:"G" a:"G"
    Return
.traitement LitR objet=0x700 code=0x12
    POOPushThis
    PushMembreGeneriqueInstanceStd a:"R" a:"R"
    Return
.traitement LitS objet=0x700 code=0x13
    POOPushThis
    PushMembreGeneriqueInstanceStd a:"S" a:"S"
    Return
.traitement LitP objet=0x700 code=0x14
    POOPushThis
    PushMembreGeneriqueInstanceStd a:"P" a:"P"
    Return
.traitement LitInconnu objet=0x700 code=0x15
    POOPushThis
    PushMembreGeneriqueInstanceStd a:"Z" a:"Z"
    Return
.traitement SommeA objet=0x700 code=0x16
.locale i I4
.locale s I8
    PushInt 0
    StoVarLoc s
    PushInt 1
    StoVarLoc i
boucle:
    PushVarLocI4 i
    PushInt 3
    AboveI4_If corps
    PushVarLoc s
    Return
corps:
    PushVarLoc s
    POOPushThis
    PushMembreGeneriqueInstanceStd a:"A" a:"A"
    Add
    StoVarLoc s
    IncVarLocI4 i
    Jump boucle
.traitement LitCoupe objet=0x700 code=0x17
    POOPushThis
    .octets 52 00 00
.traitement LireP objet=0x720 code=0x1E0000
    PushInt 77
    Return
.traitement LitAAutre objet=0x730 code=0x10
    POOPushThis
    PushMembreGeneriqueInstanceStd a:"A" a:"A"
    Return
)";

// What a run left: its result slot's type word and value word (type 0
// when the run failed) and the error it left.
struct STIssue {
  u16 wType = 0;
  u64 nMot = 0;
  unsigned int nErreur = 0;
  bool operator==(const STIssue&) const = default;
};

// Entries that call the handlers of POOPushThis and of the member read
// (the loops then run neither the start loop's read nor the handler's read
// on the borrowed instance: the handlers alone).
PFNINST gpfnPOOPushThis = nullptr;
PFNINST gpfnPushMembre = nullptr;
void InstPOOPushThisDelegue(CVM* pclVM) { gpfnPOOPushThis(pclVM); }
void InstPushMembreDelegue(CVM* pclVM) { gpfnPushMembre(pclVM); }

class LectureMembreAssemblee : public ::testing::Test {
 protected:
  // More classes than the machine keeps sites: K0 to K19, Kk with k 4-byte
  // members before its A (an A at another place in each). Read from one
  // place in turns, two of them at least share an entry of the machine.
  static constexpr int kNB_CLASSES_K = 20;
  static std::string sTexte() {
    std::string s = kTEXTE;
    for (int k = 0; k < kNB_CLASSES_K; ++k) {
      s += ".classe K" + std::to_string(k) + " code=" + std::to_string(0x800 + k) + "\n";
      for (int i = 0; i < k; ++i) s += ".membre F" + std::to_string(i) + " I4\n";
      s += ".membre A I4\n";
    }
    return s;
  }
  void SetUp() override {
    ASSERT_TRUE(m_clClasses.bCharge(sTexte(), m_vm.pcl())) << m_clClasses.sErreur();
    std::vector<std::wstring> tabNom = {L"Base", L"Derivee", L"Autre"};
    for (int k = 0; k < kNB_CLASSES_K; ++k) tabNom.push_back(L"K" + std::to_wstring(k));
    for (const std::wstring& sNom : tabNom) {
      CKLClass* pcl = m_clClasses.pclClasse(sNom.c_str());
      ASSERT_NE(pcl, nullptr);
      CInstanceClasse* pclInstance = pcl->pclInitInstance(1, sNom.c_str(), m_vm.pcl(), nullptr);
      ASSERT_NE(pclInstance, nullptr);
      m_tabInstance.push_back(pclInstance);
    }
  }
  void TearDown() override {
    // Each instance has only the fixture's reference left: its end frees
    // it and takes it out of the process's list of instances, before the
    // classes go.
    for (CInstanceClasse* pcl : m_tabInstance) {
      EXPECT_EQ(pcl->nGetCompteTotal(), 1);
      CKLClass::s_bLibereInstance(pcl, 0, m_vm.pcl());
    }
  }
  CInstanceClasse* pclBase() const { return m_tabInstance[0]; }
  CInstanceClasse* pclDerivee() const { return m_tabInstance[1]; }
  CInstanceClasse* pclAutre() const { return m_tabInstance[2]; }

  // The member's variable, as the search gives it (no property before it),
  // its value written: the road the kept site must answer as.
  void Ecrit(CInstanceClasse* pcl, const wchar_t* pszNom, i64 nValeur) {
    ASSERT_TRUE(test::bEcritMembre(pcl, pszNom, nValeur, m_vm.pcl())) << "no variable for the member";
  }
  // What the member's variable pushes (the search's own answer).
  STIssue stParVariable(CInstanceClasse* pcl, const wchar_t* pszNom) {
    CManipuleInstance cl;
    cl._SetInstanceClasse(pcl, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
    CXError clErreur(&gstMyModuleInfo0);
    CGeneriqueObjet* pclObjet = cl.pclGetMembre(CNomStandardPile(pszNom), &clErreur, 1, m_vm.pcl());
    STIssue st;
    if (pclObjet == nullptr) return st;
    CSLevel clNiveau;
    EXPECT_TRUE(pclObjet->vbEmpile(&clNiveau, m_vm.pcl(), &clErreur, 0));
    st.wType = clNiveau.wGetType();
    st.nMot = clNiveau.Lit<u64>();
    pclObjet->vRelease();
    if (clNiveau.bProprietaire()) clNiveau.Purge(m_vm.pcl());
    return st;
  }
  // The method called by name, without parameters, on the instance: its
  // result (type 0 when the call failed) and the error it left; the
  // machine's and the thread's errors then cleared.
  STIssue stAppelle(CInstanceClasse* pcl, const wchar_t* pszMethode) {
    CVM* pclVM = m_vm.pcl();
    CManipuleInstance cl;
    cl._SetInstanceClasse(pcl, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
    const int nNiveaux = pclVM->nGetNbNiveaux();
    pclVM->pclEmpileNiveau()->SetTypeSimple(0, false);
    CSLevel* pclCompte = pclVM->pclEmpileNiveau();
    pclCompte->SetTypeSimple(8, false);
    pclCompte->Ecrit<i32>(0);
    const bool b = pclVM->__bGenericCallMeth(&cl, pszMethode, 0, CVM::kAPPEL_EXPRESSION);
    STIssue st;
    if (b && pclVM->nGetNbNiveaux() > nNiveaux && pclVM->eGetModeExecution() == MODEEXEC_EXECUTION) {
      st.wType = pclVM->pclGetNiveau(1)->wGetType();
      st.nMot = pclVM->pclGetNiveau(1)->Lit<u64>();
    }
    CXError& clThread = m_env.m_clThread.m_clErreur;
    st.nErreur = clThread.nGetUserErrorCode() != 0 ? clThread.nGetUserErrorCode()
                                                   : pclVM->pclGetErreur()->nGetUserErrorCode();
    pclVM->DepileVersNiveau(nNiveaux);
    EXPECT_FALSE(pclVM->clGetManipuleInstance().bDesigne());
    pclVM->RAZ();
    clThread.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
    return st;
  }

  // The same with the handlers alone.
  STIssue stAppelleGestionnaires(CInstanceClasse* pcl, const wchar_t* pszMethode) {
    const int nThis = nChercheOpcode(GENERATION_17_N, "Inst_POOPushThis");
    const int nMembre = nChercheOpcode(GENERATION_17_N, "Inst_PushMembreGeneriqueInstanceStd");
    EXPECT_GE(nThis, 0);
    EXPECT_GE(nMembre, 0);
    gpfnPOOPushThis = gpTabInst_17_N[static_cast<u8>(nThis)].load();
    gpfnPushMembre = gpTabInst_17_N[static_cast<u8>(nMembre)].load();
    CEntreeRemplacee clThis(gpTabInst_17_N, static_cast<u8>(nThis), &InstPOOPushThisDelegue);
    CEntreeRemplacee clMembre(gpTabInst_17_N, static_cast<u8>(nMembre), &InstPushMembreDelegue);
    return stAppelle(pcl, pszMethode);
  }

  // The machine's value services, as its library start installs them: a
  // popped slot gives its instance's reference back (the process's default,
  // without a machine, keeps it).
  CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
  CClassesAssemblees m_clClasses{m_env.m_clContexte};
  std::vector<CInstanceClasse*> m_tabInstance;
};

// An integer as a run leaves it in its result slot.
STIssue stEntier(i64 n) {
  STIssue st;
  const bool bI4 = n == static_cast<i32>(n);
  st.wType = bI4 ? 8 : 9;
  st.nMot = bI4 ? static_cast<u32>(n) : static_cast<u64>(n);
  return st;
}

// Each read made again from its place, on instances of Base and Derivee in
// turns, whose values change between the reads: the first answer and every
// later one are the member variable's (a 4- and an 8-byte integer, an
// 8-byte real, a member with a section), an unknown name 2405 each time;
// A summed in a loop of three turns.
TEST_F(LectureMembreAssemblee, AReadMadeAgainFromItsPlaceAnswersAsTheSearchForEachInstance) {
  const int nLangage = pclBase()->nGetCompteLangage();
  for (int nTour = 0; nTour < 4; ++nTour) {
    for (CInstanceClasse* pcl : {pclBase(), pclDerivee()}) {
      const i64 n = (pcl == pclBase() ? 1000 : -2000) + nTour;
      Ecrit(pcl, L"A", n);
      Ecrit(pcl, L"G", (i64{1} << 40) + n);
      Ecrit(pcl, L"R", 0x400921FB54442D18 + n);
      Ecrit(pcl, L"S", 7 * n);
      Ecrit(pcl, L"P", 11 * n);
      const STIssue stA = stParVariable(pcl, L"A");
      EXPECT_EQ(stA, stEntier(n));
      EXPECT_EQ(stAppelle(pcl, L"LitA"), stA) << nTour;
      EXPECT_EQ(stAppelle(pcl, L"LitG"), stParVariable(pcl, L"G")) << nTour;
      EXPECT_EQ(stAppelle(pcl, L"LitR"), stParVariable(pcl, L"R")) << nTour;
      EXPECT_EQ(stAppelle(pcl, L"LitS"), stParVariable(pcl, L"S")) << nTour;
      if (pcl == pclBase()) EXPECT_EQ(stAppelle(pcl, L"LitP"), stParVariable(pcl, L"P")) << nTour;
      STIssue stInconnu;
      stInconnu.nErreur = ERR_VM_MEMBRE_COMPOSEE;
      EXPECT_EQ(stAppelle(pcl, L"LitInconnu"), stInconnu) << nTour;
      STIssue stSomme;
      stSomme.wType = 9;
      stSomme.nMot = static_cast<u64>(3 * n);
      EXPECT_EQ(stAppelle(pcl, L"SommeA"), stSomme) << nTour;
      // A value changed between two reads from the same place.
      Ecrit(pcl, L"A", n + 5);
      EXPECT_EQ(stAppelle(pcl, L"LitA"), stEntier(n + 5)) << nTour;
    }
    // A member of the same name at another place, in another class.
    Ecrit(pclAutre(), L"A", 42 + nTour);
    Ecrit(pclAutre(), L"X", -1);
    EXPECT_EQ(stAppelle(pclAutre(), L"LitA"), stEntier(42 + nTour));
    // The classes' answers searched again after a change (what a class
    // reloaded or destroyed counts).
    if (nTour == 2) ChangeResolution();
  }
  // Every read gave back what it took.
  EXPECT_EQ(pclBase()->nGetCompteLangage(), nLangage);
}


TEST_F(LectureMembreAssemblee, TheHandlersAloneGiveWhatTheFastReadsGive) {
  for (CInstanceClasse* pcl : {pclBase(), pclDerivee()}) {
    std::vector<const wchar_t*> tabMethode = {L"LitA", L"LitG", L"LitR", L"LitS", L"LitInconnu", L"SommeA"};
    if (pcl == pclBase()) tabMethode.push_back(L"LitP");
    Ecrit(pcl, L"A", pcl == pclBase() ? 2147483647 : -2147483647 - 1);
    Ecrit(pcl, L"G", -(i64{1} << 50));
    Ecrit(pcl, L"R", 0x7FF0000000000001);
    Ecrit(pcl, L"P", 31);
    for (const wchar_t* psz : tabMethode) {
      // Twice each: the first search, then the kept site.
      const STIssue stPremier = stAppelle(pcl, psz);
      const STIssue stRapide = stAppelle(pcl, psz);
      const STIssue stGestionnaires = stAppelleGestionnaires(pcl, psz);
      EXPECT_EQ(stPremier, stGestionnaires) << static_cast<int>(psz[3]);
      EXPECT_EQ(stRapide, stGestionnaires) << static_cast<int>(psz[3]);
    }
  }
}

// P is a member of Base and a property of Derivee: read from one place on
// both in turns, a Derivee's read gives the property's answer (here the
// getter's call as the handlers alone make it), never the member's value,
// and a Base's the member.
TEST_F(LectureMembreAssemblee, APropertyOfTheDerivedClassIsNeverReadAsTheBasesMember) {
  Ecrit(pclBase(), L"P", 5);
  Ecrit(pclDerivee(), L"P", 6);
  const STIssue stPropriete = stAppelleGestionnaires(pclDerivee(), L"LitP");
  EXPECT_NE(stPropriete, stParVariable(pclDerivee(), L"P"));
  for (int i = 0; i < 3; ++i) {
    // (The value alone: the getter's failure leaves its error to the
    // thread.)
    const STIssue stBase = stAppelle(pclBase(), L"LitP");
    EXPECT_EQ(stBase.wType, 8) << i;
    EXPECT_EQ(stBase.nMot, 5u) << i;
    EXPECT_EQ(stAppelle(pclDerivee(), L"LitP"), stPropriete) << i;
  }
}

// A read from one place of code on instances of classes whose member of
// that name lies at other places, the instance in the register (POOPushVar
// of the top slot): each read answers for its own instance's class, also
// when more classes than the machine keeps are read there in turns.
TEST_F(LectureMembreAssemblee, OnePlaceReadsEachClasssOwnMemberThroughTheRegister) {
  CProgrammeAsm p(" POOPushVar\n PushMembreGeneriqueInstanceStd a:\"A\" a:\"A\"\n Return");
  ASSERT_EQ(p.sErreur(), "");
  for (int nTour = 0; nTour < 3; ++nTour) {
    for (std::size_t k = 0; k < m_tabInstance.size() + 1; ++k) {
      // (Autre twice: before and after the others.)
      CInstanceClasse* pcl = m_tabInstance[k % m_tabInstance.size() == 0 ? 2 : k % m_tabInstance.size()];
      const i64 n = 1000 * static_cast<i64>(k) + nTour;
      Ecrit(pcl, L"A", n);
      // (The run gives back every reference it takes, the pushed slot's
      // with the rest: it pops the slot.)
      const int nTotal = pcl->nGetCompteTotal();
      const int nLangage = pcl->nGetCompteLangage();
      CSLevel* pclNiveau = m_vm->pclEmpileNiveau();
      pclNiveau->__Vide();
      pclNiveau->EmpileObjetUtilisateur(pcl, nullptr);
      ASSERT_TRUE(p.bExecute(m_vm.pcl()));
      EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
      EXPECT_EQ(p.clResultat().wGetType(), 8);
      EXPECT_EQ(p.clResultat().Lit<i64>(), n) << nTour;
      EXPECT_FALSE(m_vm->clGetManipuleInstance().bDesigne());
      EXPECT_EQ(pcl->nGetCompteLangage(), nLangage);
      EXPECT_EQ(pcl->nGetCompteTotal(), nTotal);
      m_vm->RAZ();
    }
  }
}

// A read whose cells run past the end of the code, after POOPushThis on
// the frame's instance: the machine's error for damaged code, each time.
TEST_F(LectureMembreAssemblee, AReadCutByTheEndOfTheCodeIsDamagedCode) {
  for (int i = 0; i < 3; ++i) {
    const STIssue st = stAppelle(pclBase(), L"LitCoupe");
    EXPECT_EQ(st.wType, 0);
    EXPECT_EQ(st.nErreur, static_cast<unsigned>(ERR_VM_MODULE_INVALIDE)) << i;
  }
}

}  // namespace
}  // namespace test
}  // namespace vj
