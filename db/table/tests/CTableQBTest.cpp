// The local table kind: its file objects after the description, its
// identification on disk and inside a library, the cipher key of its
// password, the journal kind, and the record helpers it relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/files/CFileFic.h"
#include "db/files/CQBFile.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableJNL.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/MachineBibliotheque.h"
#include "util/crypto/CCryptHomeMade.h"
#include "util/strings/StringCase.h"

namespace vj::test {

namespace {

using Cle = u8[CTableQB::kTAILLE_CLE];

// The keys, memos and full-text indexes a description is given.
CTableDesc* pclDescAvec(bool bCle, bool bMemo, bool bFT) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();  // the test's, given back at its end
  pcl->m_sNomLogique = L"CLIENT";
  pcl->m_sNomPhysique = L"client";
  CItem* pclA = pcl->pclAddItem(new CItem(L"A", CItem::TYPE_TEXTE, 10));
  if (bCle) {
    pclA->m_bCle = true;
    pclA->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclA->m_nTailleCle = 10;
  }
  pcl->pclAddItem(new CItem(L"B", 4, 4));
  if (bMemo) pcl->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8));
  if (bFT) pcl->AddFTIndex(new CFTDesc(L"FT", 0));
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  return pcl;
}

class TableLocale : public FichiersQB {
 protected:
  // The data file's element stream reads the element's bytes 01 02 03: the
  // last two from offset 1.
  static void VerifieOctetsFic(IXStream* piFic) {
    ASSERT_TRUE(piFic->bOpen(L"/d/client.fic", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                             IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr));
    u8 ab[4] = {};
    u32 nLu = 0;
    ASSERT_TRUE(piFic->bRead(1, ab, 4, &nLu));
    EXPECT_EQ(nLu, 2u);
    EXPECT_EQ(ab[0], 2);
    EXPECT_EQ(ab[1], 3);
    piFic->Close();
  }
};

TEST_F(TableLocale, FileObjectsFollowTheDescription) {
  const struct {
    bool bCle, bMemo, bFT;
  } cas[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  for (const auto& c : cas) {
    CTableDesc* pclDesc = pclDescAvec(c.bCle, c.bMemo, c.bFT);
    CTableQB cl(L"/d/client", 1030, 3);
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    EXPECT_NE(cl.pclGetFic(), nullptr);
    EXPECT_EQ(cl.pclGetNdx() != nullptr, c.bCle);
    EXPECT_EQ(cl.__bIndexFile(), c.bCle);
    EXPECT_EQ(cl.pclGetMmo() != nullptr, c.bMemo);
    EXPECT_EQ(cl.__bMemoFileAllocated(), c.bMemo);
    EXPECT_EQ(cl.pclGetFTX() != nullptr, c.bFT);
    EXPECT_EQ(cl.__bFTIndexFile(), c.bFT);
    EXPECT_FALSE(cl.bIsOpen(nullptr));
    EXPECT_STREQ(cl.pszGetIdentification(), L"/d/client.fic");
    EXPECT_EQ(cl.eGetLocation(), CTableQB::kLOCATION_DISQUE);
    // The table's mode and lock method reach its files.
    EXPECT_EQ(cl.pclGetFic()->eGetMode(), 1030);
    EXPECT_EQ(cl.pclGetFic()->pclGetLocks()->nGetLockMethod(), 3);
    if (c.bCle) EXPECT_EQ(cl.pclGetNdx()->eGetMode(), 1030);
    if (c.bMemo) EXPECT_EQ(cl.pclGetMmo()->pclGetLocks()->nGetLockMethod(), 3);
    EXPECT_EQ(cl.eGetDataType(), 1);
    pclDesc->dwRelease();
  }
  // The kinds the table manager makes.
  const struct {
    int eDemande, eFait;
  } kinds[] = {{1, 1}, {6, 1}, {18, 18}, {2, 2}};
  for (const auto& k : kinds) {
    CTable* pcl = CTableManager::xpclCreateNewTable(L"/d/t", k.eDemande, 1030, 3);
    ASSERT_NE(dynamic_cast<CTableQB*>(pcl), nullptr) << k.eDemande;
    EXPECT_EQ(pcl->eGetDataType(), k.eFait);
    EXPECT_EQ(dynamic_cast<CTableJNL*>(pcl) != nullptr, k.eDemande == 2);
    EXPECT_EQ(static_cast<CTableQB*>(pcl)->eGetMode(), 1030);
    EXPECT_EQ(static_cast<CTableQB*>(pcl)->eGetLockMethod(), 3);
    delete pcl;
  }
  EXPECT_EQ(CTableManager::xpclCreateNewTable(L"/d/t", 5, 1030, 3), nullptr);
}

TEST_F(TableLocale, AVolatileNativeComputedColumnIsRefused) {
  CTableDesc* pclDesc = pclDescAvec(false, false, false);
  CItem* pcl = pclDesc->pclGetItem(1);
  pcl->m_sExpression = L"x";
  pcl->m_bVolatileNatif = true;
  CTableQB cl(L"/d/client", 1031, 1);
  try {
    cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72354u);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=30.17"), nullptr);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"##InternalError##"), nullptr);
  }
  EXPECT_EQ(cl.pclGetFic(), nullptr);
  pclDesc->dwRelease();
}

