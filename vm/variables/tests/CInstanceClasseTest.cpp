// Class instances: validity, the global list and its walks (also while other
// threads add and release instances), the extension chain, associations,
// the clone into a dynamic value and the serialisation callbacks. Every
// instance, class, context and string is shown to go.
#include "vm/variables/CInstanceClasse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "tests/support/MachineLocale.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/startup/CThread.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/module/ErrorDef0.h"
#include "vm/serialise/CSerialiseBIN.h"
#include "vm/serialise/CSerialiseInstance.h"
#include "vm/serialise/CSerialiseJSON.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CExtensionInstance.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CFakeContexteQB;
using test::CClasseDeuxMembres;

class CInstanceClasseTest : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_pclA = Classe(L"Alpha");
    m_pclB = Classe(L"Beta");
  }
  void TearDown() override {
    CInstanceClasse::s_PurgeInstance();
    EXPECT_EQ(m_pclA->nGetNbInstance(), 0);
    m_pclA->Release();
    m_pclB->Release();
    EXPECT_EQ(test::nDescriptionsVivantes(), 0);
    EXPECT_EQ(CFakeContexteQB::nVivants(), 0);
    EXPECT_EQ(test::CObjetTest::nVivants(), 0);
    CTestAllocateurCompte::TearDown();
  }
  static CClasseDeuxMembres* Classe(const wchar_t* pszNom) {
    auto* pcl = new CClasseDeuxMembres(pszNom);
    pcl->m_pstModule = &gstMyModuleInfo0;
    pcl->AddRef();
    return pcl;
  }
  // A new instance in the list, one reference.
  CInstanceClasse* Instance(CClasseDeuxMembres* pcl) {
    CInstanceClasse* p = m_vm.pclAlloueInstanceClasse(pcl);
    EXPECT_NE(p, nullptr);
    return p;
  }

  test::CMachineLocale m_vm;
  CClasseDeuxMembres* m_pclA = nullptr;
  CClasseDeuxMembres* m_pclB = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CInstanceClasseTest, ValidityByState) {
  CInstanceClasse* pclUtilisable = Instance(m_pclA);
  CInstanceClasse* pclDetruite = Instance(m_pclA);
  pclDetruite->SetEtat(CInstanceClasse::kETAT_DETRUIT);
  auto* pclErreurInstance = new (0) CInstanceClasse(nullptr, 1);
  pclErreurInstance->SetEtat(CInstanceClasse::kETAT_ERREUR);
  pclErreurInstance->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCOMPATIBLE, L"Alpha", L"Beta");
  const CInfoVariable clVariable(L"MaVariable");

  struct {
    CInstanceClasse* p;
    signed char bSilencieux;
    CInstanceClasse::EEtat eAttendu;
    unsigned int nErreur;  // 0: none recorded
    const wchar_t* pszDebug;
  } cas[] = {
      {nullptr, 1, CInstanceClasse::ETAT_NULL, 0, L""},
      {nullptr, 0, CInstanceClasse::ETAT_INVALIDE, 2401, L""},
      {pclUtilisable, 0, CInstanceClasse::ETAT_UTILISABLE, 0, L""},
      {pclDetruite, 1, CInstanceClasse::ETAT_DETRUIT, 0, L""},
      {pclDetruite, 0, CInstanceClasse::ETAT_INVALIDE, 2402, L"Classe:VerifieValidite"},
      {pclErreurInstance, 1, CInstanceClasse::ETAT_INVALIDE, 2406, L""},
      {pclErreurInstance, 0, CInstanceClasse::ETAT_INVALIDE, 2406, L""},
  };
  for (const auto& c : cas) {
    m_clErreur.RAZ();
    EXPECT_EQ(CInstanceClasse::s_eVerifieValidite(c.p, c.bSilencieux, &clVariable, &m_clErreur), c.eAttendu);
    if (c.nErreur == 0) {
      EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    } else {
      EXPECT_EQ(m_clErreur.nGetUserErrorCode(), c.nErreur);
      EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(c.pszDebug), std::wstring::npos);
    }
    // Without an error object nothing is reported, the answer is the same.
    EXPECT_EQ(CInstanceClasse::s_eVerifieValidite(c.p, c.bSilencieux, &clVariable, nullptr), c.eAttendu);
  }
  // The destroyed instance's full name is in its error.
  m_clErreur.RAZ();
  CInstanceClasse::s_eVerifieValidite(pclDetruite, 0, &clVariable, &m_clErreur);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"MaVariable"), std::wstring::npos);

  EXPECT_EQ(CInstanceClasse::s_eGetEtat(nullptr), CInstanceClasse::ETAT_NULL);
  EXPECT_EQ(CInstanceClasse::s_eGetEtat(pclDetruite), CInstanceClasse::ETAT_DETRUIT);
  EXPECT_EQ(CInstanceClasse::s_byOperateurAdresse(pclUtilisable), pclUtilisable->pbyGetMembres());
  EXPECT_EQ(CInstanceClasse::s_byOperateurAdresse(pclDetruite), nullptr);
  EXPECT_EQ(CInstanceClasse::s_byOperateurAdresse(pclErreurInstance), nullptr);
  EXPECT_EQ(CInstanceClasse::s_byOperateurAdresse(nullptr), nullptr);
  pclErreurInstance->LibereReferenceFaible();  // no class: never in the list
  pclDetruite->LibereReferenceFaible();
  pclUtilisable->LibereReferenceFaible();
}

