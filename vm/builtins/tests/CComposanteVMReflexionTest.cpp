// Reflection, enumeration and element-walk built-ins: the language's type
// numbers (the correspondence table and the slot on top of a machine's
// stack), TypeVar's text codes, the redirection of the control functions
// and of the control walk, property existence, the definition objects of a
// value and of a class or structure named, the reset of a variable, font
// descriptions, an enumeration value from an unknown associated value, and
// the kind filter and positions of the element walk.
#include <gtest/gtest.h>

#include <limits>

#include <cstdint>
#include <cwchar>
#include <map>
#include <memory>
#include <string>

#include "include/IObjetComposante.h"
#include "tests/support/ClassesAssemblees.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeEnumerations.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/classes/CDefinitionTypeClasse.h"
#include "vm/classes/CKLStructure.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/types/CDefinitionTypeNatif.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CDescPolice.h"

namespace vj {
namespace {

using test::STRef;
using test::Valeur;

// The built-ins' fixture with direct access to the user error code. Tests that check several
// outcomes in a row call RAZError between them, so that the code or level read belongs to the last
// step.
class ReflexionVM : public test::ComposanteVM {
 protected:
  // Reads the error object of m_pcl itself, not the one of a call frame. The tests expect 0 here
  // when a call raised nothing.
  u32 nErreur() const { return m_pcl->pclGetError()->nGetUserErrorCode(); }
};

TEST_F(ReflexionVM, TypeVariableOfABooleanAnIntegerAndADynamicWideString) {
  struct STCas {
    int nType;
    i32 nAttendu;
  };
  // The correspondence is not one to one: 20 and 134 both give 12, and 16, 153 and the
  // out-of-range -1 all give 0. 152 gives -1, a result distinct from that 0.
  for (const STCas& st : {STCas{1, 17}, STCas{8, 3}, STCas{16, 0}, STCas{3, 2}, STCas{12, 8}, STCas{20, 12},
                          STCas{37, 20}, STCas{134, 12}, STCas{152, -1}, STCas{153, 0}, STCas{-1, 0}}) {
    EXPECT_EQ(CComposanteVM::s_nTypeVariable(st.nType), st.nAttendu) << st.nType;
  }
  // Through the built-in: the slot on top of the calling machine's stack.
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel stAppel;
  // The built-in gets no argument, so the machine set here is its only way to the slot it must
  // describe.
  stAppel.piVM = vm.pcl();
  for (const STCas& st : {STCas{1, 17}, STCas{8, 3}}) {
    // The slot is typed before its value is written, and popped after the call, so that the next
    // pass finds its own slot on top and the stack ends as it began.
    CSLevel* pcl = vm->pclEmpileNiveau();
    pcl->SetTypeSimple(static_cast<u16>(st.nType), false);
    pcl->Ecrit<i32>(1);
    std::vector<STArgumentStub> tab;
    EXPECT_EQ(static_cast<i32>(AppelleAvec("TypeVariable", tab, &stAppel).m_nScalaire), st.nAttendu) << st.nType;
    vm->bDepileNiveau(1);
  }
}

TEST_F(ReflexionVM, TypeVarGivesTextsTheCodeOfTheCharacterMode) {
  // For 121 the boolean alone moves the code from 16 to 19. For 110 the boolean is not enough: it
  // stays at 16 until the options carry 0x80000.
  EXPECT_EQ(CComposanteVM::s_nTypeVar(121, false, 0), 16);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(121, true, 0), 19);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(110, true, 0), 16);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(110, true, 0x80000), 19);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(14, false, 0), 8);
  EXPECT_EQ(CComposanteVM::s_nTypeVar(128, false, 0), 24);
  // A type that is no text ignores the character mode. This numbering is also separate from
  // s_nTypeVariable's, where the same 8 gives 3.
  EXPECT_EQ(CComposanteVM::s_nTypeVar(8, true, 0), 8);
}

