// The engine's ten language types as the machine reads them: their
// identifiers, the members the language may read and write, and the hooks
// that create, copy and reset the objects and read and write their members.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CKLRSConfig.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CMatViewPlanificationDINO.h"
#include "db/clientserver/COptimisationPlanifiee.h"
#include "db/lang/TablesQB7.h"
#include "db/lang/TypesQB7.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CFTDesc.h"
#include "include/CCtxInfo.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/module/ModuleExports.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CInfoComposante.h"

namespace vj {

namespace {

using PFN_Constructeur = void* (*)(void**, CCtxInfo*, CXError*);
using PFN_Getter = int (*)(void*, CCtxInfo*, CXError*);
using PFN_Setter = void (*)(void*, void**, CCtxInfo*, CXError*);
using PFN_RAZ = void (*)(void*, CCtxInfo*, CXError*);
using PFN_Copie = void (*)(void*, void*, CCtxInfo*, CXError*);

// A machine that keeps what a hook hands back.
class CVMRetourTypes final : public CVMSansEffet {
 public:
  void RetourMethodeComposante(CCtxInfo*, void* p, unsigned int nCode) override {
    m_nCode = nCode;
    if (nCode == 111) m_piObjet = *static_cast<IObjetComposante* const*>(p);
    if (nCode == 112) m_piTableau = *static_cast<IKLTableau* const*>(p);
    if (nCode == 1 || nCode == 4 || nCode == 8) m_nEntier = *static_cast<const int*>(p);
    if (nCode == 121 || nCode == 130) m_sTexte = p != nullptr ? static_cast<const wchar_t*>(p) : L"(null)";
  }
  // The machine's arrays (test fakes).
  IKLTableau* piCreeTableau(EModeAgrandissement eMode) override { return new CFakeKLTableau(eMode); }
  unsigned int m_nCode = 0;
  IObjetComposante* m_piObjet = nullptr;
  IKLTableau* m_piTableau = nullptr;
  int m_nEntier = -1;
  std::wstring m_sTexte;
};

const STKLOPropriete* pstPropriete(int nClasse, const char* pszNom) {
  const STKLOClasse* pst = gpstTabClasse7[nClasse];
  for (std::uint32_t i = 0; i < pst->nNbPropriete; ++i) {
    const char* psz =
        pszNomElementQB7(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pst->ptabPropriete[i].pszNom)));
    if (psz != nullptr && std::string(psz) == pszNom) return &pst->ptabPropriete[i];
  }
  return nullptr;
}

// An object of a class made by its constructor hook (one reference).
void* pObjetCree(int nClasse, CCtxInfo* pclCtx, CXError* pclErreur) {
  const STKLOClasse* pst = gpstTabClasse7[nClasse];
  auto pfn = reinterpret_cast<PFN_Constructeur>(static_cast<const STKLSyntaxe*>(pst->ptabConstructeur)[0].pfnFonction);
  auto* pi = static_cast<IObjetComposante*>(pfn(nullptr, pclCtx, pclErreur));
  return pi != nullptr ? pi->vpGetObjetC() : nullptr;
}

}  // namespace