TEST_F(TableLocale, FilesInsideALibrary) {
  CMachineBibliotheque clVM({{L"/d/client.fic", CVJFile::kTYPE_DONNEES, std::string("\x01\x02\x03", 3)},
                             {L"/d/client.ndx", CVJFile::kTYPE_INDEX, "index"}});
  ASSERT_TRUE(clVM.bChargee());
  CDataAccessParameters clParametres;
  clParametres.SetLocation(CQBFile::kLOCATION_BIBLIOTHEQUE);
  CTableDesc* pclDesc = pclDescAvec(true, false, false);
  const std::wstring sAttendu = L"/d/client.fic\x01 " + std::to_wstring(clVM.nGetId());
  // The lookup's key and the table's agree.
  wchar_t* psz = CTableQB::xpszCreateIdentification(&clParametres, pclDesc, L"/d/client", &clVM);
  EXPECT_EQ(std::wstring(psz), sAttendu);
  delete[] psz;
  EXPECT_EQ(CTableQB::sCreateIdentification(&clParametres, pclDesc, L"/d/client", &clVM), sAttendu);
  EXPECT_TRUE(CTableQB::bExist(&clParametres, L"/d/client.fic", &clVM));
  {
    CTableQB cl(L"/d/client", 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, &clParametres, &clVM);
    EXPECT_EQ(std::wstring(cl.pszGetIdentification()), sAttendu);
    EXPECT_EQ(cl.eGetLocation(), CTableQB::kLOCATION_BIBLIOTHEQUE);
    EXPECT_EQ(cl.nGetLibraryId(), clVM.nGetId());
    ASSERT_NE(cl.piGetElementFic(), nullptr);
    ASSERT_NE(cl.piGetElementNdx(), nullptr);
    EXPECT_EQ(cl.pclGetFic()->piGetStream(), cl.piGetElementFic());
    EXPECT_EQ(cl.pclGetNdx()->piGetStream(), cl.piGetElementNdx());
    // The data file's stream reads the element's bytes.
    ASSERT_NO_FATAL_FAILURE(VerifieOctetsFic(cl.piGetElementFic()));
    // Files of a library are read only: the current access stays 0.
    cl.__SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE);
    cl.__CloseFiles();
    EXPECT_EQ(cl.pclGetFic()->piGetStream(), cl.piGetElementFic());
    cl.__FreeVJLElement();
    EXPECT_EQ(cl.eGetLocation(), CTableQB::kLOCATION_DISQUE);
    cl.__SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  }
  EXPECT_EQ(clVM.nGetNbElementsOuverts(), 0u);
  // Each open holds its streams; each close gives them back to the library.
  for (int i = 0; i < 20; ++i) {
    CTableQB cl(L"/d/client", 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, &clParametres, &clVM);
    EXPECT_EQ(clVM.nGetNbElementsOuverts(), 2u);
  }
  EXPECT_EQ(clVM.nGetNbElementsOuverts(), 0u);
  // Parameters that keep the files on disk ask nothing of the machine.
  clVM.m_tabDemandes.clear();
  clParametres.SetLocation(0);
  {
    CTableQB cl(L"/d/client", 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, &clParametres, &clVM);
    EXPECT_STREQ(cl.pszGetIdentification(), L"/d/client.fic");
    EXPECT_TRUE(clVM.m_tabDemandes.empty());
  }
  EXPECT_FALSE(CTableQB::bExist(&clParametres, W(L"absent.fic").c_str(), &clVM));
  pclDesc->dwRelease();
}

