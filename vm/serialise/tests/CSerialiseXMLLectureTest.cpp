// The XML reader: documents the writer produced read back in both forms;
// the root element; the repair of bytes that are not UTF-8 (and the
// Windows-1252 names it leaves); variants by their type attribute; arrays
// from their arrayType (never past their count), associative arrays and
// the errors of what does not fit.
#include "vm/serialise/CSerialiseXML.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeComposanteSac.h"
#include "tests/support/ClassesSerialisation.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ShopComposanteXML.h"
#include "vm/objects/CServicesValeurVM.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "util/values/CKLMemoImage.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteExecution.h"
#include "vm/classes/CObjetClasse.h"
#include "vm/objects/CFaceTableauVariant.h"
#include "vm/objects/CObjetAny.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeExterne.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Feeds XML texts, some produced by the writer and some literal, to CSerialiseXML and checks the
// members, arrays, objects and error codes that result. In most tests bLit wraps the text and the
// destination in temporary variables, loads the text with vbRenseigne and fills the destination
// with bDeserialise; two tests drive the serialiser themselves to reach other entry points. Errors
// gather in the fixture's m_clErreur, which a test clears with RAZ before it expects a particular
// one. Classes made by pclClasse live until TearDown, and slots must be emptied by the test that
// filled them.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CClasseMembres;

// Copies four bytes rather than casting the pointer, so the member's address needs no alignment.
// SetEntier does the same for writing.
i32 nLit(const unsigned char* p) {
  i32 n;
  std::memcpy(&n, p, 4);
  return n;
}
void SetEntier(unsigned char* p, i32 n) { std::memcpy(p, &n, 4); }
// A null pointer in the slot reads as an empty text, so checks can compare without a null test.
// The result is borrowed from the member and lasts only as long as its text.
const wchar_t* pszChaine(const unsigned char* p) {
  const auto* psz = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(p));
  return psz != nullptr ? psz : L"";
}
// Stores a text in a member that holds none yet; a previous text would not be released here.
void SetChaine(unsigned char* p, const wchar_t* psz) {
  CXYString<wchar_t> s(psz);
  void* pCaracteres = s.pszGetBuffer();
  // The block gets one more share for the member. Without it the destructor of s would drop the
  // only share and leave the member pointing at freed characters.
  strblock::Partage(pCaracteres);
  CMemoireKL::s_EcritPointeur(p, pCaracteres);
}

