// Names resolved at run time: variables and dotted names, static members of
// classes, the special keywords through the general lookup, the "_Onglet"
// compatibility names, open reports and windows by name, the indirection
// operator (names, blanks, kinds, the frame's cache), the direct references
// of a treatment, the special keywords themselves, and the machine's cache
// of interface objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "include/CNomStandard.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/ClassesExecution.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/Source/CAccesElement.h"
#include "vm/Source/CSubInt.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CGestVar.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CValeurExterne.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CElementGRF.h"
#include "vm/objects/CObjetBase.h"
#include "vm/startup/CThread.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A value object that answers one sub-element of any name and may say it
// is no longer available.
class CObjetMarque final : public CObjetBase {
 public:
  explicit CObjetMarque(int n) : m_n(n) {}
  int eGetType() override { return TYPE_VARIABLE; }
  unsigned short vwGetFullType(CVM*) override { return 8; }
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM*, CXError*) override {
    m_sDernierNom = clNom.pszGetNom();
    if (m_pclSousElement == nullptr) return nullptr;
    m_pclSousElement->vAddRef();
    return m_pclSousElement;
  }
  int veVerifieDisponibilite(CVM*, CXError* pclErreur) override {
    if (m_bDisponible) return 0;
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 1081, L"VAR");
    return 1;
  }
  int m_n;
  CGeneriqueObjet* m_pclSousElement = nullptr;
  std::wstring m_sDernierNom;
  bool m_bDisponible = true;
};

// A class whose static members are marked objects by name.
class CClasseStatique final : public test::CClasseTest {
 public:
  explicit CClasseStatique(const wchar_t* pszNom) { SetNom(pszNom); }
  CGeneriqueObjet* vpclGetMembreStatique(const CNomStandard& clNom, CVM*, CXError*) override {
    if (std::wstring(clNom.pszGetNomStandard()) != L"COMPTEUR") return nullptr;
    m_pclMembre->vAddRef();
    return m_pclMembre;
  }
  CObjetMarque* m_pclMembre = new CObjetMarque(18);
};

class vmChercheElement : public test::CTestMachineCalcul {
 protected:
  vmChercheElement() {
    m_vm.SetContexteExecution(&m_env.m_clContexte);
    m_vm.SetObjets(m_pclChamp, m_pclFenetre);
  }
  ~vmChercheElement() override {
    m_vm.VideCacheOBJ();
    m_vm.SetObjets(nullptr, nullptr);
    m_vm.RAZ();
  }
  // A global named nom in the machine's table, holding the object given.
  void Globale(const char* pszNom, CGeneriqueObjet* pcl) {
    test::CProgrammeAsm p(std::string(".globale 1 ") + pszNom + " I4\n PushInt 1\n Return");
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_TRUE(p.bExecute(&m_vm));
    m_vm.pclGetGestVar()->SetVariable(m_vm.pclGetGestVar()->nGetNbVariable() - 1, pcl, true);
  }

  test::CEnvironnementVM m_env;
  test::CComposanteIHM m_ihm;
  test::CFenetreIHM* m_pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie");
  test::CChampIHM* m_pclChamp = m_pclFenetre->pclAjouteChamp(L"SAI_Nom", 8);
  test::CMachineLocale m_vm;
};

TEST_F(vmChercheElement, ANameWithTwoDotsInARowFindsNothingWithoutError) {
  CGeneriqueObjet* pcl = nullptr;
  EXPECT_TRUE(m_vm.__bGetVariable(L"x..y", pcl, 0x30));
  EXPECT_EQ(pcl, nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), 0u);
}

TEST_F(vmChercheElement, LongFirstPartsOfDottedNamesAreWholeStrings) {
  // A first part far beyond 256 characters is looked up as it stands.
  const std::wstring sLong(1000, L'A');
  // The real engine, without analysis, knows no such file.
  test::CMoteurReelVM moteur(&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  ASSERT_NE(moteur.pclContexte(), nullptr);
  m_vm.SetContexteQB(moteur.pclContexte());
  CGeneriqueObjet* pcl = nullptr;
  EXPECT_TRUE(m_vm.__bChercheElementFiltre((sLong + L".RUB").c_str(), pcl, 0x2F));
  EXPECT_EQ(pcl, nullptr);
  EXPECT_TRUE(m_vm.__bChercheElementIndirection((sLong + L".RUB").c_str(), pcl, 6, 0));
  EXPECT_EQ(pcl, nullptr);
  EXPECT_TRUE(m_vm.__bGetVariable((sLong + L"." + sLong).c_str(), pcl, 0x30));
  EXPECT_EQ(pcl, nullptr);
  m_vm.SetContexteQB(nullptr);
}

TEST_F(vmChercheElement, AVariableFirstPartGivesItsSubElement) {
  auto* pclSous = new CObjetMarque(2);
  auto* pclVariable = new CObjetMarque(1);
  pclVariable->m_pclSousElement = pclSous;
  Globale("Client", pclVariable);
  CGeneriqueObjet* pcl = nullptr;
  ASSERT_TRUE(m_vm.__bGetVariable(L"client.Nom", pcl, 0x30));
  EXPECT_EQ(pcl, pclSous);
  EXPECT_EQ(pclVariable->m_sDernierNom, L"Nom");
  if (pcl != nullptr) pcl->vRelease();
  pcl = nullptr;
  // The global itself, and a name nobody knows.
  ASSERT_TRUE(m_vm.__bGetVariable(L"CLIENT", pcl, 0x30));
  EXPECT_EQ(pcl, pclVariable);
  ASSERT_TRUE(m_vm.__bGetVariable(L"Inconnu", pcl, 0x30));
  EXPECT_EQ(pcl, nullptr);
  pclVariable->vRelease();
  pclSous->vRelease();
}

TEST_F(vmChercheElement, AClassNameAndAMemberGiveTheStaticMember) {
  CClasseStatique clClasse(L"Outils");
  m_env.m_clContexte.m_tabClasses[L"Outils"] = &clClasse;
  CGeneriqueObjet* pcl = nullptr;
  ASSERT_TRUE(m_vm.__bGetVariable(L"Outils.compteur", pcl, 0x30));
  EXPECT_EQ(pcl, clClasse.m_pclMembre);
  if (pcl != nullptr) pcl->vRelease();
  pcl = nullptr;
  ASSERT_TRUE(m_vm.__bGetVariable(L"Outils.Autre", pcl, 0x30));
  EXPECT_EQ(pcl, nullptr);
  clClasse.m_pclMembre->vRelease();
}

TEST_F(vmChercheElement, AKeywordWithoutAccentsOrCaseGivesTheRunningObject) {
  CGeneriqueObjet* pcl = nullptr;
  ASSERT_TRUE(m_vm.bGetElement(nullptr, L"moimeme", pcl, 0x80));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vpiGetObjetAPCode(&m_vm, nullptr), m_pclChamp);
  m_pclChamp->vRelease();
  pcl->vRelease();
  pcl = nullptr;
  // An unknown keyword falls through to the other lookups: the control.
  ASSERT_TRUE(m_vm.bGetElement(nullptr, L"SAI_Nom", pcl, 0x80));
  ASSERT_NE(pcl, nullptr);
  pcl->vRelease();
  pcl = nullptr;
  m_vm.VideCacheOBJ();
  EXPECT_EQ(m_pclChamp->nGetRef(), 1);
}