// Files the library keeps outside itself are read as its elements are.
TEST_F(TableLocale, FilesKeptOutsideALibrary) {
  CMachineBibliotheque clVM({{L"/d/client.fic", CVJFile::kTYPE_DONNEES, std::string("\x01\x02\x03", 3), "client.fic"},
                             {L"/d/client.ndx", CVJFile::kTYPE_INDEX, "index", "client.ndx"}});
  ASSERT_TRUE(clVM.bChargee());
  CDataAccessParameters clParametres;
  clParametres.SetLocation(CQBFile::kLOCATION_BIBLIOTHEQUE);
  CTableDesc* pclDesc = pclDescAvec(true, false, false);
  EXPECT_TRUE(CTableQB::bExist(&clParametres, L"/d/client.fic", &clVM));
  {
    CTableQB cl(L"/d/client", 1031, 1);
    cl.xInit(nullptr, pclDesc, nullptr, &clParametres, &clVM);
    EXPECT_EQ(cl.eGetLocation(), CTableQB::kLOCATION_BIBLIOTHEQUE);
    ASSERT_NE(cl.piGetElementFic(), nullptr);
    ASSERT_NE(cl.piGetElementNdx(), nullptr);
    ASSERT_NO_FATAL_FAILURE(VerifieOctetsFic(cl.piGetElementFic()));
    cl.__SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_LECTURE);
    cl.__FreeVJLElement();
  }
  pclDesc->dwRelease();
}

// A companion the library lacks: the index file's error.
TEST_F(TableLocale, ALibraryWithoutTheIndexFileOfItsDataFile) {
  CMachineBibliotheque clVM({{L"/d/client.fic", CVJFile::kTYPE_DONNEES, std::string("\x01\x02\x03", 3)}});
  ASSERT_TRUE(clVM.bChargee());
  CDataAccessParameters clParametres;
  clParametres.SetLocation(CQBFile::kLOCATION_BIBLIOTHEQUE);
  CTableDesc* pclDesc = pclDescAvec(true, false, false);
  {
    CTableQB cl(L"/d/client", 1031, 1);
    EXPECT_EQ(nErreurDe([&] { cl.xInit(nullptr, pclDesc, nullptr, &clParametres, &clVM); }), 71504u);
  }
  pclDesc->dwRelease();
}

// The key of a text taken as those bytes.
void CleDe(const void* p, std::size_t n, Cle* pab) {
  CCryptHomeMade cl;
  cl.BuildCryptKeyBinary(pab, p, static_cast<unsigned long>(n));
}

