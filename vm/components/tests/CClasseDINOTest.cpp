// Native classes of components: their types in the registry (by full and
// short identifier, by name, by reference), their names in the language's
// forms, and their elements built once with the language tables.
#include <gtest/gtest.h>

#include "include/STKLFonction.h"
#include "tests/support/ComposanteTest.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CClasseDINO.h"
#include "include/IKLComposante.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CLibShop.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {
namespace {

// ---- component 9: two classes, format 13 (a table of pointers)

int Get(void*, void*, void*) { return 0; }

const STKLOPropriete gtabProprieteCadre[] = {
    // readable and writable through its functions, default
    {"Couleur", 0x111, 0, "Color", 0, 0, 8, 0, reinterpret_cast<void*>(&Get), nullptr, reinterpret_cast<void*>(&Get),
     nullptr, 2, STKLOPropriete::kDEFAUT, {}},
    // object-typed (the frame itself, by the first type reference): only a
    // getter, the options say readable and writable
    {"Trait", 0x222, 0, "Line", 0, 0, 0x10000 | 111, 0, nullptr, reinterpret_cast<void*>(&Get), nullptr, nullptr, 2,
     0x0E, {}},
    // a second default property
    {"Largeur", 0x333, 0, "Width", 0, 0, 8, 0, reinterpret_cast<void*>(&Get), nullptr, nullptr, nullptr, 2,
     STKLOPropriete::kDEFAUT, {}},
    // left out unless everything is loaded
    {"Interne", 0x444, 0, "Internal", 0x800, 0, 8, 0, nullptr, nullptr, nullptr, nullptr, 2, 0, {}},
};
const STKLOAccesseur gtabAccesseurCadre[] = {
    {"Liste", 0x555, 0, "List", 0, 0, 8, 0, reinterpret_cast<void*>(&Get), 4, 1, 0, {}, nullptr, 0, 0, 0},
    {"Table", 0x666, 0, "Table", 0, 0, 8, 0, reinterpret_cast<void*>(&Get), 8, 6, STKLOAccesseur::kECRITURE_PREFEREE,
     {}, nullptr, 0, 0, 0},
    {"Seize", 0x777, 0, "Sixteen", 0, 0, 8, 0, reinterpret_cast<void*>(&Get), 16, 0, 0, {}, nullptr, 0, 0, 0},
};
const STKLOInterface gtabInterface[] = {{7, 0, nullptr}, {12, 0, nullptr}};

STKLOClasse ClasseCadre() {
  STKLOClasse st{};
  st.pszNom[0] = "Cadre";
  st.pszNom[1] = "Frame";
  st.pszTypeID = "+:009:0:TST:Cadre";
  st.nFlags2 = 0x104;  // bits 8 and 2: flags 1 bits 30 and 31
  st.nNbInterface = 2;
  st.ptabInterface = gtabInterface;
  st.nNbPropriete = 4;
  st.ptabPropriete = gtabProprieteCadre;
  st.nNbAccesseur = 3;
  st.ptabAccesseur = gtabAccesseurCadre;
  st.pfnRAZ = reinterpret_cast<void*>(&Get);
  st.pfnClone = reinterpret_cast<void*>(&Get);
  return st;
}
STKLOClasse ClasseAutre() {
  STKLOClasse st{};
  st.pszNom[0] = "Signal";
  st.pszNom[1] = "Signal";
  st.pszTypeID = "+:009:2:TST:Signal";
  st.nFlags1 = STKLOClasse::kFLAG_DESCRIPTION_DIFFEREE;
  return st;
}
STKLOClasse ClasseAlias() {
  STKLOClasse st{};
  st.pszNom[0] = "Encadrement";
  st.pszNom[1] = "Framing";
  st.pszTypeID = "+:009:5:TST:Alias>+:009:0:TST:Cadre";
  return st;
}
const STKLOClasse gstCadre = ClasseCadre();
const STKLOClasse gstAutre = ClasseAutre();
const STKLOClasse gstAlias = ClasseAlias();
const STKLOClasse* const gtabClasse[] = {&gstCadre, &gstAlias, &gstAutre};
const char* const gtabTypeRef[] = {"+:009:0:TST:Cadre", "+:009:7:TST:Nouveau"};

void* Info9(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 29: return const_cast<const STKLOClasse**>(gtabClasse);
    case 30: return reinterpret_cast<void*>(std::intptr_t{3});
    case 31: return const_cast<const char**>(gtabTypeRef);
    case 32: return reinterpret_cast<void*>(std::intptr_t{2});
    default: return nullptr;
  }
}

