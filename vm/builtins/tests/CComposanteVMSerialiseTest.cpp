// Serialise and Deserialise (the options word: format, compatibility 16,
// the refusals and the errors a failed walk leaves), and the JSON
// built-ins VariantVersJSON and JSONVersVariant over the JSON content
// component.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "include/IContenuJSON.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ShopComposanteXML.h"
#include "vm/objects/CServicesValeurVM.h"
#include "util/any/CAny.h"
#include "util/strings/CKLBIN.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/objects/CObjetAny.h"
#include "vm/serialise/FormatBIN.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

class ComposanteVMSerialise : public test::ComposanteVM {
 protected:
  void SetUp() override {
    test::ComposanteVM::SetUp();
    m_vm = std::make_unique<test::CVMTenue>(m_env.pclCreeProjet());
    m_st.piVM = m_vm->pcl();
    m_pstAvant = m_pcl->ChangeContexteAppel(&m_st);
  }
  void TearDown() override {
    m_pcl->ChangeContexteAppel(m_pstAvant);
    m_vm.reset();
    test::ComposanteVM::TearDown();
  }
  CXError& clErreur() { return *m_pcl->pclGetError(); }
  // A slot designating a variable of that type over that memory.
  struct STRacine {
    CVariable* pcl;
    CSLevel st;
    STRacine(const CTypeCommun& clType, unsigned char* pby)
        : pcl(CVariable::s_pclCreeVarTemp(clType, pby, nullptr, nullptr, 0)) {
      st.SetTypeSimple(CTypeCommun::kTYPE_OBJET, false);
      st.SetPointeur(static_cast<CGeneriqueObjet*>(pcl));
    }
    ~STRacine() { pcl->vRelease(); }
  };
  // An array of the three integers 0, 1, 2.
  static CObjetTableau* pclTableau() {
    auto* pcl = new CObjetTableau();
    pcl->AddRef();
    pcl->SetTypeElement(CTypeCommun(8));
    const int n = 3;
    pcl->bAllocDynamique(1, &n, pcl->eGetGenre(), nullptr, 1, nullptr, nullptr);
    for (i32 i = 0; i < 3; ++i) std::memcpy(pcl->pbyGetStockage() + 4 * i, &i, 4);
    return pcl;
  }

  std::unique_ptr<test::CVMTenue> m_vm;
  STKLAppel m_st;
  STKLAppel* m_pstAvant = nullptr;
  test::CShopComposanteXML m_clShop;
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
};

TEST_F(ComposanteVMSerialise, AnOptionsWordWithoutFormatIsRefused) {
  CKLBIN clSortie;
  STRacine stSortie(CTypeCommun(28), reinterpret_cast<unsigned char*>(&clSortie));
  m_pcl->Serialise(nullptr, stSortie.pcl, 0, nullptr);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 2601u);
  EXPECT_NE(std::wstring(clErreur().pszGetDebugMessage()).find(L"Parametre incorrect"), std::wstring::npos);
  EXPECT_EQ(clSortie.nGetTaille(), 0);
  clErreur().RAZ();
  EXPECT_EQ(m_pcl->Deserialise(nullptr, stSortie.pcl, 0x800), 0);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 2601u);
}

TEST_F(ComposanteVMSerialise, Compatibility16NeedsAnAnsiCompatibleProject) {
  CObjetTableau* pcl = pclTableau();
  alignas(8) unsigned char aby[8];
  CMemoireKL::s_EcritPointeur(aby, pcl);
  STRacine stValeur(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), aby);
  CKLBIN clSortie;
  STRacine stSortie(CTypeCommun(28), reinterpret_cast<unsigned char*>(&clSortie));
  m_pcl->Serialise(&stValeur.st, stSortie.pcl, 0x100 | 0x20000, nullptr);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 2601u);
  EXPECT_NE(std::wstring(clErreur().pszGetDebugMessage()).find(L"Format compatible 16 non disponible"),
            std::wstring::npos);
  EXPECT_EQ(clSortie.nGetTaille(), 0);
  clErreur().RAZ();
  m_vm->pcl()->vSetCompatAnsiUnicode(CCompatAnsiUnicode::Version16);
  m_pcl->Serialise(&stValeur.st, stSortie.pcl, 0x100 | 0x20000, nullptr);
  EXPECT_EQ(clErreur().eGetErrorLevel(), CXError::ERRORLEVEL_NONE)
      << clErreur().pszGetUserMessage() << clErreur().nGetUserErrorCode() << clErreur().pszGetDebugMessage();
  ASSERT_GE(clSortie.nGetTaille(), 12);
  u32 nVersion = 0, nVersion2 = 0;
  std::memcpy(&nVersion, clSortie.pbyGet() + formatbin::kOFFSET_VERSION, 4);
  std::memcpy(&nVersion2, clSortie.pbyGet() + formatbin::kOFFSET_VERSION2, 4);
  EXPECT_EQ(nVersion, 4u);
  EXPECT_EQ(nVersion2, 1u);
  pcl->vRelease();
}

