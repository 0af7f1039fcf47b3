// The record values of the language through the context, over a real data
// file: the options of the item list, a record value added to a file (its
// own description: the record as it is; another: the items of the same
// name), a copy into the file's buffer that leaves the access as it was,
// resets, and the object copies' refusal of what is not a record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/CKLRecord.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

// The two tables share the names Nom and IDClient but list them in opposite order, so a copy that
// went by position instead of name would put values in the wrong items. Ville exists only in
// Client, Note and Photo only in Prospect. Client's IDClient and Nom carry cle=1 and cle=2, and
// the tests walk and search the file by these two.
constexpr const char* kENREG_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "table Prospect id=2 guid=G2 abr=PR physique=prospect typebase=100\n"
    "rubrique Prospect Nom id=21 type=2 taille=30\n"
    "rubrique Prospect IDClient id=22 type=24 taille=8\n"
    "rubrique Prospect Note id=23 type=2 taille=10\n"
    "rubrique Prospect Photo id=24 type=30 taille=8\n";

// The identity the record types are asked by (any address serves).
char gcEnregType;
// A second variable, so that the two types get different addresses. Both are plain bytes cast to
// ITypeDescription*, good for comparing as pointers but not for calling through.
char gcRubriqueType;

}  // namespace

// Holds what the tests share: a context over a fresh folder with the analysis above, and the
// record values each test asks for. Values are filled and read back through short-lived
// CFakeDataAccess objects bound with InitDataAccess, so what a test reads comes from the record
// value itself and not from the file's own access.
class ContexteEnregistrements : public ContexteQB {
 protected:
  // The folder and its analysis come first, since the context is then prepared on a.vjd; a fatal
  // failure there ends the set-up before a context exists.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kENREG_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
    // These are static members, shared by the whole process, so TearDown sets them back to null to
    // keep them from reaching later tests.
    CKLRecord::ms_piType = reinterpret_cast<ITypeDescription*>(&gcEnregType);
    CKLRecordItem::ms_piType = reinterpret_cast<ITypeDescription*>(&gcRubriqueType);
  }
  // Drops the one reference held on each record value, then the context. A test may already have
  // reset the context itself: the second reset does nothing, and the record values are then
  // released after it.
  void TearDown() override {
    for (CKLRecord* pcl : m_tabRecords) pcl->dwRelease();
    m_pclContexte.reset();
    CKLRecord::ms_piType = nullptr;
    CKLRecordItem::ms_piType = nullptr;
  }
  // The description is reached through the context's own access to the table, so this helper needs
  // a live context.
  CTableDesc* pclDesc(const wchar_t* pszTable) { return ctx().xpclGetUserDataAccess(pszTable)->pclGetTableDesc(); }
  // A record value of that table's description (none: without), kept by
  // the test.
  CKLRecord* pclRecord(const wchar_t* pszTable) {
    // No dwAddRef here: the new record value is taken as already holding the reference that
    // TearDown releases. The CKLRecordItem objects, made with new in the tests, do need their own
    // dwAddRef and dwRelease pair.
    m_tabRecords.push_back(CKLRecord::s_xpclNouveau(pszTable != nullptr ? pclDesc(pszTable) : nullptr));
    return m_tabRecords.back();
  }
  // Writes one item through an access that lives only for this call. The value stays in the
  // record, where a later access bound to it finds it. The local copy of clValeur is there because
  // xSetValue is given a non-const pointer.
  void Donne(CKLRecord* pcl, const wchar_t* pszRubrique, const CAny& clValeur) {
    CFakeDataAccess clAcces(pcl->pszGetName());
    pcl->InitDataAccess(&clAcces);
    CAny cl = clValeur;
    clAcces.xpclGetItemData(pszRubrique)->xSetValue(&cl, -1, 0);
  }
  // Reads an item as text and narrows it character by character, which suits only the plain ASCII
  // values used in these tests.
  std::string sTexte(CDataAccess* pcl, const wchar_t* pszRubrique) {
    CAny cl;
    pcl->xpclGetItemData(pszRubrique)->xGetValue(&cl, -1, 0);
    std::wstring s;
    QBMISC_bValeurChaine(&cl, &s);
    return std::string(s.begin(), s.end());
  }
  static IObjetBase* pi(CKLRecord* pcl) { return static_cast<IObjetBase*>(pcl); }
  // The form the machine hands a Record over as: its component object (at
  // another address than the Record itself).
  static IObjetComposante* piComposante(CKLRecord* pcl) { return static_cast<IObjetComposante*>(pcl); }

  // One reference per entry, released in TearDown.
  std::vector<CKLRecord*> m_tabRecords;
  CFakeStrMemAlloc m_alloc;
  // Must stay declared after m_alloc, whose address it takes. Members go in reverse order, so the
  // installer is destroyed before the allocator, and both after TearDown has released the record
  // values.
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(ContexteEnregistrements, TheItemListNormalisesItsOptions) {
  // Input options beside the list options they must become. With none, 0x16 applies; 1 gives 0x16
  // | 0x80 = 0x96 and 0x20 gives 0x16 | 0x8 = 0x1E. In 0x101 the 0x100 bit is dropped, leaving
  // 0x96. 0x4 and 0x2008 come through unchanged, without the 0x16.
  struct {
    u32 nOptions;
    u32 nListe;
  } const kCas[] = {{0, 0x16}, {1, 0x96}, {0x20, 0x1E}, {0x101, 0x96}, {0x4, 0x4}, {0x8 | 0x2000, 0x2008}};
  CKLRecord* pcl = pclRecord(L"Client");
  for (const auto& c : kCas) {
    EXPECT_EQ(CContext::s_xnOptionsListeRubriqueDino(c.nOptions), c.nListe) << std::hex << c.nOptions;
    wchar_t* psz = nullptr;
    ASSERT_TRUE(ctx().bHListeRubriqueDino(&psz, piComposante(pcl), static_cast<int>(c.nOptions))) << nErreur();
    wchar_t* pszAttendu = nullptr;
    // The expected text is the table manager's own list for the same table, asked with the
    // normalised options, so the test fixes no wording of its own. This string is freed with
    // delete[], the context's one with FreeMemory.
    ctx().pclGetTableManager()->xHListeRubrique(pclDesc(L"Client"), c.nListe, &pszAttendu);
    ASSERT_NE(psz, nullptr);
    // A null list from the manager counts as empty, since the context returns a string in every
    // case.
    EXPECT_STREQ(psz, pszAttendu != nullptr ? pszAttendu : L"") << std::hex << c.nOptions;
    delete[] pszAttendu;
    ctx().FreeMemory(psz);
  }
  wchar_t* psz = nullptr;
  // psz is null before the call, so the checks below show that even a refused option hands back an
  // allocated empty string, which the caller still has to free.
  EXPECT_FALSE(ctx().bHListeRubriqueDino(&psz, piComposante(pcl), 0x200));
  EXPECT_EQ(nErreurLevee(), 72302u);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"");
  ctx().FreeMemory(psz);
  // With valid options but a record value that has no description, the error is a different one:
  // 71805.
  EXPECT_FALSE(ctx().bHListeRubriqueDino(&psz, piComposante(pclRecord(nullptr)), 0));
  EXPECT_EQ(nErreurLevee(), 71805u);
  ctx().FreeMemory(psz);
}

