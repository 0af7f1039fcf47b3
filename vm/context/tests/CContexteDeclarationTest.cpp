// The declaration of the classes and procedure collections of a library
// file in an execution context: gathered set by set, every class of every
// set initialised before any collection, collections declared once,
// collections supplied again by another library skipped with their
// warnings; and the loading of element code with its element context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ClassesAssemblees.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "tests/support/JournalEnregistreur.h"
#include "tests/support/MachineLocale.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/platform/WinUtf8.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CContexteCollectionProcedure.h"
#include "vm/context/CChargeClasseCollection.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

using test::CFichierBibliotheque;

std::string sUTF8(const wchar_t* psz) {
  std::string s;
  return plateforme::bWideVersUTF8(psz, s) ? s : std::string();
}

// A set that runs its elements in the context given and records, in a
// journal shared by the test, what the declaration asks of it.
class CEnsembleTest final : public CEnsembleBase {
 public:
  CEnsembleTest(const wchar_t* pszNom, CContexteExecution* pclContexte, std::vector<std::string>& tabJournal,
                bool bEchecClasse = false)
      : CEnsembleBase(kINTERNE_PARTAGE, pszNom, L"", pclContexte),
        m_tabJournal(tabJournal),
        m_bEchecClasse(bEchecClasse) {}
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return nullptr; }
  bool vbContexteQBAutonome() override { return false; }
  void vLibereContexte() override {}
  bool vbChargeClasseVJL(CFichierVJLContexte*, CChargeClasseCollectionEnsemble*, CVM*, CXError*) override {
    m_tabJournal.push_back("classes de " + sNom());
    return !m_bEchecClasse;
  }
  bool vbChargeCollectionVJL(CFichierVJLContexte*, CChargeClasseCollectionEnsemble*, CVM*, CXError*) override {
    m_tabJournal.push_back("collections de " + sNom());
    return true;
  }

 private:
  std::string sNom() const { return sUTF8(pszGetNom()); }
  std::vector<std::string>& m_tabJournal;
  bool m_bEchecClasse;
};

// A collection context that records its declaration and its end.
class CCollectionDeclaree final : public CContexteCollectionProcedure {
 public:
  CCollectionDeclaree(CDescriptionCollectionProcedure* pclDescription, std::vector<std::string>& tabJournal)
      : CContexteCollectionProcedure(pclDescription, nullptr), m_pclDescription(pclDescription), m_tabJournal(tabJournal) {}
  CFichierVJLContexte* vpclGetFichierVJL() const override { return m_pclDescription->pclElement->m_pclFichierVJL; }
  bool vbExecuteTerminaison(CVM*, CXError*) override { return true; }
  void vTermine(CVM*) override {}
  CDescriptionCollectionProcedure* vpclGetDescription() const override { return m_pclDescription; }
  bool vbExecuteDeclaration(CVM*, CXError*) override {
    m_tabJournal.push_back("declaration " + sUTF8(m_pclDescription->pclElement->m_clNomLogique.pszGet()));
    return true;
  }

 private:
  CDescriptionCollectionProcedure* m_pclDescription;
  std::vector<std::string>& m_tabJournal;
};

// A context whose collection contexts are the recording ones (none when
// bSansCollection: a context that cannot make them).
class CContexteTest final : public CContexteExecution {
 public:
  explicit CContexteTest(std::vector<std::string>& tabJournal) : m_tabJournal(tabJournal) {}
  bool m_bSansCollection = false;

 protected:
  CContexteCollectionProcedure* _vpclNouvelleCollection(CDescriptionCollectionProcedure* pclDescription,
                                                        CVM*) override {
    if (m_bSansCollection) return nullptr;
    return new CCollectionDeclaree(pclDescription, m_tabJournal);
  }

 private:
  std::vector<std::string>& m_tabJournal;
};

// The class of the library's class element.
constexpr const char* kCLASSE_CLIENT =
    ".classe CLIENT code=0x700\n"
    ".membre Solde I4\n"
    ".traitement Demarre objet=0x700 code=0x20000\n"
    "    Leave\n";