// Shared ground of the reading tests: it owns the classes and the enumeration they create,
// collects their errors, and offers sEcrit and bLit as the two directions of the same exchange.
class CSerialiseXMLLectureTest : public test::CTestMachineCalcul {
 protected:
  void TearDown() override {
    // All classes are terminated before any is released, because they refer to one another as
    // bases and member types and one must not disappear while another still has to be terminated.
    for (CClasseMembres* pcl : m_tabClasses) pcl->Termine();
    for (CClasseMembres* pcl : m_tabClasses) pcl->Release();
    if (m_pclEnumeration != nullptr) m_pclEnumeration->vRelease();  // after the classes whose types name it
    test::CTestMachineCalcul::TearDown();
  }
  // The reference taken here belongs to the fixture and is released in TearDown, so tests use the
  // pointer without counting. Names are not checked for duplicates: one test makes two classes of
  // the same name on purpose.
  CClasseMembres* pclClasse(const wchar_t* pszNom) {
    auto* pcl = new CClasseMembres(pszNom);
    pcl->AddRef();
    m_tabClasses.push_back(pcl);
    return pcl;
  }
  // Room for one reference, aligned for the pointer at its start. The zeros matter: a slot that
  // was never filled reads as a null instance.
  struct STSlot {
    alignas(8) unsigned char aby[32] = {};
  };
  // A new instance of the class designated by the slot (the slot holds it).
  void Nouvelle(CClasseMembres* pcl, STSlot& st) {
    CInstanceClasse* pclInstance = pcl->pclInitInstance(1, L"", nullptr, &m_clErreur);
    // ASSERT_NE needs a function returning void and leaves only Nouvelle, not the test that called
    // it.
    ASSERT_NE(pclInstance, nullptr);
    CSerialiseInstance::s_ReferenceDirecte(st.aby, pclInstance, nullptr, nullptr);
    CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
  }
  CTypeCommun clTypeClasse(CClasseMembres* pcl) {
    CTypeCommun cl(37);
    cl.SetTypeStructure(pcl);
    return cl;
  }
  // Writes the value at pby and returns the XML text, or the word ECHEC when writing or retrieving
  // fails, so callers compare with that word first.
  std::string sEcrit(const CTypeCommun& clType, unsigned char* pby, int nOptions) {
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, pby, nullptr, nullptr, 0);
    CXYString<char> sSortie;
    // The variable is laid directly over sSortie, which therefore receives the text and must
    // outlive the variable.
    CVariable* pclSortie = CVariable::s_pclCreeVarTemp(CTypeCommun(19), reinterpret_cast<unsigned char*>(&sSortie),
                                                       nullptr, nullptr, 0);
    CSerialiseXML cl(nOptions, nullptr, nullptr, &m_clErreur);
    cl.InitGeneration();
    const bool b = cl.bSerialise(pclVariable) && cl.vbRecupere(pclSortie, nullptr, &m_clErreur);
    EXPECT_TRUE(cl.bTermine());
    pclVariable->vRelease();
    pclSortie->vRelease();
    // The length is passed explicitly, so the text is not cut at a zero byte.
    return b ? std::string(sSortie.pszGet(), static_cast<std::size_t>(sSortie.nGetLongueur())) : std::string("ECHEC");
  }
  // Reads a text into the value at pby and tells whether both loading and reading succeeded. It
  // does not clear m_clErreur, so an error left by an earlier call would still be there.
  bool bLit(const std::string& sTexte, const CTypeCommun& clType, unsigned char* pby, int nOptions = 0,
            bool bUTF8 = true) {
    CXYString<char> s(sTexte.c_str(), static_cast<int>(sTexte.size()));
    CVariable* pclSource = CVariable::s_pclCreeVarTemp(CTypeCommun(19), reinterpret_cast<unsigned char*>(&s),
                                                       nullptr, nullptr, 0);
    CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, pby, nullptr, nullptr, 0);
    // Each read adds 0x40000000 to the caller's options, whereas sEcrit passes them unchanged.
    CSerialiseXML cl(nOptions | 0x40000000, nullptr, nullptr, &m_clErreur);
    cl.SetEncodageNomUTF8(bUTF8);
    // The encoding of names is set before the source is loaded, and a source that fails to load is
    // never deserialised: the destination then keeps its values.
    const bool b = cl.vbRenseigne(pclSource, nullptr, &m_clErreur) && cl.bDeserialise(pclVariable);
    pclVariable->vRelease();
    pclSource->vRelease();
    return b;
  }
  // The pointer is borrowed from the slot and must not be used once the slot is emptied.
  CInstanceClasse* pclInstanceDe(const STSlot& st) {
    return static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(st.aby));
  }

  test::CShopComposanteXML m_clShop;
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  std::vector<CClasseMembres*> m_tabClasses;
  // Stays null unless a test creates an enumeration; TearDown then releases it.
  CEnumerationExterne* m_pclEnumeration = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CSerialiseXMLLectureTest, WrittenDocumentsReadBackInBothForms) {
  CClasseMembres* pclBase = pclClasse(L"Base");
  pclBase->AjouteMembre(L"b", CTypeCommun(8));
  CClasseMembres* pcl = pclClasse(L"Client");
  pcl->AjouteBase(pclBase);
  pcl->AjouteMembre(L"code", CTypeCommun(8));
  pcl->AjouteMembre(L"nom", CTypeCommun(16));
  // The class refers to itself, so one written document holds two instances of Client, the second
  // reached through the first.
  pcl->AjouteMembreClasse(L"suivant", 37, pcl);
  CInstanceClasse* pclA = pcl->pclInitInstance(1, L"", nullptr, &m_clErreur);
  CInstanceClasse* pclB = pcl->pclInitInstance(1, L"", nullptr, &m_clErreur);
  // The base's b lies at the start of the instance, while pbyMembre counts only the class's own
  // members: index 0 is code, 1 is nom and 2 is suivant.
  SetEntier(pclA->pbyGetMembres(), 3);
  SetEntier(pcl->pbyMembre(pclA->pbyGetMembres(), 0), 7);
  // The text mixes markup characters with accented letters, so both escaping and encoding have to
  // survive the round trip.
  SetChaine(pcl->pbyMembre(pclA->pbyGetMembres(), 1), L"Ann <&> \u00e9t\u00e9");
  SetEntier(pcl->pbyMembre(pclB->pbyGetMembres(), 0), 8);
  CSerialiseInstance::s_ReferenceDirecte(pcl->pbyMembre(pclA->pbyGetMembres(), 2), pclB, nullptr, nullptr);
  STSlot st;
  CSerialiseInstance::s_ReferenceDirecte(st.aby, pclA, nullptr, nullptr);
  // The same option goes to the writer and to the reader, and each form is read into a new
  // instance, so nothing left by the first pass can satisfy the second.
  for (int nOptions : {0, static_cast<int>(CSerialiseXML::kOPTION_DIRECT)}) {
    SCOPED_TRACE(nOptions);
    const std::string s = sEcrit(clTypeClasse(pcl), st.aby, nOptions);
    ASSERT_NE(s, "ECHEC");
    STSlot stLu;
    Nouvelle(pcl, stLu);
    ASSERT_TRUE(bLit(s, clTypeClasse(pcl), stLu.aby, nOptions))
        << s << m_clErreur.pszGetUserMessage() << m_clErreur.nGetUserErrorCode() << m_clErreur.pszGetDebugMessage();
    CInstanceClasse* pclLu = pclInstanceDe(stLu);
    ASSERT_NE(pclLu, nullptr);
    EXPECT_EQ(nLit(pclLu->pbyGetMembres()), 3);
    EXPECT_EQ(nLit(pcl->pbyMembre(pclLu->pbyGetMembres(), 0)), 7);
    EXPECT_STREQ(pszChaine(pcl->pbyMembre(pclLu->pbyGetMembres(), 1)), L"Ann <&> \u00e9t\u00e9");
    auto* pclSuivant = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pcl->pbyMembre(pclLu->pbyGetMembres(), 2)));
    ASSERT_NE(pclSuivant, nullptr) << s;
    EXPECT_EQ(nLit(pcl->pbyMembre(pclSuivant->pbyGetMembres(), 0)), 8);
    // The inner reference goes first because it lies inside the instance that the slot keeps
    // alive; once the slot is emptied, pclLu can no longer be used.
    CSerialiseInstance::s_VideReference(pcl->pbyMembre(pclLu->pbyGetMembres(), 2), 37, nullptr, nullptr);
    CSerialiseInstance::s_VideReference(stLu.aby, 37, nullptr, nullptr);
  }
  CSerialiseInstance::s_VideReference(pcl->pbyMembre(pclA->pbyGetMembres(), 2), 37, nullptr, nullptr);
  CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr);
  // The two creation references were kept through the test, which leaves pclA and pclB valid while
  // the references between them are emptied.
  CKLClass::s_bLibereInstance(pclA, 0, nullptr);
  CKLClass::s_bLibereInstance(pclB, 0, nullptr);
}

