// The language's Record values and their items over descriptions of a real
// analysis: the content as text, the generic record that takes a file's
// description, item objects that follow their item across a description
// change, JSON in both directions, the stand-alone access's refusals, the
// errors of item values, copies that fail into their error, the memo
// extracted under the name the memo keeps, and the class hooks through
// which the machine reaches records and items.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/context/CFakeExpressionCache.h"
#include "db/context/CKLRecord.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/items/QBMiscValeurs.h"
#include "db/lang/TypesQB7.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "include/IDataAccessSqlOp.h"
#include "include/IElementJSON.h"
#include "include/IGenerateurJSON.h"
#include "include/IItemData.h"
#include "include/IObjetJSON.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/RequeteManagerReel.h"
#include "include/CCtxInfo.h"
#include "include/IListeAttribut.h"
#include "include/IObjetCollection.h"
#include "include/IObjetSousElement.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "util/values/CNomStandardStatique.h"
#include "xml/json/CContenuJSON.h"

namespace vj::test {

namespace {

// Fiche: the content's items (a text, an array of three, a text left null)
// and a composite key over the first two; Saisie: the items whose writes are
// refused; Autre: Nom at another place and no Tab.
constexpr const char* kKLREC_ANALYSE =
    "analyse A generation=1\n"
    "table Fiche id=1 guid=G1 abr=FI physique=fiche typebase=100 flag=0x8000000\n"
    "rubrique Fiche Nom id=11 type=2 taille=10\n"
    "rubrique Fiche Tab id=12 type=2 taille=6 elements=3\n"
    "rubrique Fiche Vide id=13 type=2 taille=6\n"
    "rubrique Fiche K id=14 type=2 taille=16 cle=2 composantes=0,256\n"
    "table Saisie id=2 guid=G2 abr=SA physique=saisie typebase=100 flag=0x8000000\n"
    "rubrique Saisie Age id=21 type=5 taille=4\n"
    "rubrique Saisie Nom id=22 type=2 taille=10\n"
    "rubrique Saisie Calc id=23 type=2 taille=10 expression=Nom\n"
    "rubrique Saisie Refus id=24 type=2 taille=6 nonnull=1\n"
    "rubrique Saisie Photo id=25 type=30 taille=8\n"
    "rubrique Saisie Tab id=26 type=2 taille=6 elements=3\n"
    "rubrique Saisie K id=27 type=2 taille=16 cle=2 composantes=1,512\n"
    "table Image id=4 guid=G4 abr=IM physique=image typebase=100\n"
    "rubrique Image Nom id=41 type=2 taille=10\n"
    "rubrique Image Photo id=42 type=30 taille=8\n"
    "table Autre id=3 guid=G3 abr=AU physique=autre typebase=100\n"
    "rubrique Autre Ville id=31 type=2 taille=10\n"
    "rubrique Autre Nom id=32 type=2 taille=10\n";

char gcKLRecType;
char gcKLRubType;

// The error's number as raised.
unsigned int nKLRecDetail(const CXError& cl) { return cl.nGetDetailId(); }

}  // namespace

class KLRecord : public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kKLREC_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
    CKLRecord::ms_piType = reinterpret_cast<ITypeDescription*>(&gcKLRecType);
    CKLRecordItem::ms_piType = reinterpret_cast<ITypeDescription*>(&gcKLRubType);
  }
  void TearDown() override {
    for (IObjetBase* pi : m_tabTenus) pi->vRelease();
    for (CKLRecord* pcl : m_tabRecords) pcl->dwRelease();
    m_pclContexte.reset();
    CKLRecord::ms_piType = nullptr;
    CKLRecordItem::ms_piType = nullptr;
  }
  CTableDesc* pclDesc(const wchar_t* pszTable) { return ctx().xpclGetUserDataAccess(pszTable)->pclGetTableDesc(); }
  CKLRecord* pclRecord(const wchar_t* pszTable) {
    m_tabRecords.push_back(CKLRecord::s_xpclNouveau(pszTable != nullptr ? pclDesc(pszTable) : nullptr));
    return m_tabRecords.back();
  }
  CKLRecord* pclFixe(const wchar_t* pszTable) {
    m_tabRecords.push_back(CKLRecord::s_xpclNouveau(&ctx(), pszTable));
    return m_tabRecords.back();
  }
  // The item object as the language reaches it (record.item), held by the
  // test as the language would; null with the error filled.
  CKLRecordItem* pclRubrique(CKLRecord* pcl, const wchar_t* pszNom, CXError* pclErreur = nullptr) {
    _CXErrorModule7 clErreur;
    const std::wstring sNOM = QBMISC_sNomCompare(pszNom);
    const CNomStandardStatique clNom(pszNom, sNOM.c_str());
    IObjetBase* pi = pcl->vpiGetSousElement(clNom, 1, nullptr, pclErreur != nullptr ? pclErreur : &clErreur);
    if (pi == nullptr) return nullptr;
    m_tabTenus.push_back(pi);
    return s_pclObjet(pi);
  }
  static CKLRecordItem* s_pclObjet(IObjetBase* pi) {
    IObjetComposante* piC = pi->vpiGetIObjetComposante();
    auto* pcl = static_cast<CKLRecordItem*>(piC->vpGetObjetC());
    piC->vRelease();
    return pcl;
  }
  CKLRecordItem* pclElement(CKLRecordItem* pcl, int i, CXError* pclErreur) {
    IObjetBase* pi = pcl->vpiGetElementCollection(i, pclErreur);
    if (pi == nullptr) return nullptr;
    m_tabTenus.push_back(pi);
    return s_pclObjet(pi);
  }
  void Donne(CKLRecordItem* pcl, const CAny& clValeur) {
    _CXErrorModule7 cl;
    pcl->SetValue(nullptr, &cl, clValeur);
    ASSERT_EQ(cl.nGetUserErrorCode(), 0u) << cl.nGetDetailId();
  }
  static std::wstring sTexte(const CAny& cl) {
    std::wstring s;
    QBMISC_bValeurChaine(&cl, &s);
    return s;
  }
  std::wstring sLu(CKLRecordItem* pcl) {
    _CXErrorModule7 cl;
    return sTexte(pcl->GetValue(nullptr, &cl));
  }

  // Texts convert between their kinds as the machine converts them.
  CMachineCalculTest m_clMachine;
  std::vector<CKLRecord*> m_tabRecords;
  std::vector<IObjetBase*> m_tabTenus;
};