TEST_F(vmChercheElement, TheTabNamesGiveAPaneOfTheWindowsTabControl) {
  m_pclFenetre->pclOnglet();
  struct STCas {
    const wchar_t* psz;
    bool bTrouve;
  } const tabCas[] = {{L"_Onglet", true}, {L"_onglet12", true}, {L"_Onglet3a", false}, {L"Onglet3", false}};
  for (const STCas& st : tabCas) {
    CGeneriqueObjet* pcl = m_vm.__piGetSpecial(st.psz);
    EXPECT_EQ(pcl != nullptr, st.bTrouve) << static_cast<const void*>(st.psz);
    if (pcl != nullptr) {
      EXPECT_EQ(static_cast<COngletPourCompat55*>(pcl)->nGetVolet(), st.psz[7] == 0 ? 0 : 12);
      pcl->vRelease();
      pcl = nullptr;
    }
  }
}

TEST_F(vmChercheElement, OfAReportOpenedTwiceTheLastIsFound) {
  test::CEtatIHM* pclPremier = m_ihm.pclNouvelEtat(L"ETAT_Liste");
  test::CEtatIHM* pclSecond = m_ihm.pclNouvelEtat(L"ETAT_Liste");
  test::CMachineLocale vm1, vm2;
  vm1.SetEtat(pclPremier);
  vm2.SetEtat(pclSecond);
  const int nAvant = CVM::s_nGetNbEtat();
  IObjetAPCode* pi = CVM::__s_piChercheEtat(L"etat_liste");
  EXPECT_EQ(pi, static_cast<IObjetAPCode*>(pclSecond));
  if (pi != nullptr) pi->vRelease();
  vm2.SetEtat(nullptr);
  EXPECT_EQ(CVM::s_nGetNbEtat(), nAvant - 1);
  pi = CVM::__s_piChercheEtat(L"ETAT_LISTE");
  EXPECT_EQ(pi, static_cast<IObjetAPCode*>(pclPremier));
  if (pi != nullptr) pi->vRelease();
  vm1.SetEtat(nullptr);
  EXPECT_EQ(CVM::__s_piChercheEtat(L"ETAT_LISTE"), nullptr);
}

TEST_F(vmChercheElement, WithoutADatabaseContextAnyKindFindsNothing) {
  CGeneriqueObjet* pcl = nullptr;
  EXPECT_TRUE(m_vm.__bGetQBElem(L"CLIENT", -1, pcl));
  EXPECT_EQ(pcl, nullptr);
}

// CLIENT {ID a unique key}, in the real engine's files.
constexpr const char* kCHERCHE_ANALYSE =
    "analyse C generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT ID id=11 type=5 taille=4 cle=1\n";