TEST_F(ReflexionVM, ControlFunctionsGoToTheComponentOfTheFamily) {
  struct STCas {
    int nFamille;
    bool bSupprime;
    i32 nComposante;
    i32 nFonction;
  };
  // The family picks the component, and in family 1 the boolean picks the function: 321 when true,
  // 322 when false.
  for (const STCas& st : {STCas{1, true, 31, 321}, STCas{1, false, 31, 322}, STCas{0, true, 1, 235},
                          STCas{2, false, 21, 14}}) {
    // A new frame and a new error for each case, so that no component, function or level can be
    // left over from the case before.
    STKLAppel stAppel;
    _CXErrorModule0 clErreur;
    EXPECT_TRUE(CComposanteVM::s_bRedirigeChamp(st.nFamille, st.bSupprime, &stAppel, &clErreur));
    // A redirection is signalled through the error level, while its target is written into the
    // call frame. The caller needs both.
    EXPECT_EQ(static_cast<int>(clErreur.eGetErrorLevel()), 0x40000010) << st.nFamille;
    EXPECT_EQ(stAppel.nComposante, st.nComposante);
    EXPECT_EQ(stAppel.nFonction, st.nFonction);
  }
  STKLAppel stAppel;
  _CXErrorModule0 clErreur;
  // A family without a component answers false and leaves the error and the function number as
  // they were, so nothing is redirected by accident.
  EXPECT_FALSE(CComposanteVM::s_bRedirigeChamp(5, true, &stAppel, &clErreur));
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(stAppel.nFonction, 0);
}

// An element of the family asked.
class CElementFamille final : public test::CFakeObjetAPCode {
 public:
  // The number is kept as given and cast without a check in veGetFamille, which lets a test
  // present whichever family it wants.
  explicit CElementFamille(int nFamille) : CFakeObjetAPCode(L"E", nullptr), m_nFamille(nFamille) {}
  EFamilleObjAPCode veGetFamille() override { return static_cast<EFamilleObjAPCode>(m_nFamille); }
  int m_nFamille;
};

TEST_F(ReflexionVM, TheControlWalkGoesToTheComponentOfTheElementsFamily) {
  struct STCas {
    int nFamille;  // -1: no element
    int nProduit;
    i32 nComposante;
    i32 nFonction;
  };
  // The product code matters for family 3 alone: under 0 it goes to 1/117, under 30 to 31/53.
  // Families 0 and 2 keep their target under both codes, and no element at all is routed like
  // family 0.
  for (const STCas& c : {STCas{-1, 0, 1, 117}, STCas{0, 0, 1, 117}, STCas{2, 0, 21, 17}, STCas{1, 0, 31, 53},
                         STCas{3, 0, 1, 117}, STCas{3, 30, 31, 53}, STCas{0, 30, 1, 117}, STCas{2, 30, 21, 17}}) {
    // The redirection of the previous case leaves its level in this error object. Without the
    // reset the level check below could pass on that old value.
    m_pcl->RAZError();
    // This is a static member, so it keeps its value from one pass to the next and has to be set
    // before every call, 0 included.
    CInformationDLL::ms_nCodeProduitExecution = c.nProduit;
    CElementFamille clElement(c.nFamille);
    // The argument is the address of this pointer, so the case without an element passes a valid
    // slot that holds null.
    IObjetAPCode* pi = c.nFamille >= 0 ? &clElement : nullptr;
    STKLAppel stAppel;
    std::vector<STArgumentStub> tab = {stElement(&pi), stConstante(0), stConstante(0)};
    const CResultatStub cl = AppelleAvec("EnumereChamp", tab, &stAppel);
    EXPECT_EQ(static_cast<int>(m_pcl->pclGetError()->eGetErrorLevel()), 0x40000010) << c.nFamille;
    EXPECT_EQ(stAppel.nComposante, c.nComposante) << c.nFamille << " " << c.nProduit;
    EXPECT_EQ(stAppel.nFonction, c.nFonction) << c.nFamille << " " << c.nProduit;
    // Its own answer, the empty text, gives way to the redirected one's.
    EXPECT_EQ(cl.m_nCode, 121u);
    EXPECT_EQ(cl.m_strChaine.nGetLongueur(), 0);
  }
}

// ---- Properties, definitions, variables, fonts -----------------------------------------------