TEST_F(KLRecord, TheContentSkipsEmptyElementsAndNullItemsAndNeverShowsCompositeKeys) {
  CKLRecord* pcl = pclRecord(L"Fiche");
  Donne(pclRubrique(pcl, L"Nom"), AnyTexte(L"abc"));
  CKLRecordItem* pclTab = pclRubrique(pcl, L"Tab");
  _CXErrorModule7 clErreur;
  const wchar_t* const kElements[] = {L"x", L"", L"z"};
  for (int i = 0; i < 3; ++i) Donne(pclElement(pclTab, i, &clErreur), AnyTexte(kElements[i]));
  CKLRecordItem* pclVide = pclRubrique(pcl, L"Vide");
  pclVide->SetNullValue(nullptr, &clErreur, true);
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_TRUE(pclVide->GetNullValue(nullptr, &clErreur));
  CAny clTexte;
  pcl->xGetContent(nullptr, L"\t", L"\t", CKLRecord::kCONTENU_UNICODE, &clTexte);
  EXPECT_EQ(clTexte.nGetTypeCode(), 16);
  EXPECT_EQ(sTexte(clTexte), L"abc\tx\tz\t");
  // 8-bit without the option; null separators are tabs, empty ones stay empty.
  pcl->xGetContent(nullptr, nullptr, L"", 0, &clTexte);
  EXPECT_EQ(clTexte.nGetTypeCode(), 19);
  EXPECT_EQ(sTexte(clTexte), L"abc\txz\t");
  // The composite key is an item of the record, not of its text.
  EXPECT_NE(pclRubrique(pcl, L"K"), nullptr);
  const CAny clContenu = pcl->Getcontent(nullptr, &clErreur);
  EXPECT_EQ(sTexte(clContenu), L"abc\tx\tz\t");
}

TEST_F(KLRecord, AnEmptyGenericRecordRefusesItsItemsUntilItTakesAFileDescriptionByACopy) {
  CKLRecord* pclVide = pclRecord(nullptr);
  _CXErrorModule7 clErreur;
  EXPECT_EQ(pclRubrique(pclVide, L"Nom", &clErreur), nullptr);
  EXPECT_EQ(nKLRecDetail(clErreur), 71805u);
  CAny clTexte;
  pclVide->xGetContent(nullptr, nullptr, nullptr, CKLRecord::kCONTENU_UNICODE, &clTexte);
  EXPECT_EQ(clTexte.nGetTypeCode(), 16);
  EXPECT_EQ(sTexte(clTexte), L"");
  clErreur.RAZ();
  pclVide->RAZObjet(nullptr, &clErreur);
  EXPECT_EQ(nKLRecDetail(clErreur), 71805u);
  // A copy from a record of a file's description gives it that description.
  CKLRecord* pclFiche = pclRecord(L"Fiche");
  Donne(pclRubrique(pclFiche, L"Nom"), AnyTexte(L"copie"));
  clErreur.RAZ();
  pclVide->CopieObjet(nullptr, &clErreur, pclFiche);
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
  EXPECT_EQ(pclVide->pclGetTableDesc(), pclFiche->pclGetTableDesc());
  EXPECT_STREQ(pclVide->pszGetName(), L"Fiche");
  EXPECT_EQ(sLu(pclRubrique(pclVide, L"Nom")), L"copie");
  // A copy from an empty record is refused and changes nothing.
  clErreur.RAZ();
  pclFiche->CopieObjet(nullptr, &clErreur, pclRecord(nullptr));
  EXPECT_EQ(nKLRecDetail(clErreur), 71805u);
  EXPECT_EQ(sLu(pclRubrique(pclFiche, L"Nom")), L"copie");
  // An unknown item: 71036, or nothing at all in the quiet mode.
  clErreur.RAZ();
  EXPECT_EQ(pclRubrique(pclFiche, L"Inconnu", &clErreur), nullptr);
  EXPECT_EQ(nKLRecDetail(clErreur), 71036u);
  const CNomStandardStatique clNom(L"Inconnu", L"INCONNU");
  clErreur.RAZ();
  EXPECT_EQ(pclFiche->vpiGetSousElement(clNom, IObjetSousElement::MODE_NUL, nullptr, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
}

TEST_F(KLRecord, AHeldItemFollowsItsItemByNameOrReportsThatItVanished) {
  CKLRecord* pcl = pclRecord(L"Fiche");
  CKLRecordItem* pclNom = pclRubrique(pcl, L"Nom");
  CKLRecordItem* pclTab = pclRubrique(pcl, L"Tab");
  CKLRecordItem* pclLibre = pcl->xpclGetItemObject(L"VIDE");  // not held by the language
  ASSERT_NE(pclLibre, nullptr);
  EXPECT_EQ(pclNom->nGetIndice(), 0);
  EXPECT_EQ(pcl->nGetNbItemObjects(), 3u);
  CKLRecord* pclAutre = pclRecord(L"Autre");
  Donne(pclRubrique(pclAutre, L"Nom"), AnyTexte(L"suit"));
  _CXErrorModule7 clErreur;
  pcl->CopieObjet(nullptr, &clErreur, pclAutre);
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
  // Nom moved to position 1 and is followed; Tab is gone: 71036; the object
  // nobody held left the table.
  EXPECT_EQ(pclNom->nGetIndice(), 1);
  EXPECT_EQ(sLu(pclNom), L"suit");
  EXPECT_EQ(pcl->nGetNbItemObjects(), 2u);
  pclTab->GetValue(nullptr, &clErreur);
  EXPECT_EQ(nKLRecDetail(clErreur), 71036u);
  clErreur.RAZ();
  EXPECT_EQ(pclRubrique(pcl, L"Tab", &clErreur), nullptr);
  EXPECT_EQ(nKLRecDetail(clErreur), 71036u);
}

TEST_F(KLRecord, AFixedRecordOfAnotherTableCopiesTheItemsOfTheSameName) {
  CKLRecord* pclFixe = this->pclFixe(L"Fiche");
  EXPECT_NE(pclFixe->byGetFlags() & CKLRecord::kFLAG_FIXE, 0);
  CKLRecord* pclAutre = pclRecord(L"Autre");
  Donne(pclRubrique(pclAutre, L"Nom"), AnyTexte(L"nom"));
  _CXErrorModule7 clErreur;
  pclFixe->CopieObjet(nullptr, &clErreur, pclAutre);
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
  EXPECT_STREQ(pclFixe->pszGetName(), L"Fiche");
  EXPECT_STREQ(pclFixe->pclGetTableDesc()->pszGetLogicalName(), L"Fiche");
  EXPECT_EQ(sLu(pclRubrique(pclFixe, L"Nom")), L"nom");
}

namespace {

// The JSON text of a record.
std::string sKLRecJSON(CKLRecord* pcl, CXError* pclErreur, bool* pbOk) {
  CContenuJSON cl;
  IGenerateurJSON* pi = cl.vpiCreeGenerateur(pclErreur);
  *pbOk = pcl->bSerialiseJSON(pi, pclErreur);
  CXYString<char> s = pi->sGetDocument();
  pi->vRelease();
  return s.pszGet() != nullptr ? s.pszGet() : "";
}

// Reads a JSON text into the record.
bool bKLRecLitJSON(CKLRecord* pcl, const char* pszTexte, CXError* pclErreur) {
  CContenuJSON cl;
  IElementJSON* pi = cl.vpiAnalyse(pszTexte, pclErreur);
  if (pi == nullptr) return false;
  IObjetJSON* piObjet = pi->vpiGetObjet();
  const bool b = piObjet != nullptr && pcl->bDeserialiseJSON(piObjet, pclErreur);
  if (piObjet != nullptr) piObjet->vRelease();
  pi->vRelease();
  return b;
}

}  // namespace

TEST_F(KLRecord, JSONRoundTripsIgnoresUnknownMembersAndRefusesNullWhereTheItemDoes) {
  CKLRecord* pcl = pclRecord(L"Fiche");
  Donne(pclRubrique(pcl, L"Nom"), AnyTexte(L"Jean"));
  _CXErrorModule7 clErreur;
  const wchar_t* const kElements[] = {L"x", L"", L"z"};
  for (int i = 0; i < 3; ++i) Donne(pclElement(pclRubrique(pcl, L"Tab"), i, &clErreur), AnyTexte(kElements[i]));
  bool bOk = false;
  const std::string s = sKLRecJSON(pcl, &clErreur, &bOk);
  ASSERT_TRUE(bOk) << nKLRecDetail(clErreur);
  EXPECT_EQ(s, "{\"Nom\":\"Jean\",\"Tab\":[\"x\",\"\",\"z\"],\"Vide\":\"\"}");
  // A computed item needs the SQL library, which is not there: 71053.
  EXPECT_EQ(sKLRecJSON(pclRecord(L"Saisie"), &clErreur, &bOk), "");
  EXPECT_FALSE(bOk);
  EXPECT_EQ(nKLRecDetail(clErreur), 71053u);
  clErreur.RAZ();
  // A value the writer has no form for (a memo's bytes) stops it.
  CKLRecord* pclMemo = pclRecord(L"Image");
  EXPECT_EQ(sKLRecJSON(pclMemo, &clErreur, &bOk), "");
  EXPECT_FALSE(bOk);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage() != nullptr ? clErreur.pszGetUserMessage() : L"").find(L"Photo"),
            std::wstring::npos)
      << nKLRecDetail(clErreur) << " " << (clErreur.pszGetDebugMessage() != nullptr ? clErreur.pszGetDebugMessage() : L"");
  clErreur.RAZ();
  // Back into another record: the unknown member is skipped, an array item
  // takes the elements given (never beyond its count), a member that is not
  // an array leaves an array item as it was.
  CKLRecord* pclLu = pclRecord(L"Saisie");
  ASSERT_TRUE(bKLRecLitJSON(pclLu, "{\"Inconnu\":1,\"Nom\":\"Paul\",\"Age\":7,\"Tab\":[\"a\",\"b\",\"c\",\"d\"]}",
                       &clErreur))
      << nKLRecDetail(clErreur);
  EXPECT_EQ(sLu(pclRubrique(pclLu, L"Nom")), L"Paul");
  CKLRecordItem* pclTab = pclRubrique(pclLu, L"Tab");
  EXPECT_EQ(sLu(pclElement(pclTab, 2, &clErreur)), L"c");
  ASSERT_TRUE(bKLRecLitJSON(pclLu, "{\"Tab\":\"x\"}", &clErreur));
  EXPECT_EQ(sLu(pclElement(pclTab, 0, &clErreur)), L"a");
  // Null where the item refuses it, and into a composite key.
  EXPECT_FALSE(bKLRecLitJSON(pclLu, "{\"Refus\":null}", &clErreur));
  EXPECT_EQ(nKLRecDetail(clErreur), 71039u);
  clErreur.RAZ();
  EXPECT_FALSE(bKLRecLitJSON(pclLu, "{\"K\":\"x\"}", &clErreur));
  EXPECT_EQ(nKLRecDetail(clErreur), 71007u);
  // Null where it is allowed: the item is null.
  clErreur.RAZ();
  ASSERT_TRUE(bKLRecLitJSON(pclLu, "{\"Nom\":null}", &clErreur)) << nKLRecDetail(clErreur);
  EXPECT_TRUE(pclRubrique(pclLu, L"Nom")->GetNullValue(nullptr, &clErreur));
}