TEST_F(TableLocale, TheCipherKeyOfAPassword) {
  CContext clContexte(1);
  Cle abMin;
  Cle abMaj;
  CTableQB::CalculateCryptKey(&clContexte, L"CLIENT", &abMin, L"secret");
  CTableQB::CalculateCryptKey(&clContexte, L"CLIENT", &abMaj, L"SECRET");
  EXPECT_EQ(std::memcmp(abMin, abMaj, 16), 0);
  Cle abAttendu;
  CleDe("SECRET", 6, &abAttendu);
  EXPECT_EQ(std::memcmp(abMaj, abAttendu, 16), 0);
  // DEFFIC keeps the case, whatever the case or accents of its name, and
  // also when it is reached through an alias.
  clContexte.pclGetTableManager()->clGetAlias().xInsert(L"ALIAS", nullptr, L"DEFFIC");
  for (const wchar_t* pszTable : {L"DEFFIC", L"deffic", L"D\u00e9ffic", L"ALIAS"}) {
    CTableQB::CalculateCryptKey(&clContexte, pszTable, &abMin, L"secret");
    CTableQB::CalculateCryptKey(&clContexte, pszTable, &abMaj, L"SECRET");
    EXPECT_NE(std::memcmp(abMin, abMaj, 16), 0) << pszTable;
    // The retry takes the lower-case form.
    CDataAccess clAcces(pszTable, nullptr, &clContexte);
    const CTableQB::STManipAUB st{"SECRET", CTableQB::kMANIP_ANSI};
    Cle abRetry;
    CTableQB::__ChangePasswordRetry(&clAcces, st, &abRetry);
    EXPECT_EQ(std::memcmp(abRetry, abMin, 16), 0) << pszTable;
  }
  // Without context every table upper-cases.
  CTableQB::CalculateCryptKey(nullptr, L"DEFFIC", &abMin, L"secret");
  EXPECT_EQ(std::memcmp(abMin, abAttendu, 16), 0);
  // A text outside Windows-1252 derives from its UTF-16 bytes; within it,
  // from its 8-bit bytes.
  CTableQB::CalculateCryptKey(nullptr, L"CLIENT", &abMin, L"\u03b1b");
  wchar_t szGrec[] = L"\u03b1b";
  STR_ToUpper(szGrec);  // the wide mapping of the string service
  const u16 aw[] = {static_cast<u16>(szGrec[0]), static_cast<u16>(szGrec[1])};
  EXPECT_EQ(aw[1], u'B');
  CleDe(aw, sizeof aw, &abAttendu);
  EXPECT_EQ(std::memcmp(abMin, abAttendu, 16), 0);
  CTableQB::CalculateCryptKey(nullptr, L"CLIENT", &abMin, L"\u00e9t\u00e9");
  char ac[] = {static_cast<char>(0xE9), 't', static_cast<char>(0xE9), 0};
  STR_ToUpper(ac);  // the 8-bit mapping of the string service
  CleDe(ac, 3, &abAttendu);
  EXPECT_EQ(std::memcmp(abMin, abAttendu, 16), 0);
  // No password and an empty one: 16 zero bytes.
  const Cle abZero = {};
  std::memset(abMin, 0xAA, 16);
  CTableQB::CalculateCryptKey(&clContexte, L"CLIENT", &abMin, nullptr);
  EXPECT_EQ(std::memcmp(abMin, abZero, 16), 0);
  std::memset(abMin, 0xAA, 16);
  CTableQB::CalculateCryptKey(&clContexte, L"CLIENT", &abMin, L"");
  EXPECT_EQ(std::memcmp(abMin, abZero, 16), 0);
}

TEST_F(TableLocale, TheDataFileTestsTheKey) {
  CTableDesc* pclDesc = pclDescAvec(false, false, false);
  pclDesc->m_nCryptDonnees = 1;
  Cle abCle;
  CTableQB::CalculateCryptKey(nullptr, L"CLIENT", &abCle, L"secret");
  Cle abAutre;
  CTableQB::CalculateCryptKey(nullptr, L"CLIENT", &abAutre, L"autre");
  CTableQB cl(W(L"client").c_str(), 1031, 1);
  cl.xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  CFileFic* pclFic = cl.pclGetFic();
  pclFic->SetCryptKey(abCle);
  pclFic->xOpen(W(L"client.fic").c_str(), L"", L"", false, 1, 0, CVJFile::FORMAT_AUCUN,
                IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN,
                nullptr, 0);
  EXPECT_TRUE(cl.bIsOpen(nullptr));
  EXPECT_TRUE(cl.bGoodCryptKey(abCle));
  EXPECT_FALSE(cl.bGoodCryptKey(abAutre));
  cl.__CloseFiles();
  EXPECT_FALSE(cl.bIsOpen(nullptr));
  pclDesc->dwRelease();
}

