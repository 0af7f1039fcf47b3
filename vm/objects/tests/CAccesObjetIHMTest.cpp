// The access to interface objects, over the user-interface component
// without windows: creation by control kind, the value and the properties
// read and written through the component (window controls by handle and
// direct read, reports through the report object), increments, the event
// treatment property, children and sub-elements by name, index, tree key
// and indexed column, the event tables, the validity checks and the cells
// of variables that hold a control. Counts show that references balance.
#include "vm/objects/CAccesObjetIHM.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/MachineLocale.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesEtat.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/objects/CObjetSurchargeTraitementChamp.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/startup/CDumpBuffer.h"
#include "util/strings/CTString.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInfoVariable.h"

namespace vj {

// Checks the value objects that wrap windows, controls and reports, using a component that opens
// no window. A test builds interface objects, wraps them through factories that either take over a
// reference or add their own, and drives the wrapper with a stack slot, a machine and an error
// object. Results are compared with what the component object holds, so reads and writes are seen
// from both sides. The property registry is shared by the whole process and has to be filled
// before a property is selected, which the fixture does in its set-up. Most tests end by expecting
// a count of 1 on the objects they wrapped, the component's own reference.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CChampIHM;
using test::CEtatIHM;
using test::CFenetreIHM;
using test::CObjetTest;

// Window properties: 1 the value (a text), 46 the displayed value, 60 an
// integer, 254 the treatment; report properties: 0 the value (any), 93 the
// treatment.
constexpr int kVALEUR = 1;
constexpr int kLARGEUR = 60;
constexpr int kTRAITEMENT = 254;

// The static local makes the lambda run once per process, so the call made before each test does
// not declare the same numbers again in the shared registry.
void DeclareProprietes() {
  static const bool b = [] {
    CGestComposante& cl = CGestComposante::s_clGet();
    const wchar_t* tabValeur[] = {L"ValeurChamp", nullptr, nullptr};
    const wchar_t* tabAffichee[] = {L"ValeurAffichee", nullptr, nullptr};
    const wchar_t* tabLargeur[] = {L"LargeurChamp", nullptr, nullptr};
    const wchar_t* tabTraitement[] = {L"Traitement", nullptr, nullptr};
    cl.pclAjoutePropriete(1, 0, kVALEUR, CTypeCommun(121), nullptr, 0, tabValeur);
    cl.pclAjoutePropriete(1, 0, CAccesObjetIHM::kPROPRIETE_VALEUR_AFFICHEE, CTypeCommun(121), nullptr, 0, tabAffichee);
    // No kind table is given (null, 0). That is why the dump test can set this property on a
    // control of kind 8 and still expect it to be left out.
    cl.pclAjoutePropriete(1, 0, kLARGEUR, CTypeCommun(8), nullptr, 0, tabLargeur);
    cl.pclAjoutePropriete(1, 0, kTRAITEMENT, CTypeCommun(61), nullptr, 0, tabTraitement);
    // The name table of the window value is used again here: the same name stands for number 1
    // among window properties and number 0 among report properties.
    cl.pclAjoutePropriete(21, 0, 0, CTypeCommun(31), nullptr, 0, tabValeur);
    cl.pclAjoutePropriete(21, 0, 93, CTypeCommun(61), nullptr, 0, tabTraitement);
    return true;
  }();
  (void)b;
}

// A machine whose code runs in an ANSI mode when asked, and that may forbid
// changing the interface.
class CMachineIHM : public test::CMachineLocale {
 public:
  // The tests switch this between 3 and 2: the same text is then pushed as type 16 or as type 19.
  int veGetCompatAnsiUnicode() override { return m_nCompat; }
  // The answer depends on the flag alone; the error is filled with 1149 only if the caller gave
  // one, so a null error pointer still gets the refusal.
  bool vbInterditModificationDynamiqueIHM(CXError* pclErreur) override {
    if (m_bInterdit && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 1149);
    return m_bInterdit;
  }
  int m_nCompat = 3;
  bool m_bInterdit = false;
};

// A component object that stands for a value object.
class CObjetComposante final : public IObjetBase {
 public:
  // Takes over the caller's reference: nothing is added here and the destructor releases it, so
  // the creator must not release the value as well.
  explicit CObjetComposante(CGeneriqueObjet* pcl) : m_pcl(pcl) {}
  ~CObjetComposante() { m_pcl->vRelease(); }
  // The two counting methods only move the number and delete nothing, because the test keeps this
  // object on its stack. Starting from 1, balanced calls bring it back to 1, which the test
  // checks.
  int vAddRef() override { return ++m_nRef; }
  int vRelease() override { return --m_nRef; }
  // Each call hands out a new reference on the wrapped value, which the receiver has to release.
  CGeneriqueObjet* vpclGetCGeneriqueObjet() override {
    m_pcl->vAddRef();
    return m_pcl;
  }
  CGeneriqueObjet* m_pcl;
  int m_nRef = 1;
};

// Shared state of the tests. Members are destroyed in reverse order, so the environment and the
// installed value services outlive the component, the machine and the error object.
class CAccesObjetIHMTest : public test::CTestMachineCalcul {
 protected:
  // The base set-up comes first, then the registry is filled, since the tests select properties by
  // number and by name.
  void SetUp() override {
    CTestMachineCalcul::SetUp();
    DeclareProprietes();
  }
  // The order matters: the component still owns property values, so it is destroyed first, then
  // the live test objects are counted, then the base class finishes. After the reset, m_ihm refers
  // to a destroyed object and must not be used.
  void TearDown() override {
    // The component's values go before the blocks are counted.
    m_pclIhm.reset();
    EXPECT_EQ(CObjetTest::nVivants(), 0);
    CTestMachineCalcul::TearDown();
  }
  // The type is set before the value because the kind object that stores the value is obtained
  // from it. Type 16 is the text type that the pushes give back in mode 3.
  static CAny Texte(const wchar_t* psz) {
    CXYString<wchar_t> s(psz);
    CAny cl;
    cl.__SetType(16);
    cl.pclGetKind()->SetValue(&s);
    cl.SetFlags(0);
    return cl;
  }
  // Same steps as for a text, with type 8. SetValue receives an address, so the argument has to be
  // exactly an i32.
  static CAny Entier(i32 n) {
    CAny cl;
    cl.__SetType(8);
    cl.pclGetKind()->SetValue(&n);
    cl.SetFlags(0);
    return cl;
  }
  // An access object over a window object (the reference is its own).
  static CAccesCommunFenetre* pclAcces(IObjetAPCode* pi) {
    // The factory takes over a reference instead of adding one. Without this line, releasing the
    // access object would give up the component's own reference and the final counts of 1 would
    // fail.
    pi->vAddRef();
    return CAccesCommunFenetre::s_pclCreeObjetFenetreSansAddRef(pi);
  }