TEST(TypesQB7, TheTenClassesCarryTheirIdentifiersTypesAndCounts) {
  const struct {
    std::uint32_t nId;
    int nTypeRef;
    std::uint32_t nProprietes;
    std::uint32_t nAccesseurs;
    std::uint32_t nFlags;
  } cas[] = {{1152, 5, 11, 0, 0xE9200090}, {1164, 3, 14, 0, 0xE9200090}, {1179, 4, 14, 0, 0xE9200090},
             {1194, 10, 7, 0, 0xE9200090}, {1202, 6, 6, 1, 0xE9200090}, {1210, 11, 3, 0, 0xE9200091},
             {1214, 7, 9, 0, 0xEB204290},  {1224, 1, 2, 1, 0xEB200010}, {1228, 2, 2, 1, 0xEB200011},
             {1232, 8, 6, 0, 0xEB210210}};
  ASSERT_EQ(pInfoComposanteQB7(29, 0), static_cast<const void*>(gpstTabClasse7));
  ASSERT_EQ(reinterpret_cast<std::intptr_t>(pInfoComposanteQB7(30, 0)), 10);
  EXPECT_EQ(gpstTabClasse7[10], nullptr);
  for (int i = 0; i < 10; ++i) {
    const STKLOClasse* pst = gpstTabClasse7[i];
    ASSERT_NE(pst, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pst->pszNom[0]), cas[i].nId) << i;
    EXPECT_STREQ(pst->pszTypeID, gstTabTypeRef7[cas[i].nTypeRef - 1]) << i;
    EXPECT_EQ(pst->nNbPropriete, cas[i].nProprietes) << i;
    EXPECT_EQ(pst->nNbAccesseur, cas[i].nAccesseurs) << i;
    EXPECT_EQ(pst->nFlags1, cas[i].nFlags) << i;
    EXPECT_EQ(pst->nFlags2, 0x81u) << i;
    EXPECT_EQ(pst->nNbConstructeur, 1u);
    const auto* pstC = static_cast<const STKLSyntaxe*>(pst->ptabConstructeur);
    EXPECT_EQ(pstC->nNbParametre, 0);
    EXPECT_EQ(pstC->nFlags, 0x2);
    // The members follow the class, properties then accessors.
    std::uint32_t nId = cas[i].nId;
    for (std::uint32_t p = 0; p < pst->nNbPropriete; ++p)
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pst->ptabPropriete[p].pszNom), ++nId);
    for (std::uint32_t a = 0; a < pst->nNbAccesseur; ++a)
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pst->ptabAccesseur[a].pszNom), ++nId);
  }
  // Equal names, equal keys: Enabled is Actif.
  EXPECT_EQ(pstPropriete(9, "Actif")->nHash, pstPropriete(1, "Actif")->nHash);
  EXPECT_EQ(gpstTabClasse7[7]->ptabAccesseur[0].nGenre, 6);
  EXPECT_EQ(gpstTabClasse7[4]->ptabAccesseur[0].nType, 0xB006Fu);
}

// The records as the machine reads them in place, byte for byte at the
// offsets of their 64-bit layouts: the counts are 64-bit words, each
// property has its second setter at 64 (the machine's way to write what the
// language only reads), each accessor the identifier after its own at 64.
TEST(TypesQB7, TheClassRecordsKeepTheirSixtyFourBitLayouts) {
  const auto Mot = [](const void* p, std::size_t nOffset) {
    std::uint64_t n = 0;
    std::memcpy(&n, static_cast<const unsigned char*>(p) + nOffset, sizeof n);
    return n;
  };
  const auto Mot32 = [](const void* p, std::size_t nOffset) {
    std::uint32_t n = 0;
    std::memcpy(&n, static_cast<const unsigned char*>(p) + nOffset, sizeof n);
    return n;
  };
  const STKLOClasse* pstSauvegarde = gpstTabClasse7[1];
  EXPECT_EQ(Mot(pstSauvegarde, 0), 1164u);
  EXPECT_EQ(Mot32(pstSauvegarde, 32), 0xE9200090u);
  EXPECT_EQ(Mot32(pstSauvegarde, 36), 0x81u);
  EXPECT_EQ(Mot(pstSauvegarde, 40), 2u);
  EXPECT_EQ(Mot(pstSauvegarde, 80), 1u);    // one constructor
  EXPECT_EQ(Mot(pstSauvegarde, 136), 14u);  // the properties
  EXPECT_EQ(Mot(pstSauvegarde, 144), reinterpret_cast<std::uintptr_t>(pstSauvegarde->ptabPropriete));
  EXPECT_EQ(Mot(pstSauvegarde, 184), 0u);
  for (std::size_t n = 88; n < 136; n += 8) EXPECT_EQ(Mot(pstSauvegarde, n), 0u) << n;
  EXPECT_EQ(Mot(pstSauvegarde, 232), reinterpret_cast<std::uintptr_t>(pstSauvegarde->pfnRAZ));
  const STKLOPropriete* pstId = pstPropriete(1, "Identifiant");
  ASSERT_NE(pstId, nullptr);
  EXPECT_EQ(Mot32(pstId, 8), nCleNomQB7("Identifiant"));
  EXPECT_EQ(Mot(pstId, 16), 0u);  // the name slot: names in the block
  EXPECT_NE(Mot(pstId, 40), 0u);  // readable
  EXPECT_EQ(Mot(pstId, 56), 0u);  // not writable by the language
  EXPECT_EQ(Mot(pstId, 64), reinterpret_cast<std::uintptr_t>(&KLL_CBackupDesc_FS_Identifiant));
  EXPECT_EQ(Mot(pstId, 72) & 0xFF, 2u);
  EXPECT_EQ(Mot(pstPropriete(1, "Source"), 64), 0u);
  EXPECT_EQ(Mot(pstPropriete(7, "SourceTable"), 64), reinterpret_cast<std::uintptr_t>(&KLL_CKLRecord_FS_SourceTable));
  const STKLOClasse* pstRecord = gpstTabClasse7[7];
  EXPECT_EQ(Mot(pstRecord, 184), 1u);
  const STKLOAccesseur* pstItems = pstRecord->ptabAccesseur;
  EXPECT_EQ(Mot(pstItems, 0), 1224u + 2u + 1u);  // after the class and its two properties
  EXPECT_EQ(Mot32(pstItems, 32), 0x2006Fu);
  EXPECT_EQ(Mot(pstItems, 48), 0x20206u);
  EXPECT_EQ(Mot(pstItems, 56), 0u);
  EXPECT_EQ(Mot32(pstItems, 64), 1224u + 2u + 2u);
}

