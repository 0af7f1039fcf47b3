// The kinds of sets, and the lookups of a context by name: classes and the
// variables of procedure collections, including those of a component named
// before a point.
#include "vm/context/CEnsembleComposant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vm/utilities/CNomStandardPile.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ClassesAssemblees.h"
#include "vm/classes/CGestPOOExec.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/platform/WinUtf8.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/code/CContexteCollectionProcedure.h"
#include "vm/context/CChargeClasseCollection.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "vm/library/FormatVJL.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/project/CInfoEnsembleCommunPrj.h"

namespace vj {
namespace {

// Runs component sets and contexts directly, built by hand on the stack, without executing a
// program. The set tests call the sets' own methods: walking a library's elements, reporting the
// context and interface of a kind, loading classes before and after initialisation. The lookup
// tests go through a context instead, where a component made visible by CContexteAvecComposant is
// reached by a qualified name. CNomsEnumeres serves the walk: it copies the names it receives in
// order and returns 0, with which the walk goes on to the next element. Sets hold plain addresses
// of contexts and descriptions, so these are declared first and outlive them.
class CNomsEnumeres final : public CEnumerationElementContexte {
 public:
  explicit CNomsEnumeres(int nOptions) : CEnumerationElementContexte(0, nOptions) {}
  int vnTraiteElement(const wchar_t* psz, int, unsigned int, int) override {
    m_tab.emplace_back(psz);
    return 0;
  }
  std::vector<std::wstring> m_tab;
};

TEST(Ensemble, TheElementsOfAComponentAreNamedAfterIt) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  // Must come before the library is loaded, and is paired with s_Term. The inner block makes the
  // context and the set go before s_Term runs.
  CChargeurFichierVJL::s_Init();
  {
    test::CFichierBibliotheque f;
    f.nFormat = 320;
    // Two elements of type 2 and one of type 3, so that the type passed to the walk visibly
    // selects: 2 gives both FEN_ names, 3 gives ETAT alone.
    f.Ajoute({.sNomLogique = L"FEN_A", .nType = 2, .nFlags = formatvjl::kENTREE_ENUMEREE, .tabLangues = {{1, "x"}}});
    f.Ajoute({.sNomLogique = L"FEN_B", .nType = 2, .nFlags = formatvjl::kENTREE_ENUMEREE, .tabLangues = {{1, "x"}}});
    f.Ajoute({.sNomLogique = L"ETAT", .nType = 3, .nFlags = formatvjl::kENTREE_ENUMEREE, .tabLangues = {{1, "x"}}});
    ASSERT_TRUE(f.bEcrit(clDossier.sChemin() + "/COMP.VJL"));
    CContexteExecution ctx;
    const std::wstring sNom = plateforme::swUTF8VersWide((clDossier.sChemin() + "/COMP.VJL").c_str());
    CContexteExecution::STOuvreVJL st;
    // Points into sNom, which therefore has to stay alive and unchanged during the load.
    st.pszNom = sNom.c_str();
    CFichierVJLContexte* pclVJL = ctx.__pclChargeVJL(st, nullptr, nullptr);
    ASSERT_NE(pclVJL, nullptr);
    CEnsembleComposantExternePartage clEnsemble(L"COMP", pclVJL, &ctx);
    // With an empty prefix, no leading point.
    CNomsEnumeres e(CEnumerationElementContexte::kOPTION_SOUS_ENSEMBLE);
    clEnsemble.vParcourtElementEnsembleFils(e, 2, true);
    EXPECT_EQ(e.m_tab, (std::vector<std::wstring>{L"COMP.FEN_A", L"COMP.FEN_B"}));
    // Within a sub-set P, and the prefix put back afterwards.
    CNomsEnumeres e2(CEnumerationElementContexte::kOPTION_SOUS_ENSEMBLE);
    {
      // Puts P on e2 for the length of this block; its destructor restores the former prefix,
      // which is why the next check stands after the brace.
      CContexteEnumeration clP(e2, L"P");
      clEnsemble.vParcourtElementEnsembleFils(e2, 3, true);
      // The walk adds COMP to the prefix while it runs and must take it off again, otherwise
      // P.COMP would be read here.
      EXPECT_EQ(e2.sGetPrefixe(), L"P");
    }
    EXPECT_EQ(e2.sGetPrefixe(), L"");
    // The parts are joined from the outside in: the prefix P, then the set COMP, then the element
    // ETAT.
    EXPECT_EQ(e2.m_tab, (std::vector<std::wstring>{L"P.COMP.ETAT"}));
    // A walk that does not ask for sub-sets gets nothing.
    CNomsEnumeres e3(0);
    // Same set and same type as the first walk, which gave two names: the option alone makes the
    // difference.
    clEnsemble.vParcourtElementEnsembleFils(e3, 2, true);
    EXPECT_TRUE(e3.m_tab.empty());
    // The library is identified by the slot in the structure given to the load, and is unloaded
    // while its context still exists.
    ctx.bDechargeVJL(st.nSlot, nullptr, nullptr);
  }
  CChargeurFichierVJL::s_Term();
}

TEST(Ensemble, FacesAndDefaultsOfTheKinds) {
  CContexteExecution ctx;
  CEnsemblePrincipal clPrincipal(L"PROJET", &ctx);
  EXPECT_EQ(clPrincipal.nGetType(), CEnsembleBase::kPRINCIPAL);
  // The main set gives back the very context it was built on; the shared external set below
  // receives the same one but answers null.
  EXPECT_EQ(clPrincipal.vpclGetContexteExecutionAutonome(), &ctx);
  EXPECT_TRUE(clPrincipal.vbContexteQBAutonome());
  EXPECT_EQ(clPrincipal.vpiGetIComposant(), nullptr);
  EXPECT_EQ(clPrincipal.nGetVersion(), 2);
  EXPECT_EQ(clPrincipal.nGetCompatSince(), 1);
  EXPECT_EQ(clPrincipal.nGetDllNum(), 0);
  EXPECT_STREQ(clPrincipal.pszGetNomLogique(), L"");
  EXPECT_TRUE(clPrincipal.bAppliqueGabarit());
  EXPECT_EQ(clPrincipal.piGetComposantParent(), nullptr);
  EXPECT_EQ(clPrincipal.pszForceRepertoireWeb(), nullptr);
  EXPECT_FALSE(clPrincipal.bPossedeVM(nullptr));
  // A shared external component without library file accepts templates.
  CEnsembleComposantExternePartage clPartage(L"COMP", nullptr, &ctx);
  EXPECT_EQ(clPartage.nGetType(), CEnsembleBase::kEXTERNE_PARTAGE);
  EXPECT_TRUE(clPartage.bAppliqueGabarit());
  // The cast is needed for a right comparison: the interface is a base of the set, and its address
  // may differ from that of the whole object.
  EXPECT_EQ(clPartage.vpiGetIComposant(), static_cast<IComposant*>(&clPartage));
  EXPECT_STREQ(clPartage.pszGetNomLogique(), L"COMP");
  EXPECT_EQ(clPartage.vpclGetContexteExecutionAutonome(), nullptr);
  EXPECT_FALSE(clPartage.vbContexteQBAutonome());
  // An autonomous external component without library is not independent.
  auto* pclPropre = new CContexteExecution();
  CEnsembleComposantExterneAutonome clAutonome(L"AUTO", CVJGUID(), pclPropre);
  EXPECT_EQ(clAutonome.vpclGetContexteExecutionAutonome(), pclPropre);
  EXPECT_FALSE(clAutonome.vbContexteQBAutonome());
  EXPECT_FALSE(clAutonome.bAppliqueGabarit());
  clAutonome.vLibereContexte();  // deletes its context
  CEnsembleComposantInternePartage_C14 clC14(L"ANCIEN", &ctx);
  // Having an autonomous context does not imply an autonomous database context: this kind answers
  // the first with ctx and the second with false.
  EXPECT_EQ(clC14.vpclGetContexteExecutionAutonome(), &ctx);
  EXPECT_FALSE(clC14.vbContexteQBAutonome());
}

TEST(Ensemble, AnInitialisedInternalSetLoadsItsClassesNoMore) {
  CContexteExecution ctx;
  CGestPOOExec clGest(nullptr);
  ctx.SetGestPOO(&clGest);
  CInfoComposantInterne clDescription(nullptr, nullptr);
  CEnsembleComposantInternePartage clEnsemble(L"INTERNE", &clDescription, nullptr, &ctx);
  EXPECT_EQ(clEnsemble.vpclGetInfoEnsemble(), &clDescription);
  ctx.AjouteEnsembleVisible(&clEnsemble);
  // The search is by the address of the description, not by the name INTERNE.
  EXPECT_EQ(ctx.pclChercheEnsembleVisible(&clDescription), &clEnsemble);
  CChargeClasseCollection clCharge;
  _CXErrorModule0 clErreur;
  // Not yet initialised: its description is asked (no class listed).
  EXPECT_TRUE(clEnsemble.vbChargeClasseProjet(clCharge.pclGetEnsemble(&clEnsemble, true), nullptr, &clErreur));
  EXPECT_TRUE(clEnsemble.vbChargeCollectionProjet(clCharge.pclGetEnsemble(&clEnsemble, true), &clErreur));
  // From here the load requests answer true at once, without consulting the description.
  clEnsemble.vInitOK();
  // Once initialised: nothing to do, even for a context that would fail.
  CEnsembleComposantInternePartage clSansDescription(L"AUTRE", nullptr, nullptr, &ctx);
  // Without a description and before vInitOK the load fails. The same call succeeds after vInitOK,
  // so the change comes from that state and nothing else.
  EXPECT_FALSE(clSansDescription.vbChargeClasseProjet(clCharge.pclGetEnsemble(&clSansDescription, true), nullptr,
                                                      &clErreur));
  clSansDescription.vInitOK();
  EXPECT_TRUE(clSansDescription.vbChargeClasseProjet(clCharge.pclGetEnsemble(&clSansDescription, true), nullptr,
                                                     &clErreur));
  // Null arguments are accepted here because an initialised set answers before using them.
  EXPECT_TRUE(clSansDescription.vbChargeCollectionVJL(nullptr, nullptr, nullptr, &clErreur));
}

// A context that sees one component, "Comp", whose code runs in the
// component context given.
class CContexteAvecComposant final : public CContexteExecution {
 public:
  // The set is owned here while the visible list receives its bare address. Call it once per
  // context: a second call would free a set whose address was already handed over. The component
  // context stays the caller's and must outlive this one.
  void SetComposant(CContexteExecution* pcl) {
    m_pclSetComposant = std::make_unique<CEnsembleComposantInternePartage_C14>(L"Comp", pcl);
    AjouteEnsembleVisible(m_pclSetComposant.get());
  }