TEST_F(ContexteEnregistrements, ARecordValueIsAddedAsItIsOrByTheItemsOfTheSameName) {
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", nullptr)) << nErreur();
  CKLRecord* pclPropre = pclRecord(L"Client");
  Donne(pclPropre, L"IDClient", AnyEntier(9, 7));
  Donne(pclPropre, L"Nom", AnyTexte(CXYString<char>("Sept")));
  Donne(pclPropre, L"Ville", AnyTexte(CXYString<char>("Lyon")));
  ASSERT_TRUE(ctx().bHAjouteDino(L"Client", pi(pclPropre), 0)) << nErreur();
  CKLRecord* pclAutre = pclRecord(L"Prospect");
  Donne(pclAutre, L"IDClient", AnyEntier(9, 8));
  Donne(pclAutre, L"Nom", AnyTexte(CXYString<char>("Huit")));
  Donne(pclAutre, L"Note", AnyTexte(CXYString<char>("x")));
  // Clears Client's buffer between the two adds. The Prospect value has no Ville, so without this
  // the second record could take over "Lyon" from the first, and the check for an empty Ville
  // below would fail.
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
  ASSERT_TRUE(ctx().bHAjouteDino(L"Client", pi(pclAutre), 0)) << nErreur();
  CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
  const CAny clSept = AnyTexte(CXYString<char>("Sept"));
  // Each record is found again by its Nom, which shows that the add also made it reachable through
  // that item.
  ASSERT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"Nom", &clSept, 0));
  EXPECT_EQ(sTexte(pcl, L"Nom"), "Sept");
  EXPECT_EQ(sTexte(pcl, L"Ville"), "Lyon");
  const CAny clHuit = AnyTexte(CXYString<char>("Huit"));
  ASSERT_TRUE(ctx().bHLitRecherchePremier(L"Client", L"Nom", &clHuit, 0));
  EXPECT_EQ(sTexte(pcl, L"Nom"), "Huit");
  EXPECT_EQ(sTexte(pcl, L"Ville"), "");
  // A bad add option opens nothing and adds nothing.
  EXPECT_FALSE(ctx().bHAjouteDino(L"Client", pi(pclPropre), 0x100 | 0x400));
  EXPECT_EQ(nErreurLevee(), 72312u);
}