// The machine registers the classes by their names and sees which members
// the language may read and write.
TEST(TypesQB7, TheMachineRefusesToReadAPasswordAndToWriteABackupsIdentifier) {
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(7, &exports::InfoComposante, false));
  CInfoComposante* pclLecteur = cl.pclGetInfoComposante(7);
  ASSERT_NE(pclLecteur, nullptr);
  const auto nDisponible = [&](int nClasse, const char* pszNom) -> int {
    CClasseDINOExec* pcl = pclLecteur->pclGetClasse(nClasse);
    if (pcl == nullptr) return -1;
    const STElementDINO* pst = pcl->pclGetProprieteHash(nCleNomQB7(pszNom));
    return pst != nullptr ? static_cast<int>(pst->nDisponible) : -2;
  };
  constexpr int R = STElementDINO::kDISPONIBLE_LECTURE;
  constexpr int W = STElementDINO::kDISPONIBLE_ECRITURE;
  EXPECT_EQ(nDisponible(6, "Password"), W);
  EXPECT_EQ(nDisponible(6, "Serveur"), R | W);
  EXPECT_EQ(nDisponible(1, "Identifiant"), R);
  EXPECT_EQ(nDisponible(1, "User"), R);
  EXPECT_EQ(nDisponible(1, "Jauge"), W);
  EXPECT_EQ(nDisponible(1, "Source"), R | W);
  EXPECT_EQ(nDisponible(5, "MotDePasse"), W);
  EXPECT_EQ(nDisponible(4, "Planification"), R | W);
  // Neither password is written with the object's properties.
  EXPECT_EQ(pstPropriete(6, "Password")->nOptions & STKLOPropriete::kSERIALISE, 0);
  EXPECT_EQ(pstPropriete(5, "MotDePasse")->nOptions & STKLOPropriete::kSERIALISE, 0);
  EXPECT_NE(pstPropriete(6, "Serveur")->nOptions & STKLOPropriete::kSERIALISE, 0);
}