// The database objects over the real engine loaded through the shop.
TEST(vmChercheElementMoteurReel, DatabaseObjectsOfTheKindAsked) {
  test::CEnvironnementVM env;
  test::CMoteurReelVM moteur(&env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  ASSERT_NE(moteur.pclContexte(), nullptr);
  ASSERT_NO_FATAL_FAILURE(moteur.OuvreAnalyse(kCHERCHE_ANALYSE));
  ASSERT_NO_FATAL_FAILURE(moteur.AjouteEntiers(L"CLIENT", L"ID", {1}));
  test::CMachineLocale vm;
  vm.SetContexteExecution(&env.m_clContexte);
  vm.SetContexteQB(moteur.pclContexte());
  CGeneriqueObjet* pcl = nullptr;
  // A data file of the analysis, whatever kind or a file asked.
  ASSERT_TRUE(vm.__bGetQBElem(L"CLIENT", -1, pcl));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_ELEMENT_QB);
  pcl->vRelease();
  pcl = nullptr;
  ASSERT_TRUE(vm.__bGetQBElem(L"CLIENT", 0, pcl));
  EXPECT_NE(pcl, nullptr);
  if (pcl != nullptr) pcl->vRelease();
  pcl = nullptr;
  // A link asked, or an unknown name of a given kind: 1067.
  EXPECT_FALSE(vm.__bGetQBElem(L"CLIENT", 2, pcl));
  EXPECT_EQ(vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_OBJET_QB_INCONNU);
  EXPECT_FALSE(vm.__bGetQBElem(L"AUCUN", 0, pcl));
  EXPECT_TRUE(vm.__bGetQBElem(L"AUCUN", -1, pcl));
  EXPECT_EQ(pcl, nullptr);
  // Through the element lookup: a name without a dot, database bit set.
  ASSERT_TRUE(vm.__bChercheElementFiltre(L"CLIENT", pcl, 0x04));
  EXPECT_NE(pcl, nullptr);
  if (pcl != nullptr) pcl->vRelease();
  pcl = nullptr;
  // An item that does not exist is nothing when not obligatory.
  EXPECT_TRUE(vm.__bGetQBItem(L"CLIENT", L"NOM", 0, pcl));
  EXPECT_EQ(pcl, nullptr);
  vm.SetContexteQB(nullptr);
  vm.RAZ();
}

TEST_F(vmChercheElement, AComponentAsksAVariableByName) {
  auto* pclVariable = new CObjetMarque(1);
  Globale("Client", pclVariable);
  IVM* pi = &m_vm;
  _CXErrorModule0 clErreur;
  IKLVariable* piVariable = pi->piGetVariable(L"client", 0, &clErreur);
  ASSERT_NE(piVariable, nullptr);
  EXPECT_EQ(piVariable->wGetFullType(), 8);
  piVariable->Release();
  // Another option answers nothing and says nothing.
  EXPECT_EQ(pi->piGetVariable(L"client", 1, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(pi->piGetVariable(L"Absente", 0, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_ELEMENT_INCONNU);
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"CVM::piGetVariable()"), std::wstring::npos);
  pclVariable->vRelease();
}

// ---- Indirection ---------------------------------------------------------------------------------

class vmIndirection : public vmChercheElement {
 protected:
  // Pushes a name and a kind, runs the indirection; the object or null.
  CGeneriqueObjet* pclIndirection(const wchar_t* pszNom, int nType) {
    m_vm.__bPushStr(pszNom);
    CSLevel* pcl = m_vm.pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(nType);
    return m_vm.__pclGetIndirection();
  }
};

TEST_F(vmIndirection, TrailingBlanksAreTrimmedLeadingOnesKept) {
  auto* pclVariable = new CObjetMarque(1);
  Globale("Client", pclVariable);
  const int nNiveau = m_vm.nGetNbNiveaux();
  CGeneriqueObjet* pcl = pclIndirection(L"Client   ", 5);
  EXPECT_EQ(pcl, pclVariable);
  EXPECT_EQ(m_vm.nGetNbNiveaux(), nNiveau) << "both slots are popped";
  if (pcl != nullptr) pcl->vRelease();
  pcl = nullptr;
  // Leading blanks are part of the name: nothing of that name.
  EXPECT_EQ(pclIndirection(L"  Client", 5), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_ELEMENT_INCONNU);
  m_vm.DepileVersNiveau(nNiveau);
  pclVariable->vRelease();
}

TEST_F(vmIndirection, OnlyANameWithoutAnyCharacterIsEmpty) {
  const int nNiveau = m_vm.nGetNbNiveaux();
  EXPECT_EQ(pclIndirection(L"", 0), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_INDIRECTION_VIDE);
  m_vm.DepileVersNiveau(nNiveau);
  m_vm.pclGetErreur()->RAZ();
  // A name of blanks is trimmed to nothing and looked up like any other:
  // among the variables nothing has that name; among the controls the empty
  // name designates the object whose code runs.
  EXPECT_EQ(pclIndirection(L"   ", 5), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_ELEMENT_INCONNU);
  m_vm.DepileVersNiveau(nNiveau);
  CGeneriqueObjet* pcl = pclIndirection(L"   ", 1);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vpiGetObjetAPCode(&m_vm, nullptr), static_cast<IObjetAPCode*>(m_pclChamp));
  m_pclChamp->vRelease();
  pcl->vRelease();
  m_vm.DepileVersNiveau(nNiveau);
}

TEST_F(vmIndirection, KindTenWithoutADotFindsNothingSilently) {
  CGeneriqueObjet* pcl = nullptr;
  EXPECT_TRUE(m_vm.__bChercheElementIndirection(L"Requete", pcl, 10, 0));
  EXPECT_EQ(pcl, nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), 0u);
  // Kind 6 without a dot fails without an error of its own.
  EXPECT_FALSE(m_vm.__bChercheElementIndirection(L"Fichier", pcl, 6, 0));
}