TEST_F(ContexteEnregistrements, ACopyIntoTheFileBufferLeavesTheAccessAsItWas) {
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
  CAny clId = AnyEntier(9, 1);
  ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1));
  ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreur();
  // Puts the access on an existing record, number 1. The checks after the copy compare against
  // this state.
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0));
  CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
  // Makes Prospect the last used access, although the copy works on Client. The copy must put this
  // back, as checked below.
  ctx().pclGetTableManager()->SetLastUsedDataAccess(ctx().xpclGetUserDataAccess(L"Prospect"));
  CKLRecord* pclValeur = pclRecord(L"Prospect");
  Donne(pclValeur, L"Nom", AnyTexte(CXYString<char>("Copie")));
  // Destination first, source second. The value has Prospect's description, so only items of the
  // same name can land in Client's buffer.
  ASSERT_TRUE(ctx().bHCopieEnregDino(L"Client", pi(pclValeur), nullptr, nullptr, 0)) << nErreur();
  EXPECT_EQ(sTexte(pcl, L"Nom"), "Copie");
  // Still an existing record with original number 1: the copy changed the buffer's contents
  // without turning it into a new record.
  EXPECT_FALSE(pcl->bNewRecord());
  EXPECT_EQ(pcl->vllGetOriginalRecNum(pcl->vpclGetCurrentRecord()), 1);
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), ctx().xpclGetUserDataAccess(L"Prospect"));
  // Back into a record value, and between two record values.
  CKLRecord* pclRetour = pclRecord(L"Client");
  ASSERT_TRUE(ctx().bHCopieEnregDino(pi(pclRetour), L"Client", nullptr, nullptr, 0)) << nErreur();
  CKLRecord* pclTroisieme = pclRecord(L"Prospect");
  // Option 0x1000 is accepted between two record values, while 0x1 is refused below with 72302.
  // "Copie" has by now gone from Prospect to Client and back to Prospect.
  ASSERT_TRUE(ctx().bHCopieEnregDino(pi(pclTroisieme), pi(pclRetour), nullptr, nullptr, 0x1000)) << nErreur();
  CFakeDataAccess clAcces(pclTroisieme->pszGetName());
  // This access stays bound until the end of the test, so the reset further down is seen through
  // the same access.
  pclTroisieme->InitDataAccess(&clAcces);
  EXPECT_EQ(sTexte(&clAcces, L"Nom"), "Copie");
  EXPECT_FALSE(ctx().bHCopieEnregDino(pi(pclTroisieme), pi(pclRetour), nullptr, nullptr, 0x1));
  EXPECT_EQ(nErreurLevee(), 72302u);
  // A reset of one item, then of all.
  ASSERT_TRUE(ctx().bHRAZDino(pi(pclTroisieme), L"Nom")) << nErreur();
  EXPECT_EQ(sTexte(&clAcces, L"Nom"), "");
  // Resetting all items of a record value without description succeeds: there is nothing to clear,
  // and that is no error.
  EXPECT_TRUE(ctx().bHRAZDino(pi(pclRecord(nullptr)), nullptr)) << nErreur();
}