  test::CEnvironnementVM m_env;
  test::CInstalleServicesValeur m_installe{&gclServicesValeurVM};
  // Held by pointer so that TearDown can destroy the component before the fixture itself goes
  // away.
  std::unique_ptr<test::CComposanteIHM> m_pclIhm = std::make_unique<test::CComposanteIHM>();
  // Must stay declared after m_pclIhm, because its initialiser dereferences that pointer.
  test::CComposanteIHM& m_ihm = *m_pclIhm;
  CMachineIHM m_vm;
  CXError m_clErreur{&gstMyModuleInfo0};
};

// Checks which access class the factory picks for a control, then how the window and report
// factories treat the references they are given.
TEST_F(CAccesObjetIHMTest, AccessObjectsByControlKind) {
  CFenetreIHM* pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie");
  struct {
    const wchar_t* pszNom;
    int nGenre;
    const char* pszClasse;
  } cas[] = {
      {L"ARBRE", 19, "arbre"},       {L"NATIF", 26, "natif"}, {L"NATIF2", 92, "natif"},
      {L"COL_Prix[]", 56, "colonne"}, {L"COL_Nom", 56, "champ"}, {L"SAI_Nom", 8, "champ"},
  };
  // The kind alone does not decide: both columns have kind 56, but COL_Prix[], whose name ends in
  // brackets, gives the indexed column class while COL_Nom gives the plain one.
  for (const auto& c : cas) {
    CAccesCommunFenetre* pcl = pclAcces(pclFenetre->pclAjouteChamp(c.pszNom, c.nGenre));
    // The casts go through the three special classes; an object that matches none of them is
    // reported as a plain control.
    const std::string s = dynamic_cast<CAccesChampFenetreArbre*>(pcl) != nullptr            ? "arbre"
                          : dynamic_cast<CAccesChampFenetreValeurDINO*>(pcl) != nullptr     ? "natif"
                          : dynamic_cast<CAccesChampFenetreColonneIndicee*>(pcl) != nullptr ? "colonne"
                                                                                            : "champ";
    EXPECT_EQ(s, c.pszClasse) << c.nGenre;
    EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_FENETRE);
    EXPECT_EQ(pcl->veGetPropType(), FAMILLEPROP_FENETRE);
    EXPECT_EQ(pcl->vnGetTypeChamp(), c.nGenre);
    EXPECT_EQ(pcl->vnGetSize(nullptr, nullptr), 4);
    // Compares two conditions: the identifier must be 0 for the two kind 56 cases and non-zero for
    // the four others.
    EXPECT_EQ(pcl->vnGetID() == 0, c.nGenre == 56);
    pcl->vRelease();
  }
  // The window itself keeps its main-window form.
  CAccesFenetre* pclAccesFenetre = CAccesFenetre::s_pclCreeObjet(pclFenetre);
  EXPECT_EQ(pclAccesFenetre->piGetFenetre(), pclFenetre);
  CGeneriqueObjet* pclCopie = pclAccesFenetre->vpiCopie();
  EXPECT_EQ(static_cast<CAccesFenetre*>(pclCopie)->piGetFenetre(), pclFenetre);
  // Three references: the component's, the access object's and the copy's. The copy therefore
  // shares the window instead of duplicating it, and this factory adds its own reference, unlike
  // the one used in pclAcces.
  EXPECT_EQ(pclFenetre->nGetRef(), 3);
  pclCopie->vRelease();
  pclAccesFenetre->vRelease();
  EXPECT_EQ(CAccesFenetre::s_pclCreeObjet(nullptr), nullptr);

  // Reports by kind.
  CEtatIHM* pclEtat = m_ihm.pclNouvelEtat(L"ETAT_Liste");
  CEtatIHM* pclRubrique = pclEtat->pclAjouteChamp(L"RUB_Total", 5);
  // The report factory called next also takes over a reference, so one is added for it.
  pclRubrique->vAddRef();
  CAccesCommunEtat* pcl = CAccesCommunEtat::s_pclCreeObjetEtatSansAddRef(pclRubrique);
  EXPECT_NE(dynamic_cast<CAccesChampEtatValeurDINO*>(pcl), nullptr);
  EXPECT_EQ(pcl->eGetType(), CGeneriqueObjet::TYPE_ETAT);
  EXPECT_EQ(pcl->veGetPropType(), FAMILLEPROP_ETAT);
  pcl->vRelease();
  // A window object has no report form: asking for one releases the object.
  pclFenetre->vAddRef();
  // The reference added just before is used up although the result is null; the count of 1
  // expected for the window at the end of the test depends on it.
  EXPECT_EQ(CAccesCommunEtat::s_pclCreeObjetEtatFromIObjetAPCode(pclFenetre), nullptr);
  CAccesEtat* pclAccesEtat = CAccesEtat::s_pclCreeObjet(pclEtat);
  EXPECT_EQ(pclAccesEtat->eGetFamilleObjet(), IObjetAPCode::FAMILLE_ETAT);
  pclAccesEtat->vRelease();
  EXPECT_EQ(pclFenetre->nGetRef(), 1);
  EXPECT_EQ(pclEtat->nGetRef(), 1);
  EXPECT_EQ(pclRubrique->nGetRef(), 1);
}