// A value object that answers the property-existence operation for the
// names it has, and records the names asked.
class CObjetProprietes final : public CObjetBase {
 public:
  int eGetType() override { return TYPE_VALEUR_ANY; }
  unsigned short vwGetFullType(CVM*) override { return 37; }
  // Operations of other kinds are ignored. The name is recorded before it is compared, so a
  // property the object lacks still leaves a trace, and the absence of a reply is what means "does
  // not exist".
  void vOperationReflexion(COperationReflexion& clOperation) override {
    auto* pcl = dynamic_cast<CProprieteExiste*>(&clOperation);
    if (pcl == nullptr) return;
    m_tabDemande.emplace_back(pcl->clGetNom().pszGetNom());
    if (std::wcscmp(pcl->clGetNom().pszGetNom(), L"Largeur") == 0) pcl->SetReponse(8);
  }
  std::vector<std::wstring> m_tabDemande;

 protected:
  // Protected, so the object can't live on the stack or be deleted directly from a test: it is
  // made with new and ended through vRelease.
  ~CObjetProprietes() override = default;
};

TEST_F(ReflexionVM, PropertyExistenceRunsTheReflectionOperationOnTheSlot) {
  auto* pclObjet = new CObjetProprietes();
  CSLevel clObjet;
  clObjet.SetTypeSimple(CSLevel::kTYPE_OBJET, false);
  clObjet.SetPointeur(static_cast<CGeneriqueObjet*>(pclObjet));
  // The reply 8 set for Largeur comes out as a plain 1, and Hauteur, which gets no reply, comes
  // out as 0.
  for (auto [psz, nAttendu] : {std::pair{L"Largeur", 1u}, std::pair{L"Hauteur", 0u}}) {
    const wchar_t* pszNom = psz;
    std::vector<STArgumentStub> tab = {stElement(&clObjet), stElement(&pszNom)};
    const CResultatStub cl = AppelleAvec("ProprieteExiste", tab);
    EXPECT_EQ(cl.m_nScalaire, nAttendu) << psz;
    EXPECT_EQ(cl.m_nCode, 1u);
  }
  // Both names arrive once each and in the order asked, which shows that the answer comes from the
  // object on each call. The list is read through pclObjet, so the release has to stay after it.
  EXPECT_EQ(pclObjet->m_tabDemande, (std::vector<std::wstring>{L"Largeur", L"Hauteur"}));
  // A simple value has no property.
  CSLevel clEntier;
  // A slot without an object answers false and raises no error: asking a number for a property is
  // allowed.
  clEntier.SetTypeSimple(8, false);
  clEntier.Ecrit<i32>(3);
  EXPECT_FALSE(m_pcl->ProprieteExiste(&clEntier, L"Largeur"));
  EXPECT_EQ(nErreur(), 0u);
  pclObjet->vRelease();
}

// Adds to the reflection fixture the release of the storage that definitions and classes use, and
// the way back from a result's number to its object.
class DefinitionVM : public ReflexionVM {
 protected:
  // The storage goes first and the base fixture after it, the reverse of the order of
  // construction.
  void TearDown() override {
    CMemoireKL::LibereTout();
    ReflexionVM::TearDown();
  }
  // The machine's definition object a result holds (its component face).
  static CObjetDefinitionType* pclObjet(std::uint64_t n) {
    // The number is the address of the IObjetComposante base, which need not be the start of the
    // whole object. It must be read back as that base first; the dynamic cast then finds the full
    // object, or gives null for another type.
    return dynamic_cast<CObjetDefinitionType*>(reinterpret_cast<IObjetComposante*>(n));
  }
};