TEST_F(vmIndirection, SimpleNamesAreCachedDottedNamesNever) {
  auto* pclSous = new CObjetMarque(2);
  auto* pclVariable = new CObjetMarque(1);
  pclVariable->m_pclSousElement = pclSous;
  Globale("Client", pclVariable);
  test::CProgrammeAsm p(" Return");
  ASSERT_EQ(p.sErreur(), "");
  auto* pclFrame = new CCodeExec(p.pclTraitement());
  m_vm.__bBeforeRun(nullptr, pclFrame, 0, 0);
  const int nNiveau = m_vm.nGetNbNiveaux();
  CGeneriqueObjet* pcl = pclIndirection(L"Client", 5);
  ASSERT_EQ(pcl, pclVariable);
  pcl->vRelease();
  pcl = nullptr;
  // Cached: the frame answers without a lookup.
  CGeneriqueObjet* pclCache = pclFrame->piChercheDerniereIndirection(L"CLIENT", 5);
  EXPECT_EQ(pclCache, pclVariable);
  if (pclCache != nullptr) pclCache->vRelease();
  EXPECT_EQ(pclFrame->piChercheDerniereIndirection(L"CLIENT", 0), nullptr) << "another kind is another entry";
  // A dotted name is looked up each time and never kept.
  pcl = pclIndirection(L"Client.Nom", 5);
  EXPECT_EQ(pcl, pclSous);
  if (pcl != nullptr) pcl->vRelease();
  pcl = nullptr;
  EXPECT_EQ(pclFrame->piChercheDerniereIndirection(L"Client.Nom", 5), nullptr);
  // A cached object that is no longer available is dropped and the name
  // looked up again (here the globals give the same variable back), its
  // report of unavailability not kept.
  pclVariable->m_bDisponible = false;
  pcl = pclIndirection(L"Client", 5);
  EXPECT_EQ(pcl, pclVariable);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), 0u);
  if (pcl != nullptr) pcl->vRelease();
  m_vm.DepileVersNiveau(nNiveau);
  m_vm.__AfterRun();
  pclVariable->vRelease();
  pclSous->vRelease();
}

// ---- Elements of the embedding interface -------------------------------------------------------

TEST_F(vmIndirection, AControlsValueIsReadAndWrittenByItsName) {
  m_pclChamp->SetPropriete(1, test::AnyEntier(8, 42));
  // Property -1 on a control selects its value (property 1) and says so.
  CAccesElement clLecture(L"SAI_Nom", CAccesElement::kPROPRIETE_AUCUNE);
  CAny clValeur;
  CMultiValeurExterne clMulti;
  _CXErrorModule0 clErreur;
  ASSERT_EQ(m_vm.nLitPropElem(clLecture, &clValeur, clMulti, nullptr, &clErreur), CAccesElement::kFAIT)
      << clErreur.pszGetUserMessage();
  EXPECT_EQ(clLecture.m_nPropriete, 1);
  ASSERT_NE(clLecture.m_pclResultat, nullptr);
  int n = 0;
  EXPECT_LT(clValeur.nGetINT(&n), 100);
  EXPECT_EQ(n, 42);
  // Writing takes the value on top and pops it in every case.
  const int nNiveau = m_vm.nGetNbNiveaux();
  CSLevel* pcl = nullptr;
  // No element of that name: 14 with 1017; the value is popped all the same.
  pcl = m_vm.pclEmpileNiveau();
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<i32>(1);
  CAccesElement clAbsent(L"AUCUN", 1);
  EXPECT_EQ(m_vm.nEcritPropElem(clAbsent, nullptr, &clErreur), CAccesElement::kELEMENT_INCONNU);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_MEMBRE_INCONNU);
  EXPECT_EQ(m_vm.nGetNbNiveaux(), nNiveau);
  m_vm.VideCacheOBJ();
}

TEST_F(vmIndirection, AComponentReadsAValueByIndirection) {
  m_pclChamp->SetPropriete(1, test::AnyEntier(8, 5));
  IVM* pi = &m_vm;
  CAny clValeur;
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(pi->bIndirection(L"SAI_Nom", 1, &clValeur, &clErreur)) << clErreur.pszGetUserMessage();
  int n = 0;
  EXPECT_LT(clValeur.nGetINT(&n), 100);
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(pi->bIndirection(L"AUCUN", 1, &clValeur, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), ERR_VM_ELEMENT_INCONNU);
  m_vm.VideCacheOBJ();
}

// ---- Direct references ---------------------------------------------------------------------------

class vmReferenceDirecte : public vmChercheElement {
 protected:
  // Prepares a frame of a treatment whose table of direct references the
  // lines give (version 600: five words an entry).
  void Prepare(const std::string& sLignes, unsigned int nVersion = 600) {
    m_pclProgramme = std::make_unique<test::CProgrammeAsm>(sLignes + "\n Return", nVersion);
    ASSERT_EQ(m_pclProgramme->sErreur(), "");
    m_pclFrame = new CCodeExec(m_pclProgramme->pclTraitement());
    ASSERT_TRUE(m_vm.__bBeforeRun(nullptr, m_pclFrame, 0, 0));
  }
  void TearDown() override {
    if (m_pclFrame != nullptr) m_vm.__AfterRun();
    vmChercheElement::TearDown();
  }
  std::unique_ptr<test::CProgrammeAsm> m_pclProgramme;
  CCodeExec* m_pclFrame = nullptr;
};

TEST_F(vmReferenceDirecte, AProjectGlobalIsResolvedOnceAndKept) {
  auto* pclVariable = new CObjetMarque(1);
  Globale("Total", pclVariable);
  Prepare(".direct 3 \"TOTAL\"\n.direct 3 \"Absente\"");
  EXPECT_EQ(m_pclFrame->nGetNbCacheDirect(), 2);
  EXPECT_EQ(m_vm.__piGetElementDirect(0), pclVariable);
  EXPECT_EQ(m_pclFrame->pclGetCacheDirect(0), pclVariable);
  EXPECT_EQ(m_vm.__piGetElementDirect(0), pclVariable);
  // A missing project global: 1016 with the name and "Projet".
  EXPECT_EQ(m_vm.__piGetElementDirect(1), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_VARIABLE_COLLECTION);
  EXPECT_NE(std::wstring(m_vm.pclGetErreur()->pszGetDebugMessage()).find(L"Projet"), std::wstring::npos);
  // A kept variable that became unavailable: its own error at the next use.
  pclVariable->m_bDisponible = false;
  EXPECT_EQ(m_vm.__piGetElementDirect(0), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_VARIABLE_INDISPONIBLE);
  pclVariable->vRelease();
}