// Follows one control through reading, assigning, selecting a property, incrementing, the error
// cases and the null test. The slot is reused throughout, so it is emptied between uses to give
// back the text or object it holds.
TEST_F(CAccesObjetIHMTest, TheValueAndThePropertiesOfAControl) {
  CFenetreIHM* pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie", &m_vm);
  CChampIHM* pclChamp = pclFenetre->pclAjouteChamp(L"SAI_Nom", 8);
  pclChamp->SetPropriete(kVALEUR, Texte(L"Dupont"));
  pclChamp->SetPropriete(kLARGEUR, Entier(120));
  CAccesCommunFenetre* pcl = pclAcces(pclChamp);
  EXPECT_EQ(pcl->vpclGetVM(), &m_vm);

  // The value: the default property, read directly into the slot.
  CSLevel cl;
  // With flags 0 the push gives the control's value, not the control.
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 16);
  CXYString<wchar_t> s;
  EXPECT_EQ(cl.eGetStringAU(s, nullptr), 0);
  EXPECT_STREQ(s.pszGet(), L"Dupont");
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(pcl->vwGetFullType(&m_vm), 16);
  // Code that runs with 8-bit strings gets 8-bit text.
  m_vm.m_nCompat = 2;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 19);
  cl.PurgeEtVide(nullptr);
  // Back to the Unicode mode, so that the rest of the test does not run with 8-bit text.
  m_vm.m_nCompat = 3;

  // The object itself when asked for with flags 0x02 and 0x10.
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, CAccesObjetIHM::kEMPILE_OBJET));
  EXPECT_EQ(cl.wGetType(), CTypeCommun::kTYPE_OBJET);
  EXPECT_EQ(cl.pGetPointeur(), static_cast<CGeneriqueObjet*>(pcl));
  // One reference is the test's and one the slot's; purging the slot gives the second back.
  EXPECT_EQ(pcl->nGetCompteur(), 2);
  cl.PurgeEtVide(nullptr);

  // Assignment converts to the property's type and writes through the
  // component's object interface.
  const int nAppels = m_ihm.m_nAppels;
  CXYString<wchar_t> sNouveau(L"Martin");
  ASSERT_TRUE(cl.bFill(&sNouveau, 16, nullptr, nullptr));
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  // Exactly one call to the component is expected for the whole assignment, conversion included.
  EXPECT_EQ(m_ihm.m_nAppels, nAppels + 1);
  CXYString<wchar_t> sLu;
  // Read from the control itself rather than through the access object, so a value merely kept in
  // the wrapper would not pass.
  ASSERT_EQ(pclChamp->pclGetPropriete(kVALEUR)->__nFillString(&sLu, nullptr), 0);
  EXPECT_STREQ(sLu.pszGet(), L"Martin");
  cl.PurgeEtVide(nullptr);

  // A selected property: an integer, whose type the component's value gives.
  CGeneriqueObjet* pclLargeur = pcl->vpclCreeProprieteIndice(kLARGEUR, &m_vm, &m_clErreur);
  ASSERT_NE(pclLargeur, nullptr);
  EXPECT_EQ(pclLargeur->vwGetFullType(&m_vm), 8);
  // The width was set to 120, so the push that follows must read 121 from the control.
  ASSERT_TRUE(pclLargeur->vbIncremente(&m_vm, &m_clErreur));
  ASSERT_TRUE(pclLargeur->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.Lit<i32>(), 121);
  // An access object with a property selected stands for a value: it answers 0 here and gives no
  // interface object, where the same control without a property answers 2.
  EXPECT_EQ(pclLargeur->veGetTypeObjetIHM(), 0);
  EXPECT_EQ(pclLargeur->vpiGetObjetAPCode(&m_vm, nullptr), nullptr);
  pclLargeur->vRelease();
  // A text does not increment: 1014 with the value's type in the debug text.
  ASSERT_FALSE(pcl->vbIncremente(&m_vm, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1014u);
  // The number in brackets is the type of the value, 16 for this text.
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"Incrementation d'une propriete d'un champ OBJ (16)"),
            std::wstring::npos);
  ASSERT_FALSE(pcl->vbDecremente(&m_vm, &m_clErreur));
  // The decrement has its own error code, 1013, next to 1014 for the increment.
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1013u);

  // A property the registry does not know is code for a newer machine.
  CGeneriqueObjet* pclInconnue = pcl->vpclCreeProprieteIndice(999, &m_vm, &m_clErreur);
  cl.PurgeEtVide(nullptr);
  cl.SetTypeSimple(8, false);
  // Creating the access for number 999 succeeded; the unknown number is reported when the property
  // is used, here by the assignment.
  EXPECT_FALSE(pclInconnue->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1050u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetDebugMessage()).find(L"UEL = 130"), std::wstring::npos);
  pclInconnue->vRelease();

  // A refused read fails the push; the type is then unknown.
  pclChamp->Refuse(kLARGEUR);
  CGeneriqueObjet* pclRefusee = pcl->vpclCreeProprieteIndice(kLARGEUR, &m_vm, &m_clErreur);
  EXPECT_FALSE(pclRefusee->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  // Asking for the type needs the same read, so the refusal shows as type 0 instead of an error.
  EXPECT_EQ(pclRefusee->vwGetFullType(&m_vm), 0);
  pclRefusee->vRelease();

  // The null test reads the value.
  pclChamp->m_tabProprietes[kVALEUR].SetNull(true);
  signed char bNull = 0;
  // The return value says that the test could be made; the answer itself comes in bNull, set to 0
  // beforehand so that 1 proves it was written.
  EXPECT_TRUE(pcl->vbIsNull(bNull, &m_vm, &m_clErreur));
  EXPECT_EQ(bNull, 1);
  // The displayed value.
  pclChamp->SetPropriete(CAccesObjetIHM::kPROPRIETE_VALEUR_AFFICHEE, Texte(L""));
  EXPECT_TRUE(pcl->bValeurAfficheeVide(&m_vm, nullptr));
  pclChamp->SetPropriete(CAccesObjetIHM::kPROPRIETE_VALEUR_AFFICHEE, Texte(L"x"));
  EXPECT_FALSE(pcl->bValeurAfficheeVide(&m_vm, nullptr));
  pclChamp->SetPropriete(CAccesObjetIHM::kPROPRIETE_VALEUR_AFFICHEE, Entier(0));
  // An integer 0 is not an empty displayed value, whereas the empty text above is.
  EXPECT_FALSE(pcl->bValeurAfficheeVide(&m_vm, nullptr));

  // Back to the test's single reference: no slot or property object has kept one.
  EXPECT_EQ(pcl->nGetCompteur(), 1);
  pcl->vRelease();
  EXPECT_EQ(pclChamp->nGetRef(), 1);
  cl.PurgeEtVide(nullptr);
}