std::string sCodeElement(u64 nObjet) {
  std::vector<u8> vBloc;
  assembleur::STErreurAsm stErreur;
  const std::string sSource =
      ".bloc version=8\n.traitement Decl objet=" + std::to_string(nObjet) + " code=720896\n    Leave\n";
  EXPECT_TRUE(assembleur::bAssembleBloc(sSource.c_str(), vBloc, &stErreur)) << stErreur.sMessage;
  return std::string(vBloc.begin(), vBloc.end());
}

// A library with a class (CLIENT unless named; none for null) and the
// collections named (element kind 7), each with code; bSansCode leaves the
// code of the first collection out.
CFichierBibliotheque Bibliotheque(const std::vector<std::wstring>& tabCollections, u64 nObjet,
                                  bool bSansCode = false, const wchar_t* pszClasse = L"CLIENT") {
  CFichierBibliotheque f;
  f.nFormat = 801;
  f.bBlocVersion = true;
  if (pszClasse != nullptr) f.Ajoute({.sNomLogique = pszClasse, .nType = 4, .tabLangues = {{1, "c"}}});
  for (std::size_t i = 0; i < tabCollections.size(); ++i) {
    f.Ajoute({.sNomLogique = tabCollections[i], .nType = 7, .tabLangues = {{1, "x"}},
              .sCode = (bSansCode && i == 0) ? std::string() : sCodeElement(nObjet + i)});
  }
  return f;
}

class Declaration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    CChargeurFichierVJL::s_Init();
    ASSERT_TRUE(m_clClasses.bDeclare(kCLASSE_CLIENT)) << m_clClasses.sErreur();
    m_pclEnsemble = new CEnsembleTest(L"", &m_ctx, m_tabJournal);
    m_ctx.AjouteEnsemblePropre(m_pclEnsemble);
    m_ctx.m_pclEnsemble = m_pclEnsemble;
  }
  void TearDown() override {
    for (int i = 1; i < m_ctx.nGetNbVJL(); ++i) m_ctx.bDechargeVJL(i, nullptr, nullptr);
    CChargeurFichierVJL::s_Term();
  }
  std::wstring Ecrit(const CFichierBibliotheque& f, const std::string& sNom) {
    const std::string s = m_clDossier.sChemin() + "/" + sNom;
    EXPECT_TRUE(f.bEcrit(s));
    return plateforme::swUTF8VersWide(s.c_str());
  }
  CFichierVJLContexte* pclCharge(const std::wstring& sChemin, CVM* pclVM, CXError* pclErreur) {
    CContexteExecution::STOuvreVJL st;
    st.pszNom = sChemin.c_str();
    return m_ctx.pclChargeInitialiseVJL(st, pclVM, nullptr, pclErreur);
  }

  test::CDossierTemporaire m_clDossier;
  std::vector<std::string> m_tabJournal;
  CContexteTest m_ctx{m_tabJournal};
  // The machine's class loader, with the record of the library's class
  // CLIENT; no class code runs here (no machine).
  test::CClassesAssemblees m_clClasses{m_ctx};
  CEnsembleTest* m_pclEnsemble = nullptr;  // owned by the context
};

TEST(ChargeClasseCollection, RecordsAreOnePerSetInTheOrderMet) {
  std::vector<std::string> tab;
  CEnsembleTest a(L"A", nullptr, tab), b(L"B", nullptr, tab);
  CChargeClasseCollection cl;
  EXPECT_EQ(cl.pclGetEnsemble(&a, false), nullptr);
  CChargeClasseCollectionEnsemble* pa = cl.pclGetEnsemble(&a, true);
  CChargeClasseCollectionEnsemble* pb = cl.pclGetEnsemble(&b, true);
  EXPECT_NE(pa, pb);
  EXPECT_EQ(cl.pclGetEnsemble(&a, true), pa);
  EXPECT_EQ(cl.nGetNbEnsemble(), 2);
  // A set without context cannot initialise what it gathered.
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(cl.bInitialiseClasseCollection(nullptr, &clErreur));
}