 private:
  std::unique_ptr<CEnsembleBase> m_pclSetComposant;
};

TEST(ContexteNoms, AClassIsFoundByNameHereOrInTheComponentNamedBeforeAPoint) {
  CContexteAvecComposant ctx;
  CContexteExecution clComposant;
  ctx.SetComposant(&clComposant);
  // Each context's classes through its own class loader.
  test::CClassesAssemblees clClasses(ctx), clClassesComposant(clComposant);
  // The two classes go into separate loaders, so a name found in the wrong context would give null
  // or the other pointer.
  ASSERT_TRUE(clClasses.bCharge(".classe Client code=0x500\n.membre Nom I4\n", nullptr)) << clClasses.sErreur();
  ASSERT_TRUE(clClassesComposant.bCharge(".classe Facture code=0x600\n.membre Total I4\n", nullptr))
      << clClassesComposant.sErreur();
  CKLClass* pclA = clClasses.pclClasse(L"Client");
  CKLClass* pclB = clClassesComposant.pclClasse(L"Facture");
  ASSERT_TRUE(pclA != nullptr && pclB != nullptr);
  _CXErrorModule0 clErreur;
  EXPECT_EQ(ctx.pclGetClasse(L"Client", nullptr, &clErreur), pclA);
  EXPECT_EQ(ctx.pclGetClasse(L"Comp.Facture", nullptr, &clErreur), pclB);
  // Checked after both successes: a lookup that finds its class, locally or through the component,
  // leaves the error untouched.
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  // The component's class is not the context's own.
  EXPECT_EQ(ctx.pclGetClasse(L"Facture", nullptr, &clErreur), nullptr);
  // Clears what the failed lookup left, so that the next code and message can come only from the
  // next call.
  clErreur.RAZ();
  EXPECT_EQ(ctx.pclGetClasse(L"Inconnue", nullptr, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCONNUE));
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"Inconnue"), std::wstring::npos);
  clErreur.RAZ();
  EXPECT_EQ(ctx.pclGetClasse(L"Autre.Facture", nullptr, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_CLASSE_INCONNUE));
  // The message carries the full name as requested, component included, not just the part after
  // the point.
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"Autre.Facture"), std::wstring::npos);
}