// The same round trip on a report field, whose value is property 0 and whose treatment is property
// 93, instead of 1 and 254 for windows.
TEST_F(CAccesObjetIHMTest, ReportPropertiesGoThroughTheReportObject) {
  CEtatIHM* pclEtat = m_ihm.pclNouvelEtat(L"ETAT_Liste");
  CEtatIHM* pclRubrique = pclEtat->pclAjouteChamp(L"RUB_Total", 3);
  pclRubrique->SetPropriete(0, Entier(15));
  pclRubrique->vAddRef();
  CAccesCommunEtat* pcl = CAccesCommunEtat::s_pclCreeObjetEtatSansAddRef(pclRubrique);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 15);
  // The push cost exactly one read on the report object.
  EXPECT_EQ(pclRubrique->m_nLectures, 1);
  // Changes the integer inside the slot without touching its type, so the assignment that follows
  // sends 16 as type 8.
  cl.Ecrit<i32>(16);
  ASSERT_TRUE(pcl->vbAffecte(&cl, &m_vm, &m_clErreur, 0));
  int n = 0;
  EXPECT_EQ(pclRubrique->pclGetPropriete(0)->nGetINT(&n), 0);
  EXPECT_EQ(n, 16);
  EXPECT_EQ(pcl->vwGetFullType(&m_vm), 8);
  // The report's treatment property gives the treatment's value.
  CGeneriqueObjet* pclTraitement = pcl->vpclCreeProprieteIndice(93, &m_vm, &m_clErreur);
  ASSERT_TRUE(pclTraitement->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  auto* pclSurcharge = static_cast<CObjetSurchargeTraitementChamp*>(cl.pGetPointeur());
  EXPECT_EQ(pclSurcharge->eGetType(), CGeneriqueObjet::TYPE_SURCHARGE_CHAMP);
  // The treatment value refers to the report field itself, so both the slot and the property
  // access must be let go before the count is checked.
  EXPECT_EQ(pclSurcharge->piGetObjet(), pclRubrique);
  cl.PurgeEtVide(nullptr);
  pclTraitement->vRelease();
  pcl->vRelease();
  EXPECT_EQ(pclRubrique->nGetRef(), 1);
}