TEST(TypesQB7, AnOptimisationsScheduleIsMadeOnDemandAndKept) {
  CVMRetourTypes clVM;
  CCtxInfo clCtx(&clVM);
  _CXErrorModule7 clErreur;
  auto* pcl = static_cast<COptimisationPlanifiee*>(pObjetCree(4, &clCtx, &clErreur));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->clGetPlanification().pclSiFaite(), nullptr);
  const STKLOPropriete* pst = pstPropriete(4, "Planification");
  ASSERT_NE(pst, nullptr);
  EXPECT_EQ(pst->nType, 0xA006Fu);
  EXPECT_EQ(pst->pfnGet, nullptr);
  reinterpret_cast<PFN_Getter>(pst->pfnGetObjet)(pcl, &clCtx, &clErreur);
  ASSERT_EQ(clVM.m_nCode, 111u);
  ASSERT_NE(clVM.m_piObjet, nullptr);
  const CPlanification* pclPlanification = pcl->clGetPlanification().pclSiFaite();
  EXPECT_EQ(clVM.m_piObjet->vpGetObjetC(), pclPlanification);
  IObjetComposante* piPremier = clVM.m_piObjet;
  reinterpret_cast<PFN_Getter>(pst->pfnGetObjet)(pcl, &clCtx, &clErreur);
  EXPECT_EQ(clVM.m_piObjet, piPremier);  // the same schedule, one more reference
  EXPECT_EQ(static_cast<CPlanification*>(piPremier->vpGetObjetC())->dwGetRefCount(), 3u);
  piPremier->vRelease();
  piPremier->vRelease();
  pcl->vRelease();
}

TEST(TypesQB7, TheHooksCreateCopyResetAndCheckTheirObjects) {
  test::CFakeStrMemAlloc clAllocateur;  // the machine's shared strings
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  CVMRetourTypes clVM;
  CCtxInfo clCtx(&clVM);
  _CXErrorModule7 clErreur;
  // Every class the engine serves here makes its objects.
  for (int i : {0, 1, 2, 3, 4, 5, 6, 9}) {
    const STKLOClasse* pst = gpstTabClasse7[i];
    auto pfn = reinterpret_cast<PFN_Constructeur>(static_cast<const STKLSyntaxe*>(pst->ptabConstructeur)[0].pfnFonction);
    auto* pi = static_cast<IObjetComposante*>(pfn(nullptr, &clCtx, &clErreur));
    ASSERT_NE(pi, nullptr) << i;
    reinterpret_cast<PFN_RAZ>(pst->pfnRAZ)(pi->vpGetObjetC(), &clCtx, &clErreur);
    EXPECT_EQ(pi->vRelease(), 0) << i;
  }
  // A backup: the language writes its source, the engine alone its number.
  auto* pclSauvegarde = static_cast<CBackupDesc*>(pObjetCree(1, &clCtx, &clErreur));
  const wchar_t* pszSource = L"/donnees";
  void* tabTexte[] = {&pszSource};
  reinterpret_cast<PFN_Setter>(pstPropriete(1, "Source")->pfnSet)(pclSauvegarde, tabTexte, &clCtx, &clErreur);
  EXPECT_EQ(pclSauvegarde->sSource, L"/donnees");
  reinterpret_cast<PFN_Getter>(pstPropriete(1, "Source")->pfnGet)(pclSauvegarde, &clCtx, &clErreur);
  EXPECT_EQ(clVM.m_sTexte, L"/donnees");
  int nId = 42;
  void* tabEntier[] = {&nId};
  KLL_CBackupDesc_FS_Identifiant(pclSauvegarde, tabEntier, &clCtx, &clErreur);
  reinterpret_cast<PFN_Getter>(pstPropriete(1, "Identifiant")->pfnGet)(pclSauvegarde, &clCtx, &clErreur);
  EXPECT_EQ(clVM.m_nCode, 8u);
  EXPECT_EQ(clVM.m_nEntier, 42);
  // A copy takes every member; a reset gives the defaults back.
  auto* pclCopie = static_cast<CBackupDesc*>(pObjetCree(1, &clCtx, &clErreur));
  reinterpret_cast<PFN_Copie>(gpstTabClasse7[1]->pfnCopie)(pclCopie, pclSauvegarde, &clCtx, &clErreur);
  EXPECT_EQ(pclCopie->sSource, L"/donnees");
  EXPECT_EQ(pclCopie->nIdentifiant, 42u);
  reinterpret_cast<PFN_RAZ>(gpstTabClasse7[1]->pfnRAZ)(pclCopie, &clCtx, &clErreur);
  EXPECT_EQ(pclCopie->sSource, L"");
  EXPECT_EQ(pclCopie->nIdentifiant, 0u);
  EXPECT_TRUE(pclCopie->bAvecIndex);
  // An empty text is handed over as the null string.
  reinterpret_cast<PFN_Getter>(pstPropriete(1, "Source")->pfnGet)(pclCopie, &clCtx, &clErreur);
  EXPECT_EQ(clVM.m_nCode, 121u);
  EXPECT_EQ(clVM.m_sTexte, L"(null)");
  pclCopie->vRelease();
  pclSauvegarde->vRelease();
  // A replication: its conflict rule is checked, its password only given.
  auto* pclRS = static_cast<CKLRSConfig*>(pObjetCree(6, &clCtx, &clErreur));
  int nRegle = 4;
  void* tabRegle[] = {&nRegle};
  reinterpret_cast<PFN_Setter>(pstPropriete(6, "ResolutionConflitModification")->pfnSet)(pclRS, tabRegle, &clCtx,
                                                                                         &clErreur);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72302u);
  EXPECT_EQ(pclRS->nResolutionConflitModification, 1);
  const wchar_t* pszMotDePasse = L"secret";
  void* tabMotDePasse[] = {&pszMotDePasse};
  reinterpret_cast<PFN_Setter>(pstPropriete(6, "Password")->pfnSet)(pclRS, tabMotDePasse, &clCtx, &clErreur);
  EXPECT_EQ(pclRS->sPassword, L"secret");
  EXPECT_TRUE(pclRS->bPasswordChange());
  pclRS->vRelease();
}