TEST(ClasseDINO, DescriptionFormsOfClassNames) {
  struct STCas {
    int nLangue;
    const wchar_t* pszNom;
    int nForme;
    const wchar_t* pszAttendu;
  };
  const STCas tab[] = {
      {0, L"Objet", 1, L"Description d'Objet"},   {0, L"Cadre", 1, L"Description de Cadre"},
      {0, L"Cadre", 2, L"Descriptions de Cadre"}, {0, L"image", 2, L"Descriptions d'image"},
      {0, L"Cadre", 0, L"Description Cadre"},     {0, L"Cadre", 5, L"Cadre"},
      {1, L"Frame", 0, L"Frame Description"},     {1, L"Frame", 2, L"Frame Descriptions"},
      {2, L"X", 1, L"X\u63CF\u8FF0"},             {3, L"Cadre", 1, L"Cadre"},
  };
  for (const STCas& st : tab) {
    EXPECT_EQ(CGestComposante::s_ConstruitNomDescription(st.nLangue, st.pszNom, st.nForme), st.pszAttendu);
  }
}

TEST(ClasseDINO, TypesByIdentifierNumberNameAndReference) {
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(9, &Info9, true));
  // Two classes registered, the alias gave a name and no class.
  EXPECT_EQ(cl.nGetNbType(), 2);
  CInfoComposante* pclLecteur = cl.pclGetInfoComposante(9);
  ASSERT_EQ(pclLecteur->nGetNbClasse(), 3);  // the last record's class number + 1
  CClasseDINOExec* pclCadre = pclLecteur->pclGetClasse(0);
  ASSERT_NE(pclCadre, nullptr);
  EXPECT_EQ(pclLecteur->pclGetClasse(1), nullptr);
  EXPECT_NE(pclLecteur->pclGetClasse(2), nullptr);
  EXPECT_EQ(pclCadre->nGetFlags1(), 0xC0000000u);

  CTypeCommun clType(8);
  ASSERT_TRUE(cl.vbRemplitTypeComposanteNum(clType, 9, 0));
  EXPECT_EQ(clType.wGetType(), 111);
  EXPECT_EQ(clType.pclGetTypeStructure(), pclCadre);
  ASSERT_TRUE(cl.vbRemplitTypeComposanteNum(clType, 9, 5));  // the alias's identifier
  EXPECT_EQ(clType.pclGetTypeStructure(), pclCadre);
  CTypeCommun clAutre(8);
  EXPECT_FALSE(cl.vbRemplitTypeComposanteNum(clAutre, 9, 4));
  EXPECT_EQ(clAutre.wGetType(), 8);

  // By name in any language and through the alias's names.
  for (const wchar_t* psz : {L"cadre", L"FRAME", L"Encadrement", L"framing"}) {
    const CTypeCommun* pcl = cl.vpclGetTypeParNom(psz);
    ASSERT_NE(pcl, nullptr) << psz;
    EXPECT_EQ(pcl->pclGetTypeStructure(), pclCadre);
  }
  EXPECT_EQ(cl.vpclGetTypeParNom(L"Inconnue"), nullptr);

  // A reference: the first is the frame; the second is made on demand.
  CTypeCommun clRef;
  ASSERT_TRUE(cl.vbRemplitTypeComposanteRef(clRef, 9, 0x10000 | 111));
  EXPECT_EQ(clRef.pclGetTypeStructure(), pclCadre);
  ASSERT_TRUE(cl.vbRemplitTypeComposanteRef(clRef, 9, 0x20000 | 133));
  EXPECT_EQ(clRef.wGetType(), 133);
  EXPECT_EQ(cl.nGetNbType(), 3);
  EXPECT_FALSE(cl.vbRemplitTypeComposanteRef(clRef, 9, 0x30000 | 111));  // no third reference
  ASSERT_TRUE(cl.vbRemplitTypeComposanteRef(clRef, 9, 0x10008));          // not an object: the code
  EXPECT_EQ(clRef.wGetType(), 8);
  EXPECT_EQ(pclLecteur->pclGetTypeParRef(0x0000006F, &cl), nullptr);     // reference 0
  const CTypeCommun* pclNouveau = cl.vpclGetTypeParIDComplet(L"+:044:3:X:Neuf");
  ASSERT_NE(pclNouveau, nullptr);
  EXPECT_EQ(cl.nGetNbType(), 4);
  EXPECT_EQ(cl.vpclGetTypeParIDComplet(L"+:044:3:X:AutreNom"), pclNouveau);  // same short identifier
}