TEST_F(Declaration, ClassesOfEverySetComeBeforeAnyCollection) {
  const std::wstring s = Ecrit(Bibliotheque({L"COL1", L"COL2"}, 0x500), "L.VJL");
  CEnsembleTest* pclAutre = new CEnsembleTest(L"AUTRE", &m_ctx, m_tabJournal);
  m_ctx.AjouteEnsemblePropre(pclAutre);
  _CXErrorModule0 clErreur;
  CFichierVJLContexte* p = pclCharge(s, nullptr, &clErreur);
  ASSERT_NE(p, nullptr) << clErreur.pszGetDebugMessage();
  // The sets' own loading first (classes, then collections), then the
  // library's classes and collections for the own set, then declarations.
  const std::vector<std::string> tabAttendu = {"classes de ",     "classes de AUTRE", "collections de ",
                                               "collections de AUTRE", "declaration COL1", "declaration COL2"};
  EXPECT_EQ(m_tabJournal, tabAttendu);
  // The library's class was read and initialised, before the collections.
  CKLClass* pclClient = m_clClasses.pclClasse(L"CLIENT");
  ASSERT_NE(pclClient, nullptr);
  EXPECT_TRUE(pclClient->bInitialisee());
  EXPECT_EQ(m_clClasses.clGest().tabGetClasseInitialisee(), std::vector<CKLClass*>{pclClient});
  EXPECT_EQ(m_ctx.nGetNbCollection(), 2);
  EXPECT_EQ(m_ctx.nGetNbDescriptionCollection(), 2);
  // Their code is in the context's code block.
  CInfoProchainAppel clInfo;
  EXPECT_NE(m_ctx.vpclGetInfoTraitementMono(0x500, 0xB0000, clInfo, nullptr, nullptr), nullptr);
  EXPECT_NE(m_ctx.vpclGetInfoTraitementMono(0x501, 0xB0000, clInfo, nullptr, nullptr), nullptr);
}