TEST_F(CInstanceClasseTest, TheListCountsAndNamesTheInstancesOfEachClass) {
  std::vector<CInstanceClasse*> tab = {Instance(m_pclA), Instance(m_pclB), Instance(m_pclA), Instance(m_pclA)};
  EXPECT_EQ(CInstanceClasse::s_pclGetListeInstance(), tab.back());  // newest first
  EXPECT_EQ(m_pclA->nGetNbInstance(), 3);
  EXPECT_EQ(m_pclB->nGetNbInstance(), 1);
  CXYString<wchar_t> clTexte;
  CInstanceClasse::s_ListeInstance(clTexte);
  EXPECT_STREQ(clTexte.pszGet(), L"Alpha : 3\r\nBeta : 1");
  CXYString<wchar_t> clSuite(L"avant");
  CInstanceClasse::s_ListeInstance(clSuite);
  EXPECT_STREQ(clSuite.pszGet(), L"avant\r\nAlpha : 3\r\nBeta : 1");

  CInstanceClasse::s_SetMarque(1);
  for (CInstanceClasse* p : tab) EXPECT_NE(p->dwGetEtat() & CInstanceClasse::kETAT_MARQUE, 0u);
  CInstanceClasse::s_SetMarque(0);
  for (CInstanceClasse* p : tab) EXPECT_EQ(p->dwGetEtat() & CInstanceClasse::kETAT_MARQUE, 0u);

  // The dump declares usable instances only, then their members.
  tab[2]->SetEtat(CInstanceClasse::kETAT_DETRUIT);
  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  clDump.EcritEntete();
  CInstanceClasse::s_DumpMemoire(clDump);
  std::vector<test::STEnregistrementMemoire> tabZones;
  ASSERT_TRUE(test::bLitDumpMemoire(clDump.clGetBuffer(), tabZones));
  // Each usable instance's block (zone 15), then what its class declares
  // of its members.
  ASSERT_FALSE(tabZones.empty());
  EXPECT_EQ(tabZones[0].nZone, 15u);
  int nInstances = 0;
  for (const auto& st : tabZones) nInstances += st.nTag == tabZones[0].nTag && st.nZone == 15u ? 1 : 0;
  EXPECT_EQ(nInstances, 3);
  EXPECT_EQ(m_pclA->m_nDumpMembres + m_pclB->m_nDumpMembres, 3);

  // The last weak reference unlinks the instance and counts it out.
  tab[1]->LibereReferenceFaible();
  EXPECT_EQ(m_pclB->nGetNbInstance(), 0);
  clTexte.Vide();
  CInstanceClasse::s_ListeInstance(clTexte);
  EXPECT_STREQ(clTexte.pszGet(), L"Alpha : 3");
  // The purge of the fixture destroys the rest.
}