TEST_F(vmReferenceDirecte, IndicesAndChainsFromTheCodeAreChecked) {
  // Entry 0 an item of a data-source variable through entry 0 itself, entry
  // 1 a kind the machine does not know, entry 2 a reserved kind.
  Prepare(".direct 11 0 \"RUB\"\n.direct 40\n.direct 13");
  EXPECT_EQ(m_vm.__piGetElementDirect(0), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_MODULE_INVALIDE);
  EXPECT_EQ(m_vm.__piGetElementDirect(1), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), 1050u);
  EXPECT_EQ(m_vm.__piGetElementDirect(2), nullptr);
  EXPECT_EQ(m_vm.__piGetElementDirect(3), nullptr) << "past the table";
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_MODULE_INVALIDE);
  EXPECT_EQ(m_vm.__piGetElementDirect(-1), nullptr);
  // The three-word form cannot hold this code's 8-byte name cells.
  EXPECT_EQ(m_vm.__piGetElementDirect32_C10(0), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_MODULE_INVALIDE);
}

TEST_F(vmReferenceDirecte, TheVersionTenFormReadsThreeWords) {
  auto* pclVariable = new CObjetMarque(1);
  Globale("Total", pclVariable);
  Prepare(".direct 6 \"Inconnu\"\n.direct 3 \"Total\"", 300);
  EXPECT_EQ(m_vm.__piGetElementDirect32_C10(1), pclVariable);
  EXPECT_EQ(m_vm.__piGetElementDirect32_C10(0), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_ELEMENT_INCONNU);
  pclVariable->vRelease();
}

// ---- Special keywords ----------------------------------------------------------------------------

class vmMotSpecial : public vmChercheElement {};

TEST_F(vmMotSpecial, WithoutAUserInterfaceWindowKeywordsAndMyPageFail) {
  CThread clTache(true);
  clTache.m_bAutoriseIHM = false;
  m_vm.SetThread(&clTache);
  for (int nMot : {1, 5, 6, 8, 9, 12}) {
    m_vm.pclGetErreur()->RAZ();
    EXPECT_EQ(m_vm.__piGetSpecial(nMot), nullptr) << nMot;
    EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_MEMBRE_INACCESSIBLE) << nMot;
  }
  m_vm.SetThread(nullptr);
  // With one, MyPage is never available.
  EXPECT_EQ(m_vm.__piGetSpecial(5), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_SANS_PAGE);
}

TEST_F(vmMotSpecial, MyWindowFromACalledMachineFindsTheCallersWindow) {
  test::CMachineLocale clAppelante;
  clAppelante.SetFenetreAttachee(m_pclFenetre);
  test::CMachineLocale clAppelee;
  clAppelee.SetVMAppelante(&clAppelante);
  CGeneriqueObjet* pcl = clAppelee.__piGetSpecial(1);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->vpiGetObjetAPCode(&clAppelee, nullptr), static_cast<IObjetAPCode*>(m_pclFenetre));
  m_pclFenetre->vRelease();
  pcl->vRelease();
  pcl = nullptr;
  // Two machines that called each other: the search stops.
  clAppelante.SetFenetreAttachee(nullptr);
  clAppelante.SetVMAppelante(&clAppelee);
  EXPECT_EQ(clAppelee.__piGetSpecial(1), nullptr);
  EXPECT_EQ(clAppelee.pclGetErreur()->nGetUserErrorCode(), ERR_VM_SANS_FENETRE);
  clAppelante.SetVMAppelante(nullptr);
  clAppelee.SetVMAppelante(nullptr);
}

TEST_F(vmMotSpecial, AKindOfThirteenOrMoreIsCodeNewerThanTheMachine) {
  EXPECT_EQ(m_vm.__piGetSpecial(13), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), 1050u);
  EXPECT_NE(std::wstring(m_vm.pclGetErreur()->pszGetDebugMessage()).find(L"UEL = 23"), std::wstring::npos);
}

TEST_F(vmMotSpecial, MyParentAndMyPopupControl) {
  // MySelf is a control of the window: its parent (kind 1) has no container.
  EXPECT_EQ(m_vm.__piGetSpecial(4), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_SANS_PARENT);
  m_pclFenetre->m_nGenre = 40;
  CGeneriqueObjet* pcl = m_vm.__piGetSpecial(4);
  EXPECT_NE(pcl, nullptr);
  if (pcl != nullptr) pcl->vRelease();
  pcl = nullptr;
  m_pclFenetre->m_nGenre = 1;
  // The popup control of the machine's window.
  m_vm.SetFenetreAttachee(m_pclFenetre);
  EXPECT_EQ(m_vm.__piGetSpecial(6), nullptr);
  EXPECT_EQ(m_vm.pclGetErreur()->nGetUserErrorCode(), ERR_VM_SANS_CHAMP_POPUP);
  m_pclFenetre->m_pclPopup = m_pclChamp;
  pcl = m_vm.__piGetSpecial(6);
  EXPECT_NE(pcl, nullptr);
  if (pcl != nullptr) pcl->vRelease();
  pcl = nullptr;
  m_vm.SetFenetreAttachee(nullptr);
  EXPECT_EQ(m_pclFenetre->nGetRef(), 1);
  EXPECT_EQ(m_pclChamp->nGetRef(), 1);
}

// ---- The object cache ----------------------------------------------------------------------------