TEST_F(KLRecord, TheStandAloneAccessRefusesWhatNeedsAFileRecordZeroFirst) {
  CKLRecord* pcl = pclRecord(L"Saisie");
  CFakeDataAccess clAcces(nullptr);
  pcl->InitDataAccess(&clAcces);
  auto nLeve = [](auto f) {
    try {
      f();
    } catch (CXError& cl) {
      return cl.nGetDetailId();
    }
    return 0u;
  };
  EXPECT_EQ(nLeve([&] { clAcces.xllHNbEnr(0, 0); }), 72354u);
  EXPECT_EQ(nLeve([&] { clAcces.xeHBloqueFichier(0); }), 72354u);
  EXPECT_EQ(nLeve([&] { clAcces.xHDebloqueFichier(); }), 72354u);
  EXPECT_EQ(nLeve([&] { clAcces.vxbHLit(5, 0, 0, false); }), 72354u);
  EXPECT_EQ(nLeve([&] { clAcces.vxbHLit(0, 0, 0, false); }), 70403u);
  EXPECT_EQ(nLeve([&] { clAcces.xHRaye(0); }), 70403u);
  EXPECT_EQ(nLeve([&] { clAcces.xHDebloqueNumEnr(3); }), 72354u);
  EXPECT_EQ(nLeve([&] { clAcces.vxpclCheckCastToTableAccess(); }), 72326u);
  EXPECT_EQ(clAcces.eGetAccessType(), CFakeDataAccess::kTYPE_ACCES);
  EXPECT_EQ(clAcces.xeHEtat(4), 64);
}