TEST_F(CInstanceClasseTest, TheLanguageEndRunsOnceAndTheBlockGoesWithTheLastReference) {
  CInstanceClasse* p = Instance(m_pclA);
  p->AjouteReferenceFaible();  // a weak holder
  CXYString<wchar_t> s(L"membre");
  CClasseDeuxMembres::SetMembres(p->pbyGetMembres(), s, 7);
  ASSERT_TRUE(CKLClass::s_bLibereInstance(p, 0, &m_vm));
  EXPECT_EQ(m_pclA->m_nDestructeurs, 1);
  EXPECT_EQ(CInstanceClasse::s_eGetEtat(p), CInstanceClasse::ETAT_DETRUIT);
  EXPECT_EQ(m_pclA->nGetNbInstance(), 1);  // the weak holder keeps the block
  EXPECT_EQ(strblock::Count(s.pszGetBuffer()).load(), 1);  // members ended
  ASSERT_TRUE(CKLClass::s_bLibereInstance(p, CKLClass::kLIBERE_TOTAL_SEUL, &m_vm));
  EXPECT_EQ(m_pclA->nGetNbInstance(), 0);
  // Nothing to let go: done.
  EXPECT_TRUE(CKLClass::s_bLibereInstance(nullptr, 0, &m_vm));
}

TEST_F(CInstanceClasseTest, AssociationsWithElementsAndObjects) {
  test::CMachineLocale vmAutre;
  CInstanceElementNom clElement(&m_vm, CInstanceElement::TYPE_NOMME);
  CInstanceElementNom clAutre(&vmAutre, CInstanceElement::TYPE_NOMME);
  CInstanceClasse* p = Instance(m_pclA);
  CInstanceClasse* pclObjet = Instance(m_pclB);

  // The walk: the element, then the objects (2 visits an object's own).
  struct CVisiteur : CVisiteurElementAssocie {
    int veVisiteElementIHM(CVM* p) override {
      tab.push_back(p != nullptr ? L"E" : L"?");
      return 1;
    }
    int veVisiteObjet(CInstanceClasse*) override {
      tab.push_back(L"O");
      return nReponse;
    }
    std::vector<std::wstring> tab;
    int nReponse = 1;
  } clVisiteur;
  EXPECT_EQ(p->eParcourtElementAssocie(clVisiteur), CInstanceClasse::PARCOURS_FINI);  // no extensions
  EXPECT_TRUE(clVisiteur.tab.empty());
  ASSERT_TRUE(p->bAssocieElementIHM(&clElement, &m_clErreur));
  ASSERT_TRUE(p->bAssocieElementIHM(&clElement, &m_clErreur));  // the same again
  EXPECT_EQ(p->pclGetElementIHM(), &m_vm);
  EXPECT_FALSE(p->bAssocieElementIHM(&clAutre, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2432u);
  m_clErreur.RAZ();
  EXPECT_FALSE(p->bAssocieElementIHM(nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2433u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"UEL = 143"), std::wstring::npos);
  p->DissocieElementIHM(&clElement);
  EXPECT_EQ(p->pclGetElementIHM(), nullptr);
  ASSERT_TRUE(p->bAssocieElementIHM(&clAutre, &m_clErreur));  // free again

  m_clErreur.RAZ();
  EXPECT_FALSE(p->bAjouteObjetAssocie(&clElement, &m_clErreur));  // an element is no object
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"UEL = 144"), std::wstring::npos);
  ASSERT_TRUE(p->bAjouteObjetAssocie(pclObjet, &m_clErreur));
  ASSERT_TRUE(p->bAjouteObjetAssocie(pclObjet, &m_clErreur));  // duplicates allowed
  EXPECT_EQ(pclObjet->nGetCompteTotal(), 3);
  CInstanceClasse* pclJamais = Instance(m_pclB);
  p->SupprimeObjetAssocie(pclJamais);  // never added: nothing
  EXPECT_EQ(pclJamais->nGetCompteTotal(), 1);
  p->SupprimeObjetAssocie(pclObjet);
  EXPECT_EQ(pclObjet->nGetCompteTotal(), 2);

  EXPECT_EQ(p->eParcourtElementAssocie(clVisiteur), CInstanceClasse::PARCOURS_FINI);
  EXPECT_EQ(clVisiteur.tab, (std::vector<std::wstring>{L"E", L"O"}));
  clVisiteur.nReponse = 3;
  EXPECT_EQ(p->eParcourtElementAssocie(clVisiteur), CInstanceClasse::PARCOURS_ARRETE);
  clVisiteur.nReponse = 7;
  EXPECT_EQ(p->eParcourtElementAssocie(clVisiteur), CInstanceClasse::PARCOURS_ECHEC);

  // Before the destructor the associated objects are given back.
  ASSERT_TRUE(CKLClass::s_bLibereInstance(p, 0, &m_vm));
  EXPECT_EQ(pclObjet->nGetCompteTotal(), 1);
  CKLClass::s_bLibereInstance(pclObjet, 0, &m_vm);
  CKLClass::s_bLibereInstance(pclJamais, 0, &m_vm);
}