TEST_F(DefinitionVM, TheDefinitionOfAValueGoesToTheMachineAsAComponentObject) {
  CSLevel clEntier;
  clEntier.SetTypeSimple(8, false);
  clEntier.Ecrit<i32>(3);
  {
    std::vector<STArgumentStub> tab = {stElement(&clEntier)};
    const CResultatStub cl = AppelleAvec("RecupereDefinition", tab);
    EXPECT_EQ(cl.m_nCode, 111u);
    ASSERT_NE(cl.m_nScalaire, 0u);
    CObjetDefinitionType* pclDefinitionObjet = pclObjet(cl.m_nScalaire);
    ASSERT_NE(pclDefinitionObjet, nullptr);
    // The definition is given back with vReleaseType below, after the last use of pclDefinition,
    // which is the same object seen through another type.
    ICDefinitionType* piDefinition = pclDefinitionObjet->vpiGetDefinition();
    auto* pclDefinition = dynamic_cast<CDefinitionTypeNatif*>(piDefinition);
    ASSERT_NE(pclDefinition, nullptr);
    EXPECT_EQ(pclDefinition->nGetCode(), 8);
    piDefinition->vReleaseType();
    EXPECT_EQ(nErreur(), 0u);
    // The cache's reference and the result's.
    EXPECT_EQ(pclDefinitionObjet->vAddRef(), 3);
    pclDefinitionObjet->vRelease();
  }
  // A type without a definition: 3310, and an empty definition all the same.
  CSLevel clSans;
  clSans.SetTypeSimple(18, false);
  CObjetDefinitionType* pcl = m_pcl->RecupereDefinition(&clSans);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(nErreur(), 3310u);
  EXPECT_EQ(pcl->vpiGetDefinition(), nullptr);
  EXPECT_STREQ(pcl->vpszGetNomObjet(), L"");
  // A count of 0 shows that the caller held the only reference: unlike the definition of the
  // integer, the empty one is not kept in a cache.
  EXPECT_EQ(pcl->vRelease(), 0);
}

TEST_F(DefinitionVM, TheDefinitionOfAClassOrAStructureNamed) {
  test::CClassesAssemblees clClasses(m_env.m_clContexte);
  ASSERT_TRUE(clClasses.bCharge(".classe Client code=0x500\n.membre Nom I4\n.membre Age I4\n"
                                ".classe Point code=0x600\n.membre X I4\n.membre Y I4\n",
                                nullptr))
      << clClasses.sErreur();
  // Point is also declared as a structure of the element; the context's
  // class lookup knows Client alone.
  ASSERT_TRUE(clClasses.bDeclareStructure(L"Point"));
  CKLClass* pclClasse = clClasses.pclClasse(L"Client");
  ASSERT_NE(pclClasse, nullptr);
  // Only Client is entered in the table, so a request for Point can't be met as a class and has to
  // go on to the structures.
  m_env.m_clContexte.m_tabClasses[L"Client"] = pclClasse;
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel stAppel;
  stAppel.piVM = vm.pcl();
  // RecupereDefinitionType takes a name and nothing else, so the frame with the machine is
  // installed beforehand. The previous frame is kept to be put back, since stAppel is local to
  // this test.
  STKLAppel* pstAvant = m_pcl->ChangeContexteAppel(&stAppel);
  // The class's own definition object, kept by it: the same each time.
  CObjetDefinitionType* pcl1 = m_pcl->RecupereDefinitionType(L"Client");
  CObjetDefinitionType* pcl2 = m_pcl->RecupereDefinitionType(L"Client");
  ASSERT_NE(pcl1, nullptr);
  EXPECT_EQ(pcl1, pcl2);
  EXPECT_EQ(pcl1, pclClasse->pclGetDefinitionType()->pclGetObjetDefinition());
  EXPECT_STREQ(pcl1->vpszGetNomObjet(), L"Client");
  // A structure, read on this first request: the class lookup's error is
  // cleared.
  m_pcl->pclGetError()->SetUserError(&gstMyModuleInfo0, 1162, L"test");
  CObjetDefinitionType* pcl3 = m_pcl->RecupereDefinitionType(L"Point");
  ASSERT_NE(pcl3, nullptr);
  CKLStructure* pclStructure = clClasses.clGest().__pclGetStructure(L"Point");
  ASSERT_NE(pclStructure, nullptr);
  EXPECT_EQ(pclStructure->nGetNbMembre(), 2);
  EXPECT_EQ(pcl3, pclStructure->pclGetDefinitionType()->pclGetObjetDefinition());
  // Point exists both as a class and as a structure, each with its own definition object. This
  // check tells that the structure's was returned.
  EXPECT_NE(pcl3, clClasses.pclClasse(L"Point")->pclGetDefinitionType()->pclGetObjetDefinition());
  EXPECT_EQ(nErreur(), 0u);
  // Neither: none.
  EXPECT_EQ(m_pcl->RecupereDefinitionType(L"Absent"), nullptr);
  m_pcl->ChangeContexteAppel(pstAvant);
  // pcl1 and pcl2 are the same object, yet both are released, because each request handed out a
  // reference of its own.
  for (CObjetDefinitionType* pcl : {pcl1, pcl2, pcl3}) pcl->vRelease();
  // The table belongs to the fixture and outlives clClasses, so the borrowed class pointer is
  // removed before the class goes.
  m_env.m_clContexte.m_tabClasses.clear();
  vm->RAZ();
}