TEST(ClasseDINO, NamesAndVersionFieldsOfAClass) {
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(9, &Info9, true));
  CClasseDINOExec* pcl = cl.pclGetInfoComposante(9)->pclGetClasse(0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->vpszGetTypeIDComplet(), L"+:009:0:TST:Cadre");
  EXPECT_STREQ(pcl->vpszGetNomLangue(static_cast<eLANGUE>(1)), L"Frame");
  EXPECT_STREQ(pcl->vpszGetNomLangue(static_cast<eLANGUE>(7)), L"Cadre");
  EXPECT_EQ(pcl->sGetNom(1, 0), L"Cadre");  // plural without a comma: the name
  EXPECT_TRUE(pcl->vbCompareNom(L"FRAME"));
  EXPECT_EQ(pcl->sGetNomXML(1), "Frame");
  EXPECT_FALSE(pcl->vbCompareNom(L"Signal"));
  EXPECT_NE(pcl->pfnRAZ(), nullptr);
  EXPECT_NE(pcl->pfnClone(), nullptr);
  EXPECT_EQ(pcl->pFoncteur(), nullptr);
  EXPECT_NE(pcl->pstGetInterface(12), nullptr);
  EXPECT_EQ(pcl->pstGetInterface(13), nullptr);
  // The elements were built at declaration (names now, no deferral).
  EXPECT_TRUE(pcl->bElementsConstruits());
  // The deferred class builds on first lookup.
  CClasseDINOExec* pclSignal = cl.pclGetInfoComposante(9)->pclGetClasse(2);
  ASSERT_NE(pclSignal, nullptr);
  EXPECT_FALSE(pclSignal->bElementsConstruits());
  EXPECT_EQ(pclSignal->pclGetPropriete(L"X"), nullptr);
  EXPECT_TRUE(pclSignal->bElementsConstruits());
}