// A collection is found by the name as the user writes it (any case);
// the classes end through the context: those of a library, or all.
TEST_F(Declaration, CollectionsByTheUsersNameAndTheEndOfClasses) {
  const std::wstring s = Ecrit(Bibliotheque({L"COL1"}, 0x500), "L.VJL");
  _CXErrorModule0 clErreur;
  CFichierVJLContexte* p = pclCharge(s, nullptr, &clErreur);
  ASSERT_NE(p, nullptr) << clErreur.pszGetDebugMessage();
  EXPECT_NE(m_ctx._pclGetDescriptionCollectionUtilisateur(L"col1"), nullptr);
  EXPECT_EQ(m_ctx._pclGetDescriptionCollectionUtilisateur(L"col1"),
            m_ctx._pclGetDescriptionCollectionUtilisateur(L"COL1"));
  EXPECT_EQ(m_ctx._pclGetDescriptionCollectionUtilisateur(L"COL2"), nullptr);
  EXPECT_EQ(m_ctx._pclGetDescriptionCollectionUtilisateur(nullptr), nullptr);
  CKLClass* pclClient = m_clClasses.pclClasse(L"CLIENT");
  ASSERT_NE(pclClient, nullptr);
  // The class is the library's: ending another library's classes leaves
  // it; a live instance keeps it from ending (1139).
  CFichierVJLPhysique clAutreFichier(0, nullptr);
  CFichierVJLContexte clAutre(&clAutreFichier, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  m_clClasses.pclGetElement()->m_pclFichierVJL = p;
  EXPECT_TRUE(m_ctx.__bExecuteTerminaisonClasse(&clAutre, nullptr, &clErreur));
  m_ctx.__TermineClasse(&clAutre);
  EXPECT_FALSE(pclClient->bTerminee());
  CInstanceClasse* pclInstance = pclClient->pclInitInstance(1, L"c", nullptr, &clErreur);
  ASSERT_NE(pclInstance, nullptr);
  EXPECT_FALSE(m_ctx.__bExecuteTerminaisonClasse(p, nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1139u);
  EXPECT_FALSE(pclClient->bTerminee());
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
  // Without a class manager there is nothing to end.
  m_ctx.SetGestPOO(nullptr);
  EXPECT_TRUE(m_ctx.bExecuteTerminaisonClasse(&clErreur));
  m_ctx.__TermineClasse(nullptr);
  m_ctx.SetGestPOO(&m_clClasses.clGest());
  EXPECT_FALSE(pclClient->bTerminee());
  // The library's classes end, then leave the initialised ones.
  EXPECT_TRUE(m_ctx.__bExecuteTerminaisonClasse(p, nullptr, &clErreur));
  EXPECT_TRUE(pclClient->bTerminee());
  m_ctx.__TermineClasse(p);
  EXPECT_TRUE(m_clClasses.clGest().tabGetClasseInitialisee().empty());
  EXPECT_TRUE(m_ctx.bExecuteTerminaisonClasse(&clErreur));
  m_clClasses.pclGetElement()->m_pclFichierVJL = nullptr;
}

TEST_F(Declaration, AFailureInTheClassesStopsBeforeAnyCollection) {
  // A class that the loader cannot read.
  const std::wstring s = Ecrit(Bibliotheque({L"COL1"}, 0x500, false, L"ABSENTE"), "L.VJL");
  _CXErrorModule0 clErreur;
  EXPECT_EQ(pclCharge(s, nullptr, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCONNUE));
  EXPECT_EQ(m_ctx.nGetNbCollection(), 0);
  for (const std::string& sLigne : m_tabJournal) EXPECT_EQ(sLigne.find("declaration"), std::string::npos);
  EXPECT_EQ(m_ctx.nGetNbVJL(), 2);
  EXPECT_EQ(m_ctx.pclGetVJL(1), nullptr);  // unloaded again
}

TEST_F(Declaration, ACollectionSuppliedByTwoLibrariesIsDeclaredOnceWithAWarning) {
  const std::wstring s1 = Ecrit(Bibliotheque({L"COL1"}, 0x500), "L1.VJL");
  // The second library supplies no class: a class met again is another
  // warning.
  const std::wstring s2 = Ecrit(Bibliotheque({L"Col1"}, 0x600, false, nullptr), "L2.VJL");
  test::CJournalEnregistreur clJournal;
  test::CMachineLocale vm(&clJournal);
  clJournal.Journal(1, 0, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE);
  _CXErrorModule0 clErreur;
  ASSERT_NE(pclCharge(s1, &vm, &clErreur), nullptr) << clErreur.pszGetDebugMessage();
  ASSERT_NE(pclCharge(s2, &vm, &clErreur), nullptr) << clErreur.pszGetDebugMessage();
  EXPECT_EQ(m_ctx.nGetNbCollection(), 1);
  EXPECT_EQ(m_ctx.nGetNbDescriptionCollection(), 1);
  EXPECT_EQ(clJournal.tabWarnings(), std::vector<unsigned int>{ERR_VM_COLLECTION_DOUBLE});
  // Without anomaly warnings, skipped in silence.
  const std::wstring s3 = Ecrit(Bibliotheque({L"COL1"}, 0x700), "L3.VJL");
  clJournal.Journal(0, 0, 0);
  ASSERT_NE(pclCharge(s3, &vm, &clErreur), nullptr);
  EXPECT_EQ(clJournal.tabWarnings().size(), 1u);
  EXPECT_EQ(m_ctx.nGetNbCollection(), 1);
}

TEST_F(Declaration, ACollectionDefinedAgainOutsideALibraryIsReplacedOnlyWhenItsDescriptionAllows) {
  // A description whose element comes from no library file.
  CElementExecution clElement;
  clElement.m_clNomLogique = L"COL1";
  clElement.m_clNomLogiqueStandard = L"COL1";
  CDescriptionCollectionProcedure* pclDescription = m_ctx._pclCreeDescriptionCollection(&clElement);
  const std::wstring s = Ecrit(Bibliotheque({L"COL1"}, 0x500, false, nullptr), "L.VJL");
  test::CJournalEnregistreur clJournal;
  test::CMachineLocale vm(&clJournal);
  clJournal.Journal(1, 0, CContexteGlobalClient::kOPTION_WARNING_ANOMALIE);
  _CXErrorModule0 clErreur;
  ASSERT_NE(pclCharge(s, &vm, &clErreur), nullptr);
  EXPECT_EQ(clJournal.tabWarnings(), std::vector<unsigned int>{ERR_VM_COLLECTION_REDEFINIE});
  EXPECT_EQ(clElement.m_pclFichierVJL, nullptr);
  EXPECT_EQ(m_ctx.nGetNbCollection(), 0);
  // Bit 0 of its third word lets the library supply it.
  ASSERT_TRUE(m_ctx.bDechargeVJL(1, nullptr, nullptr));
  pclDescription->nMot3 = 1;
  clJournal.m_tab.clear();
  CFichierVJLContexte* p = pclCharge(s, &vm, &clErreur);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(clJournal.tabWarnings().empty());
  EXPECT_EQ(clElement.m_pclFichierVJL, p);
  EXPECT_EQ(m_ctx.nGetNbCollection(), 1);
  // Unloading the library ends the collection, then its description goes.
  ASSERT_TRUE(m_ctx.bDechargeVJL(1, nullptr, nullptr));
  EXPECT_EQ(m_ctx.nGetNbCollection(), 0);
  EXPECT_EQ(m_ctx.nGetNbDescriptionCollection(), 0);
}

TEST_F(Declaration, ACollectionWithoutCodeIs1082) {
  const std::wstring s = Ecrit(Bibliotheque({L"COL1"}, 0x500, true), "L.VJL");
  _CXErrorModule0 clErreur;
  EXPECT_EQ(pclCharge(s, nullptr, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_CODE_ELEMENT));
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"Chargement d'une collection depuis une VJL"),
            std::wstring::npos);
}