TEST_F(ComposanteVMSerialise, ADamagedBufferAndAnotherKindOfValueFailWithTheirErrors) {
  CObjetTableau* pcl = pclTableau();
  alignas(8) unsigned char aby[8];
  CMemoireKL::s_EcritPointeur(aby, pcl);
  STRacine stValeur(CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), aby);
  CKLBIN clSortie;
  STRacine stSortie(CTypeCommun(28), reinterpret_cast<unsigned char*>(&clSortie));
  m_pcl->Serialise(&stValeur.st, stSortie.pcl, 0x100, nullptr);
  ASSERT_EQ(clErreur().eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  ASSERT_GT(clSortie.nGetTaille(), 8);

  // A damaged buffer: 2605 from the reader, result 0.
  CKLBIN clAbime(clSortie.pbyGet(), 8);
  STRacine stAbime(CTypeCommun(28), reinterpret_cast<unsigned char*>(&clAbime));
  EXPECT_EQ(m_pcl->Deserialise(&stValeur.st, stAbime.pcl, 0x100), 0);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 2605u);

  // An array read into an associative array: 0 with 2601 "Erreur interne".
  clErreur().RAZ();
  CAssociatifCommun clDescription;
  clDescription.SetTypeElement(CTypeCommun(8));
  clDescription.SetTypeCle(8);
  CObjetAssociatif* pclAssociatif = CObjetAssociatif::s_pclAlloueTableauAssociatif(&clDescription, &clErreur());
  ASSERT_NE(pclAssociatif, nullptr);
  alignas(8) unsigned char abyAssociatif[8];
  CMemoireKL::s_EcritPointeur(abyAssociatif, pclAssociatif);
  STRacine stAssociatif(CTypeCommun(62), abyAssociatif);
  EXPECT_EQ(m_pcl->Deserialise(&stAssociatif.st, stSortie.pcl, 0x100), 0);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 2601u);
  EXPECT_NE(std::wstring(clErreur().pszGetDebugMessage()).find(L"Erreur interne"), std::wstring::npos);
  pclAssociatif->vRelease();

  // The JSON form of the same array, read back.
  clErreur().RAZ();
  CXYString<char> sJSON;
  STRacine stJSON(CTypeCommun(19), reinterpret_cast<unsigned char*>(&sJSON));
  m_pcl->Serialise(&stValeur.st, stJSON.pcl, 0x400, nullptr);
  EXPECT_STREQ(sJSON.pszGet(), "[0,1,2]");
  sJSON = CXYString<char>("[7]");
  EXPECT_EQ(m_pcl->Deserialise(&stValeur.st, stJSON.pcl, 0x400), 1);
  ASSERT_EQ(pcl->nGetNbElement(), 1);
  pcl->vRelease();
}