TEST_F(KLRecord, ItemWritesRefusedLeaveTheRecordAsItWas) {
  CKLRecord* pcl = pclRecord(L"Saisie");
  Donne(pclRubrique(pcl, L"Age"), AnyEntier32(12));
  const auto* pclBuffer = static_cast<const CRecordQB*>(pcl->pclGetRecord());
  const std::vector<u8> tabAvant(pclBuffer->pbyGetImage(), pclBuffer->pbyGetImage() + pclBuffer->nGetSizeOnDisk());
  CKLRecordItem* pclAge = pclRubrique(pcl, L"Age");
  CKLRecordItem* pclTab = pclRubrique(pcl, L"Tab");
  struct {
    const char* pszCas;
    CKLRecordItem* pcl;
    CAny clValeur;
    unsigned int nErreur;
  } const kCas[] = {
      {"text into a number", pclAge, AnyTexte(L"abc"), 71002},
      {"whole array item", pclTab, AnyTexte(L"x"), 71010},
      {"composite key", pclRubrique(pcl, L"K"), AnyTexte(L"x"), 71007},
      {"computed item", pclRubrique(pcl, L"Calc"), AnyTexte(L"x"), 71056},
  };
  for (const auto& c : kCas) {
    _CXErrorModule7 clErreur;
    c.pcl->SetValue(nullptr, &clErreur, c.clValeur);
    EXPECT_EQ(nKLRecDetail(clErreur), c.nErreur) << c.pszCas;
    const std::vector<u8> tabApres(pclBuffer->pbyGetImage(), pclBuffer->pbyGetImage() + pclBuffer->nGetSizeOnDisk());
    EXPECT_EQ(tabApres, tabAvant) << c.pszCas;
  }
  _CXErrorModule7 clErreur;
  pclTab->GetValue(nullptr, &clErreur);
  EXPECT_EQ(nKLRecDetail(clErreur), 71010u);
  clErreur.RAZ();
  EXPECT_EQ(pclTab->vnGetNbElementCollection(), 3);
  EXPECT_EQ(pclElement(pclTab, 3, &clErreur), nullptr);
  EXPECT_EQ(nKLRecDetail(clErreur), 71013u);
  clErreur.RAZ();
  ASSERT_NE(pclElement(pclTab, 2, &clErreur), nullptr);
  // Null refused by the description of a fixed record, by the item, on a
  // computed item.
  CKLRecord* pclFixe = this->pclFixe(L"Saisie");
  clErreur.RAZ();
  pclRubrique(pclFixe, L"Refus")->SetNullValue(nullptr, &clErreur, true);
  EXPECT_EQ(nKLRecDetail(clErreur), 71039u);
  // The message names what refuses the null: the item here.
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"A null value is not allowed for Refus."),
            std::wstring::npos)
      << clErreur.pszGetUserMessage();
  clErreur.RAZ();
  pclRubrique(pclFixe, L"Calc")->SetNullValue(nullptr, &clErreur, true);
  EXPECT_EQ(nKLRecDetail(clErreur), 71056u);
  CKLRecord* pclAutre = this->pclFixe(L"Autre");
  clErreur.RAZ();
  pclRubrique(pclAutre, L"Nom")->SetNullValue(nullptr, &clErreur, true);
  EXPECT_EQ(nKLRecDetail(clErreur), 71039u);
  // The description, here.
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"A null value is not allowed for Autre."),
            std::wstring::npos)
      << clErreur.pszGetUserMessage();
}

TEST_F(KLRecord, AnItemCopyThatCannotConvertFailsIntoItsErrorAndAStandAloneItemKeepsAValue) {
  CKLRecord* pcl = pclRecord(L"Saisie");
  Donne(pclRubrique(pcl, L"Nom"), AnyTexte(L"douze"));
  _CXErrorModule7 clErreur;
  EXPECT_NO_THROW(pclRubrique(pcl, L"Age")->CopieObjet(nullptr, &clErreur, pclRubrique(pcl, L"Nom")));
  EXPECT_EQ(nKLRecDetail(clErreur), 71002u);
  // A stand-alone item variable assigned from an item keeps that value when
  // the record changes afterwards.
  CKLRecordItem* pclSeul = CKLRecordItem::s_pclCreeObjet(nullptr, &clErreur);
  ASSERT_NE(pclSeul, nullptr);
  clErreur.RAZ();
  pclSeul->vnGetNbElementCollection();
  pclSeul->GetValue(nullptr, &clErreur);
  EXPECT_EQ(nKLRecDetail(clErreur), 71806u);
  clErreur.RAZ();
  pclSeul->CopieObjet(nullptr, &clErreur, pclRubrique(pcl, L"Nom"));
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
  Donne(pclRubrique(pcl, L"Nom"), AnyTexte(L"autre"));
  EXPECT_EQ(sLu(pclSeul), L"douze");
  pclSeul->ReleaseKelvishRef();
}

TEST_F(KLRecord, AStandAloneItemAssignedFromAnElementKeepsThatElementsValue) {
  CKLRecord* pcl = pclRecord(L"Fiche");
  _CXErrorModule7 clErreur;
  CKLRecordItem* pclTab = pclRubrique(pcl, L"Tab");
  Donne(pclElement(pclTab, 1, &clErreur), AnyTexte(L"b"));
  CKLRecordItem* pclSeul = CKLRecordItem::s_pclCreeObjet(nullptr, &clErreur);
  pclSeul->CopieObjet(nullptr, &clErreur, pclElement(pclTab, 1, &clErreur));
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
  EXPECT_EQ(pclSeul->nGetElement(), 1);
  Donne(pclElement(pclTab, 1, &clErreur), AnyTexte(L"c"));
  EXPECT_EQ(sLu(pclSeul), L"b");
  EXPECT_EQ(pclSeul->vnGetNbElementCollection(), 0);  // an element has no elements
  // Assigning an element of one record to an element of another converts
  // the value into it.
  CKLRecord* pclAutre = pclRecord(L"Fiche");
  CKLRecordItem* pclCible = pclElement(pclRubrique(pclAutre, L"Tab"), 0, &clErreur);
  pclCible->CopieObjet(nullptr, &clErreur, pclSeul);
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
  EXPECT_EQ(sLu(pclCible), L"b");
  pclSeul->ReleaseKelvishRef();
  // A reset by an element resets its whole item.
  pclCible->RAZObjet(nullptr, &clErreur);
  EXPECT_EQ(sLu(pclCible), L"");
}

namespace {

std::string sKLRecFichier(const std::string& sChemin) {
  std::FILE* pf = std::fopen(sChemin.c_str(), "rb");
  if (pf == nullptr) return "<absent>";
  char ach[64] = {};
  const size_t n = std::fread(ach, 1, sizeof ach, pf);
  std::fclose(pf);
  return std::string(ach, n);
}

}  // namespace