// A record value copied from a file outlives the file: closed, the value
// still reads its items and, added again once the file is back, writes
// them; it outlives the context itself (its accesses and descriptions
// freed) and is let go after it.
TEST_F(ContexteEnregistrements, ARecordValueOutlivesItsFileAndItsContext) {
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
  CAny clId = AnyEntier(9, 1);
  CAny clNom = AnyTexte(CXYString<char>("Garde"));
  ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1));
  ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1));
  ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreur();
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0));
  CKLRecord* pclValeur = pclRecord(L"Client");
  ASSERT_TRUE(ctx().bHCopieEnregDino(pi(pclValeur), L"Client", nullptr, nullptr, 0)) << nErreur();
  ASSERT_TRUE(ctx().bHFerme(L"*")) << nErreur();
  {
    // Scoped so that this access is gone before Donne binds another one to the same record value.
    CFakeDataAccess clAcces(pclValeur->pszGetName());
    pclValeur->InitDataAccess(&clAcces);
    EXPECT_EQ(sTexte(&clAcces, L"Nom"), "Garde");
  }
  // A new IDClient, 2 after 1, makes the added record the last one in IDClient order, which is
  // where bHLitDernier looks for it.
  Donne(pclValeur, L"IDClient", AnyEntier(9, 2));
  // Nothing here reopens Client after the close: the add has to bring the file back itself.
  ASSERT_TRUE(ctx().bHAjouteDino(L"Client", pi(pclValeur), 0)) << nErreur();
  ASSERT_TRUE(ctx().bHLitDernier(L"Client", L"IDClient", 0)) << nErreur();
  EXPECT_EQ(sTexte(ctx().xpclGetUserDataAccess(L"Client"), L"Nom"), "Garde");
  // From here on ctx() must not be used. The read below relies only on what the record value
  // itself keeps.
  m_pclContexte.reset();
  CFakeDataAccess clAcces(pclValeur->pszGetName());
  pclValeur->InitDataAccess(&clAcces);
  EXPECT_EQ(sTexte(&clAcces, L"Nom"), "Garde");
}

TEST_F(ContexteEnregistrements, TheObjectCopiesTakeOnlyRecordValues) {
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", nullptr)) << nErreur();
  _CXErrorModule7 clErreur;
  // An item is an IObjetBase too, so it passes the compiler and has to be refused at run time.
  auto* pclRubrique = new CKLRecordItem(pclRecord(L"Client"), L"Nom");
  pclRubrique->dwAddRef();
  EXPECT_FALSE(ctx().bObjetVersFichier(L"Client", static_cast<IObjetBase*>(pclRubrique), &clErreur));
  pclRubrique->dwRelease();
  // The refusal is silent: false is returned and the user error code stays 0. A null object,
  // below, gets the same treatment.
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  EXPECT_FALSE(ctx().bFichierVersObjet(L"Client", nullptr, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 0u);
  CKLRecord* pclValeur = pclRecord(L"Client");
  Donne(pclValeur, L"Nom", AnyTexte(CXYString<char>("Objet")));
  // Only the buffer is filled. No add follows, and the text is read straight from Client's access.
  ASSERT_TRUE(ctx().bObjetVersFichier(L"Client", pi(pclValeur), &clErreur));
  EXPECT_EQ(sTexte(ctx().xpclGetUserDataAccess(L"Client"), L"Nom"), "Objet");
  CKLRecord* pclVide = pclRecord(nullptr);
  ASSERT_TRUE(ctx().bFichierVersObjet(L"Client", pi(pclVide), &clErreur));
  // The record value started without a description and must have received one with the copy;
  // without it, no item could be read by name.
  ASSERT_NE(pclVide->pclGetTableDesc(), nullptr);
  CFakeDataAccess clAcces(pclVide->pszGetName());
  pclVide->InitDataAccess(&clAcces);
  EXPECT_EQ(sTexte(&clAcces, L"Nom"), "Objet");
  // A record value without description cannot go to a file.
  EXPECT_FALSE(ctx().bObjetVersFichier(L"Client", pi(pclRecord(nullptr)), &clErreur));
  // Unlike the two refusals above, this one does report an error, found in the detail id.
  EXPECT_EQ(clErreur.nGetDetailId(), 71805u);
}

}  // namespace vj::test