// One property object is pushed twice, before and after the machine forbids changes. The second
// push fails, so permission is asked for at each push and not when the property is selected.
TEST_F(CAccesObjetIHMTest, TheTreatmentPropertyUnlessTheCodeMayNotChangeTheInterface) {
  CFenetreIHM* pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie");
  CAccesCommunFenetre* pcl = pclAcces(pclFenetre->pclAjouteChamp(L"BTN_OK", 4));
  CGeneriqueObjet* pclTraitement = pcl->vpclCreeProprieteIndice(kTRAITEMENT, &m_vm, &m_clErreur);
  CSLevel cl;
  ASSERT_TRUE(pclTraitement->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(cl.wGetType(), CTypeCommun::kTYPE_OBJET);
  cl.PurgeEtVide(nullptr);
  m_vm.m_bInterdit = true;
  EXPECT_FALSE(pclTraitement->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1149u);
  pclTraitement->vRelease();
  pcl->vRelease();
}

// Looks for children by name and by position, then through a callback that returns component
// objects. The final counts show that each lookup gave back what it took.
TEST_F(CAccesObjetIHMTest, ChildrenAndSubElements) {
  CFenetreIHM* pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie");
  CChampIHM* pclTable = pclFenetre->pclAjouteChamp(L"TABLE_Client", 9);
  CChampIHM* pclColonne = pclTable->pclAjouteChamp(L"COL_Nom", 8);
  // The second column gets a value so that the lookup by position can be recognised by its result.
  pclTable->pclAjouteChamp(L"COL_Ville", 8)->SetPropriete(kVALEUR, Texte(L"Lyon"));
  CAccesCommunFenetre* pclAccesFenetre = pclAcces(pclFenetre);

  // By name: a direct child, then anywhere below; none is 1069.
  CGeneriqueObjet* pcl = pclAccesFenetre->vpclGetSousElementNom(CNomStandardPile(L"col_nom"), &m_vm, &m_clErreur);
  // The lower-case name finds COL_Nom although the search starts at the window, which holds the
  // table and not the column.
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(static_cast<CAccesObjetIHM*>(pcl)->piGetObjet(), pclColonne);
  pcl->vRelease();
  EXPECT_EQ(pclAccesFenetre->vpclGetSousElementNom(CNomStandardPile(L"Absent"), &m_vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1069u);
  // The message names the object in which the search was made.
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"FEN_Saisie"), std::wstring::npos);

  // By index: children as interface objects.
  CAccesCommunFenetre* pclAccesTable = pclAcces(pclTable);
  CIndiceSubElem clIndices(2);
  EXPECT_EQ(pclAccesTable->vpclGetSousElementIndice(clIndices, &m_vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1151u);  // no indexing
  pclTable->m_eIndexation = IObjetAPCode::INDEXATION_OBJET;
  CIndiceSubElem clIndices2(2);
  pcl = pclAccesTable->vpclGetSousElementIndice(clIndices2, &m_vm, &m_clErreur);
  // Positions count from 1: index 2 gives COL_Ville, whose value is Lyon.
  ASSERT_NE(pcl, nullptr);
  CSLevel cl;
  ASSERT_TRUE(pcl->vbEmpile(&cl, &m_vm, &m_clErreur, 0));
  CXYString<wchar_t> s;
  EXPECT_EQ(cl.eGetStringAU(s, nullptr), 0);
  EXPECT_STREQ(s.pszGet(), L"Lyon");
  cl.PurgeEtVide(nullptr);
  pcl->vRelease();
  CIndiceSubElem clIndices3(5);
  // The table has two children, so index 5 is past the end and gives null.
  EXPECT_EQ(pclAccesTable->vpclGetSousElementIndice(clIndices3, &m_vm, &m_clErreur), nullptr);

  // Component objects by integer and by any value, wrapped.
  auto* pclValeur = new CObjetTest();
  pclValeur->m_clValeur.SetTypeSimple(8, false);
  pclValeur->m_clValeur.Ecrit<i32>(77);
  // The initial reference of the new value passes to this object, whose destructor releases it at
  // the end of the test, before TearDown counts the live objects.
  CObjetComposante clComposante(pclValeur);
  int nIndiceVu = 0;
  // The lambda captures by reference, so the index variable and the component object must outlive
  // the lookups. It adds a reference for each object it returns; the access object has to release
  // it.
  pclTable->m_pfnSousElement = [&](const CAny& clIndice) -> IObjetBase* {
    clIndice.nGetINT(&nIndiceVu);
    clComposante.vAddRef();
    return &clComposante;
  };
  for (auto e : {IObjetAPCode::INDEXATION_ENTIER, IObjetAPCode::INDEXATION_VALEUR}) {
    pclTable->m_eIndexation = e;
    CIndiceSubElem clIndicesComposante(4);
    pcl = pclAccesTable->vpclGetSousElementIndice(clIndicesComposante, &m_vm, &m_clErreur);
    // The value inside the component object is expected, not the component object around it.
    EXPECT_EQ(pcl, pclValeur);
    EXPECT_EQ(nIndiceVu, 4);
    // The expectation above does not stop the test when it fails, so a null result has to be
    // tolerated here.
    if (pcl != nullptr) pcl->vRelease();
  }
  // Each of the two passes added one reference in the callback, and each was given back after the
  // value had been taken out.
  EXPECT_EQ(clComposante.m_nRef, 1);
  // With a property selected the value's own sub-elements are asked for.
  CGeneriqueObjet* pclPropriete = pclAccesTable->vpclCreeProprieteIndice(kVALEUR, &m_vm, &m_clErreur);
  CIndiceSubElem clIndices4(1);
  // The table still has a callback and indexing by value, yet the result is null: with a property
  // selected, the lookup no longer goes to the table's children.
  EXPECT_EQ(pclPropriete->vpclGetSousElementIndice(clIndices4, &m_vm, &m_clErreur), nullptr);
  pclPropriete->vRelease();

  pclAccesTable->vRelease();
  pclAccesFenetre->vRelease();
  EXPECT_EQ(pclFenetre->nGetRef(), 1);
  EXPECT_EQ(pclTable->nGetRef(), 1);
  EXPECT_EQ(pclColonne->nGetRef(), 1);
}

// Covers the two lookups that take several indices: a path of keys down a tree, and a row and
// column pair in an indexed column.
TEST_F(CAccesObjetIHMTest, TreesByKeyAndIndexedColumnsByRowAndColumn) {
  CFenetreIHM* pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie");
  CChampIHM* pclArbre = pclFenetre->pclAjouteChamp(L"ARBRE_Pays", 19);
  CChampIHM* pclEurope = pclArbre->pclAjouteChamp(L"Europe", 0);
  pclArbre->pclAjouteChamp(L"Asie", 0);
  CChampIHM* pclFrance = pclEurope->pclAjouteChamp(L"France", 0);
  CAccesCommunFenetre* pcl = pclAcces(pclArbre);
  // A text key, then a position.
  CSLevel tab[2];
  CXYString<wchar_t> sEurope(L"Europe");
  ASSERT_TRUE(tab[0].bFill(&sEurope, 16, nullptr, nullptr));
  tab[1].SetTypeSimple(8, false);
  tab[1].Ecrit<i32>(1);
  // Two steps down the tree: the text Europe picks the branch, then position 1 picks its first
  // child, France.
  CIndiceSubElem clIndices(tab, 2);
  CGeneriqueObjet* pclBranche = pcl->vpclGetSousElementIndice(clIndices, &m_vm, &m_clErreur);
  ASSERT_NE(pclBranche, nullptr);
  EXPECT_EQ(static_cast<CAccesObjetIHM*>(pclBranche)->piGetObjet(), pclFrance);
  pclBranche->vRelease();
  // A single position works on the top level: 2 gives Asie, the second branch.
  CIndiceSubElem clPosition(2);
  pclBranche = pcl->vpclGetSousElementIndice(clPosition, &m_vm, &m_clErreur);
  ASSERT_NE(pclBranche, nullptr);
  EXPECT_STREQ(static_cast<CAccesObjetIHM*>(pclBranche)->piGetObjet()->vpszGetNom(), L"Asie");
  pclBranche->vRelease();
  CXYString<wchar_t> sAbsent(L"Oceanie");
  // The slot still holds the text Europe and is emptied before it is filled again.
  tab[0].PurgeEtVide(nullptr);
  ASSERT_TRUE(tab[0].bFill(&sAbsent, 16, nullptr, nullptr));
  // A count of 1 leaves out the second slot, so the missing text key is the whole path.
  CIndiceSubElem clAbsent(tab, 1);
  EXPECT_EQ(pcl->vpclGetSousElementIndice(clAbsent, &m_vm, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1069u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"Oceanie"), std::wstring::npos);
  tab[0].PurgeEtVide(nullptr);
  pcl->vRelease();
  EXPECT_EQ(pclArbre->nGetRef(), 1);
  EXPECT_EQ(pclFrance->nGetRef(), 1);

  // An indexed column: [row, column] reach the column's child of the
  // column's number, then that child's row.
  CChampIHM* pclColonne = pclFenetre->pclAjouteChamp(L"COL_Prix[]", 56);
  // Three columns of two rows. The row names repeat in each column, so a cell can be told apart
  // only by its parent's name as well.
  for (const wchar_t* psz : {L"C1", L"C2", L"C3"}) {
    CChampIHM* pclC = pclColonne->pclAjouteChamp(psz, 8);
    for (const wchar_t* pszLigne : {L"L1", L"L2"}) pclC->pclAjouteChamp(pszLigne, 8);
  }
  CAccesCommunFenetre* pclAccesColonne = pclAcces(pclColonne);
  ASSERT_NE(dynamic_cast<CAccesChampFenetreColonneIndicee*>(pclAccesColonne), nullptr);
  // Row 2, column 3: the second index picks the third child, C3, then the first picks its second
  // child, L2. Taken in the other order, column 2 would have no third row.
  const int tabIndices[] = {2, 3};
  CIndiceSubElem clCellule(tabIndices, 2);
  CGeneriqueObjet* pclCellule = pclAccesColonne->vpclGetSousElementIndice(clCellule, &m_vm, &m_clErreur);
  ASSERT_NE(pclCellule, nullptr);
  IObjetAPCode* piCellule = static_cast<CAccesObjetIHM*>(pclCellule)->piGetObjet();
  EXPECT_STREQ(piCellule->vpszGetNom(), L"L2");
  EXPECT_STREQ(piCellule->vpiGetParent()->vpszGetNom(), L"C3");
  pclCellule->vRelease();
  pclAccesColonne->vRelease();
  EXPECT_EQ(pclColonne->nGetRef(), 1);
}

// Works through tables of cases for the three static functions that deal with treatments: from an
// event code to a number, from a number to the one proper to the control, and the table of codes
// itself.
TEST_F(CAccesObjetIHMTest, EventCodesAndTreatmentNumbers) {
  CFenetreIHM* pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie");
  CChampIHM* pclBouton = pclFenetre->pclAjouteChamp(L"BTN_OK", 4);
  CChampIHM* pclOnglet = pclFenetre->pclAjouteChamp(L"ONG_1", 16);
  CChampIHM* pclMenu = pclFenetre->pclAjouteChamp(L"MENU", 55);
  CChampIHM* pclSpin = pclFenetre->pclAjouteChamp(L"SPIN", 11);
  CChampIHM* pclCalendrier = pclFenetre->pclAjouteChamp(L"CAL", 47);
  CEtatIHM* pclEtat = m_ihm.pclNouvelEtat(L"ETAT_Liste");
  CEtatIHM* pclRubrique = pclEtat->pclAjouteChamp(L"RUB", 3);
  test::CGrapheIHM clGraphe(L"GRF", 0, IObjetAPCode::FAMILLE_GRAPHE);
  struct {
    IObjetAPCode* pi;
    const wchar_t* pszCode;
    u32 n;
  } cas[] = {
      {pclBouton, L"cli", 18},       {pclBouton, L"CLIC", 18},       {pclBouton, L"cl", 0xFFFFFFFF},
      {pclBouton, L"", 0xFFFFFFFF},  {pclBouton, L"xyz", 0xFFFFFFFF}, {pclOnglet, L"cli", 17},
      {pclFenetre, L"fef", 2},       {pclFenetre, L"cli", 0xFFFFFFFF}, {pclMenu, L"clg", 32},
      {pclSpin, L"lac", 26},         {pclCalendrier, L"sui", 23},     {pclEtat, L"apl", 0x5000F},
      {pclRubrique, L"cal", 0x5000C}, {&clGraphe, L"cli", 0xFFFFFFFF},
  };
  for (const auto& c : cas) {
    // On the button, cli and CLIC both give 18: case is ignored and a fourth letter does no harm,
    // while cl is too short. 0xFFFFFFFF means not found. The same cli gives 17 on the control of
    // kind 16. Report numbers carry 5 in their upper half: 0x5000F is 15 with 0x50000.
    EXPECT_EQ(CAccesObjetIHM::s_dwChercheIdTraitement(c.pi, c.pszCode), c.n) << c.pszCode;
  }
  struct {
    IObjetAPCode* pi;
    u32 nNumero;
    u32 n;
  } ajustes[] = {
      {pclBouton, 0x10005, 0x10005},  // already in the component's range
      {pclBouton, 18, 18},            {pclOnglet, 18, 17},     {pclBouton, 99, 99},
      {pclEtat, 15, 0x5000F},         {pclEtat, 0x20007, 0x50007}, {pclCalendrier, 33, 120},
  };
  for (const auto& c : ajustes) {
    // The number 18 stays for the button but becomes 17 for the control of kind 16, and 33 becomes
    // 120 for the calendar. An unknown 99 comes back unchanged. For a report the lower half is
    // kept and the upper half set to 5: 15 gives 0x5000F and 0x20007 gives 0x50007.
    EXPECT_EQ(CAccesObjetIHM::s_dwAjusteIdTraitement(c.pi, c.nNumero), c.n) << c.nNumero;
  }
  const STCodeExt* pst = nullptr;
  int nNb = 0;
  struct {
    IObjetAPCode* pi;
    u32 nFamille;
    int nNb;
  } tables[] = {{pclFenetre, 0, 6}, {pclBouton, 0, 20}, {pclCalendrier, 0, 21}, {pclMenu, 0, 3},
                {pclEtat, 5, 3},    {pclRubrique, 5, 4}, {&clGraphe, 1, 0}};
  for (const auto& c : tables) {
    EXPECT_EQ(CAccesObjetIHM::__s_dwGetTableTraitementChamp(c.pi, pst, nNb), c.nFamille);
    // The count is written even when there is no table: the graph comes after a case that left 4
    // in nNb and must bring it to 0.
    EXPECT_EQ(nNb, c.nNb);
  }
}

// A cell is the storage of a variable that refers to a control. The test goes through its states:
// no access object, a live control, a control that died, a refused value, and emptied.
TEST_F(CAccesObjetIHMTest, CellsOfVariablesThatHoldAControl) {
  CFenetreIHM* pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie");
  CChampIHM* pclChamp = pclFenetre->pclAjouteChamp(L"SAI_Nom", 8);
  pclChamp->SetPropriete(kVALEUR, Texte(L"A"));
  const CInfoVariable clInfo(L"MonChamp");
  // With no access object the check has nothing else to name, so the message takes the variable's
  // name from the information object.
  EXPECT_EQ(CAccesObjetIHM::s_eVerifieValidite(nullptr, &clInfo, &m_clErreur), CAccesObjetIHM::VALIDITE_INVALIDE);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1197u);
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"MonChamp"), std::wstring::npos);

  // A slot holding a control (as the fill of type 138 makes it).
  CSLevel cl;
  cl.EmpileChamp(pclChamp);
  EXPECT_EQ(cl.wGetType(), 138);
  // All zeros is an empty cell; afterwards it holds the pointer of the access object, with a
  // reference of its own.
  unsigned char abyCellule[8] = {};
  ASSERT_TRUE(CAccesObjetIHM::s_bReference(abyCellule, &cl, &m_clErreur));
  auto* pcl = static_cast<CAccesObjetIHM*>(CMemoireKL::s_pLitPointeur(abyCellule));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetCompteur(), 2);  // the slot's and the cell's
  // The slot's reference goes and the cell's remains, so pcl can still be used below without a
  // reference held by the test.
  cl.PurgeEtVide(nullptr);
  EXPECT_EQ(CAccesObjetIHM::s_eVerifieValidite(pcl, &clInfo, &m_clErreur), CAccesObjetIHM::VALIDITE_OK);
  // The cell's control is assigned.
  CXYString<wchar_t> s(L"B");
  ASSERT_TRUE(cl.bFill(&s, 16, nullptr, nullptr));
  ASSERT_TRUE(CAccesObjetIHM::s_bAffecte(abyCellule, &cl, &m_vm, &clInfo, &m_clErreur, 0));
  cl.PurgeEtVide(nullptr);
  // A control that died is no longer valid.
  pclChamp->Meurt();
  // The cell still holds its access object, but the control behind it is dead: the error is 1198,
  // where an absent access object gave 1197.
  EXPECT_FALSE(CAccesObjetIHM::s_bAffecte(abyCellule, &cl, &m_vm, &clInfo, &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1198u);
  // Other values: a null one empties the cell, any other fails (place 134).
  cl.SetTypeSimple(8, false);
  EXPECT_FALSE(CAccesObjetIHM::s_bReference(abyCellule, &cl, &m_clErreur));
  EXPECT_NE(std::wstring(m_clErreur.pszGetUserMessage()).find(L"134"), std::wstring::npos);
  // A refused value leaves the cell as it was, still with the same access object.
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(abyCellule), pcl);
  cl.SetTypeSimple(8 | CTypeCommun::kFLAG_NULL, false);
  ASSERT_TRUE(CAccesObjetIHM::s_bReference(abyCellule, &cl, &m_clErreur));
  // The integer type that was just refused is accepted once it carries the null flag. Emptying the
  // cell releases its access object, which brings the control's count back to 1.
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(abyCellule), nullptr);
  EXPECT_EQ(pclChamp->nGetRef(), 1);
}