TEST_F(CSerialiseXMLLectureTest, TheRootTheRepairAndTheWindows1252Names) {
  CClasseMembres* pcl = pclClasse(L"R");
  pcl->AjouteMembre(L"n", CTypeCommun(8));
  pcl->AjouteMembre(L"\u00e9t\u00e9", CTypeCommun(16));
  CInstanceClasse* pclInstance = pcl->pclInitInstance(1, L"", nullptr, &m_clErreur);
  STSlot st;
  CSerialiseInstance::s_ReferenceDirecte(st.aby, pclInstance, nullptr, nullptr);
  // A root not named DOCUMENT is the value itself; a member without an
  // element keeps its value.
  SetEntier(pcl->pbyMembre(pclInstance->pbyGetMembres(), 0), 99);
  // The literal is split after \xff because a hexadecimal escape takes every hex digit that
  // follows: joined, \xffb would be read as one escape.
  ASSERT_TRUE(bLit("<R><\xc3\xa9t\xc3\xa9>a\xff" "b</\xc3\xa9t\xc3\xa9></R>", clTypeClasse(pcl), st.aby));
  EXPECT_EQ(nLit(pcl->pbyMembre(pclInstance->pbyGetMembres(), 0)), 99);
  // The byte that is not UTF-8 reads as "_".
  EXPECT_STREQ(pszChaine(pcl->pbyMembre(pclInstance->pbyGetMembres(), 1)), L"a_b");
  // A document written with Windows-1252 names: the name's bytes are
  // repaired like the document's, and found again.
  const std::string s1252 = "<R><n>5</n><\xe9t\xe9>x</\xe9t\xe9></R>";
  ASSERT_TRUE(bLit(s1252, clTypeClasse(pcl), st.aby));
  EXPECT_EQ(nLit(pcl->pbyMembre(pclInstance->pbyGetMembres(), 0)), 5);
  EXPECT_STREQ(pszChaine(pcl->pbyMembre(pclInstance->pbyGetMembres(), 1)), L"x");
  // The same bytes are read with SetEncodageNomUTF8 given false. The text changes from x to y so
  // that a value left by the previous read cannot pass.
  ASSERT_TRUE(bLit("<R><\xe9t\xe9>y</\xe9t\xe9></R>", clTypeClasse(pcl), st.aby, 0, false));
  EXPECT_STREQ(pszChaine(pcl->pbyMembre(pclInstance->pbyGetMembres(), 1)), L"y");
  // Not a document: the component's error, fatal unless tolerated.
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit("<R>", clTypeClasse(pcl), st.aby));
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr);
  CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
}

TEST_F(CSerialiseXMLLectureTest, VariantsByTheirTypeAttribute) {
  CClasseMembres* pcl = pclClasse(L"V");
  pcl->AjouteMembre(L"v", CTypeCommun(31));
  STSlot st;
  Nouvelle(pcl, st);
  ASSERT_TRUE(bLit("<V><v>12</v></V>", clTypeClasse(pcl), st.aby));
  // The address points inside the instance held by st. Each later read fills that same instance,
  // so pclV stays valid and shows the latest value.
  const CAny* pclV = reinterpret_cast<const CAny*>(pcl->pbyMembre(pclInstanceDe(st)->pbyGetMembres(), 0));
  // Without a type attribute the digits stay a text: code 16, not the 8 that type "int" gives
  // below.
  EXPECT_EQ(pclV->nGetTypeCode(), 16);
  ASSERT_TRUE(bLit("<V><v type=\"int\">12</v></V>", clTypeClasse(pcl), st.aby));
  int n = 0;
  EXPECT_EQ(pclV->nGetINT(&n), 0);
  EXPECT_EQ(n, 12);
  // Typed without text: an empty text cast to the type.
  ASSERT_TRUE(bLit("<V><v type=\"int\"/></V>", clTypeClasse(pcl), st.aby));
  EXPECT_EQ(pclV->nGetTypeCode(), 8);
  // An array of three integers.
  ASSERT_TRUE(bLit("<V><v type=\"tlm:array\" SOAP_ENC:arrayType=\"int[3]\"><item>4</item><item>5</item>"
                   "<item>6</item></v></V>",
                   clTypeClasse(pcl), st.aby))
      << m_clErreur.pszGetUserMessage();
  ASSERT_EQ(pclV->nGetTypeCode(), 108);
  // pGetValeur returns the address where the object pointer is stored, hence the second
  // indirection. Nothing is released afterwards, unlike after nFillBuffer in the test on shared
  // instances.
  IObjetBase* pi = *static_cast<IObjetBase* const*>(pclV->pGetValeur());
  CObjetTableau* pclTableau = pi->vpclGetCObjetTableau();
  ASSERT_NE(pclTableau, nullptr);
  ASSERT_EQ(pclTableau->nGetNbElement(), 3);
  // Integers take four bytes each, so offset 8 is the third element, which came from the last
  // item.
  EXPECT_EQ(nLit(pclTableau->pbyGetStockage() + 8), 6);
  CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr);
}