TEST_F(ComposanteVMSerialise, JSONVersVariantKeepsMembersInOrderAndRoundTrips) {
  CAny cl = m_pcl->JSONVersVariant(R"({"a":1,"b":{"c":true},"a":[1,2]})");
  ASSERT_EQ(cl.nGetTypeCode(), CObjetAny::kTYPE_VARIANT);
  IObjetBase* pi = *static_cast<IObjetBase* const*>(cl.pGetValeur());
  CObjetAny* pclVariant = pi->vpclGetCObjetAny();
  ASSERT_EQ(pclVariant->nGetNbMembre(), 3);
  EXPECT_STREQ(pclVariant->pclGetMembreIndice(0)->clGetNom().pszGetNom(), L"a");
  EXPECT_STREQ(pclVariant->pclGetMembreIndice(1)->clGetNom().pszGetNom(), L"b");
  EXPECT_STREQ(pclVariant->pclGetMembreIndice(2)->clGetNom().pszGetNom(), L"a");
  EXPECT_EQ(pclVariant->pclGetMembreIndice(1)->nGetNbMembre(), 1);
  pclVariant->vRelease();
  EXPECT_STREQ(m_pcl->VariantVersJSON(cl).pszGet(), R"({"a":1,"b":{"c":true},"a":[1,2]})");

  const CAny clA = m_pcl->JSONVersVariant(R"({"a":[1,2]})");
  EXPECT_STREQ(m_pcl->VariantVersJSON(clA).pszGet(), R"({"a":[1,2]})");
  // A plain number alone.
  EXPECT_STREQ(m_pcl->VariantVersJSON(m_pcl->JSONVersVariant("12")).pszGet(), "12");
}