TEST(TypesQB7, AFullTextDescriptionsMembersAreItsFilters) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  CVMRetourTypes clVM;
  CCtxInfo clCtx(&clVM);
  auto* pcl = static_cast<CFTDesc*>(pObjetCree(0, &clCtx, nullptr));
  ASSERT_NE(pcl, nullptr);
  const auto Ecrit = [&](const char* pszNom, int n) {
    _CXErrorModule7 clErreur;
    void* tab[] = {&n};
    reinterpret_cast<PFN_Setter>(pstPropriete(0, pszNom)->pfnSet)(pcl, tab, &clCtx, &clErreur);
    return clErreur.nGetUserErrorCode();
  };
  const auto nLit = [&](const char* pszNom) {
    reinterpret_cast<PFN_Getter>(pstPropriete(0, pszNom)->pfnGet)(pcl, &clCtx, nullptr);
    return clVM.m_nEntier;
  };
  EXPECT_EQ(nLit("TokenizerVersion"), 1);
  EXPECT_EQ(clVM.m_nCode, 4u);
  EXPECT_EQ(Ecrit("TokenizerVersion", 3), 72302u);
  EXPECT_EQ(Ecrit("TokenizerVersion", 2), 0u);
  EXPECT_EQ(nLit("TokenizerVersion"), 2);
  EXPECT_EQ(nLit("CaseSensitive"), 1);
  Ecrit("CaseSensitive", 0);
  EXPECT_NE(pcl->pclGetFilterInfo(CFTDesc::kFILTRE_CASSE), nullptr);
  EXPECT_EQ(nLit("CaseSensitive"), 0);
  Ecrit("MinimalLength", 3);
  EXPECT_EQ(pcl->pclGetFilterInfo(CFTDesc::kFILTRE_LONGUEUR)->nValeur, 3u);
  Ecrit("MinimalLength", 0);
  EXPECT_EQ(pcl->pclGetFilterInfo(CFTDesc::kFILTRE_LONGUEUR), nullptr);
  // A language without a stemmer is told by message 7795 and changes
  // nothing.
  {
    _CXErrorModule7 clErreur;
    int n = 99;
    void* tab[] = {&n};
    reinterpret_cast<PFN_Setter>(pstPropriete(0, "Stemming")->pfnSet)(pcl, tab, &clCtx, &clErreur);
    ASSERT_EQ(clErreur.nNumErrorId(), 1u);
    EXPECT_EQ(clErreur.nGetErrorId(0), 7795u);
  }
  EXPECT_EQ(pcl->pclGetFilterInfo(CFTDesc::kFILTRE_RACINES), nullptr);
  EXPECT_EQ(Ecrit("Stemming", 12), 0u);
  EXPECT_EQ(nLit("Stemming"), 12);
  // A list goes in as text and comes back as typed; the table that takes
  // the index turns it into the filter's binary, whose words come back in
  // order, with tabs between them.
  const wchar_t* pszListe = L"LE LA\tLES";
  void* tab[] = {&pszListe};
  reinterpret_cast<PFN_Setter>(pstPropriete(0, "StopWord")->pfnSet)(pcl, tab, &clCtx, nullptr);
  reinterpret_cast<PFN_Getter>(pstPropriete(0, "StopWord")->pfnGet)(pcl, &clCtx, nullptr);
  EXPECT_EQ(clVM.m_nCode, 130u);
  EXPECT_EQ(clVM.m_sTexte, L"LE LA\tLES");
  std::wstring sMots;
  pcl->xCompleteDescription(nullptr);
  ASSERT_NE(pcl->pclGetFilterInfo(CFTDesc::kFILTRE_ARRETS), nullptr);
  pcl->xGetStopWord(&sMots);
  EXPECT_EQ(sMots, L"LA\tLE\tLES");
  // A copy is a new description with the same filters; a reset has none.
  auto* pclCopie = static_cast<CFTDesc*>(pObjetCree(0, &clCtx, nullptr));
  reinterpret_cast<PFN_Copie>(gpstTabClasse7[0]->pfnCopie)(pclCopie, pcl, &clCtx, nullptr);
  EXPECT_EQ(pclCopie->m_tabFiltres.size(), pcl->m_tabFiltres.size());
  reinterpret_cast<PFN_RAZ>(gpstTabClasse7[0]->pfnRAZ)(pclCopie, &clCtx, nullptr);
  EXPECT_TRUE(pclCopie->m_tabFiltres.empty());
  pclCopie->vRelease();
  pcl->vRelease();
}