TEST(ClasseDINO, ElementsAccessDefaultsAndImplicitAccessors) {
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(9, &Info9, true));
  CClasseDINOExec* pcl = cl.pclGetInfoComposante(9)->pclGetClasse(0);
  ASSERT_NE(pcl, nullptr);
  const STElementDINO* pclCouleur = pcl->pclGetPropriete(L"couleur");
  ASSERT_NE(pclCouleur, nullptr);
  EXPECT_EQ(pcl->pclGetPropriete(L"Color"), pcl->pclGetProprieteLangue(0, 1));
  EXPECT_EQ(pclCouleur->nDisponible, 3u);
  EXPECT_EQ(pcl->pclGetProprieteHash(0x111), pclCouleur);
  // Object-typed with only a getter and options 0x0E: readable and writable.
  const STElementDINO* pclTrait = pcl->pclGetPropriete(L"Trait");
  ASSERT_NE(pclTrait, nullptr);
  EXPECT_EQ(pclTrait->nDisponible, 3u);
  EXPECT_EQ(pclTrait->nAccesLecture, 2);
  // Its type is the frame class (released when the registry ends).
  EXPECT_EQ(pclTrait->clType.pclGetTypeStructure(), pcl);
  // A getter only: read 2, write 8, access the smaller.
  const STElementDINO* pclLargeur = pcl->pclGetPropriete(L"Largeur");
  ASSERT_NE(pclLargeur, nullptr);
  EXPECT_EQ(pclLargeur->nAccesEcriture, 8);
  EXPECT_EQ(pclLargeur->nAcces, 2);
  // The first default property wins.
  EXPECT_EQ(pcl->pclGetProprieteDefaut(), pclCouleur);
  // The record flagged 0x800 leaves empty slots.
  EXPECT_EQ(pcl->pclGetPropriete(L"Interne"), nullptr);
  EXPECT_EQ(pcl->pclGetProprieteLangue(3, 0), nullptr);
  EXPECT_EQ(pcl->pclGetProprieteLangue(9, 0), nullptr);

  // Accessors: kind 4 first, kind 8 with the preferred-writable bit later.
  const STElementDINO* pclListe = pcl->pclGetAccesseur(L"Liste");
  const STElementDINO* pclTable = pcl->pclGetAccesseur(L"Table");
  ASSERT_NE(pclListe, nullptr);
  ASSERT_NE(pclTable, nullptr);
  EXPECT_EQ(pcl->pclGetAccesseurUneDimensionImplicite(true), pclTable);
  EXPECT_EQ(pcl->pclGetAccesseurUneDimensionImplicite(false), pclListe);
  EXPECT_EQ(pcl->pclGetAccesseurParcoursImplicite(), pclListe);
  EXPECT_EQ(pcl->pclGetAccesseurDeuxDimensionsImplicite(), nullptr);
  EXPECT_EQ(pcl->pclGetAccesseurTypeImplicite(16), nullptr);
  EXPECT_EQ(pcl->pclGetAccesseurTypeImplicite(8), pclTable);
  EXPECT_EQ(pclListe->nAcces, 64);
  EXPECT_EQ(pclTable->nAcces, 6);
  EXPECT_TRUE(pclTable->bVisible());
  // Native property names reached the generic properties.
  EXPECT_NE(cl.pclGetGenericProperty(CNomStandardPile(L"Couleur")), nullptr);
  EXPECT_TRUE(cl.pclGetGenericProperty(CNomStandardPile(L"Couleur"))->vbProprieteDINO());
}

// A reader whose names of native elements come from a table of entries by
// name hash, to give the languages the table reader never gives.
class CLecteurLangues final : public CInfoComposante {
 public:
  CLecteurLangues() : CInfoComposante(9, &Info9) {}
  void vGetNomProprieteObjet(CNomElementComposante& tab, const void* pEntree) const override {
    const auto& st = *static_cast<const STKLOPropriete*>(pEntree);
    tab.clear();
    if (st.nHash == 0x111) {  // French and Chinese
      tab.push_back({0, 0, 0, {L"Couleur", L"", L"\u989C\u8272"}});
      tab.push_back({2, 2, 2, {L"Couleur", L"", L"\u989C\u8272"}});
    } else if (st.nHash == 0x222) {  // every language
      tab.push_back({kLANGUE_TOUTES, kLANGUE_TOUTES, kLANGUE_TOUTES, {L"Partout", L"", L""}});
    }
  }
  void vGetNomAccesseurObjet(CNomElementComposante& tab, const void*) const override { tab.clear(); }
};