// A variable that records the code its reset is given.
class CVariableRAZ final : public test::CVariableTest {
 public:
  // Records the options, then leaves the work to the base, which keeps the count in m_nRAZ and the
  // failure that m_bEchecRAZ asks for.
  bool vbRAZMemoire(int nOptions, CVM* pclVM, CXError* pclErreur) override {
    m_nOptions = nOptions;
    return CVariableTest::vbRAZMemoire(nOptions, pclVM, pclErreur);
  }
  // -1 means that no reset has come yet, which can't be confused with the 2 that the built-in
  // passes.
  int m_nOptions = -1;
};

TEST_F(ReflexionVM, VariableResetCallsTheResetOfTheVariablesObject) {
  auto* pclVariable = new CVariableRAZ();
  CSLevel cl;
  cl.SetTypeSimple(CSLevel::kTYPE_OBJET, false);
  cl.SetPointeur(static_cast<CGeneriqueObjet*>(pclVariable));
  std::vector<STArgumentStub> tab = {stElement(&cl)};
  AppelleAvec("VariableRAZ", tab);
  EXPECT_EQ(pclVariable->m_nRAZ, 1);
  EXPECT_EQ(pclVariable->m_nOptions, 2);
  EXPECT_EQ(CComposanteVM::__pclGetVariable(&cl), pclVariable);
  // A failing reset leaves its error.
  pclVariable->m_bEchecRAZ = true;
  AppelleAvec("VariableRAZ", tab);
  EXPECT_EQ(nErreur(), 1162u);
  // A slot that holds no variable: nothing.
  m_pcl->RAZError();
  auto* pclAutre = new CObjetProprietes();
  CSLevel clAutre;
  clAutre.SetTypeSimple(CSLevel::kTYPE_OBJET, false);
  clAutre.SetPointeur(static_cast<CGeneriqueObjet*>(pclAutre));
  CSLevel clEntier;
  clEntier.SetTypeSimple(8, false);
  // One slot holds an object that is not a variable, the other no object at all. Both must give
  // null, and the reset must then do nothing without raising an error.
  for (CSLevel* pcl : {&clAutre, &clEntier}) {
    EXPECT_EQ(CComposanteVM::__pclGetVariable(pcl), nullptr);
    m_pcl->VariableRAZ(pcl);
  }
  EXPECT_EQ(nErreur(), 0u);
  // Two resets were counted, the successful one and the failing one. The last two slots added
  // none.
  EXPECT_EQ(pclVariable->m_nRAZ, 2);
  pclAutre->vRelease();
  pclVariable->vRelease();
}