// Asks the same questions of the bare access object and of one with a property selected: the first
// answers as the control, the second refuses.
TEST_F(CAccesObjetIHMTest, TheObjectItselfOnlyWithoutASelectedProperty) {
  CFenetreIHM* pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie");
  CChampIHM* pclChamp = pclFenetre->pclAjouteChamp(L"SAI_Nom", 8);
  CAccesCommunFenetre* pcl = pclAcces(pclChamp);
  CAccesObjetIHM* pclObjet = nullptr;
  ASSERT_TRUE(pcl->vbGetObjetIHM(pclObjet));
  EXPECT_EQ(pclObjet, pcl);
  // The call returned the object with one more reference, which is given back here.
  pclObjet->vRelease();
  EXPECT_EQ(pcl->veGetTypeObjetIHM(), 2);
  IObjetAPCode* pi = nullptr;
  // The result 1 comes with a reference on the control, released below; with a property selected
  // the result is 0.
  EXPECT_EQ(pcl->veGetObjetAPCode(&pi, &m_vm, nullptr), 1);
  EXPECT_EQ(pi, pclChamp);
  pi->vRelease();
  EXPECT_TRUE(pcl->vbImplementeInterfaceGenerique(3));
  // A path over the window properties by name.
  CGeneriqueAccesPropriete* pclChaine =
      pcl->vpclConstruitPropriete(CNomStandardPile(L"LargeurChamp"), EOperateurPropriete::PROPRIETE, &m_vm, nullptr);
  ASSERT_NE(pclChaine, nullptr);
  // The name was resolved through the registry to number 60, the one declared for that name.
  EXPECT_EQ(static_cast<CAccesProprieteStandard*>(pclChaine)->nGetNumero(), kLARGEUR);
  pclChaine->Release();
  CGeneriqueObjet* pclPropriete = pcl->vpclCreeProprieteIndice(kLARGEUR, &m_vm, nullptr);
  CAccesObjetIHM* pclAucun = nullptr;
  EXPECT_FALSE(pclPropriete->vbGetObjetIHM(pclAucun));
  EXPECT_FALSE(pclPropriete->vbImplementeInterfaceGenerique(3));
  EXPECT_EQ(pclPropriete->veGetObjetAPCode(&pi, &m_vm, nullptr), 0);
  pclPropriete->vRelease();
  pcl->vRelease();
  EXPECT_EQ(pclChamp->nGetRef(), 1);
}