TEST_F(vmChercheElement, TwoControlsOfOneNameAreCachedUnderTheirOwnParents) {
  test::CChampIHM* pclA = m_pclFenetre->pclAjouteChamp(L"ZONE_A", 8);
  test::CChampIHM* pclB = m_pclFenetre->pclAjouteChamp(L"ZONE_B", 8);
  test::CChampIHM* pclA1 = pclA->pclAjouteChamp(L"Libellé", 8);
  test::CChampIHM* pclB1 = pclB->pclAjouteChamp(L"Libellé", 8);
  m_vm.SetObjetElement(m_pclFenetre);
  m_vm.__CacheAjouteObjet(pclA1, L"Libellé", pclA);
  m_vm.__CacheAjouteObjet(pclB1, L"Libellé", pclB);
  EXPECT_EQ(m_vm.__nGetNbCacheObjet(), 2);
  IObjetAPCode* pi = m_vm.__piCacheChercheObjet(L"LIBELLE", pclB);
  EXPECT_EQ(pi, static_cast<IObjetAPCode*>(pclB1));
  if (pi != nullptr) pi->vRelease();
  pi = m_vm.__piCacheChercheObjet(L"libelle", pclA);
  EXPECT_EQ(pi, static_cast<IObjetAPCode*>(pclA1));
  if (pi != nullptr) pi->vRelease();
  EXPECT_EQ(m_vm.__piCacheChercheObjet(L"libelle", m_pclFenetre), nullptr);
  // An object of another window, or one that may not be cached, is not kept.
  test::CFenetreIHM* pclAutre = m_ihm.pclNouvelleFenetre(L"FEN_Autre");
  test::CChampIHM* pclAutreChamp = pclAutre->pclAjouteChamp(L"Libellé", 8);
  m_vm.__CacheAjouteObjet(pclAutreChamp, L"Libellé", pclAutre);
  pclA->m_bSansCache = true;
  m_vm.__CacheAjouteObjet(pclA, L"ZONE_A", m_pclFenetre);
  EXPECT_EQ(m_vm.__nGetNbCacheObjet(), 2);
  m_vm.VideCacheOBJ();
  EXPECT_EQ(m_vm.__nGetNbCacheObjet(), 0);
  EXPECT_EQ(pclA1->nGetRef(), 1);
  EXPECT_EQ(pclB1->nGetRef(), 1);
  // Emptied again, empty: nothing to give back, and the cache takes objects
  // as before.
  m_vm.VideCacheOBJ();
  EXPECT_EQ(m_vm.__nGetNbCacheObjet(), 0);
  EXPECT_EQ(pclA1->nGetRef(), 1);
  m_vm.__CacheAjouteObjet(pclA1, L"ZONE_A", m_pclFenetre);
  EXPECT_EQ(m_vm.__nGetNbCacheObjet(), 1);
  EXPECT_EQ(pclA1->nGetRef(), 2);
  m_vm.VideCacheOBJ();
  EXPECT_EQ(pclA1->nGetRef(), 1);
  m_vm.SetObjetElement(nullptr);
}

// ---- Bit ranges ----------------------------------------------------------------------------------

TEST_F(vmChercheElement, BitRangesOfAnInteger) {
  struct STCas {
    int nForme;
    std::vector<i32> tabOperandes;  // pushed in order: the last is the top
    i64 nDebut;
    u64 qwMasque;
  } const tabCas[] = {
      {1, {5}, 4, 0x10},
      {2, {61}, 60, 0xF000000000000000ull},
      {3, {4}, 0, 0xF},
      {4, {3, 2}, 2, 0xC},           // start 3, length 2: bits 2 and 3
      {5, {2, 4}, 1, 0xE},           // start 2, end 4
      {7, {2, 7}, 16, 0xFFFF0000},   // the second 16-bit word
      {7, {1, 6}, 0, 0xFF},          // the first byte
      {7, {2, 8}, 32, 0xFFFFFFFF00000000ull},
  };
  for (const STCas& st : tabCas) {
    const int nNiveau = m_vm.nGetNbNiveaux();
    for (i32 n : st.tabOperandes) {
      CSLevel* pcl = m_vm.pclEmpileNiveau();
      pcl->SetTypeSimple(8, false);
      pcl->Ecrit<i32>(n);
    }
    CSubInt* pcl = m_vm.__pclCreeSubInt(st.nForme);
    ASSERT_NE(pcl, nullptr) << st.nForme;
    EXPECT_EQ(m_vm.nGetNbNiveaux(), nNiveau) << "the operands are popped";
    EXPECT_EQ(pcl->nGetDebut(), st.nDebut) << st.nForme;
    EXPECT_EQ(pcl->qwGetMasque(), st.qwMasque) << st.nForme;
    pcl->vRelease();
    pcl = nullptr;
  }
  // An unknown form (place 46) and an unknown unit (place 47).
  EXPECT_EQ(m_vm.__pclCreeSubInt(6), nullptr);
  EXPECT_NE(std::wstring(m_vm.pclGetErreur()->pszGetDebugMessage()).find(L"UEL = 46"), std::wstring::npos);
  for (i32 n : {1, 9}) {
    CSLevel* pcl = m_vm.pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
  }
  EXPECT_EQ(m_vm.__pclCreeSubInt(7), nullptr);
  EXPECT_NE(std::wstring(m_vm.pclGetErreur()->pszGetDebugMessage()).find(L"UEL = 47"), std::wstring::npos);
}

// ---- The look-up instructions ----------------------------------------------------------------------