// Instances that associate each other (and one that associates itself):
// the walk ends, each entry visited once, an object met again below itself
// not walked again.
TEST_F(CInstanceClasseTest, AWalkOfInstancesThatAssociateEachOtherEnds) {
  CInstanceClasse* pclA = Instance(m_pclA);
  CInstanceClasse* pclB = Instance(m_pclB);
  ASSERT_TRUE(pclA->bAjouteObjetAssocie(pclB, &m_clErreur));
  ASSERT_TRUE(pclB->bAjouteObjetAssocie(pclA, &m_clErreur));
  struct CVisiteur : CVisiteurElementAssocie {
    int veVisiteElementIHM(CVM*) override { return 1; }
    int veVisiteObjet(CInstanceClasse* pcl) override {
      tab.push_back(pcl);
      return 2;
    }
    std::vector<CInstanceClasse*> tab;
  } clVisiteur;
  EXPECT_EQ(pclA->eParcourtElementAssocie(clVisiteur), CInstanceClasse::PARCOURS_FINI);
  EXPECT_EQ(clVisiteur.tab, (std::vector<CInstanceClasse*>{pclB, pclA}));
  ASSERT_TRUE(pclA->bAjouteObjetAssocie(pclA, &m_clErreur));
  clVisiteur.tab.clear();
  EXPECT_EQ(pclA->eParcourtElementAssocie(clVisiteur), CInstanceClasse::PARCOURS_FINI);
  EXPECT_EQ(clVisiteur.tab, (std::vector<CInstanceClasse*>{pclB, pclA, pclA}));
  // A walk from the other end goes the same way round.
  clVisiteur.tab.clear();
  EXPECT_EQ(pclB->eParcourtElementAssocie(clVisiteur), CInstanceClasse::PARCOURS_FINI);
  EXPECT_EQ(clVisiteur.tab, (std::vector<CInstanceClasse*>{pclA, pclB, pclA}));
  ASSERT_TRUE(CKLClass::s_bLibereInstance(pclA, 0, &m_vm));
  ASSERT_TRUE(CKLClass::s_bLibereInstance(pclB, 0, &m_vm));
}