// Dumps a window with two controls, rewinds the buffer and reads it back field by field. The reads
// must follow the order of writing exactly, since a skipped field would shift the ones after it.
TEST_F(CAccesObjetIHMTest, DebuggerDumpsOfAWindowAndItsControls) {
  // A property that controls of kind 8 read (bit 2 of their byte).
  u8 tabElements[9] = {};
  // The table is indexed by control kind, so it needs nine bytes for kind 8 to have its own.
  tabElements[8] = 0x04;
  const wchar_t* tabNom[] = {L"LibelleDump", nullptr, nullptr};
  CGestComposante::s_clGet().pclAjoutePropriete(1, 0, 70, CTypeCommun(121), tabElements, 9, tabNom);
  CFenetreIHM* pclFenetre = m_ihm.pclNouvelleFenetre(L"FEN_Saisie");
  CChampIHM* pclChamp = pclFenetre->pclAjouteChamp(L"SAI_Nom", 8);
  pclChamp->SetPropriete(70, Texte(L"Nom"));
  pclChamp->SetPropriete(kLARGEUR, Entier(3));   // not a property of kind 8: left out
  CChampIHM* pclAutre = pclFenetre->pclAjouteChamp(L"SAI_Refus", 8);
  pclAutre->Refuse(70);                           // its read fails: left out silently
  CAccesFenetre* pcl = CAccesFenetre::s_pclCreeObjet(pclFenetre);
  CDumpBuffer clBuffer(&m_vm);
  ASSERT_EQ(pcl->veSauveDumpDebogage(clBuffer), 0);
  pcl->vRelease();

  // Writing left the position at the end of the dump; reading has to start again from the
  // beginning.
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const auto u32Lu = [&clBuffer] {
    u32 n = 0;
    clBuffer >> n;
    return n;
  };
  // Reads a name held in two nested blocks. The end of the outer one is kept so that s_ReadEndMark
  // can close it. A failed assertion leaves this lambda only, so the test goes on from wherever
  // the buffer then stands.
  const auto Nom = [&](const wchar_t* psz) {
    const unsigned int nFinBase = CVJBufferMark::s_dwReadBeginMark(&clBuffer, nullptr);
    CVJBufferMark::s_dwReadBeginMark(&clBuffer, nullptr);
    CTString clNom;
    ASSERT_TRUE(clBuffer.bReadString(clNom, CVJBuffer::MTS_UTF8_MARQUE, 0));
    EXPECT_STREQ(clNom.pszGet(), psz);
    CVJBufferMark::s_ReadEndMark(&clBuffer, nFinBase);
  };
  // A block with nothing in it is read as the single number 4.
  const auto Vide = [&] { EXPECT_EQ(u32Lu(), 4u); };
  EXPECT_EQ(u32Lu(), 1u);  // a window
  // The end of the window's block, compared at the bottom with both the final position and the
  // buffer's size.
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&clBuffer, nullptr);
  Vide();
  Nom(L"FEN_Saisie");
  Vide();
  // The controls come in the order in which they were added to the window.
  for (const CChampIHM* pclFils : {pclChamp, pclAutre}) {
    EXPECT_EQ(u32Lu(), 2u);
    const unsigned int nFinFils = CVJBufferMark::s_dwReadBeginMark(&clBuffer, nullptr);
    u64 nObjet = 0;
    u64 nAssocie = 0;
    clBuffer >> nObjet >> nAssocie;
    // The cast to the interface comes before the conversion to a number, since the address of a
    // base face may differ from that of the whole object.
    EXPECT_EQ(nObjet, reinterpret_cast<std::uintptr_t>(static_cast<const IObjetAPCode*>(pclFils)));
    EXPECT_EQ(nAssocie, nObjet);  // the component's objects are their own associated objects
    CVJBufferMark::s_dwReadBeginMark(&clBuffer, nullptr);
    Vide();
    Nom(pclFils->m_sNom.c_str());
    Vide();
    // The properties: their count, the highest number, each value.
    CVJBufferMark::s_dwReadBeginMark(&clBuffer, nullptr);
    const u32 nNombre = u32Lu();
    const u32 nMax = u32Lu();
    if (pclFils == pclChamp) {
      // Two properties were set on this control, 70 and the width, but only 70 is declared for
      // kind 8.
      EXPECT_EQ(nNombre, 1u);
      EXPECT_EQ(nMax, 70u);
      CVJBufferMark::s_dwReadBeginMark(&clBuffer, nullptr);
      u16 nPropriete = 0;
      clBuffer >> nPropriete;
      EXPECT_EQ(nPropriete, 70);
      CAny clValeur;
      ASSERT_TRUE(clValeur.Deserialise(clBuffer));
      CXYString<wchar_t> s;
      EXPECT_EQ(clValeur.__nFillString(&s, nullptr), 0);
      EXPECT_STREQ(s.pszGet(), L"Nom");
    } else {
      EXPECT_EQ(nNombre, 0u);
      // With no property written, the highest number keeps the value 0xFFFFFFFF, which cannot be
      // taken for a property number.
      EXPECT_EQ(nMax, 0xFFFFFFFFu);
    }
    // Closes the control's block at the end read from its mark, so the next control starts at the
    // right place.
    CVJBufferMark::s_ReadEndMark(&clBuffer, nFinFils);
  }
  // A 0 where the next control's 2 would stand ends the list.
  EXPECT_EQ(u32Lu(), 0u);
  // Everything in the window's block has been read, and the next check shows that nothing follows
  // it in the buffer.
  EXPECT_EQ(clBuffer.dwGetOffset(), nFin);
  EXPECT_EQ(nFin, clBuffer.dwGetSize());
  EXPECT_EQ(pclFenetre->nGetRef(), 1);
  EXPECT_EQ(pclChamp->nGetRef(), 1);
}

}  // namespace
}  // namespace vj