TEST(ClasseDINO, LanguageTablesTakeTheNearestHigherLanguage) {
  CGestComposante cl;
  CLecteurLangues clLecteur;
  CClasseDINOExec* pclClasse = new CClasseDINOExec(L"+:009:0:TST:Cadre");
  CTypeCommun clType(111);
  clType.SetTypeStructure(pclClasse);
  pclClasse->SetDescriptionClasse(&gstCadre, false);
  pclClasse->ConstruitDescription(&gstCadre, &cl, 13, false, true, &clLecteur);
  const STElementDINO* pclFr = pclClasse->pclGetProprieteLangue(0, 0);
  ASSERT_NE(pclFr, nullptr);
  EXPECT_EQ(pclFr->sNom, L"Couleur");
  EXPECT_EQ(CClasseDINO::s_sUTF8SansAccent(L"D\u00E9cor\u00E9e"), "Decoree");
  // English has no name of its own: it holds the Chinese element.
  const STElementDINO* pclAng = pclClasse->pclGetProprieteLangue(0, 1);
  ASSERT_NE(pclAng, nullptr);
  EXPECT_EQ(pclAng->sNom, L"\u989C\u8272");
  EXPECT_EQ(pclClasse->pclGetProprieteLangue(0, 2), pclAng);
  EXPECT_TRUE(pclFr->bProposeElement(0));
  EXPECT_FALSE(pclFr->bProposeElement(1));
  EXPECT_TRUE(pclAng->bProposeElement(2));
  EXPECT_FALSE(pclAng->bProposeElement(1));
  // A name of every language: found by name, held by no table, never proposed.
  const STElementDINO* pclPartout = pclClasse->pclGetPropriete(L"Partout");
  ASSERT_NE(pclPartout, nullptr);
  EXPECT_FALSE(pclPartout->bProposeElement(0));
  EXPECT_FALSE(pclPartout->bProposeElement(254));
  for (int l = 0; l < 3; ++l) EXPECT_EQ(pclClasse->pclGetProprieteLangue(1, l), nullptr);
}

// ---- the run-time registry and Execution 4963

TEST(ClasseDINO, AComponentThatRefusesTheTypesFailsWith3017) {
  using test::CComposanteTest;
  for (std::intptr_t nReponse : {1, 2}) {
    CComposanteTest clFake;
    clFake.Regle('A', test_composante::REGLE_REPONSE_4963, nReponse);
    CChargeurDLL::s_Init(nullptr);
    CGestComposanteExecution clRegistre;
    {
      CLibShop clShop(3, 17, &clRegistre);
      clShop.SetCheminDLL(CComposanteTest::sRepertoire().c_str());
      _CXErrorModule0 clErreur;
      ASSERT_TRUE(clShop.bAdd(CComposanteTest::kFICHIER_A, 3, kDLL_LANGAGE, false, false, &clErreur));
      IKLLibrary* pi = clShop.piGetLib(3, false, 0, &clErreur);
      EXPECT_EQ(clFake.tabFiltre({"4963"}).size(), 1u);
      if (nReponse == 2) {
        EXPECT_EQ(pi, nullptr);
        EXPECT_EQ(clErreur.nGetUserErrorCode(), 3017u);
        EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"UEL = 125"), std::wstring::npos);
      } else {
        EXPECT_NE(pi, nullptr);
      }
      clShop.TermineDLL();
    }
    CChargeurDLL::s_Term();
  }
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST(ClasseDINO, CompilationInformationFromTheShopsComponents) {
  using test::CComposanteTest;
  CComposanteTest clFake;
  CChargeurDLL::s_Init(nullptr);
  CGestComposanteExecution clRegistre;
  {
    CLibShop clShop(3, 17, &clRegistre);
    clShop.SetCheminDLL(CComposanteTest::sRepertoire().c_str());
    _CXErrorModule0 clErreur;
    ASSERT_TRUE(clShop.bAdd(CComposanteTest::kFICHIER_A, 3, kDLL_LANGAGE, false, false, &clErreur));
    clRegistre.InitTableauComposante(clShop);
    EXPECT_EQ(clRegistre.vnGetNbComposante(), clShop.nGetNbComposante());
    ASSERT_TRUE(clRegistre.bChargeInformationCompilation(clShop));
    clRegistre.Tri();
    // The fake's three functions, two constants and one variable.
    EXPECT_EQ(clRegistre.nGetNb(DECL_FONCTION, 0), test_composante::kNB_FONCTIONS);
    EXPECT_EQ(clRegistre.nGetNb(DECL_CONSTANTE, 1), test_composante::kNB_CONSTANTES);
    const STKLFonction* pst = nullptr;
    int nIdentifiant = -1;
    ASSERT_TRUE(clRegistre.bChercheFonction(L"declare", pst, nIdentifiant));
    EXPECT_EQ(nIdentifiant, 0);
    EXPECT_EQ(pst->nComposante, 3);
    EXPECT_TRUE(clRegistre.bGroupeExiste(DECL_FONCTION, L"Groupe"));
    // No component object was asked for.
    EXPECT_TRUE(clFake.tabFiltre({"pQueryProxy"}).empty());
    clShop.TermineDLL();
  }
  CChargeurDLL::s_Term();
}

}  // namespace
}  // namespace vj