TEST_F(CSerialiseXMLLectureTest, ArraysFollowTheirArrayTypeAndNeverPassTheirCount) {
  auto* pclTableau = new CObjetTableau();
  pclTableau->AddRef();
  pclTableau->SetTypeElement(CTypeCommun(8));
  alignas(8) unsigned char aby[8];
  // The slot carries the raw pointer and the test's own reference keeps the array alive. All reads
  // below go into this one array, which takes new dimensions each time.
  CMemoireKL::s_EcritPointeur(aby, pclTableau);
  const CTypeCommun clType(CTypeCommun::kTYPE_TABLEAU_DYN);
  // name[2,3]: two dimensions filled in storage order.
  std::string s = "<DOCUMENT><t SOAP_ENC:arrayType=\"int[2,3]\">";
  for (int i = 1; i <= 6; ++i) s += "<item>" + std::to_string(i) + "</item>";
  s += "</t></DOCUMENT>";
  ASSERT_TRUE(bLit(s, clType, aby)) << m_clErreur.pszGetUserMessage();
  ASSERT_EQ(pclTableau->nGetNbDim(), 2);
  EXPECT_EQ(pclTableau->nGetDim(0), 2);
  EXPECT_EQ(pclTableau->nGetDim(1), 3);
  // Offset 20 is element 5 of 0 to 5, the last cell of 2 x 3, and holds the sixth item.
  EXPECT_EQ(nLit(pclTableau->pbyGetStockage() + 20), 6);
  // Without the attribute: as many as there are child elements.
  ASSERT_TRUE(bLit("<DOCUMENT><t><a>1</a><b>2</b></t></DOCUMENT>", clType, aby));
  // The array shrinks from six elements to two, so the size comes from this document and not from
  // the previous read. The child names a and b differ, which shows that any element name counts as
  // an item.
  EXPECT_EQ(pclTableau->nGetNbElement(), 2);
  // More items than the declared count: refused, nothing stored past it.
  m_clErreur.RAZ();
  // The declared count of 1 rules: the second item makes the read fail instead of enlarging the
  // array.
  EXPECT_FALSE(bLit("<DOCUMENT><t SOAP_ENC:arrayType=\"int[1]\"><i>1</i><i>2</i></t></DOCUMENT>", clType, aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseXML::kERREUR_INTERNE);
  // A size out of range.
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit("<DOCUMENT><t SOAP_ENC:arrayType=\"int[-1]\"/></DOCUMENT>", clType, aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseXML::kERREUR_INTERNE);
  pclTableau->vRelease();
}

TEST_F(CSerialiseXMLLectureTest, AssociativeArraysReadTheirItems) {
  CAssociatifCommun clDescription;
  clDescription.SetTypeElement(CTypeCommun(8));
  // Keys are integers, in agreement with the type="int" on each key element of the document.
  clDescription.SetTypeCle(8);
  CObjetAssociatif* pclAssociatif = CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &m_clErreur);
  ASSERT_NE(pclAssociatif, nullptr);
  alignas(8) unsigned char aby[8];
  CMemoireKL::s_EcritPointeur(aby, pclAssociatif);
  const std::string s =
      "<DOCUMENT><a><item><key type=\"int\">1</key><value>10</value></item><item><key type=\"int\">2</key></item>"
      "</a></DOCUMENT>";
  ASSERT_TRUE(bLit(s, CTypeCommun(62), aby)) << m_clErreur.pszGetUserMessage();
  // The second item has a key but no value element and still counts as an entry.
  EXPECT_EQ(pclAssociatif->nGetNbElement(), 2);
  m_clErreur.RAZ();
  // Children of an associative array must be named item, whereas the plain array above accepted
  // other names.
  EXPECT_FALSE(bLit("<DOCUMENT><a><other/></a></DOCUMENT>", CTypeCommun(62), aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseXML::kERREUR_INTERNE);
  pclAssociatif->vRelease();
}

// A context whose classes are found only under one qualified name; the
// names asked are kept.
class CContexteQualifie final : public test::CContexteCodeTest {
 public:
  // The name is recorded before the outcome is known, so failed lookups appear in the list too. A
  // failure sets error 2411, which lets the test see whether the reader clears the errors of
  // lookups that a later one made good.
  CKLCommunClass* pclGetClasse(const wchar_t* pszNom, CVM*, CXError* pclErreur) override {
    m_tabNoms.emplace_back(pszNom);
    if (m_pclClasse != nullptr && m_sNom == pszNom) return m_pclClasse;
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 2411, pszNom);
    return nullptr;
  }
  // The one name that is found, compared in full; with m_pclClasse null nothing is found at all.
  std::wstring m_sNom;
  CKLCommunClass* m_pclClasse = nullptr;
  std::vector<std::wstring> m_tabNoms;
};