TEST_F(Declaration, AContextThatCannotMakeCollectionContextsFails) {
  m_ctx.m_bSansCollection = true;
  const std::wstring s = Ecrit(Bibliotheque({L"COL1"}, 0x500), "L.VJL");
  _CXErrorModule0 clErreur;
  EXPECT_EQ(pclCharge(s, nullptr, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_INTERNE));
}

// ---- Loading of element code.

TEST(ChargementElement, CodeIsTakenAsItIsOrDecodedFromItsCodedForm) {
  const std::string sBloc = sCodeElement(0x42);
  CSimpleBuffer clPlain;
  clPlain.CopyBuffer(sBloc.data(), static_cast<unsigned long>(sBloc.size()));
  CVJBufferMark cl;
  ASSERT_TRUE(CContexteExecution::s_bPrepareBufferCode(&cl, &clPlain, false));
  ASSERT_EQ(cl.dwGetSize(), sBloc.size());
  EXPECT_EQ(std::memcmp(cl.pGetBuffer(), sBloc.data(), sBloc.size()), 0);

  // The coded form: packed and enciphered under the link password.
  CVJBuffer clCode(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, formatvjl::kMOT_DE_PASSE_LINK);
  clCode.Set(sBloc.data(), static_cast<unsigned long>(sBloc.size()));
  clCode.ForceCode();
  CSimpleBuffer clCrypte;
  clCrypte.CopyBuffer(clCode.pGetBuffer(), clCode.dwGetSize());
  ASSERT_NE(std::string(static_cast<const char*>(clCrypte.pGetData()), clCrypte.nGetSize()), sBloc);
  CVJBufferMark cl2;
  ASSERT_TRUE(CContexteExecution::s_bPrepareBufferCode(&cl2, &clCrypte, true));
  ASSERT_EQ(cl2.dwGetSize(), sBloc.size());
  EXPECT_EQ(std::memcmp(cl2.pGetBuffer(), sBloc.data(), sBloc.size()), 0);

  // Empty code, and bytes that are no coded block.
  CSimpleBuffer clVide;
  EXPECT_FALSE(CContexteExecution::s_bPrepareBufferCode(&cl, &clVide, false));
  CSimpleBuffer clFaux;
  clFaux.CopyBuffer("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9);
  EXPECT_FALSE(CContexteExecution::s_bPrepareBufferCode(&cl, &clFaux, true));
}

TEST(ChargementElement, ALoadedElementJoinsTheContextAndARefusedOneLeavesNothing) {
  CContexteExecution ctx;
  const std::string sBloc = sCodeElement(0x42);
  CSimpleBuffer b;
  b.CopyBuffer(sBloc.data(), static_cast<unsigned long>(sBloc.size()));
  CElementExecution* p = ctx.__pclChargeElement(&b, L"Procédures", L"PROC.WDG", false, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_clNomLogique, CTString(L"Procédures"));
  EXPECT_EQ(p->m_clNomLogiqueStandard, CTString(L"PROCEDURES"));
  EXPECT_EQ(p->m_clNomPhysique, CTString(L"PROC.WDG"));
  EXPECT_EQ(p->m_pclContexte, &ctx);
  EXPECT_EQ(p->pclGetDynamicLinker(), &ctx.clGetDynamicLinker());  // no library: the context's own links
  EXPECT_EQ(ctx.nGetNbElementExecution(), 1);
  CInfoProchainAppel clInfo;
  EXPECT_NE(ctx.vpclGetInfoTraitementMono(0x42, 0xB0000, clInfo, nullptr, nullptr), nullptr);

  CSimpleBuffer clAbime;
  clAbime.CopyBuffer("\xB1\x0C\x00\x00", 4);
  EXPECT_EQ(ctx.__pclChargeElement(&clAbime, L"X", nullptr, false, nullptr), nullptr);
  EXPECT_EQ(ctx.nGetNbElementExecution(), 1);
}

TEST(ChargementElement, TheMainMachineKeepsTheElementContextOfALoadedElement) {
  CMainVM clMain;
  CMainVM* pclAvant = gpclMainVM;
  gpclMainVM = &clMain;
  std::vector<std::string> tab;
  CContexteExecution ctx;
  CEnsembleTest clEnsemble(L"ENS", &ctx, tab);
  const std::string sBloc = sCodeElement(0x42);
  CSimpleBuffer b;
  b.CopyBuffer(sBloc.data(), static_cast<unsigned long>(sBloc.size()));
  CContexteElement* pclContexte = nullptr;
  CElementExecution* p = ctx.__pclChargeElement(&b, L"E", nullptr, false, nullptr, &clEnsemble, pclContexte);
  gpclMainVM = pclAvant;
  ASSERT_NE(p, nullptr);
  ASSERT_NE(pclContexte, nullptr);
  EXPECT_EQ(pclContexte->m_pclEnsemble, &clEnsemble);
  EXPECT_EQ(pclContexte->m_pclElementExecution, p);
  EXPECT_EQ(pclContexte->m_pclContexteExecution, &ctx);
  EXPECT_EQ(pclContexte->m_pclContexteGlobalClient, static_cast<CContexteGlobalClient*>(&clMain));
  EXPECT_TRUE(clMain.bContexteEnAttente(pclContexte));  // the main machine owns it until claimed
}

// ---- Sets.

TEST(Ensemble, DefaultsSucceedAndTheDumpHoldsBothNames) {
  std::vector<std::string> tab;
  CContexteExecution ctx;
  class CEnsembleSimpleTest final : public CEnsembleBase {
   public:
    CEnsembleSimpleTest(CContexteExecution* p) : CEnsembleBase(kPRINCIPAL, L"PRJ", L"SOUS", p) {}
    CContexteExecution* vpclGetContexteExecutionAutonome() override { return pclGetContexte(); }
    bool vbContexteQBAutonome() override { return true; }
    void vLibereContexte() override {}
  } cl(&ctx);
  EXPECT_TRUE(cl.vbChargeClasseVJL(nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(cl.vbExecuteFinInit(nullptr));
  EXPECT_EQ(cl.vpiGetIComposant(), nullptr);
  EXPECT_EQ(cl.vpszGetSousRepertoireTabulex(), nullptr);
  CDumpBuffer clDump(nullptr);
  EXPECT_EQ(cl.veSauveDumpDebogageTrame(clDump), 0);
  // Two nested sections, the names inside.
  CTString s1, s2;
  clDump.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u32 nExterne = 0, nInterne = 0;
  clDump >> nExterne >> nInterne >> s1 >> s2;
  EXPECT_EQ(s1, CTString(L"PRJ"));
  EXPECT_EQ(s2, CTString(L"SOUS"));
  // Visible sets are found ignoring case.
  ctx.AjouteEnsembleVisible(&cl);
  EXPECT_EQ(ctx.pclChercheEnsembleVisible(L"prj"), &cl);
  EXPECT_EQ(ctx.pclChercheEnsembleVisible(L"AUTRE"), nullptr);
}

// ---- The context's own operations.

TEST(ContexteDefauts, AContextOfNoKindAnswersAsItsParentAllows) {
  CContexteExecution clParent, ctx;
  ctx.m_pclParent = &clParent;
  EXPECT_EQ(ctx.vpclGetContexteRecherche(), &clParent);
  EXPECT_EQ(clParent.vpclGetContexteRecherche(), nullptr);
  EXPECT_EQ(ctx.vpclGetParentComposantInterne(), nullptr);
  EXPECT_EQ(ctx.vpclGetCComposantInterneExec(), nullptr);
  EXPECT_EQ(ctx.vpclGetCComposantExterneExec(), nullptr);
  EXPECT_EQ(ctx.vpszGetNomComposantInterne(), nullptr);
  EXPECT_TRUE(ctx.vbContexteServeurQB());
  EXPECT_FALSE(ctx.vbTraiteErreur(nullptr, nullptr));
  EXPECT_EQ(ctx.vnGetActionErreur(), 2);
  EXPECT_EQ(ctx.vnGetActionException(), 2);
  EXPECT_FALSE(ctx._vbComposantEnCours());
  EXPECT_FALSE(ctx._vbChargementVolee());
  EXPECT_TRUE(ctx.__vbChargeVJLExterne(nullptr, nullptr));
  EXPECT_TRUE(ctx.vbAutoriseElementTKX(L"FEN", 2));
  EXPECT_TRUE(ctx.vbAutoriseElementContexteTKX(L"FEN", 2));
  STRechercheInterne st(nullptr, LANGUE_AUCUNE);
  EXPECT_EQ(ctx.veGetElementVJLPrincipale(&st, nullptr, 0, nullptr), 1);
  EXPECT_FALSE(ctx.vbRechercheNomTestElement(L"FEN"));
  EXPECT_FALSE(ctx.vbEditeurTabulexInterdit());
  CTString s(L"x");
  ctx.vGetGUID(s);
  EXPECT_EQ(s, CTString(L""));
  CCompatAnsiUnicode cl = CCompatAnsiUnicode::Compat16;
  ctx.vGetCompatAnsiUnicode(cl);
  EXPECT_TRUE(cl == CCompatAnsiUnicode::Unicode);
  EXPECT_STREQ(ctx.vpszGetRepertoireDonnees(), L"");
  // Each context scrambles its log records with its own object.
  EXPECT_NE(&ctx.vclGetEncrypteur(), &clParent.vclGetEncrypteur());
  EXPECT_NE(ctx.vwGetLogID(), clParent.vwGetLogID());
  // No project description anywhere: no language information.
  CMainVM* pclAvant = gpclMainVM;
  gpclMainVM = nullptr;
  EXPECT_EQ(ctx.vpiGetInfoLangueOuNull(LANGUE_FRANCAIS), nullptr);
  gpclMainVM = pclAvant;
}

// A component's context that knows one treatment by name.
class CContexteComposantTest final : public CContexteExecution {
 public:
  bool _vbGetInfoTraitementNom(CChercheTraitementInterne* pclRecherche) override {
    if (std::wcscmp(pclRecherche->m_pszNom, L"ProcComposant") != 0) return false;
    pclRecherche->m_pclContexteResultat = this;
    return true;
  }
};

TEST(ContexteDefauts, ATreatmentUnknownHereIsAskedOfTheContextsOfTheOwnSets) {
  std::vector<std::string> tab;
  CContexteExecution ctx;
  CContexteComposantTest clComposant;
  ctx.AjouteEnsemblePropre(new CEnsembleTest(L"COMPO", &clComposant, tab));
  ctx.AjouteEnsemblePropre(new CEnsembleTest(L"SOI", &ctx, tab));  // its own context is not asked again
  CChercheTraitementInterne clRecherche(nullptr, L"ProcComposant");
  ASSERT_TRUE(ctx.bGetInfoTraitementNom(&clRecherche));
  EXPECT_TRUE(clRecherche.m_bComposante);
  EXPECT_EQ(clRecherche.m_pclContexteResultat, &clComposant);
  CChercheTraitementInterne clAutre(nullptr, L"Inconnue");
  EXPECT_FALSE(ctx.bGetInfoTraitementNom(&clAutre));
  EXPECT_FALSE(clAutre.m_bComposante);
}

}  // namespace
}  // namespace vj