TEST(TypesQB7, AnOptimisationsFilesAreACollectionOfFileParameters) {
  CVMRetourTypes clVM;
  CCtxInfo clCtx(&clVM);
  auto* pcl = static_cast<COptimisationPlanifiee*>(pObjetCree(4, &clCtx, nullptr));
  ASSERT_NE(pcl, nullptr);
  using PFN_Accesseur = void* (*)(void*, CCtxInfo*, CXError*);
  auto* piBase = static_cast<IObjetBase*>(
      reinterpret_cast<PFN_Accesseur>(gpstTabClasse7[4]->ptabAccesseur[0].pfnAccesseur)(pcl, &clCtx, nullptr));
  ASSERT_NE(piBase, nullptr);
  EXPECT_EQ(pcl->dwGetRefCount(), 2u);  // the accessor's reference is the optimisation's
  IObjetCollection* pi = piBase->vpiGetIObjetCollection();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetNbElementCollection(), 0);
  EXPECT_EQ(pi->vpiGetElementCollection(0), nullptr);
  IObjetCollectionModifiable* piM = pi->vpiGetIObjetCollectionModifiable();
  int n = -1;
  EXPECT_EQ(piM->veAjouteElementCollectionVide(&n), IObjetCollection::kVE_FAIT);
  EXPECT_EQ(n, 0);
  // Another kind of object is refused; a file parameter is held.
  auto* pclAutre = static_cast<CPlanification*>(pObjetCree(3, &clCtx, nullptr));
  EXPECT_EQ(piM->veAjouteElementCollection(static_cast<IObjetBase*>(pclAutre), &n), IObjetCollection::kVE_ECHEC);
  auto* pclFichier = static_cast<CParametreFichier*>(pObjetCree(5, &clCtx, nullptr));
  pclFichier->sNom = L"Client";
  EXPECT_EQ(piM->veAjouteElementCollection(static_cast<IObjetBase*>(pclFichier), &n), IObjetCollection::kVE_FAIT);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(pcl->tabFichier.size(), 2u);
  EXPECT_EQ(pcl->tabFichier[1], pclFichier);
  IObjetBase* piElement = pi->vpiGetElementCollection(1);
  ASSERT_NE(piElement, nullptr);
  EXPECT_EQ(piElement->vpiGetIObjetComposante(), static_cast<IObjetComposante*>(pclFichier));
  pclFichier->vRelease();  // the one just taken
  piElement->vRelease();
  EXPECT_EQ(piM->veSupprimeElementCollection(0), IObjetCollection::kVE_FAIT);
  EXPECT_EQ(pi->vnGetNbElementCollection(), 1);
  EXPECT_EQ(piM->veSupprimeElementCollection(5), IObjetCollection::kVE_ECHEC);
  piM->vRelease();
  pi->vRelease();
  piBase->vRelease();
  pclFichier->vRelease();
  pclAutre->vRelease();
  EXPECT_EQ(pcl->dwGetRefCount(), 1u);
  pcl->vRelease();
}