TEST_F(CSerialiseXMLLectureTest, AnInstanceElementsClassIsFoundThroughItsCtxQualification) {
  CContexteQualifie clContexte;
  test::CClasseTest* pclDeclaree = test::CClasseTest::s_pclCree(L"Base", &clContexte);
  test::CClasseTest* pclLib = test::CClasseTest::s_pclCree(L"Client", &clContexte);
  clContexte.m_sNom = L"Lib.Client";
  clContexte.m_pclClasse = pclLib;
  // Runs only the step that chooses the class of the next instance and returns its code, or -1
  // when the text could not be loaded, a value none of the checks expects.
  const auto Classe = [&](const std::string& sTexte, int nNumero, CKLClass*& pclTrouvee) {
    CXYString<char> s(sTexte.c_str(), static_cast<int>(sTexte.size()));
    CVariable* pclSource = CVariable::s_pclCreeVarTemp(CTypeCommun(19), reinterpret_cast<unsigned char*>(&s),
                                                       nullptr, nullptr, 0);
    CSerialiseXML cl(0x40000000, nullptr, nullptr, &m_clErreur);
    int e = -1;
    if (cl.vbRenseigne(pclSource, nullptr, &m_clErreur)) e = cl.veGetClasseInstanceSuivante(pclTrouvee, nNumero, pclDeclaree);
    pclSource->vRelease();
    return e;
  };
  // The element's name as it stands, then qualified by "ctx": the class
  // found there wins and the lookups' error is cleared.
  CKLClass* pclTrouvee = nullptr;
  m_clErreur.RAZ();
  // Code 2 comes with a class in pclTrouvee. The number 0 passed here matches id0 in the text.
  EXPECT_EQ(Classe("<DOCUMENT><Client id=\"id0\" ctx=\"Lib\"><n>5</n></Client></DOCUMENT>", 0, pclTrouvee), 2);
  EXPECT_EQ(pclTrouvee, pclLib);
  // The plain name is asked twice before the qualified one, and the comparison fixes both the
  // order and the repetition.
  EXPECT_EQ(clContexte.m_tabNoms, (std::vector<std::wstring>{L"Client", L"Client", L"Lib.Client"}));
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // Without "ctx": the record's declared class.
  clContexte.m_tabNoms.clear();
  EXPECT_EQ(Classe("<DOCUMENT><Client id=\"id0\"/></DOCUMENT>", 0, pclTrouvee), 2);
  EXPECT_EQ(pclTrouvee, pclDeclaree);
  EXPECT_EQ(clContexte.m_tabNoms, (std::vector<std::wstring>{L"Client", L"Client"}));
  // The element of another record is left for it.
  EXPECT_EQ(Classe("<DOCUMENT><Client id=\"id3\" ctx=\"Lib\"/></DOCUMENT>", 0, pclTrouvee), 1);
  pclLib->Release();
  pclDeclaree->Release();
}

TEST_F(CSerialiseXMLLectureTest, ImagesAndComponentObjectsThatWriteThemselvesReadInPlace) {
  CGestComposante clRegistre;
  ASSERT_TRUE(clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
  CClasseDINOExec* pclBoite = clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
  ASSERT_NE(pclBoite, nullptr);
  // The wrapper made below points at this stack object, so the slot has to be emptied before the
  // test returns.
  test::CFakeObjetComposanteDINO clComposante(nullptr);
  clComposante.m_eFormatPropre = ISerialiseObjetComposante::FORMAT_XML;
  CClasseMembres* pcl = pclClasse(L"C");
  CTypeCommun clTypeObjet(111);
  clTypeObjet.SetTypeStructure(pclBoite);
  pcl->AjouteMembre(L"o", clTypeObjet);
  pcl->AjouteMembre(L"i", CTypeCommun(30));
  STSlot st;
  Nouvelle(pcl, st);
  unsigned char* pbyObjet = pcl->pbyMembre(pclInstanceDe(st)->pbyGetMembres(), 0);
  // The member holds the wrapper's first reference.
  CObjetDINO* pclObjet = CObjetDINO::s_pclAlloue(pclBoite, static_cast<IObjetComposante*>(&clComposante));
  CMemoireKL::s_EcritPointeur(pbyObjet, pclObjet);
  // The object's own data (the element's content as the writer put it,
  // framed by a line end and the indentation) read into the object
  // present; an image memo named by its element's text.
  ASSERT_TRUE(bLit("<C><o>\r\n<x a=\"1\"/>\r\n\t</o><i>photo.png</i></C>", clTypeClasse(pcl), st.aby))
      << m_clErreur.pszGetUserMessage();
  // The object receives its content without the leading line end and without the closing line end
  // and tab. The next read shows that content without such a frame arrives unchanged.
  EXPECT_EQ(clComposante.m_sLu, "<x a=\"1\"/>");
  ASSERT_TRUE(bLit("<C><o>abc</o><i>photo.png</i></C>", clTypeClasse(pcl), st.aby)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(clComposante.m_sLu, "abc");
  // The wrapper is still the one installed by the test: the data went into the existing object and
  // no replacement was made.
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(pbyObjet), pclObjet);
  const auto* pclMemo =
      static_cast<const CKLMemoImage*>(CMemoireKL::s_pLitPointeur(pcl->pbyMembre(pclInstanceDe(st)->pbyGetMembres(), 1)));
  ASSERT_NE(pclMemo, nullptr);
  EXPECT_STREQ(pclMemo->pszGetNomImage(), L"photo.png");
  // A reference that does not begin with "#id": 2601.
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit("<C><o href=\"x1\"/></C>", clTypeClasse(pcl), st.aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), CSerialiseXML::kERREUR_INTERNE);
  // An element without reference or content lets the object go.
  ASSERT_TRUE(bLit("<C><o/></C>", clTypeClasse(pcl), st.aby));
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(pbyObjet), nullptr);
  CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr);
}