class vmInstructionRecherche : public vmChercheElement {
 protected:
  // Runs the lines (then Return) and gives the result slot; the machine's
  // error code in nErreur.
  CSLevel& clExecute(const std::string& sLignes, unsigned int nVersion = 600) {
    m_pclProgramme = std::make_unique<test::CProgrammeAsm>(sLignes + "\n Return", nVersion);
    EXPECT_EQ(m_pclProgramme->sErreur(), "") << sLignes;
    m_vm.RAZ();
    m_vm.pclGetErreur()->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
    m_env.m_clMain.m_tabAffichage.clear();
    // The control runs its code: the controls of its window are found.
    EXPECT_TRUE(m_pclProgramme->bExecute(&m_vm, {}, m_pclChamp, m_pclFenetre)) << sLignes;
    return m_pclProgramme->clResultat();
  }
  // The error of the last run: the one displayed when it ended the run.
  unsigned nErreur() {
    if (!m_env.m_clMain.m_tabAffichage.empty()) return m_env.m_clMain.m_tabAffichage.back().nErreur;
    const unsigned n = m_env.m_clThread.m_clErreur.nGetUserErrorCode();
    return n != 0 ? n : m_vm.pclGetErreur()->nGetUserErrorCode();
  }
  std::unique_ptr<test::CProgrammeAsm> m_pclProgramme;
};

TEST_F(vmInstructionRecherche, AControlByItsNameInEveryForm) {
  m_pclChamp->SetPropriete(1, test::AnyEntier(8, 42));
  struct {
    const char* pszCode;
    unsigned int nVersion;
  } const tabCas[] = {
      {" PushStrW \"SAI_Nom\"\n FindCtrl\n PushVar", 600},
      {" FindCtrlUnique b:1 a:\"sai_nom\"\n PushVar", 600},
      {" C10_FindCtrlUnique32 b:1 a:\"SAI_Nom\"\n PushVar", 509},
  };
  for (const auto& cas : tabCas) {
    CSLevel& cl = clExecute(cas.pszCode, cas.nVersion);
    EXPECT_EQ(nErreur(), 0u) << cas.pszCode << " " << m_vm.pclGetErreur()->pszGetDebugMessage();
    EXPECT_EQ(cl.Lit<i32>(), 42) << cas.pszCode;
    m_vm.VideCacheOBJ();
  }
  // No control of that name: 1017 with the name, the string slot left.
  clExecute(" PushStrW \"AUCUN\"\n FindCtrl\n PushInt 1");
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_MEMBRE_INCONNU));
  EXPECT_EQ(clExecute(" FindCtrlUnique b:7 a:\"SAI_Nom\"\n PushInt 1").Lit<i32>(), 0);
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_MEMBRE_INCONNU)) << "an unknown search kind";
  m_vm.VideCacheOBJ();
}

TEST_F(vmInstructionRecherche, AReferenceIsLeftAsItIsByFindCtrl) {
  m_pclChamp->SetPropriete(1, test::AnyEntier(8, 9));
  CSLevel& cl = clExecute(" FindCtrlUnique b:1 a:\"SAI_Nom\"\n FindCtrl\n FindCtrl\n PushVar");
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(cl.Lit<i32>(), 9);
  m_vm.VideCacheOBJ();
}

TEST_F(vmInstructionRecherche, ANameBeginningWithAPointIsTheParentOfTheRunningObject) {
  // The machine runs the control's code: the point names its window,
  // whatever follows it.
  m_vm.SetObjetElement(m_pclChamp);
  CSLevel& cl = clExecute(" C10_FindCtrlByName32_9 a:\".nimporte\"\n FindCtrl\n Pop\n PushInt 3", 509);
  EXPECT_EQ(nErreur(), 0u) << m_vm.pclGetErreur()->pszGetDebugMessage();
  EXPECT_EQ(cl.Lit<i32>(), 3);
  // Without the point: a control that runs code of its own (this one runs none).
  clExecute(" C10_FindCtrlByName32_9 a:\"SAI_Nom\"\n Pop\n PushInt 3", 509);
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_MEMBRE_INCONNU));
  m_vm.SetObjetElement(nullptr);
  m_vm.VideCacheOBJ();
}

TEST_F(vmInstructionRecherche, WindowGlobalsBeforeAndAfterTheirDeclaration) {
  m_vm.pclGetGestVar()->SetEtat(0);
  clExecute(" FindVarFen w:0\n PushVar");
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_VARIABLES_NON_DECLAREES));
  clExecute(" FindVarCol w:0\n PushVar");
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_VARIABLES_NON_DECLAREES)) << "no collection";
  auto* pclVariable = new CObjetMarque(1);
  auto* pclSous = new CObjetMarque(2);
  pclVariable->m_pclSousElement = pclSous;
  Globale("Client", pclVariable);
  const int n = m_vm.pclGetGestVar()->nGetNbVariable() - 1;
  m_vm.pclGetGestVar()->SetEtat(CGestVar::ETAT_DECLARE);
  // The variable taken as a reference, then its sub-element by name (the
  // three forms of the name).
  for (const char* psz : {" C17_FindSubElemByName a:\"Nom\"", " FindSubElemByNameStd a:\"NOM\" a:\"Nom\""}) {
    pclVariable->m_sDernierNom.clear();
    clExecute(" FindVarFen w:" + std::to_string(n) + "\n" + psz + "\n PushInt 5");
    EXPECT_EQ(nErreur(), 0u) << psz << " " << m_vm.pclGetErreur()->pszGetDebugMessage();
    EXPECT_EQ(pclVariable->m_sDernierNom, L"Nom") << psz;
  }
  clExecute(" FindVarFen w:" + std::to_string(n + 40) + "\n PushVar");
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE)) << "a number beyond the table";
  EXPECT_EQ(pclVariable->nGetCompteur(), 2) << "the table's and the test's";
  pclVariable->vRelease();
  pclSous->vRelease();
}