TEST_F(ReflexionVM, AFontWithANameOnlyTakesTheDefaults) {
  const wchar_t* psz = L"Courier";
  // The first syntax supplies size 12, style 1, colour -3 and angle 0.
  STKLAppel st;
  st.nSyntaxe = 0;
  std::vector<STArgumentStub> tab = {stElement(&psz), stConstante(12), stConstante(1), stConstante(-3), stConstante(0)};
  const CResultatStub cl = AppelleAvec("PoliceCree", tab, &st);
  EXPECT_EQ(cl.m_nCode, 65u);
  // The scalar carries the address of the description, which is borrowed from the result: it may
  // be used only while cl lives.
  auto* pcl = reinterpret_cast<CDescPolice*>(cl.m_nScalaire);
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetNom(), L"Courier");
  EXPECT_EQ(pcl->nGetTaille(), 12);
  EXPECT_EQ(pcl->nGetAttributs(), 1u);
  EXPECT_EQ(pcl->nGetCouleur(), -3);
  EXPECT_EQ(pcl->nGetAngle(), 0);
  EXPECT_EQ(pcl->nGetCharSet(), 1u);
  // Every value given; a name past 31 characters is cut.
  const std::wstring sLong(40, L'x');
  // The argument is the address of psz, so the variable itself is pointed at the long name before
  // the list is built again.
  psz = sLong.c_str();
  tab = {stElement(&psz), stConstante(20), stConstante(8 | 4), stConstante(0xFF), stConstante(45)};
  const CResultatStub cl2 = AppelleAvec("PoliceCree", tab, &st);
  auto* pcl2 = reinterpret_cast<CDescPolice*>(cl2.m_nScalaire);
  ASSERT_NE(pcl2, nullptr);
  // 31 characters and the closing zero fill the 32 places of a LOGFONTW face name, so the name of
  // 40 is cut rather than overrunning it.
  EXPECT_EQ(std::wcslen(pcl2->pszGetNom()), 31u);
  EXPECT_EQ(pcl2->nGetTaille(), 20);
  EXPECT_EQ(pcl2->nGetAttributs(), 12u);
  EXPECT_EQ(pcl2->nGetCouleur(), 0xFF);
  EXPECT_EQ(pcl2->nGetAngle(), 45);
  // A system font made from it turns by ten times the angle.
  LOGFONTW stLog;
  pcl2->DescPoliceToLogFont(&stLog, 72);
  EXPECT_EQ(stLog.lfEscapement, 450);
  EXPECT_EQ(stLog.lfOrientation, 450);
  // The result holds the only reference: the descriptions end with it.
  EXPECT_EQ(pcl2->dwGetRefCount(), 1u);
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(ReflexionVM, AFontOfAnyAngleOrSizeMakesASystemFontHeldToItsRange) {
  const wchar_t* psz = L"Arial";
  STKLAppel st;
  st.nSyntaxe = 3;
  struct STCas {
    i32 nTaille, nAngle;
    i32 nHauteur, nEchappement;  // at 72 dots per inch
  };
  // Escapement is in tenths of a degree, so 214748364 gives 2147483640, which still fits, while
  // 214748365 would give 2147483650 and is held at INT32_MAX. The height is minus the size at 72
  // dots per inch; INT32_MIN has no positive counterpart in 32 bits and is held at INT32_MAX too.
  const STCas tab[] = {
      {12, -45, -12, -450},
      {12, 214748364, -12, 2147483640},
      {12, 214748365, -12, INT32_MAX},
      {12, INT32_MAX, -12, INT32_MAX},
      {12, INT32_MIN, -12, INT32_MIN},
      {INT32_MIN, 0, INT32_MAX, 0},  // minus the lowest size
      {INT32_MAX, 0, -INT32_MAX, 0},
  };
  for (const STCas& c : tab) {
    std::vector<STArgumentStub> tabArg = {stElement(&psz), stConstante(c.nTaille), stConstante(1), stConstante(-3),
                                          stConstante(c.nAngle)};
    const CResultatStub cl = AppelleAvec("PoliceCree", tabArg, &st);
    auto* pcl = reinterpret_cast<CDescPolice*>(cl.m_nScalaire);
    ASSERT_NE(pcl, nullptr);
    // The description keeps the angle as given, however large. The limits apply only when the
    // system font is made.
    EXPECT_EQ(pcl->nGetAngle(), c.nAngle);
    LOGFONTW stLog;
    pcl->DescPoliceToLogFont(&stLog, 72);
    EXPECT_EQ(stLog.lfHeight, c.nHauteur) << c.nTaille;
    EXPECT_EQ(stLog.lfEscapement, c.nEchappement) << c.nAngle;
    EXPECT_EQ(stLog.lfOrientation, c.nEchappement) << c.nAngle;
  }
  EXPECT_EQ(nErreur(), 0u);
}