TEST_F(CInstanceClasseTest, ExtensionsAreMadeOnceAndFoundNearestTheHead) {
  CInstanceClasse* p = Instance(m_pclA);
  CXError* pclErreur = p->pclGetErreur();
  EXPECT_EQ(p->pclGetErreur(), pclErreur);
  CEnsembleThread* pclThreads = p->pclGetEnsembleThread();
  EXPECT_EQ(p->pclGetEnsembleThread(), pclThreads);
  CTableauObjetAssocie* pclObjets = p->pclGetTableauObjetAssocie();
  EXPECT_EQ(p->pclGetTableauObjetAssocie(), pclObjets);
  EXPECT_EQ(p->pclGetExtension()->vpclGetExtensionDelegueNET(), nullptr);
  EXPECT_EQ(p->pclGetContexteQB(), nullptr);

  // A thread started on the instance is stopped before its destructor.
  struct CThreadTest : CThread {
    bool vbArreteExecutionInterne(CXError*) override {
      ++nArrets;
      return true;
    }
    int nArrets = 0;
  } clThread;
  clThread.m_nThreadSysteme = 0;  // not the calling thread, which a stop of the set spares
  pclThreads->xAjoute(&clThread);

  auto* pclContexte = new CFakeContexteQB();
  ASSERT_TRUE(p->bCreeContexteQB(pclContexte, CopieContexteQB::MODE_2, &m_vm, &m_clErreur));
  EXPECT_EQ(pclContexte->m_eDernierMode, CopieContexteQB::MODE_2);
  EXPECT_NE(p->pclGetContexteQB(), nullptr);
  EXPECT_NE(p->pclGetContexteQB(), pclContexte);  // a copy

  // A copy of the extensions copies the database context, nothing else.
  CInstanceClasse* pclCopie = Instance(m_pclA);
  ASSERT_TRUE(pclCopie->bCopieExtensionInstance(p, &m_vm, &m_clErreur));
  ASSERT_NE(pclCopie->pclGetContexteQB(), nullptr);
  EXPECT_NE(pclCopie->pclGetContexteQB(), p->pclGetContexteQB());
  EXPECT_EQ(pclCopie->pclGetExtension()->vpclGetExtensionErreur(), nullptr);
  EXPECT_EQ(CFakeContexteQB::nVivants(), 3);
  // Copied again: the target's context is replaced, its extension reused.
  ASSERT_TRUE(pclCopie->bCopieExtensionInstance(p, &m_vm, &m_clErreur));
  EXPECT_EQ(CFakeContexteQB::nVivants(), 3);
  EXPECT_EQ(pclCopie->pclGetExtension()->pclGetSuivant(), nullptr);

  // A failed copy of the context leaves the empty extension and fails.
  pclContexte->m_bEchecCopie = true;
  CInstanceClasse* pclEchec = Instance(m_pclA);
  EXPECT_FALSE(pclEchec->bCreeContexteQB(pclContexte, CopieContexteQB::MODE_1, &m_vm, &m_clErreur));
  EXPECT_NE(pclEchec->pclGetExtension(), nullptr);
  EXPECT_EQ(pclEchec->pclGetContexteQB(), nullptr);
  delete pclContexte;

  const int nLiberesAvant = CFakeContexteQB::nLiberesAvecMachine();
  ASSERT_TRUE(CKLClass::s_bLibereInstance(p, 0, &m_vm));
  EXPECT_EQ(clThread.nArrets, 1);
  EXPECT_EQ(CFakeContexteQB::nLiberesAvecMachine(), nLiberesAvant + 1);  // after the destructor
  CKLClass::s_bLibereInstance(pclCopie, 0, &m_vm);
  CKLClass::s_bLibereInstance(pclEchec, 0, &m_vm);
}

TEST_F(CInstanceClasseTest, CloneIntoADynamicValueSharesOnlyALoneInstance) {
  CInstanceClasse* p = Instance(m_pclA);
  CXYString<wchar_t> s(L"m");
  CClasseDeuxMembres::SetMembres(p->pbyGetMembres(), s, 41);
  {
    CAny clValeur;
    ASSERT_TRUE(CInstanceClasse::s_bCloneVersVariant(p, m_pclA->pclGetManipulateur(), clValeur, 1, &m_vm,
                                                     &m_clErreur));
    EXPECT_EQ(clValeur.nGetType(), 108);
    EXPECT_EQ(p->nGetCompteTotal(), 2);  // the value's object holds it
    EXPECT_EQ(m_pclA->nGetNbInstance(), 1);
  }
  EXPECT_EQ(p->nGetCompteTotal(), 1);
  p->AjouteReference();
  {
    CAny clValeur;
    ASSERT_TRUE(CInstanceClasse::s_bCloneVersVariant(p, m_pclA->pclGetManipulateur(), clValeur, 1, &m_vm,
                                                     &m_clErreur));
    EXPECT_EQ(p->nGetCompteTotal(), 2);   // untouched: a copy was made
    EXPECT_EQ(m_pclA->nGetNbInstance(), 2);
    EXPECT_EQ(strblock::Count(s.pszGetBuffer()).load(), 3);  // the copy shares the member
  }
  EXPECT_EQ(m_pclA->nGetNbInstance(), 1);
  m_pclA->m_bEchecCopie = true;
  CAny clEchec;
  EXPECT_FALSE(CInstanceClasse::s_bCloneVersVariant(p, m_pclA->pclGetManipulateur(), clEchec, 0, &m_vm, &m_clErreur));
  EXPECT_EQ(m_pclA->nGetNbInstance(), 1);  // the failed copy went
  CAny clNull;
  ASSERT_TRUE(CInstanceClasse::s_bCloneVersVariant(nullptr, nullptr, clNull, 1, &m_vm, &m_clErreur));
  EXPECT_EQ(clNull.nGetType(), 108);
  CKLClass::s_bLibereInstance(p, 0, &m_vm);
  CKLClass::s_bLibereInstance(p, 0, &m_vm);
}