TEST_F(KLRecord, AMemoExtractedUnderItsOwnNameNeverFollowsALink) {
  const std::string sSource = m_clDossier.A("photo.bin");
  {
    std::FILE* pf = std::fopen(sSource.c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fputs("photo", pf);
    std::fclose(pf);
  }
  CKLRecord* pcl = pclRecord(L"Saisie");
  CKLRecordItem* pclPhoto = pclRubrique(pcl, L"Photo");
  CKLRecordItem* pclNom = pclRubrique(pcl, L"Nom");
  auto nLeve = [](auto f) {
    try {
      f();
    } catch (CXError& cl) {
      return cl.nGetDetailId();
    }
    return 0u;
  };
  // Not a binary memo; no name at all.
  EXPECT_EQ(nLeve([&] { pclNom->xHExtraitMemo(nullptr); }), 71026u);
  EXPECT_EQ(nLeve([&] { pclNom->xcsGetInfoMemo(); }), 71028u);
  CKLRecord* pclSansNom = pclRecord(L"Saisie");
  CKLRecordItem* pclMemo = pclRubrique(pclSansNom, L"Photo");
  CAny clOctets = AnyBinaire(CKLBIN(reinterpret_cast<const unsigned char*>("abc"), 3));
  Donne(pclMemo, clOctets);
  EXPECT_EQ(nLeve([&] { pclMemo->xHExtraitMemo(L""); }), 71405u);
  // The memo keeps the file's name; extracted without a name it goes to that
  // name in the current directory, never through a link there.
  IObjetBase* piPhoto = static_cast<IObjetBase*>(pclPhoto);
  ASSERT_TRUE(ctx().bHAttacheMemoDino(piPhoto, m_clDossier.W(L"photo.bin").c_str(), 0, L"info")) << nErreur();
  const std::string sDossier = m_clDossier.A("ici");
  ASSERT_EQ(::mkdir(sDossier.c_str(), 0700), 0);
  const std::string sVictime = m_clDossier.A("victime.txt");
  {
    std::FILE* pf = std::fopen(sVictime.c_str(), "wb");
    std::fputs("intact", pf);
    std::fclose(pf);
  }
  ASSERT_EQ(::symlink(sVictime.c_str(), (sDossier + "/photo.bin").c_str()), 0);
  char achCourant[4096];
  ASSERT_NE(::getcwd(achCourant, sizeof achCourant), nullptr);
  ASSERT_EQ(::chdir(sDossier.c_str()), 0);
  const bool bLien = ctx().bHExtraitMemoDino(piPhoto, nullptr);
  ::unlink((sDossier + "/photo.bin").c_str());
  const bool bPlain = ctx().bHExtraitMemoDino(piPhoto, nullptr);
  ASSERT_EQ(::chdir(achCourant), 0);
  EXPECT_FALSE(bLien);
  EXPECT_EQ(sKLRecFichier(sVictime), "intact");
  EXPECT_TRUE(bPlain) << nErreur();
  EXPECT_EQ(sKLRecFichier(sDossier + "/photo.bin"), "photo");
  EXPECT_NE(pclPhoto->xcsGetInfoMemo().find(L"info"), std::wstring::npos);
}

namespace {

// A machine whose engine context is the test's.
class CVMContexteKLRec final : public CVMSansEffet {
 public:
  explicit CVMContexteKLRec(CContext* pcl) : m_pcl(pcl) {}
  IQBContextExtended* piGetContexteQB(CXError*) override { return m_pcl; }

 private:
  CContext* m_pcl;
};

// A declaration whose entry 2 names a description.
class CAttributKLRec final : public IAttributExtension {
 public:
  explicit CAttributKLRec(const wchar_t* psz) : m_psz(psz) {}
  int vnGetVersionIAttributExtension() const override { return 1; }
  ETypeAttribut veGetTypeAttribut() const override { return static_cast<ETypeAttribut>(2); }
  ETypeValeur veGetTypeValeur() const override { return TYPE_VALEUR_CHAINE; }
  int vnGetValeur() const override { return 0; }
  const wchar_t* vpszGetValeur() const override { return m_psz; }
  void vRemplitValeur(CAny&) const override {}
  const CAny* vpclGetValeur() const override { return nullptr; }
  IAttributExtension* vpclClone() const override { return nullptr; }
  int vnGetTypeValeur() const override { return 16; }

 private:
  const wchar_t* m_psz;
};

class CDeclarationKLRec final : public IListeAttribut {
 public:
  explicit CDeclarationKLRec(const wchar_t* psz) : m_cl(psz) {}
  IAttributExtension* vpiGetAttributType(IAttributExtension::ETypeAttribut e) const override {
    return static_cast<unsigned>(e) == 2 ? const_cast<CAttributKLRec*>(&m_cl) : nullptr;
  }

 private:
  CAttributKLRec m_cl;
};

}  // namespace

TEST_F(KLRecord, ADeclarationNamesTheDescriptionOfAFixedRecordAndNoneMakesAGenericOne) {
  CVMContexteKLRec clVM(&ctx());
  CCtxInfo clCtx(&clVM);
  const CDeclarationKLRec clDeclaration(L"Fiche");
  clCtx.m_piDeclaration = &clDeclaration;
  _CXErrorModule7 clErreur;
  CKLRecord* pcl = CKLRecord::s_pclCreeObjet(&clCtx, &clErreur);
  ASSERT_NE(pcl, nullptr) << nKLRecDetail(clErreur);
  m_tabRecords.push_back(pcl);
  EXPECT_NE(pcl->byGetFlags() & CKLRecord::kFLAG_FIXE, 0);
  EXPECT_STREQ(pcl->vcsSourceTableName().pszGet(), L"Fiche");
  EXPECT_EQ(pcl->dwGetRefCount(), 1u);
  // An unknown description: no record, the engine's error.
  const CDeclarationKLRec clInconnue(L"Inconnue");
  clCtx.m_piDeclaration = &clInconnue;
  EXPECT_EQ(CKLRecord::s_pclCreeObjet(&clCtx, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70018u);
  // No declaration: a generic record.
  clCtx.m_piDeclaration = nullptr;
  clErreur.RAZ();
  CKLRecord* pclGenerique = CKLRecord::s_pclCreeObjet(&clCtx, &clErreur);
  ASSERT_NE(pclGenerique, nullptr);
  m_tabRecords.push_back(pclGenerique);
  EXPECT_EQ(pclGenerique->byGetFlags(), 0);
  EXPECT_FALSE(pclGenerique->bIsValid());
}

namespace {

class CVisiteurKLRec final : public IObjetSousElement::IVisiteurSousElement {
 public:
  unsigned int veVisite(const wchar_t* pszNom, IObjetBase* piElement) override {
    m_tabNoms.emplace_back(pszNom);
    m_bObjets = m_bObjets && piElement != nullptr;
    return 0;
  }
  std::vector<std::wstring> m_tabNoms;
  bool m_bObjets = true;
};

// A serialiser of a format other than JSON.
class CSerialiseKLRec final : public ISerialiseObjetComposante {
 public:
  int vnGetVersionISerialiseObjetComposante() override { return kVERSION; }
  int veGetFormat() const override { return FORMAT_BINAIRE; }
  void vSerialiseComposante(const CSimpleBuffer*) override {}
  void vDeserialiseComposante(CSimpleBuffer*) override {}
  IObjetBase* vpiGetGenerateurJSON() override { return nullptr; }
  IObjetBase* vpiGetObjetJSON() override { return nullptr; }
  CVM* vpiGetVM() override { return nullptr; }
};

}  // namespace

TEST_F(KLRecord, TheItemsAreWalkedInTheirOrderAndOnlyJSONIsTheRecordsOwnSerialisation) {
  CKLRecord* pcl = pclRecord(L"Fiche");
  bool bPossede = false;
  EXPECT_EQ(pcl->vePossedeSousElement(bPossede), 0u);
  EXPECT_TRUE(bPossede);
  CVisiteurKLRec clVisiteur;
  EXPECT_EQ(pcl->veParcourtSousElement(&clVisiteur), 0u);
  EXPECT_EQ(clVisiteur.m_tabNoms, (std::vector<std::wstring>{L"Nom", L"Tab", L"Vide", L"K"}));
  EXPECT_TRUE(clVisiteur.m_bObjets);
  EXPECT_EQ(pcl->nGetNbItemObjects(), 4u);
  CKLRecord* pclVide = pclRecord(nullptr);
  EXPECT_EQ(pclVide->vePossedeSousElement(bPossede), 0u);
  EXPECT_FALSE(bPossede);
  EXPECT_EQ(pclVide->veParcourtSousElement(&clVisiteur), IObjetCollection::kVE_ECHEC);
  EXPECT_TRUE(pcl->vbSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_JSON));
  EXPECT_FALSE(pcl->vbSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_BINAIRE));
  CSerialiseKLRec clBinaire;
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(pcl->vbSerialise(&clBinaire, &clErreur));
  EXPECT_FALSE(pcl->vbDeserialise(&clBinaire, &clErreur));
}