#include <thread>

#include "tests/support/PlusieursThreads.h"
#include "vm/components/IVisiteurElementKL.h"

namespace vj {
namespace {

ITypeDescription* gpiTypeRecu = nullptr;
ITypeDescription* gpiTypeGarde = nullptr;  // the class's static
ITypeDescription** RecoitType(ITypeDescription* pi) {
  gpiTypeRecu = gpiTypeGarde = pi;
  return &gpiTypeGarde;
}
STKLOClasse ClasseAvecType() {
  STKLOClasse st{};
  st.pszNom[0] = "Typee";
  st.pszTypeID = "+:010:0:TST:Typee";
  st.pfnType = reinterpret_cast<void*>(&RecoitType);
  return st;
}
const STKLOClasse gstTypee = ClasseAvecType();
const STKLOClasse* const gtabClasseTypee[] = {&gstTypee};
void* Info10(unsigned int nCode, int) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(std::intptr_t{13});
    case 29: return const_cast<const STKLOClasse**>(gtabClasseTypee);
    case 30: return reinterpret_cast<void*>(std::intptr_t{1});
    default: return nullptr;
  }
}

TEST(ClasseDINO, TheRunTimeRegistryHandsAClassItsType) {
  gpiTypeRecu = nullptr;
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(10, &Info10, true));
  EXPECT_EQ(gpiTypeRecu, nullptr);  // the plain registry does not
  CGestComposanteExecution clExecution;
  ASSERT_TRUE(clExecution.bChargeComposante(10, &Info10, true));
  ASSERT_NE(gpiTypeRecu, nullptr);
  EXPECT_EQ(gpiTypeRecu->vnGetVersionITypeDescription(), 1);
  // The description is the class's type 111 in the registry.
  const auto* pst = static_cast<CGestComposante::STTypeDescription*>(gpiTypeRecu);
  EXPECT_EQ(pst->clType.wGetTypeMasque(), 111);
  EXPECT_EQ(pst->clType.pclGetTypeStructure(), clExecution.pclGetInfoComposante(10)->pclGetClasse(0));
  EXPECT_EQ(clExecution.vpclGetTypeParIDComplet(L"+:010:0:TST:Typee"), &pst->clType);
}