TEST_F(CSerialiseXMLLectureTest, AnEnumerationIsReadByNameAndAnUnknownNameFails) {
  // The fixture's member is set at once, so TearDown releases the enumeration even if an assertion
  // below ends the test early.
  m_pclEnumeration = new CEnumerationExterne(L"Couleur");
  m_pclEnumeration->vAddRef();
  CEnumerationExterne* pclEnumeration = m_pclEnumeration;
  int i = 0;
  for (const wchar_t* psz : {L"Rouge", L"Vert", L"Bleu"}) {
    // The values get the numbers 0, 1 and 2 in the order of the names.
    pclEnumeration->DeclareMembre(test::Valeur(psz, test::STRef{-1, i++}));
  }
  // The values are built once all members are declared, and before the enumeration serves as the
  // type of a member.
  ASSERT_TRUE(pclEnumeration->bConstruitValeurReelle());
  CTypeCommun clType(135);
  clType.SetExtraPointeur(static_cast<CEnumerationCombinaisonExec*>(pclEnumeration));
  CClasseMembres* pcl = pclClasse(L"Feu");
  pcl->AjouteMembre(L"c", clType);
  STSlot st;
  Nouvelle(pcl, st);
  unsigned char* pbyC = pcl->pbyMembre(pclInstanceDe(st)->pbyGetMembres(), 0);
  // Starting from Bleu, a successful read has to change the member to Vert; the failed read later
  // must leave that Vert alone.
  ASSERT_TRUE(pclEnumeration->bAffecteChaineGenerique(pbyC, L"Bleu", 0, &m_clErreur));
  ASSERT_TRUE(bLit("<Feu><c>Vert</c></Feu>", clTypeClasse(pcl), st.aby)) << m_clErreur.pszGetUserMessage();
  CXYString<wchar_t> s;
  CEnumerationExecCommun::s_ConstruitChaine(pbyC, s, nullptr);
  EXPECT_STREQ(s.pszGet(), L"Vert");
  // A name that is no value of the enumeration: the read fails, the value
  // stays.
  m_clErreur.RAZ();
  EXPECT_FALSE(bLit("<Feu><c>Violet</c></Feu>", clTypeClasse(pcl), st.aby));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1187u);
  CEnumerationExecCommun::s_ConstruitChaine(pbyC, s, nullptr);
  EXPECT_STREQ(s.pszGet(), L"Vert");
  CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr);
}