// The array properties: a task's parameters and a replication's files are
// arrays the object holds, made through the machine at the first read and
// kept, filled in place by the language, copied with the object and emptied
// by its reset; the files may be assigned whole. A view schedule's views
// are handed out as a new array and taken from one, both copies.
TEST(TypesQB7, ArrayPropertiesAreArraysOfTheMachine) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  const int nVivants = CFakeKLTableau::ms_nVivants;
  {
    CVMRetourTypes clVM;
    CCtxInfo clCtx(&clVM);
    _CXErrorModule7 clErreur;
    auto pfnGet = [](int nClasse, const char* psz) { return reinterpret_cast<PFN_Getter>(pstPropriete(nClasse, psz)->pfnGet); };
    auto pfnSet = [](int nClasse, const char* psz) { return reinterpret_cast<PFN_Setter>(pstPropriete(nClasse, psz)->pfnSet); };
    // The task's parameters: read only, the same array at every read.
    auto* pclTache = static_cast<CKLTask*>(pObjetCree(2, &clCtx, &clErreur));
    ASSERT_NE(pclTache, nullptr);
    EXPECT_EQ(pstPropriete(2, "Parametre")->nType, 0x70u);
    EXPECT_EQ(pstPropriete(2, "Parametre")->pfnSet, nullptr);
    EXPECT_EQ(pclTache->piGetParametres(), nullptr);
    pfnGet(2, "Parametre")(pclTache, &clCtx, &clErreur);
    ASSERT_EQ(clVM.m_nCode, 112u);
    auto* pclParametres = static_cast<CFakeKLTableau*>(clVM.m_piTableau);
    ASSERT_NE(pclParametres, nullptr);
    EXPECT_EQ(pclParametres->m_nType, CKLTask::kTYPE_PARAMETRE);
    pclParametres->m_tabElements = {7, 8};  // the language adds two values
    pfnGet(2, "Parametre")(pclTache, &clCtx, &clErreur);
    EXPECT_EQ(clVM.m_piTableau, pclParametres);
    EXPECT_EQ(pclParametres->m_nRef, 3);  // the task's and the two handed out
    pclParametres->vRelease(nullptr);
    pclParametres->vRelease(nullptr);
    auto* pclCopie = static_cast<CKLTask*>(pObjetCree(2, &clCtx, &clErreur));
    reinterpret_cast<PFN_Copie>(gpstTabClasse7[2]->pfnCopie)(pclCopie, pclTache, &clCtx, &clErreur);
    auto* pclCopies = static_cast<CFakeKLTableau*>(pclCopie->piGetParametres());
    ASSERT_NE(pclCopies, nullptr);
    EXPECT_NE(pclCopies, pclParametres);
    EXPECT_EQ(pclCopies->m_tabElements, (std::vector<long>{7, 8}));
    reinterpret_cast<PFN_RAZ>(gpstTabClasse7[2]->pfnRAZ)(pclCopie, &clCtx, &clErreur);
    EXPECT_EQ(pclCopie->piGetParametres(), pclCopies);
    EXPECT_TRUE(pclCopies->m_tabElements.empty());
    pclCopie->vRelease();
    pclTache->vRelease();
    // The replication's files.
    auto* pclRS = static_cast<CKLRSConfig*>(pObjetCree(6, &clCtx, &clErreur));
    EXPECT_TRUE(pclRS->tabGetFichiers(&clErreur).empty());
    pfnGet(6, "Fichier")(pclRS, &clCtx, &clErreur);
    auto* pclFichiers = static_cast<CFakeKLTableau*>(clVM.m_piTableau);
    ASSERT_NE(pclFichiers, nullptr);
    EXPECT_EQ(pclFichiers->m_nType, CBaseTableauKL::kTYPE_TEXTE);
    pclFichiers->m_tabElements = {0, 0};
    pclFichiers->m_tabTextes = {L"CLIENT", L"COMMANDE"};
    EXPECT_EQ(pclRS->tabGetFichiers(&clErreur), (std::vector<std::wstring>{L"CLIENT", L"COMMANDE"}));
    auto* pclDonne = new CFakeKLTableau(static_cast<IVM::EModeAgrandissement>(0));
    pclDonne->m_tabElements = {0};
    pclDonne->m_tabTextes = {L"FACTURE"};
    IKLTableau* piDonne = pclDonne;
    void* tabTableau[] = {&piDonne};
    pfnSet(6, "Fichier")(pclRS, tabTableau, &clCtx, &clErreur);
    EXPECT_EQ(pclRS->tabGetFichiers(&clErreur), (std::vector<std::wstring>{L"FACTURE"}));
    pclDonne->vRelease(nullptr);
    pfnGet(6, "Fichier")(pclRS, &clCtx, &clErreur);
    EXPECT_EQ(clVM.m_piTableau, pclFichiers);  // assigned, not replaced
    pclFichiers->vRelease(nullptr);
    pclFichiers->vRelease(nullptr);
    pclRS->vRelease();
    // The views: copies both ways.
    auto* pclVues = static_cast<CMatViewPlanificationDINO*>(pObjetCree(9, &clCtx, &clErreur));
    pclVues->tabViews = {L"VM_Ventes", L"VM_Stocks"};
    pfnGet(9, "Views")(pclVues, &clCtx, &clErreur);
    auto* pclLues = static_cast<CFakeKLTableau*>(clVM.m_piTableau);
    ASSERT_NE(pclLues, nullptr);
    EXPECT_EQ(pclLues->m_tabTextes, (std::vector<std::wstring>{L"VM_Ventes", L"VM_Stocks"}));
    pclLues->m_tabTextes[0] = L"autre";
    EXPECT_EQ(pclVues->tabViews[0], L"VM_Ventes");
    IKLTableau* piLues = pclLues;
    void* tabLues[] = {&piLues};
    pfnSet(9, "Views")(pclVues, tabLues, &clCtx, &clErreur);
    EXPECT_EQ(pclVues->tabViews, (std::vector<std::wstring>{L"autre", L"VM_Stocks"}));
    pclLues->vRelease(nullptr);
    // Without a machine there is no array to hand out.
    CCtxInfo clSansVM(nullptr);
    EXPECT_EQ(pclVues->GetViews(&clSansVM, &clErreur), nullptr);
    pclVues->vRelease();
  }
  EXPECT_EQ(CFakeKLTableau::ms_nVivants, nVivants);
}

}  // namespace vj