TEST_F(KLRecord, AComputedItemIsEvaluatedThroughTheSQLLibraryAndAFailedEvaluationIs71053) {
  test::CFakeRequeteManager clSQL;
  CKLRecord* pcl = pclRecord(L"Saisie");
  CKLRecordItem* pclCalc = pclRubrique(pcl, L"Calc");
  _CXErrorModule7 clErreur;
  const CAny clValeur = pclCalc->GetValue(nullptr, &clErreur);
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
  EXPECT_EQ(clValeur.nGetTypeCode(), 8);  // what the library's expression answers
  EXPECT_EQ(Lit<i32>(clValeur), 0);
  // The next expression compiled (a new Record's: each keeps its own) fails.
  clSQL.m_stProchaine.bEvalue = false;
  pclRubrique(pclRecord(L"Saisie"), L"Calc")->GetValue(nullptr, &clErreur);
  EXPECT_EQ(nKLRecDetail(clErreur), 71053u);
  for (IObjetBase* pi : m_tabTenus) pi->vRelease();
  m_tabTenus.clear();
  for (CKLRecord* p : m_tabRecords) p->dwRelease();
  m_tabRecords.clear();
  EXPECT_EQ(clSQL.m_nVivantes, 0);  // every expression made was given back
}

// A computed item's expression is compiled against its Record's cache of
// expressions: through it the expression reads the Record's items by name,
// each Record its own, and can write none of them (72321).
TEST_F(KLRecord, AComputedItemReadsTheItemsOfItsOwnRecordThroughTheRecordsCache) {
  test::CFakeRequeteManager clSQL;
  std::vector<IDataAccessSqlOp*> tabCaches;
  unsigned int nRefus = 0;
  clSQL.m_stProchaine.fnValeur = [&](IDataAccessSqlOp* piAcces, CAny* pclResultat) {
    ASSERT_NE(piAcces, nullptr);
    tabCaches.push_back(piAcces);
    IItemData* pi = piAcces->piGetItemData(L"NOM");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi, piAcces->piGetItemData(L"nom"));  // one view an item
    EXPECT_EQ(std::wstring(pi->pszGetName()), L"Nom");
    EXPECT_FALSE(pi->bKey());
    EXPECT_EQ(piAcces->piGetItemData(L"Absent"), nullptr);
    _CXErrorModule7 clRefus;
    CAny clAutre = AnyTexte(L"x");
    EXPECT_FALSE(pi->vbSetValueFast(&clAutre, -1, &clRefus));
    nRefus = clRefus.nGetUserErrorCode();
    pi->xGetValue(pclResultat, -1, 0);
  };
  CKLRecord* pclA = pclRecord(L"Saisie");
  CKLRecord* pclB = pclRecord(L"Saisie");
  Donne(pclRubrique(pclA, L"Nom"), AnyTexte(L"Jean"));
  Donne(pclRubrique(pclB, L"Nom"), AnyTexte(L"Anne"));
  _CXErrorModule7 clErreur;
  EXPECT_EQ(sTexte(pclRubrique(pclA, L"Calc")->GetValue(nullptr, &clErreur)), L"Jean");
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
  EXPECT_EQ(nRefus, 72321u);
  EXPECT_EQ(sTexte(pclRubrique(pclB, L"Calc")->GetValue(nullptr, &clErreur)), L"Anne");
  // The first Record's expression, kept, reads its item as it is now.
  Donne(pclRubrique(pclA, L"Nom"), AnyTexte(L"Paul"));
  EXPECT_EQ(sTexte(pclRubrique(pclA, L"Calc")->GetValue(nullptr, &clErreur)), L"Paul");
  EXPECT_EQ(clSQL.m_nAppels, 2);
  ASSERT_EQ(tabCaches.size(), 3u);
  EXPECT_NE(tabCaches[0], tabCaches[1]);
  EXPECT_EQ(tabCaches[0], tabCaches[2]);
  for (IObjetBase* pi : m_tabTenus) pi->vRelease();
  m_tabTenus.clear();
  for (CKLRecord* p : m_tabRecords) p->dwRelease();
  m_tabRecords.clear();
  EXPECT_EQ(clSQL.m_nVivantes, 0);
}