TEST_F(ReflexionVM, AnUnknownAssociatedValueAnswersTheDefaultWithoutError) {
  CGestPOOExec clGest(nullptr);
  test::CElementTest clElement(&clGest);
  CEnumerationExec* e = test::pclDeclare(clGest, new CEnumerationExec(L"Couleur", clElement.clElement()));
  e->DeclareMembre(Valeur(L"Rouge", STRef{0, 0}));
  e->DeclareMembre(Valeur(L"Vert", STRef{0, 1}));
  // The real values are built once both members are declared, and before the table is read.
  ASSERT_TRUE(e->bConstruitValeurReelle());
  CValeurEnumerationExec* v = e->pclGetValeurTable(1);
  // Left empty, so it matches neither Rouge nor Vert.
  CAny clInconnue;
  // The last argument decides what an unknown value means: true returns the default passed,
  // without an error; false returns null with error 1196, whose message names the enumeration.
  EXPECT_EQ(m_pcl->EnumerationDepuisValeur(e, &clInconnue, v, true), v);
  EXPECT_EQ(nErreur(), 0u);
  EXPECT_EQ(m_pcl->EnumerationDepuisValeur(e, &clInconnue, nullptr, false), nullptr);
  EXPECT_EQ(nErreur(), 1196u);
  EXPECT_NE(std::wstring(m_pcl->pclGetError()->pszGetUserMessage()).find(L"Couleur"), std::wstring::npos);
  // The check lowers the error to a non-fatal one.
  m_pcl->RAZError();
  EXPECT_FALSE(m_pcl->EnumerationVerifieValeur(e, &clInconnue));
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  m_pcl->RAZError();
  // Names are compared without regard to case: "vert" finds Vert. The reset just above ensures
  // that the level read at the end comes from Bleu.
  EXPECT_TRUE(m_pcl->EnumerationVerifieNom(e, L"vert"));
  EXPECT_FALSE(m_pcl->EnumerationVerifieNom(e, L"Bleu"));
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
}

TEST_F(ReflexionVM, TheElementWalkFilterAndItsPositions) {
  // As 32 bits, -130 is 0xFFFFFF7E, and its low eleven bits are 0x77E. The flag 0x20000000 alone
  // gets the same 0x77E added, while 0 and 0x4 pass unchanged.
  EXPECT_EQ(CComposanteVM::s_nFiltreEnumereElement(-130), 0x77E);
  EXPECT_EQ(CComposanteVM::s_nFiltreEnumereElement(0), 0);
  EXPECT_EQ(CComposanteVM::s_nFiltreEnumereElement(0x20000000), 0x2000077E);
  EXPECT_EQ(CComposanteVM::s_nFiltreEnumereElement(0x4), 0x4);
  // Before any walk, and past the end of a walk that found nothing: empty.
  EXPECT_EQ(m_pcl->__pszGetElement(false, 0, nullptr).nGetLongueur(), 0);
  // True starts a walk and false goes on with it, so the order of these three calls matters:
  // before a start, the start, and after the end.
  EXPECT_EQ(m_pcl->__pszGetElement(true, -130, nullptr).nGetLongueur(), 0);
  EXPECT_EQ(m_pcl->__pszGetElement(false, 0, nullptr).nGetLongueur(), 0);
}

TEST_F(ReflexionVM, TheElementWalksPositionIsHeldAtTheHighestIntegerAndNeverWraps) {
  constexpr i32 kMAX = std::numeric_limits<i32>::max();
  struct STCas {
    i32 nPosition;
    i32 nSuivante;
  };
  // The next position is one more, so -1 leads to 0. At the highest integer it stays put, since
  // adding one there would overflow a signed integer, which C++ leaves undefined.
  const STCas tab[] = {{0, 1}, {1, 2}, {-1, 0}, {kMAX - 2, kMAX - 1}, {kMAX - 1, kMAX}, {kMAX, kMAX}};
  for (const STCas& c : tab) {
    EXPECT_EQ(CComposanteVM::s_nPositionElementSuivante(c.nPosition), c.nSuivante) << c.nPosition;
  }
}

}  // namespace
}  // namespace vj
