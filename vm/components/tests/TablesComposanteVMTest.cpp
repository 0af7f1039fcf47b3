// The machine's own declarations as component 0: the counts and tables its
// InfoComposante hands out, read by the registry like any component's.
#include "vm/components/TablesComposanteVM.h"

#include <gtest/gtest.h>

#include <vector>

#include <set>

#include "include/IKLLibrary.h"
#include "include/IKLComposante.h"
#include "tests/support/EnvironnementVM.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "util/module/BlocNomComposante.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CInfoComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CObjetAPI.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CObjetCadre.h"
#include "vm/components/StubsClassesVM.h"
#include "vm/startup/CObjetSignal.h"
#include "vm/startup/CObjetTacheParallele.h"
#include "include/CCtxInfo.h"
#include "vm/components/CObjetDINO.h"

namespace vj {
namespace {

using Stub = int (*)(STKLAppel*, void*, void**);

std::intptr_t Info(unsigned int nCode) { return reinterpret_cast<std::intptr_t>(InfoComposanteVM(nCode, 0)); }

TEST(TablesComposanteVM, TheCountsAndTheTablesAnswer) {
  struct STCas {
    unsigned int nCode;
    std::intptr_t nReponse;
  };
  const STCas tabCas[] = {{0, 13}, {1, 0}, {2, 1636}, {3, 1}, {5, 0}, {14, 22}, {24, 679}, {26, 1}, {30, 12},
                          {32, 15}, {34, 358}, {36, 44}, {44, 1}, {9999, 0}};
  for (const STCas& st : tabCas) EXPECT_EQ(Info(st.nCode), st.nReponse) << st.nCode;
  for (unsigned int nCode : {13u, 23u, 25u, 29u, 31u, 33u, 35u, 40u}) EXPECT_NE(Info(nCode), 0) << nCode;
  // The name block's size is its header's.
  EXPECT_EQ(static_cast<std::size_t>(Info(41)), CBlocNomComposante::s_nTailleBloc(InfoComposanteVM(40, 0)));
  // The type references end with a null pointer.
  const auto* ptabRef = static_cast<const char* const*>(InfoComposanteVM(31, 0));
  EXPECT_STREQ(ptabRef[1], "+:000:11:VM:SignalAutomatique");
  EXPECT_EQ(ptabRef[15], nullptr);
  // The entries known by name are those the tables hand out.
  const CTablesComposanteVM& cl = CTablesComposanteVM::s_clGet();
  EXPECT_EQ(cl.gstExecuteTraitement0(), static_cast<const STKLFonction*>(InfoComposanteVM(33, 0))[0].ptabSyntaxe);
  EXPECT_EQ(&cl.KLL_CObjetCadre(), static_cast<const STKLOClasse* const*>(InfoComposanteVM(29, 0))[0]);
}

TEST(TablesComposanteVM, FunctionEntriesSyntaxesAndFlags) {
  const auto* ptab = static_cast<const STKLFonction*>(InfoComposanteVM(33, 0));
  int nSyntaxes = 0, nSansCorps = 0, nSansSection = 0;
  for (int p = 0; p < CTablesComposanteVM::kNB_FONCTIONS; ++p) {
    const STKLFonction& st = ptab[p];
    EXPECT_EQ(st.nComposante, 0);
    EXPECT_EQ(st.nFlags & 0x1C0000000ull, 0x1C0000000ull) << p;  // bits 30, 31 and high 0 on every function
    nSyntaxes += st.nNbSyntaxe;
    for (int s = 0; s < st.nNbSyntaxe; ++s) nSansCorps += st.ptabSyntaxe[s].pfnFonction == nullptr ? 1 : 0;
    if ((st.nFlags & STKLFonction::kFLAG_SANS_SECTION) != 0) ++nSansSection;
  }
  EXPECT_EQ(nSyntaxes, CTablesComposanteVM::kNB_SYNTAXES);
  EXPECT_EQ(nSansCorps, 35);
  EXPECT_EQ(nSansSection, 204);
  // ExecuteTraitement: four syntaxes of two declared parameters, more may
  // follow, a dynamic result.
  EXPECT_EQ(ptab[0].nFlags, 0x00000001C0038000ull);
  ASSERT_EQ(ptab[0].nNbSyntaxe, 4);
  const auto* pnSig = static_cast<const std::uint32_t*>(ptab[0].ptabSyntaxe[1].ptabType);
  EXPECT_EQ(ptab[0].ptabSyntaxe[1].nNbParametre, 0x82);
  EXPECT_EQ(pnSig[0], 31u);
  EXPECT_EQ(pnSig[1], 0x404Au);
  EXPECT_EQ(pnSig[2], 0x1006Fu);
  // Serialise, Deserialise and the JSON built-ins: result code, then one
  // code per parameter, then a zero.
  struct STSignature {
    int nPosition, nSyntaxe;
    std::vector<std::uint32_t> tab;
  };
  for (const STSignature& st : {STSignature{123, 0, {0, 0x404A, 0x404A, 8, 0}},
                                STSignature{123, 1, {0, 0x404A, 0x404A, 8, 110, 0}},
                                STSignature{124, 0, {8, 0x404A, 0x404A, 8, 0}}, STSignature{324, 0, {19, 31, 0}},
                                STSignature{325, 0, {31, 19, 0}}}) {
    ASSERT_LT(st.nSyntaxe, ptab[st.nPosition].nNbSyntaxe) << st.nPosition;
    const STKLSyntaxe& stSyntaxe = ptab[st.nPosition].ptabSyntaxe[st.nSyntaxe];
    EXPECT_EQ(stSyntaxe.nNbParametre, st.tab.size() - 2) << st.nPosition;
    const auto* pn = static_cast<const std::uint32_t*>(stSyntaxe.ptabType);
    ASSERT_NE(pn, nullptr) << st.nPosition;
    EXPECT_EQ(std::vector<std::uint32_t>(pn, pn + st.tab.size()), st.tab) << st.nPosition << " " << st.nSyntaxe;
  }
  // Timer runs under the language's section.
  EXPECT_EQ(ptab[1].nFlags, 0x00000081C3228418ull);
  EXPECT_EQ(ptab[1].ptabSyntaxe[2].nNbParametre, 3);
  // Further names: the identifier and the syntaxes of the first entry.
  struct STNom {
    int nPosition, nIdentifiant;
    std::uint64_t nFlag;
  };
  for (const STNom& st : {STNom{157, 135, STKLFonction::kFLAG_ANGLAIS}, STNom{158, 141, STKLFonction::kFLAG_FRANCAIS},
                          STNom{159, 141, STKLFonction::kFLAG_ANGLAIS}, STNom{162, 137, STKLFonction::kFLAG_ANGLAIS},
                          STNom{259, 5, STKLFonction::kFLAG_ANGLAIS}, STNom{264, 95, STKLFonction::kFLAG_ANGLAIS},
                          STNom{276, 96, STKLFonction::kFLAG_ANGLAIS}}) {
    EXPECT_EQ(ptab[st.nPosition].nFonction, st.nIdentifiant) << st.nPosition;
    EXPECT_EQ(ptab[st.nPosition].ptabSyntaxe, ptab[st.nIdentifiant].ptabSyntaxe) << st.nPosition;
    EXPECT_NE(ptab[st.nPosition].nFlags & st.nFlag, 0u) << st.nPosition;
  }
  // Entries sharing another's syntaxes keep their own identifier.
  for (auto [p, q] : {std::pair{213, 212}, std::pair{262, 113}, std::pair{278, 277}, std::pair{355, 354}}) {
    EXPECT_EQ(ptab[p].nFonction, p);
    EXPECT_EQ(ptab[p].ptabSyntaxe, ptab[q].ptabSyntaxe);
  }
  // PoliceSelect has no body at all; the free slot returns at once.
  for (int s = 0; s < 7; ++s) EXPECT_EQ(ptab[65].ptabSyntaxe[s].pfnFonction, nullptr);
  ASSERT_NE(ptab[263].ptabSyntaxe[0].pfnFonction, nullptr);
  EXPECT_EQ(reinterpret_cast<Stub>(ptab[263].ptabSyntaxe[0].pfnFonction)(nullptr, nullptr, nullptr), 0);
  // Name numbers skip 336, 337 and 341.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ptab[334].pszNom[0]), 335u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ptab[335].pszNom[0]), 338u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ptab[338].pszNom[0]), 342u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ptab[357].pszNom[0]), 361u);
}

TEST(TablesComposanteVM, TheRegistryReadsTheMachineLikeAnyComponent) {
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(0, &InfoComposanteVM, true));
  CInfoComposante* pcl = cl.pclGetInfoComposante(0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetFormat(), 13);
  EXPECT_STREQ(cl.vpszGetNomFonction(0, 0, 0), L"ExecuteTraitement");
  EXPECT_STREQ(cl.vpszGetNomFonction(0, 0, 1), L"ExecuteTraitement");
  EXPECT_STREQ(cl.vpszGetNomFonction(0, 333, 0), L"____ThreadDemandeArret____");
  EXPECT_STREQ(cl.vpszGetNomFonction(0, 357, 0), L"NationVersSousLangue");
  // A further English name stands in English only.
  EXPECT_STREQ(cl.vpszGetNomFonction(0, 157, 1), L"InTabulexMode");
  // The names of the entries for the other libraries.
  IInformationComposante& clInfo = cl;
  const auto* ptabFonction = static_cast<const STKLFonction*>(InfoComposanteVM(33, 0));
  EXPECT_STREQ(clInfo.vpszGetNomFonction(&ptabFonction[36], static_cast<ELangueKL>(0)), L"Position");
  // Constants have no names yet.
  const auto* ptabConstante = static_cast<const STKLConstante*>(InfoComposanteVM(23, 0));
  EXPECT_STREQ(clInfo.vpszGetNomConstante(&ptabConstante[0], static_cast<ELangueKL>(0)), L"");
  // The dynamic compiler's lookups over the machine's own declarations.
  cl._AjouteComposante(0, 0, false, 0, 0);
  cl.Tri();
  IKLComposante& clKL = cl;
  const STKLFonction* pstFonction = nullptr;
  int nIdentifiant = -1;
  ASSERT_TRUE(clKL.bChercheFonction(L"POSITION", pstFonction, nIdentifiant));
  EXPECT_EQ(pstFonction, &ptabFonction[36]);
  EXPECT_EQ(nIdentifiant, 36);
  EXPECT_STREQ(clKL.vpszGetNomFonction(0, 36, 0), L"Position");
  EXPECT_EQ(clKL.vpstGetFonction(0, 36), clKL.pstChercheDescFonction(L"Position"));
  int nPremier = -1;
  int nDernier = -1;
  ASSERT_TRUE(clKL.bFourchetteFoncEx(L"ExecuteTraitement", nPremier, nDernier, 0));
  EXPECT_EQ(clKL.pstGetFonctionEx(nPremier, 0), &ptabFonction[0]);
  EXPECT_GT(clKL.nGetNbFonction(0), 300);
  // The twelve classes, and the two border classes of component 61 that
  // the border's members name; their short identifiers.
  EXPECT_EQ(cl.nGetNbType(), 14);
  ASSERT_GE(pcl->nGetNbClasse(), 14);
  CClasseDINOExec* pclSignal = pcl->pclGetClasse(11);
  ASSERT_NE(pclSignal, nullptr);
  EXPECT_EQ(pclSignal->sGetTypeIDCourt(), L"+:000:11");
  EXPECT_EQ(pclSignal->nGetComposante(), 0);
  EXPECT_EQ(pclSignal->nGetClasse(), 11);
  EXPECT_EQ(pcl->pclGetClasse(1), nullptr);  // the COM object is not declared
  // Its reflection face.
  ICDefinitionType* piDefinition = pclSignal;
  EXPECT_EQ(piDefinition->veGetType(), 2);
  EXPECT_EQ(piDefinition->vnGetTypeKelvish(1), 111);
  EXPECT_EQ(piDefinition->vpclGetCClasseDINOExec(), pclSignal);
  EXPECT_STREQ(piDefinition->vpszGetNom(), L"SignalAutomatique");
  EXPECT_TRUE(piDefinition->vbCompareNom(L"signalautomatique"));
  EXPECT_EQ(pclSignal->vnGetTaille(), static_cast<int>(sizeof(void*)));
  CClasseDINOExec* pclAny = pcl->pclGetClasse(9);
  ASSERT_NE(pclAny, nullptr);
  EXPECT_NE(pclAny->pclGetProprieteDefaut(), nullptr);
  EXPECT_EQ(pclAny->pclGetProprieteDefaut()->sNom, L"Valeur");
  EXPECT_EQ(pclAny->pclGetAccesseurTypeImplicite(16), nullptr);
  // The type references resolve to the declared classes.
  CTypeCommun clType;
  ASSERT_TRUE(cl.vbRemplitTypeComposanteRef(clType, 0, 0x20000 | 111));
  CTypeCommun clNum;
  ASSERT_TRUE(cl.vbRemplitTypeComposanteNum(clNum, 0, 11));
  EXPECT_EQ(clType.pGetExtra(), clNum.pGetExtra());
  EXPECT_NE(clType.pGetExtra(), nullptr);
}

TEST(TablesComposanteVM, TheRunTimeRegistryHandsEachClassItsType) {
  CGestComposanteExecution cl;
  ASSERT_TRUE(cl.bChargeComposante(0, &InfoComposanteVM, false));
  for (int c = 0; c < CTablesComposanteVM::kNB_CLASSES; ++c) {
    EXPECT_NE(CTablesComposanteVM::s_pGetTypeClasse(c), nullptr) << c;
  }
  // The classes held here keep theirs in their static, the type of their
  // objects: the API description is "+:000:3:VM:API" of the registry.
  ASSERT_NE(CObjetAPI::ms_piType, nullptr);
  EXPECT_EQ(CObjetAPI::ms_piType, CTablesComposanteVM::s_pGetTypeClasse(1));
  EXPECT_EQ(&static_cast<CGestComposante::STTypeDescription*>(CObjetAPI::ms_piType)->clType,
            cl.vpclGetTypeParIDComplet(L"+:000:3:VM:API"));
  EXPECT_EQ(CObjetAPIParametre::ms_piType, CTablesComposanteVM::s_pGetTypeClasse(2));
  CObjetAPIParametre* pcl = CObjetAPIParametre::s_pclCreeObjet();
  EXPECT_EQ(pcl->vpiGetTypeReel(), CObjetAPIParametre::ms_piType);
  EXPECT_EQ(pcl->vpGetSafeObjetC(CObjetAPIParametre::ms_piType), pcl);
  EXPECT_EQ(pcl->vpGetSafeObjetC(CObjetAPI::ms_piType), nullptr);
  pcl->Release();
  EXPECT_EQ(CObjetAny::ms_piType, CTablesComposanteVM::s_pGetTypeClasse(7));
  // The signal values answer their class's type.
  EXPECT_EQ(CObjetSignalAutomatique::ms_piType, CTablesComposanteVM::s_pGetTypeClasse(9));
  EXPECT_EQ(CObjetSignalManuel::ms_piType, CTablesComposanteVM::s_pGetTypeClasse(10));
  EXPECT_NE(CObjetSignalManuel::ms_piType, nullptr);
  // A task value answers its class's type, so the language can hold it: its
  // wrapper is of that class and gives the value back.
  EXPECT_EQ(CObjetTacheParallele::ms_piType, CTablesComposanteVM::s_pGetTypeClasse(8));
  EXPECT_EQ(&static_cast<CGestComposante::STTypeDescription*>(CObjetTacheParallele::ms_piType)->clType,
            cl.vpclGetTypeParIDComplet(L"+:000:10:VM:T\u00e2cheParall\u00e8le"));
  {
    CCtxInfo clCtx;
    CObjetTacheParallele* pclTache = CObjetTacheParallele::s_pclCreeObjet(&clCtx, nullptr);
    CObjetDINO* pclDINO = CObjetDINO::s_pclGetKLObjetDINO(pclTache, 1);
    ASSERT_NE(pclDINO, nullptr);
    EXPECT_EQ(pclDINO->vpiGetObjetComposante(), static_cast<IObjetComposante*>(pclTache));
    EXPECT_EQ(pclDINO->pGetObjetC(), pclTache);
    pclTache->vReleaseContexte(&clCtx);
    pclDINO->LibereReference(nullptr);
  }
  CObjetTacheParallele::ms_piType = nullptr;
  // The registry goes with this test: so do the types it gave.
  CObjetSignalAutomatique::ms_piType = CObjetSignalManuel::ms_piType = nullptr;
  CObjetAPI::ms_piType = CObjetAPIParametre::ms_piType = CObjetAny::ms_piType = nullptr;
  CObjetCadre::ms_piType = nullptr;
}

// The types a registry gives the classes live in it: when it ends, the
// statics that still hold them are cleared, those a later registry filled
// are left to it, and nothing points into a registry that is gone.
TEST(TablesComposanteVM, TheTypesARegistryGaveTheClassesGoWithIt) {
  auto* pclPremier = new CGestComposanteExecution();
  ASSERT_TRUE(pclPremier->bChargeComposante(0, &InfoComposanteVM, false));
  ITypeDescription* piPremier = CObjetAny::ms_piType;
  ASSERT_NE(piPremier, nullptr);
  auto* pclSecond = new CGestComposanteExecution();
  ASSERT_TRUE(pclSecond->bChargeComposante(0, &InfoComposanteVM, false));
  ITypeDescription* piSecond = CObjetAny::ms_piType;
  ITypeDescription* piAPISecond = CObjetAPI::ms_piType;
  EXPECT_NE(piSecond, piPremier);
  delete pclPremier;
  EXPECT_EQ(CObjetAny::ms_piType, piSecond);
  EXPECT_EQ(CObjetAPI::ms_piType, piAPISecond);
  delete pclSecond;
  for (int c = 0; c < CTablesComposanteVM::kNB_CLASSES; ++c) {
    ITypeDescription** pp = CStubsClassesVM::s_stStubs(c).ppiType;
    if (pp != nullptr) EXPECT_EQ(*pp, nullptr) << c;
  }
}

// The signals' constructors: without argument the signal is closed, with
// one integer open when it is 0; a copy is refused with 1046.
TEST(TablesComposanteVM, SignalValuesAreMadeClosedOrAsTheirIntegerSaysAndAreNeverCopied) {
  using PFN_Constructeur = void* (*)(void**, CCtxInfo*, CXError*);
  using PFN_Copie = void (*)(void*, void*, CCtxInfo*, CXError*);
  auto Signal = [](void* p) { return static_cast<CObjetSignal*>(static_cast<CObjetComposante*>(static_cast<IObjetComposante*>(p))); };
  for (int nLigne : {9, 10}) {
    const STStubsClasseVM& st = CStubsClassesVM::s_stStubs(nLigne);
    ASSERT_NE(st.pfnConstructeur0, nullptr) << nLigne;
    ASSERT_NE(st.pfnConstructeur1, nullptr) << nLigne;
    _CXErrorModule0 e;
    CObjetSignal* pclFerme = Signal(reinterpret_cast<PFN_Constructeur>(st.pfnConstructeur0)(nullptr, nullptr, &e));
    i32 nZero = 0;
    void* tabParametre[] = {&nZero};
    CObjetSignal* pclOuvert = Signal(reinterpret_cast<PFN_Constructeur>(st.pfnConstructeur1)(tabParametre, nullptr, &e));
    EXPECT_EQ(pclFerme->vWaitTimeout(0), CWaitableObject::ATTENTE_TIMEOUT) << nLigne;
    EXPECT_EQ(pclOuvert->vWaitTimeout(0), CWaitableObject::ATTENTE_OBTENU) << nLigne;
    reinterpret_cast<PFN_Copie>(st.pfnCopie)(pclFerme, pclOuvert, nullptr, &e);
    EXPECT_EQ(e.nGetUserErrorCode(), 1046u) << nLigne;
    static_cast<IObjetComposante*>(pclFerme)->vRelease();
    static_cast<IObjetComposante*>(pclOuvert)->vRelease();
  }
}

TEST(TablesComposanteVM, StubsOfFunctionsNotHeldHereReportThemUnavailable) {
  test::CEnvironnementVM clEnv;
  test::CVMTenue clVM(clEnv.pclCreeProjet());
  const auto* ptab = static_cast<const STKLFonction*>(InfoComposanteVM(33, 0));
  STKLAppel stAppel;
  stAppel.piVM = clVM.operator->();
  // Gauche (position 29) is not held yet.
  const Stub pfn = reinterpret_cast<Stub>(ptab[29].ptabSyntaxe[0].pfnFonction);
  ASSERT_NE(pfn, nullptr);
  EXPECT_EQ(pfn(&stAppel, nullptr, nullptr), 0);
  EXPECT_EQ(clVM->pclGetErreur()->nGetUserErrorCode(), 5005u);
  clVM->pclGetErreur()->RAZ();
  // EnModeJava hands false without calling anything.
  CSLevel* pclResultat = clVM->pclEmpileNiveau();
  ASSERT_NE(pclResultat, nullptr);
  const Stub pfnJava = reinterpret_cast<Stub>(ptab[115].ptabSyntaxe[0].pfnFonction);
  EXPECT_EQ(pfnJava(&stAppel, nullptr, nullptr), 0);
  EXPECT_EQ(pclResultat->wGetType(), 1);
  EXPECT_EQ(clVM->pclGetErreur()->nGetUserErrorCode(), 0u);
  clVM->bDepileNiveau(1);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

void* QueryProxyVM(int) { return nullptr; }

TEST(TablesComposanteVM, TheShopRegistersTheMachineFromItsOwnTables) {
  CGestComposanteExecution clRegistre;
  CLibShop clShop(3, 17, &clRegistre);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(clShop.bAddMyself(L"vj210vm.dylib", 0, nullptr, &QueryProxyVM, &InfoComposanteVM, &clErreur));
  // Registered under 0 twice is refused.
  EXPECT_FALSE(clShop.bAddMyself(L"vj210vm.dylib", 0, nullptr, &QueryProxyVM, &InfoComposanteVM, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 3006u);
  clErreur.RAZ();
  // The machine gives no component object yet: its declarations are
  // registered all the same.
  EXPECT_FALSE(clShop.bLoadMyself(0, &clErreur));
  CInfoComposante* pcl = clRegistre.pclGetInfoComposante(0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(clRegistre.nGetNbFonctionComposante(0), 358);
  EXPECT_STREQ(clRegistre.vpszGetNomFonction(0, 1, 0), L"Timer");
  EXPECT_EQ(clShop.pclGetDLLDirect(0)->vpfnGetInfoComposante(), &InfoComposanteVM);
}

}  // namespace
}  // namespace vj