// A data file's object destroyed where it lived leaves no copy of the key
// that opens its blocks: the bytes are read back after the destructor.
TEST_F(TableLocale, TheKeyDoesNotOutliveItsFileObject) {
  CTableDesc* pclDesc = pclDescAvec(false, false, false);
  pclDesc->m_nCryptDonnees = 1;
  Cle abCle;
  CTableQB::CalculateCryptKey(nullptr, L"CLIENT", &abCle, L"secret");
  alignas(CFileFic) unsigned char abyPlace[sizeof(CFileFic)];
  std::memset(abyPlace, 0, sizeof(abyPlace));
  auto* pclFic = new (abyPlace) CFileFic(pclDesc);
  pclFic->SetCryptKey(abCle);
  const auto bGarde = [&] {
    return std::search(abyPlace, abyPlace + sizeof(abyPlace), abCle, abCle + sizeof(abCle)) !=
           abyPlace + sizeof(abyPlace);
  };
  ASSERT_TRUE(bGarde());
  pclFic->~CFileFic();
  EXPECT_FALSE(bGarde());
  pclDesc->dwRelease();
}

TEST(RecordLocal, NullFlagsAndHeader) {
  EXPECT_EQ(CRecordQB(8, 9, 0).vdwGetNullValuesSize(), 2u);
  EXPECT_EQ(CRecordQB(8, 8, 0).vdwGetNullValuesSize(), 1u);
  EXPECT_EQ(CRecordQB(8, 0, 0).vdwGetNullValuesSize(), 0u);
  // Nine items, the tenth byte onward holding a 4-byte item at offset 10.
  CRecordQBStack cl(20, 9, 0);
  EXPECT_EQ(cl.dwGetRefCount(), 1u);
  CItem clItem(L"X", 4, 4);
  clItem.m_nOffset = 10;
  clItem.m_nIndicePhysique = 8;  // the ninth: byte 1, bit 7
  for (u32 i = 0; i < 20; ++i) *cl[i] = 0x55;
  cl.vItemValueDefined(&clItem, false, static_cast<u32>(-1));
  for (u32 i = 0; i < 20; ++i) EXPECT_EQ(*cl[i], (i >= 10 && i < 14) ? 0 : 0x55) << i;
  EXPECT_EQ(cl.vpbyGetNullValuesFlags()[1] & 0x80, 0);
  EXPECT_EQ(cl.vpbyGetNullValuesFlags()[0], 0xFF);
  *cl[10] = 7;
  cl.vItemValueDefined(&clItem, true, static_cast<u32>(-1));
  EXPECT_EQ(cl.vpbyGetNullValuesFlags()[1] & 0x80, 0x80);
  EXPECT_EQ(*cl[10], 7);
  // Active again: deleted and crossed out cleared, the other bits kept.
  cl.SetFlags(CRecordQB::kFLAG_SUPPRIME | CRecordQB::kFLAG_BARRE | CRecordQB::kFLAG_INDEXE | 0x01);
  EXPECT_FALSE(cl.bIsActive());
  cl.SetAsActive();
  EXPECT_EQ(cl.byGetFlags(), CRecordQB::kFLAG_INDEXE | 0x01);
  EXPECT_TRUE(cl.bIsActive());
  cl.SetAsCrossed();
  EXPECT_FALSE(cl.bIsActive());
  EXPECT_FALSE(cl.bIsDeleted());
  cl.vSetVersion(0x1234);
  EXPECT_EQ(cl.pbyGetImage()[1], 0x34);
  EXPECT_EQ(cl.pbyGetImage()[2], 0x12);
  EXPECT_EQ(cl.vnGetVersion(), 0x1234);
  CRecordQBStack clAutre(20, 9, 0);
  clAutre.vCopyTimeAndVersion(&cl);
  EXPECT_EQ(clAutre.vnGetVersion(), 0x1234);
  clAutre.vInitTimeAndIncVersion();
  EXPECT_EQ(clAutre.vnGetVersion(), 0x1235);
  EXPECT_NE(clAutre.vnGetTime(), 0u);
}

}  // namespace

}  // namespace vj::test