// A collection accessor of a native object is read item by item: each
// child element becomes a new element of the object's collection, read as
// an object of the element class.
TEST_F(CSerialiseXMLLectureTest, ACollectionAccessorReadsOneNewElementPerItem) {
  CGestComposante clRegistre;
  ASSERT_TRUE(clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
  ASSERT_TRUE(clRegistre.bChargeComposante(14, &test::InfoComposanteSAC, true));
  CClasseDINOExec* pclBoite = clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
  CClasseDINOExec* pclSac = clRegistre.pclGetInfoComposante(14)->pclGetClasse(0);
  ASSERT_TRUE(pclBoite != nullptr && pclSac != nullptr);
  CGestComposante::STTypeDescription stTypeBoite;
  CGestComposante::STTypeDescription stTypeSac;
  test::CFakeObjetComposanteDINO::s_RemplitType(stTypeBoite, pclBoite);
  test::CFakeObjetComposanteDINO::s_RemplitType(stTypeSac, pclSac);
  test::STSac stSac;
  // The type given to the list tells what each new element is, here a Boite, while the object that
  // owns the list is described by the Sac type.
  stSac.clListe.m_piTypeElement = &stTypeBoite;
  test::CFakeObjetComposanteDINO clComposante(&stTypeSac, &stSac);
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(&clComposante, 1);
  ASSERT_NE(pclObjet, nullptr);
  const auto Lit = [&](const std::string& sDocument) {
    CXYString<char> sSource(sDocument.c_str(), static_cast<int>(sDocument.size()));
    CVariable* pclSource = CVariable::s_pclCreeVarTemp(CTypeCommun(19), reinterpret_cast<unsigned char*>(&sSource),
                                                       nullptr, nullptr, 0);
    CSerialiseXML cl(0x40000000, nullptr, nullptr, &m_clErreur);
    const bool b =
        cl.vbRenseigne(pclSource, nullptr, &m_clErreur) && cl.bDeserialise(static_cast<CGeneriqueObjet*>(pclObjet));
    pclSource->vRelease();
    return b;
  };
  ASSERT_TRUE(Lit("<DOCUMENT><Sac id=\"id0\"><Serie><Boite/><Boite/><Boite/></Serie></Sac></DOCUMENT>"))
      << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(stSac.clListe.m_tab.size(), 3u);
  // An empty accessor element adds nothing.
  ASSERT_TRUE(Lit("<DOCUMENT><Sac id=\"id0\"><Serie/></Sac></DOCUMENT>")) << m_clErreur.pszGetUserMessage();
  // The list still holds the three elements of the first read: an empty accessor element does not
  // clear the collection either.
  EXPECT_EQ(stSac.clListe.m_tab.size(), 3u);
  // The wrapper is released while the component object and the list it uses are still in scope.
  pclObjet->vRelease();
}


// A dynamic value typed as a class instance holds the instance that its
// "href" names, the same one that a member naming it holds; one without a
// reference stays empty; an invalid reference fails the read.
TEST_F(CSerialiseXMLLectureTest, AVariantNamingAnInstanceHoldsThatInstance) {
  CClasseMembres* pclNoeud = pclClasse(L"Noeud");
  pclNoeud->AjouteMembre(L"n", CTypeCommun(8));
  CClasseMembres* pclBoite = pclClasse(L"Boite");
  pclBoite->AjouteMembreClasse(L"p", 37, pclNoeud);
  pclBoite->AjouteMembre(L"v", CTypeCommun(31));
  // The document the writer gives for a box whose p and v hold one node.
  std::string sEcritParLeRedacteur;
  {
    CInstanceClasse* pclN = pclNoeud->pclInitInstance(1, L"", nullptr, &m_clErreur);
    SetEntier(pclN->pbyGetMembres(), 5);
    STSlot st;
    Nouvelle(pclBoite, st);
    unsigned char* pby = pclInstanceDe(st)->pbyGetMembres();
    CSerialiseInstance::s_ReferenceDirecte(pclBoite->pbyMembre(pby, 0), pclN, nullptr, nullptr);
    CSerialiseInstance::s_SetAnyInstance(*reinterpret_cast<CAny*>(pclBoite->pbyMembre(pby, 1)), pclN);
    // p and v now hold the node by themselves. Both are emptied after writing, before the slot
    // that gives access to the box.
    CKLClass::s_bLibereInstance(pclN, 0, nullptr);
    sEcritParLeRedacteur = sEcrit(clTypeClasse(pclBoite), st.aby, 0);
    *reinterpret_cast<CAny*>(pclBoite->pbyMembre(pby, 1)) = CAny();
    CSerialiseInstance::s_VideReference(pclBoite->pbyMembre(pby, 0), 37, nullptr, nullptr);
    CSerialiseInstance::s_VideReference(st.aby, 37, nullptr, nullptr);
  }
  // One document with its expected outcome: whether the read succeeds, and whether v then holds an
  // instance or stays empty.
  struct STCas {
    const char* pszCas;
    std::string sDocument;
    bool bLu;
    bool bInstance;  // v holds the node that p holds
  };
  const STCas tabCas[] = {
      {"the writer's document", sEcritParLeRedacteur, true, true},
      {"no reference", "<DOCUMENT><Boite id=\"id0\"><v type=\"tlm:class\"/></Boite></DOCUMENT>", true, false},
      {"an invalid reference", "<DOCUMENT><Boite id=\"id0\"><v type=\"tlm:class\" href=\"id1\"/></Boite></DOCUMENT>",
       false, false},
  };
  // Checked before the table runs, so that the first case really tests a reference by href. The
  // node is id1 because id0 is the box, the root.
  ASSERT_NE(sEcritParLeRedacteur.find("<v href=\"#id1\" type=\"tlm:class\"/>"), std::string::npos)
      << sEcritParLeRedacteur;
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.pszCas);
    STSlot stLu;
    Nouvelle(pclBoite, stLu);
    // EXPECT rather than ASSERT lets the clean-up below run and the remaining cases be tried when
    // one result is wrong.
    EXPECT_EQ(bLit(st.sDocument, clTypeClasse(pclBoite), stLu.aby), st.bLu);
    unsigned char* pby = pclInstanceDe(stLu)->pbyGetMembres();
    auto* pclV = reinterpret_cast<CAny*>(pclBoite->pbyMembre(pby, 1));
    if (st.bInstance) {
      auto* pclP = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pclBoite->pbyMembre(pby, 0)));
      ASSERT_NE(pclP, nullptr);
      EXPECT_EQ(nLit(pclP->pbyGetMembres()), 5);
      ASSERT_EQ(pclV->nGetType(), 108);
      void* p = nullptr;
      ASSERT_EQ(pclV->pclGetKind()->nFillBuffer(&p), 0);
      CObjetClasse* pclObjet = static_cast<IObjetBase*>(p)->vpclGetCObjetClasse();
      ASSERT_NE(pclObjet, nullptr);
      // The same address in p and v shows that both references to id1 were resolved to one
      // instance and not to two equal ones.
      EXPECT_EQ(pclObjet->clGetInstance().pclGetInstance(), pclP);
      pclObjet->vRelease();
    } else {
      // Code 0 is an empty value. It is expected after the refused reference too, so a failed read
      // leaves no half-built object in v.
      EXPECT_EQ(pclV->nGetTypeCode(), 0);
    }
    *pclV = CAny();
    // p is emptied through the box's memory, so the slot that keeps the box alive comes after it.
    CSerialiseInstance::s_VideReference(pclBoite->pbyMembre(pby, 0), 37, nullptr, nullptr);
    CSerialiseInstance::s_VideReference(stLu.aby, 37, nullptr, nullptr);
  }
}