namespace vj::test {

// Takes a memo through a record item with no data file involved: p.bin goes into the value, then
// out to q.bin. It then turns the whole record into text and resets one item.
TEST_F(ContexteEnregistrements, TheMemoOfARecordItemAndTheRecordAsText) {
  {
    std::FILE* pf = std::fopen(m_clDossier.A("p.bin").c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fputs("photo", pf);
    std::fclose(pf);
  }
  CKLRecord* pclValeur = pclRecord(L"Prospect");
  Donne(pclValeur, L"Nom", AnyTexte(CXYString<char>("Texte")));
  auto* pclPhoto = new CKLRecordItem(pclValeur, L"Photo");
  pclPhoto->dwAddRef();
  IObjetBase* piPhoto = static_cast<IObjetBase*>(pclPhoto);
  // The same call succeeds below with option 0, so it is the value 24 that is refused, with 72302.
  EXPECT_FALSE(ctx().bHAttacheMemoDino(piPhoto, m_clDossier.W(L"p.bin").c_str(), 24, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  ASSERT_TRUE(ctx().bHAttacheMemoDino(piPhoto, m_clDossier.W(L"p.bin").c_str(), 0, L"info")) << nErreur();
  ASSERT_TRUE(ctx().bHExtraitMemoDino(piPhoto, m_clDossier.W(L"q.bin").c_str())) << nErreur();
  std::FILE* pf = std::fopen(m_clDossier.A("q.bin").c_str(), "rb");
  ASSERT_NE(pf, nullptr);
  char ach[16] = {};
  // Asks for 16 bytes and gets 5, so the extracted file holds exactly "photo" and nothing more.
  // The zeroed array supplies the end of string for the comparison that follows.
  EXPECT_EQ(std::fread(ach, 1, sizeof ach, pf), 5u);
  std::fclose(pf);
  EXPECT_STREQ(ach, "photo");
  wchar_t* psz = nullptr;
  ASSERT_TRUE(ctx().bHInfoMemoDino(&psz, piPhoto)) << nErreur();
  ASSERT_NE(psz, nullptr);
  EXPECT_NE(std::wstring(psz).find(L"info"), std::wstring::npos) << psz;
  ctx().FreeMemory(psz);
  CAny clTexte;
  ASSERT_TRUE(ctx().bHRecupereEnregistrementAUDino(&clTexte, pi(pclValeur), L"|", L";", 0)) << nErreur();
  std::wstring sTexte;
  ASSERT_TRUE(QBMISC_bValeurChaine(&clTexte, &sTexte));
  // rfind from position 0 returns 0 only when the text starts with "Texte": Nom is the first item
  // of Prospect, so its value leads the record.
  EXPECT_EQ(sTexte.rfind(L"Texte", 0), 0u) << sTexte;
  // A reset through the item.
  auto* pclNom = new CKLRecordItem(pclValeur, L"Nom");
  pclNom->dwAddRef();
  ASSERT_TRUE(ctx().bHRAZDino(static_cast<IObjetBase*>(pclNom))) << nErreur();
  CFakeDataAccess clAcces(pclValeur->pszGetName());
  pclValeur->InitDataAccess(&clAcces);
  // The local string sTexte hides the helper of that name, hence this->.
  EXPECT_EQ(this->sTexte(&clAcces, L"Nom"), "");
  pclNom->dwRelease();
  pclPhoto->dwRelease();
}

}  // namespace vj::test

namespace vj::test {

TEST_F(ContexteEnregistrements, ARecordValueCopiedIntoTheFilesBufferKeepsTheFilesPlace) {
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", nullptr)) << nErreur();
  for (u64 n = 1; n <= 2; ++n) {
    ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
    CAny clId = AnyEntier(9, n);
    ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1));
    ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreur();
  }
  ASSERT_TRUE(ctx().bHLitPremier(L"Client", L"IDClient", 0));
  _CXErrorModule7 clErreur;
  CKLRecord* pcl = pclRecord(nullptr);
  ASSERT_TRUE(ctx().bFichierVersObjet(L"Client", pi(pcl), &clErreur));
  // The copy takes the record number along: the value knows it came from record 1. That is what
  // makes the copy back, below, worth checking.
  EXPECT_EQ(pcl->pclGetRecord()->vllGetRecnum(), 1);
  // Moves the file on to record 2 while the value still carries number 1.
  ASSERT_TRUE(ctx().bHLitSuivant(L"Client", L"IDClient", 0));
  CDataAccess* pclAcces = ctx().xpclGetUserDataAccess(L"Client");
  ASSERT_EQ(pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 2);
  // The record read from record 1 goes into the buffer of record 2: its
  // items, not its place.
  ASSERT_TRUE(ctx().bObjetVersFichier(L"Client", pi(pcl), &clErreur));
  EXPECT_EQ(pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 2);
}

}  // namespace vj::test

namespace vj::test {

// A record read from a file, its memos not read yet, copied into a record
// value (with and without a description of its own): the value holds the
// memos' contents, which it can no longer read from the file once the
// file is closed.
TEST_F(ContexteEnregistrements, ARecordValueCopiedFromAFileHoldsItsMemos) {
  {
    std::FILE* pf = std::fopen(m_clDossier.A("p.bin").c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fputs("photo", pf);
    std::fclose(pf);
  }
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Prospect", nullptr)) << nErreur();
  CKLRecord* pclSource = pclRecord(L"Prospect");
  Donne(pclSource, L"Nom", AnyTexte(CXYString<char>("Avec")));
  auto* pclPhoto = new CKLRecordItem(pclSource, L"Photo");
  pclPhoto->dwAddRef();
  ASSERT_TRUE(ctx().bHAttacheMemoDino(static_cast<IObjetBase*>(pclPhoto), m_clDossier.W(L"p.bin").c_str(), 0,
                                      L"info"))
      << nErreur();
  pclPhoto->dwRelease();
  // The memo is attached before the add, so it goes into the file with the record, which becomes
  // number 1 of a new file.
  ASSERT_TRUE(ctx().bHAjouteDino(L"Prospect", pi(pclSource), 0)) << nErreur();
  // One output file per case, so the second cannot pass by reading what the first one extracted.
  struct STCas {
    const char* pszNom;
    bool bDescription;  // a value of the file's description, else a generic one
    const wchar_t* pszSortie;
  };
  const STCas tabCas[] = {
      {"fixed description", true, L"r1.bin"},
      {"generic", false, L"r2.bin"},
  };
  for (const STCas& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    // Read again on each turn, because the previous turn closed the file. The copy thus starts
    // each time from a freshly read record.
    ASSERT_TRUE(ctx().bHLit(L"Prospect", 1, 0)) << nErreur();
    CKLRecord* pclValeur = pclRecord(cas.bDescription ? L"Prospect" : nullptr);
    _CXErrorModule7 clErreur;
    ASSERT_TRUE(ctx().bFichierVersObjet(L"Prospect", pi(pclValeur), &clErreur)) << clErreur.nGetUserErrorCode();
    // Closed before the extraction: the memo can then come only from the record value, and a value
    // that merely pointed back to the file would fail here.
    ASSERT_TRUE(ctx().bHFerme(L"Prospect")) << nErreur();
    auto* pclCopie = new CKLRecordItem(pclValeur, L"Photo");
    pclCopie->dwAddRef();
    const std::wstring sSortie = m_clDossier.W(cas.pszSortie);
    EXPECT_TRUE(ctx().bHExtraitMemoDino(static_cast<IObjetBase*>(pclCopie), sSortie.c_str())) << nErreur();
    pclCopie->dwRelease();
    // The path is narrowed character by character, so the test folder's path must be plain ASCII.
    std::FILE* pf = std::fopen(std::string(sSortie.begin(), sSortie.end()).c_str(), "rb");
    ASSERT_NE(pf, nullptr) << "no memo in the record value";
    char ach[16] = {};
    EXPECT_EQ(std::fread(ach, 1, sizeof ach, pf), 5u);
    std::fclose(pf);
    EXPECT_STREQ(ach, "photo");
  }
}

}  // namespace vj::test