TEST(ClasseDINO, ElementsOfADeferredClassAreBuiltOnceWhileThreadsRun) {
  CGestComposante cl;
  // Names later: nothing is built at declaration.
  ASSERT_TRUE(cl.bChargeComposante(9, &Info9, false));
  CClasseDINOExec* pcl = cl.pclGetInfoComposante(9)->pclGetClasse(0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_FALSE(pcl->bElementsConstruits());
  test::CPlusieursThreads clThreads;
  std::vector<const STElementDINO*> tabTrouve(8, nullptr);
  std::vector<std::thread> tab;
  for (std::size_t i = 0; i < tabTrouve.size(); ++i) {
    tab.emplace_back([&, i] { tabTrouve[i] = pcl->pclGetPropriete(L"Couleur"); });
  }
  for (std::thread& t : tab) t.join();
  ASSERT_NE(tabTrouve[0], nullptr);
  for (const STElementDINO* p : tabTrouve) EXPECT_EQ(p, tabTrouve[0]);
  EXPECT_TRUE(pcl->bElementsConstruits());
  // The class names came with the build.
  EXPECT_STREQ(pcl->vpszGetNomLangue(static_cast<eLANGUE>(0)), L"Cadre");
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

struct CVisiteur final : IVisiteurElementKL {
  int veVisiteFonction(const STDescElement& st) override { return Note(L"F " + st.tabNom[0]); }
  int veVisiteConstante(const STDescElement& st) override { return Note(L"C " + st.tabNom[0]); }
  int veVisiteVariable(const STDescElement& st) override { return Note(L"V " + st.tabNom[0]); }
  int veVisitePropriete(CGenericProperty& cl) override { return Note(std::wstring(L"P ") + cl.vpszGetNom()); }
  int veVisiteClasse(CClasseDINOExec& cl) override { return Note(L"K " + cl.sGetNom(0, 0)) == kARRET ? kARRET : kELEMENTS; }
  int veVisiteProprieteDINO(const STElementDINO& st) override { return Note(L"p " + st.sNom); }
  int veVisiteAccesseurDINO(const STElementDINO& st) override { return Note(L"a " + st.sNom); }
  int Note(std::wstring s) {
    const bool bArret = s == sArret;
    tab.push_back(std::move(s));
    return bArret ? kARRET : kCONTINUE;
  }
  std::vector<std::wstring> tab;
  std::wstring sArret;
};

TEST(ClasseDINO, VisitsOfClassesAndTheirElementsByFilter) {
  CGestComposante cl;
  ASSERT_TRUE(cl.bChargeComposante(9, &Info9, true));
  cl.vpclGetTypeParIDComplet(L"+:044:3:X:SansRecord");  // referred to, never declared: nothing to visit
  CVisiteur clVisiteur;
  EXPECT_EQ(cl.veVisiteElementFiltre(clVisiteur, 0, 0x100 | 0x200), 0);
  // The frame with its French properties (the one left out has no slot),
  // then the deferred class, built for the visit, without properties.
  EXPECT_EQ(clVisiteur.tab, (std::vector<std::wstring>{L"K Cadre", L"p Couleur", L"p Trait", L"p Largeur",
                                                        L"K Signal"}));
  clVisiteur.tab.clear();
  clVisiteur.sArret = L"p Line";
  EXPECT_EQ(cl.veVisiteElementFiltre(clVisiteur, 1, 0x100 | 0x200 | 0x400), 2);
  EXPECT_EQ(clVisiteur.tab, (std::vector<std::wstring>{L"K Cadre", L"p Color", L"p Line"}));
  EXPECT_EQ(cl.veVisiteElementFiltre(clVisiteur, 3, ~0u), 2);

  // Names of classes and of their properties by index, as the dynamic
  // compiler asks for them.
  IKLComposante& clKL = cl;
  EXPECT_STREQ(clKL.vpszGetNomDINO(9, 0, 1), L"Frame");
  EXPECT_STREQ(clKL.vpszGetNomDINO(9, 1, 1), L"");  // the alias's number holds no class
  EXPECT_STREQ(clKL.vpszGetNomDINO(8, 0, 1), L"");  // no reader
  EXPECT_STREQ(clKL.vpszGetNomProprieteDINO(9, 0, 1, 0), L"Trait");
  EXPECT_STREQ(clKL.vpszGetNomProprieteDINO(9, 0, 3, 0), L"");  // left out
  EXPECT_STREQ(clKL.vpszGetNomProprieteDINO(9, 0, 0, 5), L"");
}

}  // namespace
}  // namespace vj