// An associative array whose values are structures read from the instance
// section: its entries stay where the records wait for them even when the
// table grows past the room prepared for its items (64 MiB of entries).
TEST_F(CSerialiseXMLLectureTest, AssociativeValuesWaitingForTheirRecordsKeepTheirPlace) {
  constexpr int kNOMBRE = 100;  // entries of a mebibyte: more than the room prepared holds
  // Both classes are named Grand, so records written from the small one are read into the large
  // one. The document holds only n and stays short, while each entry read takes more than a
  // mebibyte.
  CClasseMembres* pclPetite = pclClasse(L"Grand");
  pclPetite->AjouteMembre(L"n", CTypeCommun(8));
  CClasseMembres* pclGrande = pclClasse(L"Grand");
  pclGrande->AjouteMembre(L"n", CTypeCommun(8));
  pclGrande->AjouteMembre(L"gros", CTypeCommun(22, 1u << 20));
  // Type 36 places the structure in the entry itself, unlike type 37, which refers to an instance.
  // Filling a record therefore means writing into the table's own memory.
  const auto Tableau = [&](CClasseMembres* pcl) {
    CTypeCommun clType(36);
    clType.SetTypeStructure(pcl);
    CAssociatifCommun clDescription;
    clDescription.SetTypeElement(clType);
    clDescription.SetTypeCle(8);
    return CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &m_clErreur);
  };
  CObjetAssociatif* pclEcrit = Tableau(pclPetite);
  ASSERT_NE(pclEcrit, nullptr);
  for (i32 i = 0; i < kNOMBRE; ++i) {
    CAny clCle;
    clCle.__SetType(8);
    clCle.pclGetKind()->SetValue(&i);
    clCle.SetFlags(0);
    unsigned char* pby = pclEcrit->pbyInsereElement(clCle, nullptr, &m_clErreur);
    ASSERT_NE(pby, nullptr);
    // Each value is ten times its key, for example 70 under key 7, which lets the final loop
    // recognise a value that landed in the wrong entry. The entry is written before the next
    // insertion can make the table grow.
    SetEntier(pclPetite->pbyMembre(pby, 0), 10 * i);
  }
  alignas(8) unsigned char abySlot[8];
  CMemoireKL::s_EcritPointeur(abySlot, pclEcrit);
  std::string s = sEcrit(CTypeCommun(62), abySlot, 0);
  ASSERT_NE(s, "ECHEC");
  // A root without a variable name has an element without a name: named here.
  for (const char* psz : {"<>", "</>"}) {
    const std::size_t n = s.find(psz);
    ASSERT_NE(n, std::string::npos);
    // The letter goes just before the closing bracket: for "<>" at n + 1, giving <T>, and for
    // "</>" at n + 2, giving </T>.
    s.insert(n + std::strlen(psz) - 1, "T");
  }
  // The written table is no longer needed once its text exists, and the slot is then reused for
  // the table to read into.
  pclEcrit->vRelease();
  CObjetAssociatif* pclLu = Tableau(pclGrande);
  ASSERT_NE(pclLu, nullptr);
  CMemoireKL::s_EcritPointeur(abySlot, pclLu);
  ASSERT_TRUE(bLit(s, CTypeCommun(62), abySlot)) << m_clErreur.pszGetUserMessage();
  ASSERT_EQ(pclLu->nGetNbElement(), kNOMBRE);
  EXPECT_GT(pclLu->nGetCapaciteTable(), 96);  // the table grew while it was read
  int nCurseur = 0, nCourant = -1, nVus = 0;
  unsigned char* pby = nullptr;
  // The first call carries the start flag and later calls drop it, since repeating it would begin
  // again at the first entry. The loop has no condition: a null pby marks the end, and a failed
  // call leaves the test through the assertion.
  for (int nMode = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
       nMode = CObjetAssociatif::kPARCOURS_CROISSANT) {
    ASSERT_TRUE(pclLu->bParcoursElement(nMode, nCurseur, nullptr, nCourant, pby, nullptr, nullptr, nullptr));
    if (pby == nullptr) break;
    int nCle = -1;
    ASSERT_EQ(pclLu->pclGetCleOrigine(nCourant)->nGetINT(&nCle), 0);
    // The key comes from the entry itself, so the check holds whatever order the entries are
    // visited in.
    EXPECT_EQ(nLit(pclGrande->pbyMembre(pby, 0)), 10 * nCle);
    ++nVus;
  }
  // The count proves that no entry was skipped; the loop alone would also pass on an empty table.
  EXPECT_EQ(nVus, kNOMBRE);
  pclLu->vRelease();
}

}  // namespace
}  // namespace vj