TEST_F(vmInstructionRecherche, KeywordsIndirectionAndDirectReferences) {
  m_pclChamp->SetPropriete(1, test::AnyEntier(8, 77));
  // MySelf is the running control.
  EXPECT_EQ(clExecute(" FindSpecial b:0\n PushVar").Lit<i32>(), 77);
  EXPECT_EQ(nErreur(), 0u) << m_vm.pclGetErreur()->pszGetDebugMessage();
  clExecute(" FindSpecial b:13\n PushVar");
  EXPECT_EQ(nErreur(), 1050u) << "a keyword the machine does not know";
  // The control by a name computed at run time (kind 1: controls).
  EXPECT_EQ(clExecute(" PushStrW \"SAI_Nom  \"\n PushInt 1\n FindIndirection\n PushVar").Lit<i32>(), 77);
  EXPECT_EQ(nErreur(), 0u) << m_vm.pclGetErreur()->pszGetDebugMessage();
  clExecute(" PushStrW \"AUCUN\"\n PushInt 1\n FindIndirection\n PushVar");
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_ELEMENT_INCONNU));
  // The kind given as a reference to a local: its value read as the number,
  // and the copy its preparation made freed.
  EXPECT_EQ(clExecute(".locale k PSTRA\n PushStrW \"1\"\n StoVarLoc k\n PushStrW \"SAI_Nom\"\n C16_FindVarLoc w:k\n FindIndirection\n PushVar").Lit<i32>(), 77);
  EXPECT_EQ(nErreur(), 0u) << m_vm.pclGetErreur()->pszGetDebugMessage();
  m_vm.VideCacheOBJ();
}

TEST_F(vmInstructionRecherche, ADirectReferenceIsTakenByTheNextInstruction) {
  auto* pclVariable = new CObjetMarque(1);
  Globale("Total", pclVariable);
  // Found and pushed as a reference (the next instruction takes none), then
  // a missing project global: 1016.
  clExecute(".direct 3 \"TOTAL\"\n FindDirect w:0\n PushInt 4");
  EXPECT_EQ(nErreur(), 0u) << m_vm.pclGetErreur()->pszGetDebugMessage();
  clExecute(".direct 3 \"Absente\"\n FindDirect w:0\n PushInt 4");
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_VARIABLE_COLLECTION));
  clExecute(".direct 3 \"Total\"\n FindDirect w:5\n PushInt 4");
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE)) << "past the table";
  clExecute(".direct 3 \"Total\"\n C10_FindDirect32 w:0\n PushInt 4", 300);
  EXPECT_EQ(nErreur(), 0u) << m_vm.pclGetErreur()->pszGetDebugMessage();
  EXPECT_EQ(pclVariable->nGetCompteur(), 2);
  pclVariable->vRelease();
}

TEST_F(vmInstructionRecherche, ACallIntoAnUnknownComponentIsReported) {
  for (const char* psz : {" BeforeCompoCall a:\"Inconnue\"", " BeforeCompoCallElem a:\"Inconnue\" a:\"Fenetre\""}) {
    clExecute(std::string(psz) + "\n PushInt 3");
    EXPECT_EQ(nErreur(), 3103u) << psz;
  }
}

TEST_F(vmInstructionRecherche, APropertyAmongAlternativesThatNoneGivesIsRefused) {
  // The control's kind of properties matches no entry (kind 99): the slot
  // is popped and 1056 reported.
  clExecute(" FindCtrlUnique b:1 a:\"SAI_Nom\"\n C12_FindGenericProp b:1 w:99 w:1 w:0\n PushInt 1", 509);
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_PROPRIETE));
  // A value that is no object has no kind of properties at all.
  clExecute(" PushInt 5\n C12_FindGenericProp b:2 w:2 w:25 w:0 w:1 w:1 w:0\n PushInt 1", 509);
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_PROPRIETE));
  m_vm.VideCacheOBJ();
}

// The factories of interface code objects without the user-interface
// check: windows and reports only for the first, charts for the second.
TEST_F(vmChercheElement, TheInterfaceFactoriesByTheKindOfTheCodeObject) {
  test::CEtatIHM* pclEtat = m_ihm.pclNouvelEtat(L"ETAT_Stock");
  test::CGrapheIHM* pclGraphe = m_ihm.pclNouveauGraphe(L"GR_Ventes");
  for (IObjetAPCode* pi : {m_pclFenetre->pi(), pclEtat->pi()}) {
    CGeneriqueObjet* pcl = CVM::s_pclCreeObjetIHMFromObjetAPCode(pi);
    ASSERT_NE(pcl, nullptr) << pi->vpszGetNom();
    EXPECT_EQ(CVM::s_piCreateVariableFromObjetAPCodeGRF(pi), nullptr);
    pcl->vRelease();
  }
  EXPECT_EQ(CVM::s_pclCreeObjetIHMFromObjetAPCode(pclGraphe->pi()), nullptr);
  EXPECT_EQ(CVM::s_pclCreeObjetIHMFromObjetAPCode(nullptr), nullptr);
  CGeneriqueObjet* pcl = CVM::s_piCreateVariableFromObjetAPCodeGRF(pclGraphe->pi());
  ASSERT_NE(pcl, nullptr);
  EXPECT_NE(dynamic_cast<CElementGRF*>(pcl), nullptr);
  pcl->vRelease();
}

}  // namespace
}  // namespace vj