// A member name or a text holding a lone low surrogate escape (JSON text
// allows one) keeps that code unit in the variant and is written back as
// the same escape, so that the document reads back to the same names (the
// first row is the fuzz target's input, whose name came back as U+FFFD).
TEST_F(ComposanteVMSerialise, ALoneSurrogateEscapeRoundTripsInNamesAndTexts) {
  struct Cas {
    const char* pszTexte;
    const char* pszEcrit;
  };
  const Cas tabCas[] = {
      {R"({"Struc\ude00+tu00?03vj18CaBseTypdStruc\ude00+tu00?0,63230,-100e&ta":[1,2,{"((---------------":null}],"c":{}})",
       R"({"Struc\uDE00+tu00?03vj18CaBseTypdStruc\uDE00+tu00?0,63230,-100e&ta":[1,2,{"((---------------":null}],"c":null})"},
      {R"({"\udfff":"a\udc00\"b"})", R"({"\uDFFF":"a\uDC00\"b"})"},
      {R"(["\ude00"])", R"(["\uDE00"])"},
  };
  for (const Cas& c : tabCas) {
    const CXYString<char> s = m_pcl->VariantVersJSON(m_pcl->JSONVersVariant(c.pszTexte));
    EXPECT_STREQ(s.pszGet(), c.pszEcrit) << c.pszTexte;
    EXPECT_STREQ(m_pcl->VariantVersJSON(m_pcl->JSONVersVariant(s.pszGet())).pszGet(), c.pszEcrit) << c.pszTexte;
  }
}

TEST_F(ComposanteVMSerialise, AnEmptyTextGivesAnEmptyValueWithTheParsersError) {
  const CAny cl = m_pcl->JSONVersVariant("");
  EXPECT_EQ(cl.nGetType(), 0);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 4001u);
  // Without the component: an empty value, the shop's answer kept.
  clErreur().RAZ();
  m_clShop.bAbsente = true;
  EXPECT_EQ(m_pcl->JSONVersVariant("1").nGetType(), 0);
  EXPECT_TRUE(m_pcl->VariantVersJSON(CAny()).bEstVide());
  EXPECT_EQ(m_clShop.m_sDernierNom, L"ContenuJSON");
}

TEST_F(ComposanteVMSerialise, AMemberThatFailsLeavesNoTextBehind) {
  // A variant whose second member holds a buffer, which JSON does not carry:
  // no text at all rather than a text naming a member without its value.
  CAny cl = m_pcl->JSONVersVariant(R"({"a":1,"b":2})");
  IObjetBase* pi = *static_cast<IObjetBase* const*>(cl.pGetValeur());
  CObjetAny* pclVariant = pi->vpclGetCObjetAny();
  CAny clBinaire;
  const CKLBIN clBin(reinterpret_cast<const unsigned char*>("xy"), 2);
  clBinaire.__SetType(28);
  clBinaire.pclGetKind()->SetValue(&clBin);
  clBinaire.SetFlags(0);
  pclVariant->pclGetMembreIndice(1)->SetValeur(clBinaire);
  pclVariant->vRelease();
  EXPECT_TRUE(m_pcl->VariantVersJSON(cl).bEstVide());
}

// A variant of variants nested as deep as the JSON reader takes is written
// and reads back; one level more, and 3,000 levels, give no text and
// error 2602 instead of running the walk out of native stack.
TEST_F(ComposanteVMSerialise, AVariantTooDeepForAReaderIsRefused) {
  struct STCas {
    int nObjets;
    bool bTexte;
  };
  for (const STCas c : {STCas{IContenuJSON::kPROFONDEUR_MAX, true}, STCas{IContenuJSON::kPROFONDEUR_MAX + 1, false},
                        STCas{3000, false}}) {
    clErreur().RAZ();
    CAny cl = m_pcl->JSONVersVariant(R"({"a":1})");
    IObjetBase* pi = *static_cast<IObjetBase* const*>(cl.pGetValeur());
    CObjetAny* pclVariant = pi->vpclGetCObjetAny();
    // Each member but the last holds one member: nObjets objects in all.
    CObjetAny* pcl = pclVariant;
    for (int i = 0; i < c.nObjets; ++i) {
      CObjetAny* pclMembre = pcl->pclConstruitMembre(CNomStandardVariant(L"x", nullptr));
      pcl->vRelease();
      pcl = pclMembre;
    }
    pcl->vRelease();
    const CXYString<char> s = m_pcl->VariantVersJSON(cl);
    EXPECT_EQ(!s.bEstVide(), c.bTexte) << c.nObjets;
    if (c.bTexte) {
      EXPECT_EQ(m_pcl->JSONVersVariant(s.pszGet()).nGetTypeCode(), CObjetAny::kTYPE_VARIANT) << c.nObjets;
    } else {
      EXPECT_EQ(clErreur().nGetUserErrorCode(), 2602u) << c.nObjets;
    }
  }
}

// Arrays count as the objects do, a variant array inside a variant array
// included: nested as deep as the reader takes (arrays alone, or objects
// and arrays alternating, then arrays around them) is written and reads
// back; one level more, and 3,000 arrays, give no text and error 2602
// instead of running the writing out of native stack.
TEST_F(ComposanteVMSerialise, ArraysNestedTooDeepForAReaderAreRefused) {
  // cl as the one element of a new variant array.
  const auto clDansTableau = [this](const CAny& cl) {
    CAny clExterieur = m_pcl->JSONVersVariant("[0]");
    IObjetBase* pi = *static_cast<IObjetBase* const*>(clExterieur.pGetValeur());
    CObjetTableau* pclTableau = pi->vpclGetCObjetTableau();
    *reinterpret_cast<CAny*>(pclTableau->pbyGetStockage()) = cl;
    return clExterieur;
  };
  struct STCas {
    int nAlternes;  // objects and arrays alternating, read from a text
    int nTableaux;  // variant arrays around them
    bool bTexte;
  };
  const int nMax = IContenuJSON::kPROFONDEUR_MAX;
  for (const STCas c : {STCas{0, nMax, true}, STCas{0, nMax + 1, false}, STCas{0, 3000, false},
                        STCas{200, nMax - 200, true}, STCas{200, nMax - 199, false}, STCas{400, 400, false}}) {
    SCOPED_TRACE(testing::Message() << c.nAlternes << " " << c.nTableaux);
    clErreur().RAZ();
    std::string sTexte;
    for (int i = 0; i < c.nAlternes; ++i) sTexte += i % 2 == 0 ? "{\"a\":" : "[";
    sTexte += "1";
    for (int i = c.nAlternes; i-- > 0;) sTexte += i % 2 == 0 ? "}" : "]";
    CAny cl = m_pcl->JSONVersVariant(sTexte.c_str());
    for (int i = 0; i < c.nTableaux; ++i) cl = clDansTableau(cl);
    const CXYString<char> s = m_pcl->VariantVersJSON(cl);
    EXPECT_EQ(!s.bEstVide(), c.bTexte);
    if (c.bTexte) {
      EXPECT_EQ(m_pcl->JSONVersVariant(s.pszGet()).nGetTypeCode(), CObjetAny::kTYPE_TABLEAU_VARIANT);
      EXPECT_NE(std::string(s.pszGet()).find(sTexte), std::string::npos);
    } else {
      EXPECT_EQ(clErreur().nGetUserErrorCode(), 2602u);
    }
  }
}

}  // namespace
}  // namespace vj