// Through the SQL library's own query manager, the computed item Calc (its
// expression the item Nom) reads the Nom of its own Record, as it is at
// each read.
TEST_F(KLRecord, AComputedItemReadsItsOwnRecordThroughTheSQLLibrarysQueryManager) {
  test::CRequeteManagerReel clSQL;
  ASSERT_TRUE(clSQL.bPret());
  {
    CKLRecord* pclA = pclRecord(L"Saisie");
    CKLRecord* pclB = pclRecord(L"Saisie");
    Donne(pclRubrique(pclA, L"Nom"), AnyTexte(L"Jean"));
    Donne(pclRubrique(pclB, L"Nom"), AnyTexte(L"Anne"));
    _CXErrorModule7 clErreur;
    EXPECT_EQ(sTexte(pclRubrique(pclA, L"Calc")->GetValue(nullptr, &clErreur)), L"Jean");
    ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur) << " " << clErreur.pszGetUserMessage();
    EXPECT_EQ(sTexte(pclRubrique(pclB, L"Calc")->GetValue(nullptr, &clErreur)), L"Anne");
    Donne(pclRubrique(pclA, L"Nom"), AnyTexte(L"Paul"));
    EXPECT_EQ(sTexte(pclRubrique(pclA, L"Calc")->GetValue(nullptr, &clErreur)), L"Paul");
    // Written, it is refused as a computed item.
    pclRubrique(pclA, L"Calc")->SetValue(nullptr, &clErreur, AnyTexte(L"x"));
    EXPECT_EQ(nKLRecDetail(clErreur), 71056u);
  }
  // The expressions go back to the library before it ends.
  for (IObjetBase* pi : m_tabTenus) pi->vRelease();
  m_tabTenus.clear();
  for (CKLRecord* p : m_tabRecords) p->dwRelease();
  m_tabRecords.clear();
}

// A computed item is compiled once for its Record, not for each operation:
// the Record keeps the expression across reads; another Record compiles its
// own; a copy that gives the Record another description drops it; every
// expression goes back to the library with its Record.
TEST_F(KLRecord, AComputedItemIsCompiledOncePerRecord) {
  test::CFakeRequeteManager clSQL;
  {
    CKLRecord* pcl = pclRecord(L"Saisie");
    CKLRecordItem* pclCalc = pclRubrique(pcl, L"Calc");
    _CXErrorModule7 clErreur;
    EXPECT_EQ(pcl->nGetNbExpressions(), 0);
    for (int i = 0; i < 3; ++i) {
      pclCalc->GetValue(nullptr, &clErreur);
      ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
    }
    CAny clTexte;
    pcl->xGetContent(nullptr, L"\t", L"\t", 0, &clTexte);
    EXPECT_EQ(clSQL.m_nAppels, 1);
    EXPECT_EQ(pcl->nGetNbExpressions(), 1);
    EXPECT_EQ(clSQL.m_nVivantes, 1);
    CKLRecord* pclAutre = pclRecord(L"Saisie");
    pclRubrique(pclAutre, L"Calc")->GetValue(nullptr, &clErreur);
    EXPECT_EQ(clSQL.m_nAppels, 2);
    // Another description: the Record's expressions go.
    CKLRecord* pclFiche = pclRecord(L"Fiche");
    _CXErrorModule7 clCopie;
    pcl->CopieObjet(nullptr, &clCopie, pclFiche);
    ASSERT_EQ(clCopie.nGetUserErrorCode(), 0u);
    EXPECT_EQ(pcl->nGetNbExpressions(), 0);
    EXPECT_EQ(clSQL.m_nVivantes, 1);
  }
  for (IObjetBase* pi : m_tabTenus) pi->vRelease();
  m_tabTenus.clear();
  for (CKLRecord* p : m_tabRecords) p->dwRelease();
  m_tabRecords.clear();
  EXPECT_EQ(clSQL.m_nVivantes, 0);
}

// The machine reaches a Record and its items through the hooks of their
// classes: it creates, copies and resets them, reads the Record's table and
// content, opens its items and reads and writes an item's value and null
// state.
namespace {
class CVMRetourHooks final : public CVMSansEffet {
 public:
  void RetourMethodeComposante(CCtxInfo*, void* p, unsigned int nCode) override {
    m_nCode = nCode;
    if (nCode == 1) m_nEntier = *static_cast<const int*>(p);
    if (nCode == 121) m_sTexte = p != nullptr ? static_cast<const wchar_t*>(p) : L"(null)";
    if (nCode == 31) m_clValeur = *static_cast<const CAny*>(p);
  }
  unsigned int m_nCode = 0;
  int m_nEntier = -1;
  std::wstring m_sTexte;
  CAny m_clValeur;
};
using PFN_KLRecHook = void* (*)(void**, CCtxInfo*, CXError*);
using PFN_KLRecGet = int (*)(void*, CCtxInfo*, CXError*);
using PFN_KLRecSet = void (*)(void*, void**, CCtxInfo*, CXError*);
using PFN_KLRecRAZ = void (*)(void*, CCtxInfo*, CXError*);
using PFN_KLRecCopie = void (*)(void*, void*, CCtxInfo*, CXError*);
using PFN_KLRecAccesseur = void* (*)(void*, CCtxInfo*, CXError*);
const STKLOPropriete& stKLRecPropriete(int nClasse, int i) { return gpstTabClasse7[nClasse]->ptabPropriete[i]; }
}  // namespace