TEST_F(CInstanceClasseTest, SerialisationRegistersAnInstanceOnce) {
  CInstanceClasse* p = Instance(m_pclA);
  {
    CSerialiseBIN clSerialise(0, nullptr, &m_clErreur);
    EXPECT_EQ(p->veSerialise_USC(&clSerialise, 0), 0);
    ASSERT_EQ(clSerialise.nGetNbInstance(), 1);
    EXPECT_EQ(clSerialise.pclGetInstanceIndice(0)->pclGetInstance(), p);
    EXPECT_EQ(p->veSerialise_USC(&clSerialise, 0), 0);  // shared: written before
    EXPECT_EQ(clSerialise.nGetNbInstance(), 1);
    EXPECT_EQ(p->nGetCompteTotal(), 2);
    // Read back as the record of number 0, of the class kind.
    EXPECT_EQ(p->veDeserialise_USC(&clSerialise), 0);
    CSerialiseInstance* pclLu = clSerialise.pclGetInstanceNumero(0);
    ASSERT_NE(pclLu, nullptr);
    EXPECT_EQ(static_cast<int>(pclLu->eGetTypeInstance()), CSerialise::kGENRE_CLASSE);
    EXPECT_EQ(pclLu->pclGetInstance(), p);
    auto* pclSansClasse = new (0) CInstanceClasse(nullptr, 1);
    EXPECT_EQ(static_cast<unsigned int>(pclSansClasse->veDeserialise_USC(&clSerialise)), 0x80000001u);
    pclSansClasse->vRelease();
    EXPECT_TRUE(clSerialise.bTermine());
  }
  EXPECT_EQ(p->nGetCompteTotal(), 1);
  {
    // A format that shares no instance refuses one met again.
    CSerialiseJSON clJSON(0, nullptr, &m_clErreur);
    EXPECT_EQ(p->veSerialise_USC(&clJSON, 0), 0);
    EXPECT_EQ(static_cast<unsigned int>(p->veSerialise_USC(&clJSON, 0)), 0x80000001u);
    EXPECT_TRUE(clJSON.bTermine());
  }
  EXPECT_EQ(p->nGetCompteTotal(), 1);
  CKLClass::s_bLibereInstance(p, 0, &m_vm);
}

// Several threads add and release instances while others walk the list:
// the walks hold the general section, so none meets a half-unlinked node.
TEST_F(CInstanceClasseTest, WalksAreSafeWhileOtherThreadsChangeTheList) {
  gbMTEnCours = 1;
  std::atomic<bool> bFin{false};
  std::vector<std::thread> tabThreads;
  for (int t = 0; t < 2; ++t) {
    tabThreads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        auto* pcl = new (CClasseDeuxMembres::kTAILLE) CInstanceClasse(m_pclA, 1);
        std::memset(pcl->pbyGetMembres(), 0, CClasseDeuxMembres::kTAILLE);
        CInstanceClasse::s_AddInstanceClasse(pcl);
        pcl->LibereReferenceFaible();
      }
    });
  }
  std::thread clMarcheur([&] {
    while (!bFin.load()) {
      CXYString<wchar_t> clTexte;
      CInstanceClasse::s_ListeInstance(clTexte);
      CInstanceClasse::s_SetMarque(1);
      CEmpreinteMemoire clEmpreinte;
      CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
      CInstanceClasse::s_DumpMemoire(clDump);
    }
  });
  for (auto& t : tabThreads) t.join();
  bFin = true;
  clMarcheur.join();
  gbMTEnCours = 0;
  EXPECT_EQ(m_pclA->nGetNbInstance(), 0);
  EXPECT_EQ(CInstanceClasse::s_pclGetListeInstance(), nullptr);
}

}  // namespace
}  // namespace vj