TEST(ContexteNoms, TheVariablesOfACollectionByNameHereOrInAComponent) {
  CContexteAvecComposant ctx;
  CContexteExecution clComposant;
  ctx.SetComposant(&clComposant);
  CElementExecution clElement;
  clElement.m_clNomLogique = L"COL_Outils";
  // The standard form is filled by hand, in upper case, beside the name as written; the lookups
  // below use the mixed-case spelling.
  clElement.m_clNomLogiqueStandard = L"COL_OUTILS";
  CDescriptionCollectionProcedure* pclDescription = clComposant._pclCreeDescriptionCollection(&clElement);
  _CXErrorModule0 clErreur;
  // Declares the collection in the component's context only; ctx can reach its variables solely
  // through the name Comp.
  ASSERT_TRUE(clComposant.bDeclarationCollection(pclDescription, nullptr, &clErreur));
  CGestVar* pcl = nullptr;
  EXPECT_TRUE(ctx.bGetGestVar(CNomStandardPile(L"Comp.COL_Outils"), pcl, nullptr, &clErreur));
  EXPECT_EQ(pcl, clComposant.pclGetCollectionUtilisateur(L"COL_Outils"));
  EXPECT_NE(pcl, nullptr);
  // Success with a null pointer means "no such collection", so callers must test the pointer and
  // not the result. The pointer was set by the previous lookup, which proves that it is reset
  // here.
  EXPECT_TRUE(ctx.bGetGestVar(CNomStandardPile(L"COL_Outils"), pcl, nullptr, &clErreur));
  EXPECT_EQ(pcl, nullptr);
  // An unknown component: no variables, and no failure.
  EXPECT_TRUE(ctx.bGetGestVar(CNomStandardPile(L"Autre.COL_Outils"), pcl, nullptr, &clErreur));
  EXPECT_EQ(pcl, nullptr);
  // Ended on the context that declared it, before that context is destroyed.
  clComposant.TermineCollection(nullptr, nullptr);
}

}  // namespace
}  // namespace vj