TEST_F(KLRecord, TheMachineReachesARecordAndItsItemsThroughTheirClassHooks) {
  CFakeStrMemAlloc clAllocateur;
  CInstalleStrMemAlloc clInstalle{&clAllocateur};
  CVMRetourHooks clVM;
  CCtxInfo clCtx(&clVM);
  _CXErrorModule7 clErreur;
  const STKLOClasse& stRec = *gpstTabClasse7[7];
  const STKLOClasse& stRub = *gpstTabClasse7[8];
  // A declaration without description: a generic empty Record.
  auto* piObjet = static_cast<IObjetComposante*>(reinterpret_cast<PFN_KLRecHook>(
      static_cast<const STKLSyntaxe*>(stRec.ptabConstructeur)[0].pfnFonction)(nullptr, &clCtx, &clErreur));
  ASSERT_NE(piObjet, nullptr);
  auto* pclVide = static_cast<CKLRecord*>(piObjet->vpGetObjetC());
  EXPECT_FALSE(pclVide->bIsValid());
  reinterpret_cast<PFN_KLRecRAZ>(stRec.pfnRAZ)(pclVide, &clCtx, &clErreur);
  EXPECT_EQ(nKLRecDetail(clErreur), 71805u);
  // The copy hook gives it the source's description and values.
  CKLRecord* pclFiche = pclRecord(L"Fiche");
  Donne(pclRubrique(pclFiche, L"Nom"), AnyTexte(L"abc"));
  clErreur.RAZ();
  reinterpret_cast<PFN_KLRecCopie>(stRec.pfnCopie)(pclVide, pclFiche, &clCtx, &clErreur);
  ASSERT_EQ(clErreur.nGetUserErrorCode(), 0u) << nKLRecDetail(clErreur);
  reinterpret_cast<PFN_KLRecGet>(stKLRecPropriete(7, 0).pfnGet)(pclVide, &clCtx, &clErreur);
  EXPECT_EQ(clVM.m_nCode, 121u);
  EXPECT_EQ(clVM.m_sTexte, L"Fiche");
  EXPECT_EQ(stKLRecPropriete(7, 0).pfnSet, nullptr);  // the engine alone names it
  const wchar_t* pszNom = L"Copie";
  void* tabNom[] = {&pszNom};
  KLL_CKLRecord_FS_SourceTable(pclVide, tabNom, &clCtx, &clErreur);
  EXPECT_STREQ(pclVide->pszGetName(), L"Copie");
  reinterpret_cast<PFN_KLRecGet>(stKLRecPropriete(7, 1).pfnGet)(pclVide, &clCtx, &clErreur);
  EXPECT_EQ(clVM.m_nCode, 31u);
  EXPECT_EQ(sTexte(clVM.m_clValeur).substr(0, 4), L"abc\t");
  // The accessor answers the Record itself, one reference more, whose
  // sub-elements are its items.
  auto* piItems = static_cast<IObjetBase*>(
      reinterpret_cast<PFN_KLRecAccesseur>(stRec.ptabAccesseur[0].pfnAccesseur)(pclVide, &clCtx, &clErreur));
  ASSERT_NE(piItems, nullptr);
  EXPECT_EQ(pclVide->dwGetRefCount(), 2u);
  IObjetSousElement* piSous = piItems->vpiGetIObjetSousElement();
  ASSERT_NE(piSous, nullptr);
  piSous->vRelease();
  piItems->vRelease();
  // An item: its value written as the given dynamic value, read back; its
  // null state.
  CKLRecordItem* pclNom = pclRubrique(pclVide, L"Nom");
  ASSERT_NE(pclNom, nullptr);
  CAny clValeur = AnyTexte(L"xyz");
  void* tabValeur[] = {&clValeur};
  reinterpret_cast<PFN_KLRecSet>(stKLRecPropriete(8, 0).pfnSet)(pclNom, tabValeur, &clCtx, &clErreur);
  EXPECT_EQ(sLu(pclNom), L"xyz");
  EXPECT_EQ(sLu(pclRubrique(pclFiche, L"Nom")), L"abc");  // a copy, not a share
  reinterpret_cast<PFN_KLRecGet>(stKLRecPropriete(8, 0).pfnGet)(pclNom, &clCtx, &clErreur);
  EXPECT_EQ(clVM.m_nCode, 31u);
  EXPECT_EQ(sTexte(clVM.m_clValeur), L"xyz");
  reinterpret_cast<PFN_KLRecGet>(stKLRecPropriete(8, 1).pfnGet)(pclNom, &clCtx, &clErreur);
  EXPECT_EQ(clVM.m_nCode, 1u);
  EXPECT_EQ(clVM.m_nEntier, 0);
  signed char cNul = 1;
  void* tabNul[] = {&cNul};
  reinterpret_cast<PFN_KLRecSet>(stKLRecPropriete(8, 1).pfnSet)(pclNom, tabNul, &clCtx, &clErreur);
  reinterpret_cast<PFN_KLRecGet>(stKLRecPropriete(8, 1).pfnGet)(pclNom, &clCtx, &clErreur);
  EXPECT_EQ(clVM.m_nEntier, 1);
  // An item's elements: the item itself, one language reference more.
  CKLRecordItem* pclTab = pclRubrique(pclVide, L"Tab");
  auto* piElements = static_cast<IObjetBase*>(
      reinterpret_cast<PFN_KLRecAccesseur>(stRub.ptabAccesseur[0].pfnAccesseur)(pclTab, &clCtx, &clErreur));
  ASSERT_NE(piElements, nullptr);
  IObjetCollection* piCollection = piElements->vpiGetIObjetCollection();
  ASSERT_NE(piCollection, nullptr);
  EXPECT_EQ(piCollection->vnGetNbElementCollection(), 3);
  piCollection->vRelease();
  piElements->vRelease();
  // The reset hook gives the defaults back; a stand-alone item is made by
  // its constructor.
  clErreur.RAZ();
  reinterpret_cast<PFN_KLRecRAZ>(stRec.pfnRAZ)(pclVide, &clCtx, &clErreur);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_EQ(sLu(pclNom), L"");
  auto* piSeul = static_cast<IObjetComposante*>(reinterpret_cast<PFN_KLRecHook>(
      static_cast<const STKLSyntaxe*>(stRub.ptabConstructeur)[0].pfnFonction)(nullptr, &clCtx, &clErreur));
  ASSERT_NE(piSeul, nullptr);
  reinterpret_cast<PFN_KLRecCopie>(stRub.pfnCopie)(piSeul->vpGetObjetC(), pclNom, &clCtx, &clErreur);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  piSeul->vRelease();
  piObjet->vRelease();
}

TEST(CacheExpressionsRecord, ACopyForAnotherContextIsANewCacheRegisteredOnceUnderTheOriginal) {
  auto* pclCache = new CFakeExpressionCache();
  pclCache->dwAddRef();
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CFakeExpressionCache* pclCopie = pclCache->vxpclCopyContext(&clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_NE(pclCopie, pclCache);
  // A new cache: its expressions are made again when asked of it.
  EXPECT_EQ(pclCopie->nGetNbExpressions(), 0);
  EXPECT_EQ(pclCopie->pclGetDataAccess(), nullptr);
  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(pclCache, &p, nullptr));
  EXPECT_EQ(p, pclCopie);
  // The copy the map holds wins, given with one more reference.
  EXPECT_EQ(pclCache->vxpclCopyContext(&clCopies, nullptr, 0), pclCopie);
  pclCopie->dwRelease();
  pclCopie->dwRelease();
  pclCache->dwRelease();
}

}  // namespace vj::test
