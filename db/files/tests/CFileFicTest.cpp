// The data file: its header byte for byte, the structure versions, the
// description block and its checksum, the key check, the records with the
// deleted-record chain, and the reservation of automatic identifiers.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "db/files/tests/FichiersQBTest.h"
#include "tests/support/ValeursAny.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {

namespace {

// The bytes as hex, runs of 8 zeros or more as [n].
std::string sCompacte(const std::vector<u8>& tab) {
  std::string s;
  char sz[8];
  for (std::size_t i = 0; i < tab.size();) {
    std::size_t j = i;
    while (j < tab.size() && tab[j] == 0) ++j;
    if (j - i >= 8) {
      std::snprintf(sz, sizeof(sz), "[%zu]", j - i);
      s += sz;
      i = j;
      continue;
    }
    std::snprintf(sz, sizeof(sz), "%02x", tab[i]);
    s += sz;
    ++i;
  }
  return s;
}


TEST_F(FichiersQB, NewDataFileLayoutAndGoldenBytes) {
  CFileFic cl(pclDescriptionTest());
  CreeFic(cl, L"client.fic");
  CFileFic* pclFic = &cl;
  const u32 S = pclFic->_nRecordSizeOnDisk();
  EXPECT_EQ(S, 8u + 1u + 22u);  // header, bitmap of 3 items, 10 + 4 + 8 bytes of data
  EXPECT_EQ(pclFic->nGetA(), pclFic->nGetD() + 1024);
  EXPECT_EQ(pclFic->oGetZ(), kH_FIC + 24 + pclFic->nGetA());
  EXPECT_EQ(pclFic->oGetR1(), pclFic->oGetZ() + 44 + S);
  EXPECT_EQ(pclFic->dwGetStructureVersion(), (5u << 16) | 26u);
  EXPECT_EQ(pclFic->stGetHeaderInfo().llTeteChaine, -1);
  cl.Close();
  const std::vector<u8> tab = tabLit(A("client.fic"));
  ASSERT_EQ(tab.size(), static_cast<std::size_t>(pclFic->oGetR1()));
  // The typed header, the common block of a data file without GUIDs, the
  // header-info zone (counter 1, chain head -1) and the default record
  // under the header key, as this engine writes them.
  const std::string sAttendu =
      "544c4d001400000001000700000015[75]941719b2be5c01ef61fa40d0d195d270550072e647b44289cac1d098b78665"
      "670030d08a3731b4e529dafee4b599df13fc7a57e436e8f8156283d9426acfc7331a11d688839c23eede91245f72d12b"
      "a35e02384504100912ab42b7895b499130419d17032377442e3124b9c3490ecb303c913f8b4a4e6e19c84e157193cdb3"
      "0d870eecae1a674e2796af6e7335455d8fc0497bce1d5bbe47b7b2d9853330d9d102829d2ddf55811fda6c50eadaf606"
      "cdbd8c2c8548f30387572e97[1024]01[35]ffffffffffffffff8d6812703f1e4454d83fb2f5fc2423466829b296eeb8"
      "247eb7196b8955c546";
  EXPECT_EQ(sCompacte(tab), sAttendu);
}

TEST_F(FichiersQB, ReadsBackTheDescription) {
  auto* pclDesc = pclDescriptionTest(3);
  pclDesc->m_sExtension = L"";  // stored empty, read as ".fic"
  pclDesc->pclGetItem(1)->m_sLegende = L"Compteur";
  pclDesc->m_sLegende = L"Les clients";
  pclDesc->m_nCharset = 1252;
  {
    CFileFic cl(pclDesc);
    CreeFic(cl, L"desc.fic");
  }
  CFileFic clFic(nullptr);
  clFic.SetCryptKey(kCLE_TEST);
  clFic.xOpen(W(L"desc.fic").c_str(), L"", L"", false, 3, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
              IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  const CTableDesc* pcl = clFic.pclGetTableDesc();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->m_sNomLogique, L"CLIENT");
  EXPECT_EQ(pcl->m_sExtension, L".fic");
  EXPECT_EQ(pcl->m_sLegende, L"Les clients");
  EXPECT_EQ(pcl->m_nCharset, 1252u);
  EXPECT_EQ(pcl->m_nCryptDonnees, 3);
  ASSERT_EQ(pcl->nGetNumItems(), 3);
  EXPECT_EQ(pcl->pclGetItem(0)->m_sNom, L"NOM");
  EXPECT_TRUE(pcl->pclGetItem(0)->m_bCle);
  EXPECT_TRUE(pcl->pclGetItem(0)->bAscendant());
  EXPECT_EQ(pcl->pclGetItem(0)->m_sGUID, "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(pcl->pclGetItem(0)->m_nTailleCle, 10u);
  EXPECT_EQ(pcl->pclGetItem(1)->m_sLegende, L"Compteur");
  EXPECT_EQ(pcl->pclGetItem(2)->m_nTaille, 8);
  EXPECT_EQ(pcl->pclGetItem(2)->m_nOffset, 14u);
  EXPECT_TRUE(pcl->m_bLectureSeule);
  // Not secure: the key check is the key itself.
  EXPECT_EQ(std::memcmp(clFic.pbyGetKeyCheck(), kCLE_TEST, 16), 0);
  EXPECT_TRUE(clFic.bGoodCryptKey(kCLE_TEST));
  const u8 abyAutre[16] = {};
  EXPECT_FALSE(clFic.bGoodCryptKey(abyAutre));
}

TEST_F(FichiersQB, EnumerationAndCombinationTypesTravelWithTheFile) {
  // The machine's saved block (its own length, then its bytes) and one index
  // per item; the log table keeps its own.
  const std::vector<u8> tabBloc = {0x0A, 0, 0, 0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6};
  auto* pclDesc = pclDescriptionTest();
  pclDesc->pclAddItem(new CItem(L"ETAT", CItem::TYPE_ENUMERATION, 4))->m_nTypeAnalyse = CItem::QBTYPE_ENUMERATION;
  pclDesc->pclAddItem(new CItem(L"DROITS", CItem::TYPE_COMBINAISON, 4))->m_nTypeAnalyse = CItem::QBTYPE_COMBINAISON;
  pclDesc->ReComputeRecordSize();
  pclDesc->m_tabTypesEnumCombi = tabBloc;
  pclDesc->m_tabIndicesEnumCombi = {1, 0};
  auto* pclLog = new CTableDesc();
  pclLog->m_sNomLogique = L"CLIENT_JNL";
  pclLog->pclAddItem(new CItem(L"ETAT", CItem::TYPE_ENUMERATION, 4))->m_nTypeAnalyse = CItem::QBTYPE_ENUMERATION;
  pclLog->ReComputeRecordSize();
  pclLog->m_tabTypesEnumCombi = {4, 0, 0, 0};
  pclLog->m_tabIndicesEnumCombi = {7};
  pclDesc->SetLogTable(pclLog);
  {
    CFileFic cl(pclDesc);
    CreeFic(cl, L"enum.fic");
  }
  CFileFic clFic(nullptr);
  clFic.SetCryptKey(kCLE_TEST);
  clFic.xOpen(W(L"enum.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
              IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  const CTableDesc* pcl = clFic.pclGetTableDesc();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->m_tabTypesEnumCombi, tabBloc);
  EXPECT_EQ(pcl->m_tabIndicesEnumCombi, (std::vector<u32>{1, 0}));
  ASSERT_NE(pcl->pclGetLogTable(), nullptr);
  EXPECT_EQ(pcl->pclGetLogTable()->m_tabTypesEnumCombi, (std::vector<u8>{4, 0, 0, 0}));
  EXPECT_EQ(pcl->pclGetLogTable()->m_tabIndicesEnumCombi, (std::vector<u32>{7}));
  // The computed-column section behind it was read in its place.
  EXPECT_EQ(pcl->nGetNumItems(), 5);
}

TEST_F(FichiersQB, ComputedColumnsTravelWithTheFileWhateverTheirExpressionKind) {
  // An 8-bit expression persisted in the record, a Unicode one computed on
  // reading: both are computed columns, only the first takes record bytes.
  auto* pclDesc = pclDescriptionTest();
  auto* pclPersiste = pclDesc->pclAddItem(new CItem(L"DOUBLE", 4, 4));
  pclPersiste->m_sExpression = L"COMPTEUR*2";
  pclPersiste->m_byCalcule = CItem::kETAT_PERSISTE;
  pclDesc->pclAddItem(new CItem(L"LIBELLE", 1, 21))->m_sExpression = L"NOM+\u00E9";
  pclDesc->pclGetItem(4)->m_byCalcule = CItem::kETAT_EXPRESSION_UNICODE;
  pclDesc->ReComputeRecordSize();
  EXPECT_EQ(pclDesc->nGetDiskRecordSize(), 22u + 4u);
  {
    CFileFic cl(pclDesc);
    CreeFic(cl, L"calcul.fic");
  }
  CFileFic clFic(nullptr);
  clFic.SetCryptKey(kCLE_TEST);
  clFic.xOpen(W(L"calcul.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
              IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  const CTableDesc* pcl = clFic.pclGetTableDesc();
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(pcl->nGetNumItems(), 5);
  EXPECT_EQ(pcl->pclGetItem(3)->m_sExpression, L"COMPTEUR*2");
  EXPECT_EQ(pcl->pclGetItem(3)->m_byCalcule, CItem::kETAT_PERSISTE);
  EXPECT_TRUE(pcl->pclGetItem(3)->bStocke());
  EXPECT_EQ(pcl->pclGetItem(4)->m_sExpression, L"NOM+\u00E9");
  EXPECT_EQ(pcl->pclGetItem(4)->m_byCalcule, CItem::kETAT_EXPRESSION_UNICODE);
  EXPECT_FALSE(pcl->pclGetItem(4)->bStocke());
  EXPECT_EQ(pcl->nGetDiskRecordSize(), 26u);
}

TEST_F(FichiersQB, ComposedKeysTravelWithTheirComponents) {
  // NOM (text of 10) and a Unicode text of 22 in fast sort, as one key that
  // is neither primary, unique nor ascending.
  auto* pclDesc = pclDescriptionTest();
  auto* pclU = pclDesc->pclAddItem(new CItem(L"NOMU", CItem::TYPE_UNICODE, 22));
  pclU->m_bCle = true;
  pclU->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT | CItem::kCLE_TRI_RAPIDE;
  auto* pclC = pclDesc->pclAddItem(new CItem(L"NOM_NOMU", CItem::TYPE_BINAIRE, 30));
  pclC->m_bCle = true;
  pclC->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_IGNORE_CASSE;
  pclC->m_wContenu = CItem::kCONTENU_NON_STOCKE;
  pclC->m_tabComposantes = {{0, CItem::kCLE_ASCENDANT}, {3, CItem::kCLE_DESCENDANT}};
  pclDesc->ReComputeRecordSize();
  const u32 nTailleDisque = pclDesc->nGetDiskRecordSize();
  EXPECT_EQ(nTailleDisque, 10u + 4u + 8u + 22u);
  {
    CFileFic cl(pclDesc);
    CreeFic(cl, L"composee.fic");
  }
  CFileFic clFic(nullptr);
  clFic.SetCryptKey(kCLE_TEST);
  clFic.xOpen(W(L"composee.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
              IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  const CTableDesc* pcl = clFic.pclGetTableDesc();
  ASSERT_NE(pcl, nullptr);
  ASSERT_EQ(pcl->nGetNumItems(), 5);
  const CItem* pclRelu = pcl->pclGetItem(4);
  // Descending (written 0x0400), case ignored; 9 + 20 useful bytes; not in
  // the record.
  EXPECT_EQ(pclRelu->m_wCle, CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT |
                                 CItem::kCLE_IGNORE_CASSE);
  EXPECT_EQ(pclRelu->m_nTaille, 9 + 20);
  EXPECT_FALSE(pclRelu->bStocke());
  ASSERT_EQ(pclRelu->m_tabComposantes.size(), 2u);
  EXPECT_EQ(pclRelu->m_tabComposantes[0].nIndicePhysique, 0);
  EXPECT_EQ(pclRelu->m_tabComposantes[0].wFlags, CItem::kCLE_ASCENDANT);
  EXPECT_EQ(pclRelu->m_tabComposantes[0].pclItem, pcl->pclGetItem(0));
  // The Unicode component takes back its sort from the Unicode section.
  EXPECT_EQ(pclRelu->m_tabComposantes[1].wFlags, CItem::kCLE_DESCENDANT | CItem::kCLE_TRI_RAPIDE);
  EXPECT_EQ(pcl->pclGetItem(3)->m_wCle & CItem::kCLE_TRI_RAPIDE, CItem::kCLE_TRI_RAPIDE);
  EXPECT_TRUE(pclRelu->bComposedWithUnicodeFastBinary_());
  EXPECT_EQ(pcl->nGetDiskRecordSize(), nTailleDisque);
  // A component beyond the items is a damaged description.
  auto* pclAbime = pclDescriptionTest();
  auto* pclK = pclAbime->pclAddItem(new CItem(L"K", CItem::TYPE_BINAIRE, 4));
  pclK->m_bCle = true;
  pclK->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  pclK->m_tabComposantes = {{9, CItem::kCLE_ASCENDANT}};
  {
    CFileFic cl(pclAbime);
    CreeFic(cl, L"abimee.fic");
  }
  CFileFic clRelu(pclDescriptionTest());
  clRelu.SetCryptKey(kCLE_TEST);
  EXPECT_EQ(nErreurDe([&] { OuvreFic(clRelu, W(L"abimee.fic").c_str(), false); }), 70404u);
}

// Bit 7 of the table flags is repeatable read: it comes back from the
// reopened file, and a description that dropped it (its bit as read still
// kept) writes it clear.
TEST_F(FichiersQB, RepeatableReadIsBit7OfTheTableFlags) {
  const struct {
    bool bLectureRepetable;
    bool bBitLu;
  } cas[] = {{true, false}, {true, true}, {false, true}, {false, false}};
  int i = 0;
  for (const auto& c : cas) {
    const std::wstring sNom = L"rr" + std::to_wstring(i++) + L".fic";
    auto* pclDesc = pclDescriptionTest(3);
    pclDesc->m_bRepeatableRead = c.bLectureRepetable;
    pclDesc->m_bFlag7 = c.bBitLu;
    {
      CFileFic cl(pclDesc);
      CreeFic(cl, sNom.c_str());
    }
    CFileFic clFic(nullptr);
    clFic.SetCryptKey(kCLE_TEST);
    clFic.xOpen(W(sNom.c_str()).c_str(), L"", L"", false, 3, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
                IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
    const CTableDesc* pcl = clFic.pclGetTableDesc();
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->m_bRepeatableRead, c.bLectureRepetable) << c.bBitLu;
    EXPECT_EQ(pcl->m_bFlag7, c.bLectureRepetable) << c.bBitLu;
    EXPECT_EQ((pcl->nGetOptionWord() & 0x00800000u) != 0, c.bLectureRepetable) << c.bBitLu;
  }
}

TEST_F(FichiersQB, SecureTableKeepsItsKeyOutOfTheFile) {
  auto* pclDesc = pclDescriptionTest(3);
  pclDesc->m_bSecure = true;
  CFileFic cl(pclDesc);
  CreeFic(cl, L"secure.fic");
  CFileFic* pclFic = &cl;
  EXPECT_NE(std::memcmp(pclFic->pbyGetKeyCheck(), kCLE_TEST, 16), 0);
  EXPECT_TRUE(pclFic->bGoodCryptKey(kCLE_TEST));
  const u8 abyAutre[16] = {9};
  EXPECT_FALSE(pclFic->bGoodCryptKey(abyAutre));
  // The key appears nowhere in the file.
  cl.Close();
  const std::vector<u8> tab = tabLit(A("secure.fic"));
  const std::string s(tab.begin(), tab.end());
  EXPECT_EQ(s.find(std::string(reinterpret_cast<const char*>(kCLE_TEST), 16)), std::string::npos);
}

TEST_F(FichiersQB, StructureVersionsOutsideTheRangeAreRefused) {
  const struct {
    u32 nVersion;
    unsigned int nErreur;
  } cas[] = {{(4u << 16) | 26, 70414}, {(17u << 16) | 26, 70401}, {(5u << 16) | 2, 70414},
             {(5u << 16) | 3, 0},      {(16u << 16) | 26, 0},     {0x00100003u, 0}, {0x00110000u, 70401}};
  CFileFic clVersions(nullptr);
  for (const auto& c : cas) {
    EXPECT_EQ(nErreurDe([&] { clVersions._xCheckStructureVersion(c.nVersion); }), c.nErreur) << std::hex << c.nVersion;
    if (c.nErreur == 0) continue;
    {
      CFileFic cl(pclDescriptionTest());
      CreeFic(cl, L"version.fic");
      EcritPremierBloc(&cl, c.nVersion, cl.nGetD());
    }
    CFileFic cl(pclDescriptionTest());
    cl.SetCryptKey(kCLE_TEST);
    EXPECT_EQ(nErreurDe([&] { OuvreFic(cl, W(L"version.fic").c_str(), false); }), c.nErreur) << std::hex << c.nVersion;
  }
  EXPECT_TRUE(CQBFile::_bCheckStructureVersion(5, 16, 0x00100003u));
  EXPECT_FALSE(CQBFile::_bCheckStructureVersion(5, 16, 0x00110000u));
}

TEST_F(FichiersQB, ChangedDescriptionByteFailsTheChecksum) {
  u32 nD = 0;
  {
    CFileFic cl(pclDescriptionTest());
    CreeFic(cl, L"somme.fic");
    CFileFic* pcl = &cl;
    wchar_t sz[68];
    CFileFic::s_PreparePassPhrase(kH_FIC, sz);
    CVJBuffer clBloc(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 1024, sz);
    clBloc.xSetAllFromFile(pcl, pcl->nGetD(), kH_FIC + 24, nullptr);
    clBloc.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    u16 wSomme = 0;
    clBloc >> wSomme;  // decoded
    clBloc.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    u8* p = clBloc.xpbyLit(clBloc.dwGetSize());
    p[20] ^= 0x01;  // a byte of the table description
    clBloc.Seek(0, CVJBuffer::BUFFER_SEEK_FIN);
    unsigned int nEcrit = 0;
    clBloc.xToFile(pcl, kH_FIC + 24, &nEcrit);
    nD = nEcrit;
    EcritPremierBloc(pcl, pcl->dwGetStructureVersion(), nD);
  }
  CFileFic cl(pclDescriptionTest());
  cl.SetCryptKey(kCLE_TEST);
  EXPECT_EQ(nErreurDe([&] { OuvreFic(cl, W(L"somme.fic").c_str(), false); }), 70404u);
}

TEST_F(FichiersQB, VersionOfTheDescription) {
  auto* pclDesc = pclDescriptionTest();
  CFileFic cl(pclDesc);
  CFileFic* pclFic = &cl;
  EXPECT_EQ(pclFic->__dwGetFicVersion() >> 16, 5u);
  auto* pclU = pclDesc->pclAddItem(new CItem(L"NOMU", CItem::TYPE_UNICODE, 20));
  EXPECT_EQ(pclFic->__dwGetFicVersion() >> 16, 6u);
  // A fast-sort Unicode key stops the scan: the enumeration after it adds
  // nothing.
  pclU->m_bCle = true;
  pclU->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_TRI_RAPIDE;
  pclDesc->pclAddItem(new CItem(L"ETAT", CItem::TYPE_ENUMERATION, 4));
  EXPECT_EQ(pclFic->__dwGetFicVersion(), (11u << 16) | 26u);
  pclU->m_wCle = CItem::kCLE_DOUBLONS;
  EXPECT_EQ(pclFic->__dwGetFicVersion() >> 16, 14u);
  pclDesc->m_sNomLogique = L"CLIENT\u4E2D";
  EXPECT_EQ(pclFic->__dwGetFicVersion() >> 16, 14u);
  pclDesc->pclAddItem(new CItem(L"T", 4, 4))->SetTimestampType(1);
  EXPECT_EQ(pclFic->__dwGetFicVersion() >> 16, 16u);
}

TEST_F(FichiersQB, UnicodeNamesAreStoredInUtf8) {
  auto* pclDesc = pclDescriptionTest();
  pclDesc->m_sNomLogique = L"CLIENT\u4E2D";
  pclDesc->pclGetItem(1)->m_sNom = L"\u0421\u0427\u0401\u0422";
  {
    CFileFic cl(pclDesc);
    CreeFic(cl, L"unicode.fic");
    EXPECT_EQ(cl.dwGetStructureVersion() >> 16, 10u);
  }
  CFileFic clFic(nullptr);
  clFic.xOpen(W(L"unicode.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
              IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  EXPECT_EQ(clFic.pclGetTableDesc()->m_sNomLogique, L"CLIENT\u4E2D");
  EXPECT_EQ(clFic.pclGetTableDesc()->pclGetItem(1)->m_sNom, L"\u0421\u0427\u0401\u0422");
}

TEST_F(FichiersQB, AnotherDescriptionThanTheExpectedOne) {
  {
    CFileFic cl(pclDescriptionTest());
    CreeFic(cl, L"autre.fic");
  }
  auto* pclDesc = pclDescriptionTest();
  pclDesc->pclGetItem(2)->m_nTaille = 4;
  CFileFic cl(pclDesc);
  cl.SetCryptKey(kCLE_TEST);
  EXPECT_EQ(nErreurDe([&] { OuvreFic(cl, W(L"autre.fic").c_str(), false); }), 72109u);
  EXPECT_EQ(cl.pclGetTableDesc(), pclDesc);
}

// ---- records ---------------------------------------------------------------------------------

class FichiersQBEnregistrements : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclFic = new CFileFic(pclDescriptionTest(2));
    CreeFic(*m_pclFic, L"enr.fic");
  }
  void TearDown() override { delete m_pclFic; }

  CFileFic* Fic() { return m_pclFic; }
  i64 Ajoute(u32 n) { return nFicAjoute(*m_pclFic, &m_clAcces, &n, 4); }
  u32 nValeur(i64 n) {
    CRecordQB* pcl = pclFicLit(*m_pclFic, &m_clAcces, n);
    u32 v;
    std::memcpy(&v, (*pcl)[0], 4);
    pcl->dwRelease();
    return v;
  }
  u16 nVersion(i64 n) {
    CRecordQB* pcl = pclFicLit(*m_pclFic, &m_clAcces, n);
    const u16 v = pcl->wGetVersion();
    pcl->dwRelease();
    return v;
  }
  i64 nLien(i64 n) {
    CRecordQB cl(Fic()->_nRecordSizeOnDisk(), 3);
    return Fic()->_xoGetNextFreeRecNum(n, &cl);
  }
  // Record n deleted inside a transaction: marked, in no chain.
  void SupprimeEnTransaction(i64 n) {
    CRecordQB* pcl = pclFicLit(*m_pclFic, &m_clAcces, n);
    pcl->SetAsInTransaction();
    Fic()->xPrepareForDeleting(&m_clAcces, n, 1);
    Fic()->xDelete(&m_clAcces, pcl, true);
    Fic()->xEndDeleting(&m_clAcces, n, 1, 1, 0);
    pcl->dwRelease();
  }

  CFileFic* m_pclFic = nullptr;
  CDataAccess m_clAcces{1};
};

TEST_F(FichiersQBEnregistrements, DeletedNumbersAreReusedLastFirst) {
  for (u32 i = 1; i <= 5; ++i) EXPECT_EQ(Ajoute(100 + i), static_cast<i64>(i));
  FicModifie(*m_pclFic, &m_clAcces, 5, 1, [](u8* p) { p[0] = 7; });  // record 5 at version 2
  FicSupprime(*m_pclFic, &m_clAcces, 3);
  FicSupprime(*m_pclFic, &m_clAcces, 5);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 5);
  EXPECT_EQ(nLien(5), 3);
  EXPECT_EQ(nLien(3), -1);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 3);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 2);
  EXPECT_EQ(Fic()->xeGetRecordState(3, nullptr), CRecordQB::ETAT_SUPPRIME);
  EXPECT_EQ(Fic()->xllGetRecNumUsedForNextAdd(), 5);
  EXPECT_EQ(Ajoute(205), 5);
  EXPECT_EQ(nVersion(5), 3);
  EXPECT_EQ(Ajoute(203), 3);
  EXPECT_EQ(nVersion(3), 2);
  EXPECT_EQ(Ajoute(206), 6);
  EXPECT_EQ(nVersion(6), 1);
  EXPECT_EQ(nValeur(5), 205u);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 6);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 0);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, -1);
  EXPECT_THROW(pclFicLit(*m_pclFic, &m_clAcces, 7), CXException_EOF);
  EXPECT_THROW(pclFicLit(*m_pclFic, &m_clAcces, 0), CXException_EOF);
}

// Shared, whatever road a zone write takes (one store of its first 16
// bytes where an add or a change changes nothing else, the call where the
// chain's head or another count changes), the file's zone after each
// change is the one the object holds, as the call would have left it; a
// plain add writes its record alone by a call.
TEST_F(FichiersQBEnregistrements, TheZoneOnTheFileIsTheObjectsAfterEveryChange) {
  const auto Verifie = [&](const char* pszCas) {
    const std::vector<u8> tab = tabLit(A("enr.fic"));
    const size_t o = static_cast<size_t>(Fic()->oGetZ());
    ASSERT_GE(tab.size(), o + CFileFic::kTAILLE_INFO) << pszCas;
    u8 ab[CFileFic::kTAILLE_INFO];
    Fic()->stGetHeaderInfo().EncodeTo(ab);
    EXPECT_EQ(0, std::memcmp(tab.data() + o, ab, CFileFic::kTAILLE_INFO)) << pszCas;
  };
  for (u32 i = 1; i <= 4; ++i) Ajoute(i);
  Verifie("adds");
  const long long nAvant = nOctetsEcritsParAppels();
  Ajoute(5);
  const long long nApres = nOctetsEcritsParAppels();
  if (nAvant >= 0 && nApres >= 0)
    EXPECT_LT(nApres - nAvant, static_cast<long long>(Fic()->_nRecordSizeOnDisk()) + CFileFic::kTAILLE_INFO);
  Verifie("a plain add");
  FicModifie(*m_pclFic, &m_clAcces, 2, 1, [](u8* p) { p[0] = 9; });
  Verifie("a change");
  FicSupprime(*m_pclFic, &m_clAcces, 3);
  Verifie("a deletion");
  EXPECT_EQ(Ajoute(33), 3);
  Verifie("an add over the deleted record");
  EXPECT_EQ(Ajoute(6), 6);
  Verifie("an add past the end");
  EXPECT_EQ(nValeur(2), 9u);
  EXPECT_EQ(nValeur(3), 33u);
}

TEST_F(FichiersQBEnregistrements, WritingBeyondTheEndChainsTheGap) {
  for (u32 i = 1; i <= 4; ++i) Ajoute(i);
  FicSupprime(*m_pclFic, &m_clAcces, 2);  // the old head
  CRecordQB* pcl = Fic()->xpclCreateDefaultRecord();
  const u32 v = 1010;
  std::memcpy((*pcl)[0], &v, 4);
  Fic()->xPrepareForAdding(&m_clAcces);
  EXPECT_TRUE(Fic()->_xpclGrowFileAndGetRecord(&m_clAcces, 10, pcl, 0, Fic()->xoGetSize(), nullptr));
  Fic()->xEndAdding(&m_clAcces);
  pcl->dwRelease();
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 5);
  for (i64 n = 5; n < 9; ++n) EXPECT_EQ(nLien(n), n + 1);
  EXPECT_EQ(nLien(9), 2);
  EXPECT_EQ(nLien(2), -1);
  EXPECT_EQ(nVersion(10), 1);
  EXPECT_EQ(nValeur(10), 1010u);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 6);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 4);
  EXPECT_NO_THROW(Fic()->xCheckDeletedRecordLinks(&m_clAcces));
  EXPECT_EQ(Fic()->xllGetClosestActiveRecNum(7), 10);
  EXPECT_EQ(Fic()->xllGetClosestActiveRecNum(1), 1);
}

// A record written at a number whose place ends past the file's limit
// (2 GB for a file that is not huge) is refused with 70601 before the file
// grows by a byte; the last number whose record fits is written.
TEST_F(FichiersQBEnregistrements, WritingPastTheFileLimitIsRefused) {
  for (u32 i = 1; i <= 2; ++i) Ajoute(i);
  const i64 S = Fic()->_nRecordSizeOnDisk();
  const i64 nDernier = (CFileFic::kLIMITE_NORMALE - Fic()->oGetR1()) / S + 1;  // ends at or below the limit
  const struct {
    i64 n;
    unsigned int nErreur;
  } cas[] = {{nDernier + 1, 70601}, {i64{1} << 40, 70601}, {i64{1} << 61, 70601}, {INT64_MAX, 70601}};
  for (const auto& c : cas) {
    const i64 nTaille = Fic()->xoGetSize();
    const CFileFic::STHeaderInfo stAvant = Fic()->stGetHeaderInfo();
    CRecordQB* pcl = Fic()->xpclCreateDefaultRecord();
    Fic()->xPrepareForAdding(&m_clAcces);
    EXPECT_EQ(nErreurDe([&] { Fic()->_xpclGrowFileAndGetRecord(&m_clAcces, c.n, pcl, 0, nTaille, nullptr); }),
              c.nErreur)
        << c.n;
    Fic()->xEndAdding(&m_clAcces);
    pcl->dwRelease();
    EXPECT_EQ(Fic()->xoGetSize(), nTaille) << c.n;
    EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, stAvant.llSupprimes) << c.n;
    EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, stAvant.llTeteChaine) << c.n;
  }
  // The same through the read of a record: past the file, whatever the number.
  for (const auto& c : cas) EXPECT_ANY_THROW(Fic()->xeGetRecordState(c.n, nullptr)) << c.n;
}

TEST_F(FichiersQBEnregistrements, LoopingChainIsADamagedChain) {
  for (u32 i = 1; i <= 4; ++i) Ajoute(i);
  FicSupprime(*m_pclFic, &m_clAcces, 2);
  FicSupprime(*m_pclFic, &m_clAcces, 3);  // 3 -> 2 -> -1
  // Record 2 now links back to 3.
  CRecordQB cl(Fic()->_nRecordSizeOnDisk(), 3);
  Fic()->_xoGetNextFreeRecNum(2, &cl);
  cl.SetLink(3);
  cl.xWrite();
  EXPECT_EQ(nErreurDe([&] { Fic()->xCheckDeletedRecordLinks(&m_clAcces); }), 70413u);
  EXPECT_EQ(nErreurDe([&] {
              Fic()->xPrepareForAdding(&m_clAcces);
              try {
                Fic()->_xExtractRecordFromDeletedRecordList(&m_clAcces, 4);
              } catch (...) {
                Fic()->xEndAdding(&m_clAcces);
                throw;
              }
              Fic()->xEndAdding(&m_clAcces);
            }),
            70413u);
  // A head that links to itself is never handed out twice.
  cl.SetLink(2);
  cl.xWrite();
  FicSupprime(*m_pclFic, &m_clAcces, 1);  // 1 -> 3 -> 2 -> 2
  EXPECT_EQ(Ajoute(11), 1);
  EXPECT_EQ(Ajoute(13), 3);
  EXPECT_EQ(nErreurDe([&] { Ajoute(12); }), 70413u);
  EXPECT_EQ(nValeur(3), 13u);
}

// At security level 2 or more the data file is flushed after each record
// write and each write of a changed header-info zone; a zone that only
// counts the change is written without a flush; below level 2, never.
TEST_F(FichiersQB, SecurityLevelTwoFlushesTheDataFile) {
  for (int nSecurite : {0, 1, 2, 3}) {
    const int k = nSecurite >= 2 ? 1 : 0;
    CTableDesc* pclDesc = pclDescriptionTest();
    auto pclPropre = std::make_unique<CCompteFlush<CFileFic>>(pclDesc);
    CCompteFlush<CFileFic>* pclFic = pclPropre.get();
    CFileFic& cl = *pclPropre;
    CreeFic(cl, L"flush.fic");
    CAccesSecurite clAcces(1, nSecurite);
    const auto nFlushsDe = [&](auto&& f) {
      pclFic->m_nFlushs = 0;
      f();
      return pclFic->m_nFlushs;
    };
    const u32 v = 7;
    EXPECT_EQ(nFlushsDe([&] { nFicAjoute(cl, &clAcces, &v, 4); }), 2 * k) << nSecurite;  // zone, record
    EXPECT_EQ(nFlushsDe([&] { nFicAjoute(cl, &clAcces, &v, 4); }), 2 * k) << nSecurite;
    EXPECT_EQ(nFlushsDe([&] { FicModifie(cl, &clAcces, 1, 1, [](u8* p) { p[0] = 9; }); }), k) << nSecurite;  // record
    EXPECT_EQ(nFlushsDe([&] { FicSupprime(cl, &clAcces, 1); }), 2 * k) << nSecurite;  // record, zone
    EXPECT_EQ(nFlushsDe([&] { nFicAjoute(cl, &clAcces, &v, 4); }), 2 * k) << nSecurite;  // from the chain
    EXPECT_EQ(nFlushsDe([&] { nFicAjoute(cl, nullptr, &v, 4); }), 0) << nSecurite;
    cl.Close();
  }
}

TEST_F(FichiersQBEnregistrements, CrossedRecordsAndCounters) {
  for (u32 i = 1; i <= 4; ++i) Ajoute(i);
  CRecordQB* pcl = pclFicLit(*m_pclFic, &m_clAcces, 4);
  Fic()->xPrepareForCrossing(&m_clAcces, 4, 1);
  Fic()->xCross(&m_clAcces, pcl);
  Fic()->xEndCrossing(&m_clAcces, 4, 1, 1, 0);
  pcl->dwRelease();
  FicSupprime(*m_pclFic, &m_clAcces, 2);
  FicSupprime(*m_pclFic, &m_clAcces, 3);
  EXPECT_EQ(Fic()->xeGetRecordState(4, nullptr), CRecordQB::ETAT_BARRE);
  EXPECT_EQ(Fic()->xllGetClosestActiveRecNum(3), 1);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llBarres, 1);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 1);
  // Counters survive a reopening, read from the zone.
  m_pclFic->Close();
  OuvreFic(*m_pclFic, W(L"enr.fic").c_str(), false);
  EXPECT_EQ(Fic()->xllGetNumCrossedRecord(&m_clAcces, 1, true), 1);
  EXPECT_EQ(Fic()->xllGetNumDeletedRecord(&m_clAcces, 1, true), 2);
  EXPECT_EQ(Fic()->xllGetNumActiveRecord(&m_clAcces, 1, true), 1);
}

TEST_F(FichiersQBEnregistrements, ReservedIdentifierBlocksNeverOverlap) {
  i64 a = 0;
  i64 b = 0;
  Fic()->xGetNextIdAutoBounds(&m_clAcces, 10, &a, &b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 10);
  Fic()->xGetNextIdAutoBounds(&m_clAcces, 5, &a, &b);
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 15);
  Fic()->xGetNextIdAutoBounds(&m_clAcces, 0, &a, &b);
  EXPECT_EQ(a, 0);
  // Another object of the file (another process) reads the stored value.
  CFileFic clAutre(pclDescriptionTest(2));
  clAutre.SetCryptKey(kCLE_TEST);
  OuvreFic(clAutre, W(L"enr.fic").c_str(), false);
  EXPECT_EQ(clAutre.llGetLastReservedIdAuto(), 15);
  clAutre.xGetNextIdAutoBounds(&m_clAcces, 3, &a, &b);
  EXPECT_EQ(a, 16);
  EXPECT_EQ(b, 18);
  Fic()->xGetNextIdAutoBounds(&m_clAcces, 2, &a, &b);
  EXPECT_EQ(a, 19);
}

TEST_F(FichiersQBEnregistrements, RecordDeletedInATransactionJoinsTheChainAtItsEnd) {
  for (u32 i = 1; i <= 3; ++i) Ajoute(i);
  CRecordQB* pcl = pclFicLit(*m_pclFic, &m_clAcces, 2);
  pcl->SetAsInTransaction();
  Fic()->xPrepareForDeleting(&m_clAcces, 2, 1);
  Fic()->xDelete(&m_clAcces, pcl, true);
  Fic()->xEndDeleting(&m_clAcces, 2, 1, 1, 0);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 0);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, -1);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 2);
  // The flag left by an interrupted transaction is cleared; the record joins.
  Fic()->xFreeAllTransactionRecord(&m_clAcces);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 1);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 2);
  u8 nFlags = 0;
  u16 nVersion = 0;
  Fic()->xHRecordInfo(2, &nVersion, nullptr, &nFlags, 0);
  EXPECT_EQ(nFlags & CRecordQB::kFLAG_TRANSACTION, 0);
  EXPECT_NE(nFlags & CRecordQB::kFLAG_SUPPRIME, 0);
  pcl->dwRelease();
  EXPECT_EQ(Ajoute(22), 2);
}

// A deleted place that bears no mark and that the chain does not hold (a
// writer killed between its record and the zone that chains it) is put
// back at the chain's head, once; the chain's places, a place deleted
// inside a transaction, the active records and the numbers past the end
// are left as they are.
TEST_F(FichiersQBEnregistrements, DeletedPlacesLeftOutOfTheChainArePutBackAtItsHead) {
  for (u32 i = 1; i <= 6; ++i) Ajoute(i);
  for (const i64 n : {2, 4, 5}) FicSupprime(*m_pclFic, &m_clAcces, n);  // 5 -> 4 -> 2
  const auto Dans = [&](const std::function<void()>& f) {
    Fic()->xPrepareForAdding(&m_clAcces);
    try {
      f();
    } catch (...) {
      Fic()->xEndAdding(&m_clAcces);
      throw;
    }
    Fic()->xEndAdding(&m_clAcces);
  };
  // 4 and 5 taken out of the chain, their records left deleted.
  Dans([&] {
    Fic()->_xExtractRecordFromDeletedRecordList(&m_clAcces, 5);
    Fic()->_xExtractRecordFromDeletedRecordList(&m_clAcces, 4);
  });
  SupprimeEnTransaction(3);
  ASSERT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 2);
  ASSERT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 1);
  const auto nRemet = [&](i64 n, i64 nNombre) {
    i64 r = -1;
    Dans([&] { r = Fic()->xllRemetSupprimesHorsChaine(&m_clAcces, n, nNombre); });
    return r;
  };
  EXPECT_EQ(nRemet(1, 3), 0);
  EXPECT_EQ(nRemet(7, 10), 0);
  EXPECT_EQ(nRemet(4, 100), 2);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 5);
  EXPECT_EQ(nLien(5), 4);
  EXPECT_EQ(nLien(4), 2);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 3);
  EXPECT_EQ(nRemet(1, 6), 0);
  for (const i64 n : {5, 4, 2, 7}) EXPECT_EQ(Ajoute(static_cast<u32>(10 + n)), n);
  EXPECT_EQ(Fic()->xeGetRecordState(3, nullptr), CRecordQB::ETAT_SUPPRIME);
}

// The freeing of every mark an interrupted transaction left also puts back
// into the chain a deleted place left out of it, each place chained once.
TEST_F(FichiersQBEnregistrements, FreeingEveryMarkPutsBackADeletedPlaceLeftOutOfTheChain) {
  for (u32 i = 1; i <= 4; ++i) Ajoute(i);
  for (const i64 n : {2, 3}) FicSupprime(*m_pclFic, &m_clAcces, n);  // 3 -> 2
  Fic()->xPrepareForAdding(&m_clAcces);
  Fic()->_xExtractRecordFromDeletedRecordList(&m_clAcces, 3);
  Fic()->xEndAdding(&m_clAcces);
  SupprimeEnTransaction(4);
  ASSERT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 2);
  Fic()->xFreeAllTransactionRecord(&m_clAcces);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 3);
  EXPECT_EQ(nLien(3), 4);
  EXPECT_EQ(nLien(4), 2);
  EXPECT_EQ(nLien(2), -1);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 3);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 1);
}

TEST_F(FichiersQBEnregistrements, CrossedRecordsBecomeDeletedOnes) {
  for (u32 i = 1; i <= 4; ++i) Ajoute(i);
  for (i64 n : {2, 4}) {
    CRecordQB* pcl = pclFicLit(*m_pclFic, &m_clAcces, n);
    Fic()->xCross(&m_clAcces, pcl);
    pcl->dwRelease();
  }
  EXPECT_EQ(Fic()->xllGetClosestActiveRecNum(4), 3);
  Fic()->xFreeAllCrossedRecord(&m_clAcces);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llBarres, 0);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llSupprimes, 2);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 4);
  EXPECT_EQ(nLien(4), 2);
  EXPECT_EQ(nLien(2), -1);
  EXPECT_NO_THROW(Fic()->xCheckDeletedRecordLinks(&m_clAcces));
}

TEST_F(FichiersQBEnregistrements, RecordPutBackWhole) {
  for (u32 i = 1; i <= 3; ++i) Ajoute(i);
  CRecordQB* pcl = Fic()->xpclCreateNewRecord();
  const u32 v = 77;
  std::memcpy((*pcl)[0], &v, 4);
  pcl->m_llNumero = 2;
  Fic()->xReplaceRecord(&m_clAcces, nullptr, pcl);
  EXPECT_EQ(nValeur(2), 77u);
  pcl->SetAsDeleted();
  Fic()->xReplaceRecord(&m_clAcces, nullptr, pcl);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 2);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 2);
  pcl->SetAsActive();
  std::memcpy((*pcl)[0], &v, 4);  // the link of the deleted image went there
  std::memset((*pcl)[4], 0, 4);
  Fic()->xReplaceRecord(&m_clAcces, nullptr, pcl);
  EXPECT_EQ(nValeur(2), 77u);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, -1);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llActifs, 3);
  pcl->m_llNumero = 6;  // beyond the end: the file grows
  Fic()->xReplaceRecord(&m_clAcces, nullptr, pcl);
  EXPECT_EQ(Fic()->stGetHeaderInfo().llTeteChaine, 4);
  EXPECT_EQ(nValeur(6), 77u);
  pcl->dwRelease();
}

TEST_F(FichiersQBEnregistrements, AutomaticIdentifiersByOptions) {
  CItem clId(L"ID", 5, 8);
  clId.m_nTypeAnalyse = CItem::kANALYSE_IDAUTO_8;
  clId.m_nOffset = 4;
  CRecordQB* pcl = Fic()->xpclCreateNewRecord();
  const auto nId = [&] {
    i64 n;
    std::memcpy(&n, (*pcl)[4], 8);
    return n;
  };
  Fic()->__xHModifeHEcrit_SetIdAuto(&clId, pcl, 0);
  EXPECT_EQ(nId(), 1);
  const i64 n40 = 40;
  std::memcpy((*pcl)[4], &n40, 8);
  Fic()->__xHModifeHEcrit_SetIdAuto(&clId, pcl, CFileFic::kOPT_ID_GARDE);
  EXPECT_EQ(nId(), 40);
  EXPECT_EQ(Fic()->llGetMaxIdAuto(), 40);
  Fic()->__xHModifeHEcrit_SetIdAuto(&clId, pcl, CFileFic::kOPT_ID_GARDE | CFileFic::kOPT_ID_FORCE);
  EXPECT_EQ(nId(), 41);
  Fic()->__xHModifeHEcrit_SetIdAuto(&clId, pcl, CFileFic::kOPT_ID_AUCUN);
  EXPECT_EQ(nId(), 41);
  EXPECT_EQ(Fic()->llGetMaxIdAuto(), 41);
  pcl->dwRelease();
}

TEST_F(FichiersQBEnregistrements, BoundsOfAutomaticIdentifiers) {
  Fic()->xSetIdAutoBounds(&m_clAcces, 5, 100, 0);
  i64 nBas = 0;
  i64 nHaut = 0;
  Fic()->xGetIdAutoBounds(&nBas, &nHaut);
  EXPECT_EQ(nBas, 5);
  EXPECT_EQ(nHaut, 100);
  EXPECT_EQ(Fic()->llGetMaxIdAuto(), 4);
  m_pclFic->Close();
  OuvreFic(*m_pclFic, W(L"enr.fic").c_str(), false);
  Fic()->xGetIdAutoBounds(&nBas, &nHaut);
  EXPECT_EQ(nBas, 5);
  EXPECT_EQ(nHaut, 100);
  EXPECT_EQ(Fic()->llGetMaxIdAuto(), 4);
  // A high bound of 0 reads as the whole range.
  Fic()->xSetIdAutoBounds(&m_clAcces, 5, 0, 0);
  m_pclFic->Close();
  OuvreFic(*m_pclFic, W(L"enr.fic").c_str(), false);
  Fic()->xGetIdAutoBounds(&nBas, &nHaut);
  EXPECT_EQ(nBas, 1);
  EXPECT_EQ(nHaut, 0x7FFFFFFFFFFFFFFFLL);
}

TEST_F(FichiersQBEnregistrements, RecordLeftInATransactionWithoutItsLock) {
  for (u32 i = 1; i <= 2; ++i) Ajoute(i);
  CRecordQB* pcl = pclFicLit(*m_pclFic, &m_clAcces, 2);
  pcl->SetAsInTransaction();
  pcl->xWriteHeader();
  pcl->dwRelease();
  // Held by the transaction's owner (another context): read at once, flag set.
  CDataAccess clProprietaire(5);
  Fic()->xeLockRecord(&clProprietaire, 2, CLocksE::LT_W, 0);
  pcl = pclFicLit(*m_pclFic, &m_clAcces, 2);
  EXPECT_TRUE(pcl->bIsInTransaction());
  pcl->dwRelease();
  Fic()->xUnlockRecord(&clProprietaire, 2, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
  // Nobody holds it: after 20 waits of 100 ms, 72502.
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(nErreurDe([&] { pclFicLit(*m_pclFic, &m_clAcces, 2)->dwRelease(); }), 72502u);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2000));
  // Asked without the wait, it comes as it is.
  pcl = Fic()->__xReadRecord(&m_clAcces, 2, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
  EXPECT_TRUE(pcl->bIsInTransaction());
  pcl->dwRelease();
}

// A commit's road for the records its transaction holds: the header alone
// copied out of the mapping and the mark's byte stored back. Over a table
// of headers it frees the mark of a marked record (that byte alone changes
// on the file) and changes nothing else: no mark, a mark under another
// context's lock, and the cases left to the record read whole (deleted,
// a place never written, past the end, number 0, an enciphered image).
TEST_F(FichiersQBEnregistrements, AHeldRecordsMarkIsFreedInPlaceWhereTheHeaderAloneTellsIt) {
  const auto Marque = [&](CFileFic& cl, i64 n, bool bSupprime) {
    CRecordQB* pcl = cl.__xReadRecord(&m_clAcces, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    pcl->SetAsInTransaction();
    if (bSupprime) pcl->SetAsDeleted();
    pcl->xWriteHeader();
    pcl->dwRelease();
  };
  struct STCas {
    i64 n;
    CFileFic::eMARQUE_TENUE e;
  };
  const auto Verifie = [&](CFileFic& cl, const char* pszNom, std::initializer_list<STCas> tabCas) {
    CRecordQB* pclTravail = cl.xpclCreateNewRecord();
    for (const STCas& c : tabCas) {
      SCOPED_TRACE(std::string(pszNom) + " " + std::to_string(c.n));
      const std::vector<u8> tabAvant = tabLit(A(pszNom));
      EXPECT_EQ(cl.xeFreeHeldTransactionMark(&m_clAcces, c.n, pclTravail), c.e);
      std::vector<u8> tabAttendu = tabAvant;
      if (c.e == CFileFic::MARQUE_LIBEREE) {
        const auto o = static_cast<std::size_t>(cl.oGetR1() + (c.n - 1) * static_cast<i64>(cl._nRecordSizeOnDisk()));
        ASSERT_NE(tabAttendu[o] & CRecordQB::kFLAG_TRANSACTION, 0);
        tabAttendu[o] = static_cast<u8>(tabAttendu[o] & ~CRecordQB::kFLAG_TRANSACTION);
      }
      EXPECT_EQ(tabLit(A(pszNom)), tabAttendu);
    }
    pclTravail->dwRelease();
  };
  CFileFic clClair(pclDescriptionTest());
  CreeFic(clClair, L"clair.fic");
  for (u32 i = 1; i <= 4; ++i) {
    u32 v = 100 + i;
    nFicAjoute(clClair, &m_clAcces, &v, 4);
  }
  // Record 1 marked, 2 not, 3 marked and deleted, 4 marked under another
  // context's lock; 5 a place of zeros the file was grown by.
  Marque(clClair, 1, false);
  Marque(clClair, 3, true);
  Marque(clClair, 4, false);
  CDataAccess clAutre(5);
  clClair.xeLockRecord(&clAutre, 4, CLocksE::LT_W, 0);
  clClair.xSetSize(clClair.oGetR1() + 5 * static_cast<i64>(clClair._nRecordSizeOnDisk()), IXStream::GROW_TAILLE);
  Verifie(clClair, "clair.fic",
          {STCas{1, CFileFic::MARQUE_LIBEREE}, STCas{1, CFileFic::MARQUE_ABSENTE}, STCas{2, CFileFic::MARQUE_ABSENTE},
           STCas{3, CFileFic::MARQUE_AUTRE}, STCas{4, CFileFic::MARQUE_ABSENTE}, STCas{5, CFileFic::MARQUE_AUTRE},
           STCas{9, CFileFic::MARQUE_AUTRE}, STCas{0, CFileFic::MARQUE_AUTRE}});
  clClair.xUnlockRecord(&clAutre, 4, CLocksE::DELETE_USER | CLocksE::DELETE_TRS);
  // Freed: read at once, without its mark, its value whole; the others
  // keep theirs.
  CRecordQB* pcl = pclFicLit(clClair, &m_clAcces, 1);
  EXPECT_FALSE(pcl->bIsInTransaction());
  u32 v = 0;
  std::memcpy(&v, (*pcl)[0], 4);
  EXPECT_EQ(v, 101u);
  pcl->dwRelease();
  for (const i64 n : {3, 4}) {
    pcl = clClair.__xReadRecord(&m_clAcces, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    EXPECT_TRUE(pcl->bIsInTransaction()) << n;
    pcl->dwRelease();
  }
  // The fixture's file enciphers its records: the record read whole.
  Ajoute(7);
  Marque(*Fic(), 1, false);
  Verifie(*Fic(), "enr.fic", {STCas{1, CFileFic::MARQUE_AUTRE}});
  Fic()->xFreeAllTransactionRecord(&m_clAcces);
}

TEST_F(FichiersQBEnregistrements, RecordCutShortAtTheEndIsWrittenOver) {
  for (u32 i = 1; i <= 3; ++i) Ajoute(i);
  // A crash left half of record 4.
  const i64 nMoitie = Fic()->oGetR1() + 3 * Fic()->_nRecordSizeOnDisk() + Fic()->_nRecordSizeOnDisk() / 2;
  Fic()->xSetSize(nMoitie, IXStream::GROW_TAILLE);
  EXPECT_EQ(Fic()->xllGetRecordCountInFile(), 3);
  EXPECT_THROW(pclFicLit(*m_pclFic, &m_clAcces, 4), CXException_EOF);
  CRecordQB* pcl = Fic()->xpclCreateDefaultRecord();
  const u32 v = 8;
  std::memcpy((*pcl)[0], &v, 4);
  Fic()->xPrepareForAdding(&m_clAcces);
  EXPECT_TRUE(Fic()->_xpclGrowFileAndGetRecord(&m_clAcces, 8, pcl, 0, Fic()->xoGetSize(), nullptr));
  Fic()->xEndAdding(&m_clAcces);
  pcl->dwRelease();
  for (i64 n = 4; n <= 7; ++n) EXPECT_EQ(Fic()->xeGetRecordState(n, nullptr), CRecordQB::ETAT_SUPPRIME) << n;
  EXPECT_EQ(nValeur(8), 8u);
  EXPECT_NO_THROW(Fic()->xCheckDeletedRecordLinks(&m_clAcces));
  EXPECT_EQ(Ajoute(44), 4);
}

TEST_F(FichiersQB, CaptionsAreReadFromMinorVersion16) {
  auto* pclDesc = pclDescriptionTest();
  pclDesc->pclGetItem(0)->m_sLegende = L"Nom du client";
  // A key neither primary nor unique nor ascending.
  pclDesc->pclGetItem(0)->m_wCle = CItem::kCLE_IGNORE_CASSE;
  u32 nVersion = 0;
  {
    CFileFic cl(pclDesc);
    CreeFic(cl, L"legendes.fic");
    nVersion = cl.dwGetStructureVersion();
  }
  for (u32 nMineure : {15u, 16u, 26u}) {
    {
      CFileFic clEcrit(nullptr);
      clEcrit.xOpen(W(L"legendes.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                    IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                    IXStream::FLAG_AUCUN, nullptr, 0);
      EcritPremierBloc(&clEcrit, (nVersion & 0xFFFF0000u) | nMineure, clEcrit.nGetD());
    }
    CFileFic cl(nullptr);
    cl.xOpen(W(L"legendes.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
             IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
    const CItem* pclCle = cl.pclGetTableDesc()->pclGetItem(0);
    EXPECT_EQ(pclCle->m_sLegende, nMineure >= 16 ? L"Nom du client" : L"") << nMineure;
    EXPECT_TRUE(pclCle->m_bCle);
    EXPECT_EQ(pclCle->m_wCle, CItem::kCLE_DESCENDANT | CItem::kCLE_IGNORE_CASSE);
    EXPECT_EQ(pclCle->m_nTailleCle, nMineure >= 18 ? 10u : 0u);
  }
}

// A table whose default record holds a number, an array with a default on
// two of its three elements, a text memo, a fixed text without one and an
// item whose default is null.
CTableDesc* pclDescDefauts() {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = L"DEFAUTS";
  pcl->m_sNomPhysique = L"defauts";
  pcl->m_bNull = true;
  CItem* pclA = pcl->pclAddItem(new CItem(L"A", 4, 4));
  pclA->xSetDefaultValue(AnyEntier(pclA->wGetKLType(), 7), 0);
  CItem* pclT = pcl->pclAddItem(new CItem(L"T", 4, 4));
  pclT->xSetDimension(3);
  pclT->xSetDefaultValue(AnyEntier(pclT->wGetKLType(), 10), 0);
  pclT->xSetDefaultValue(AnyEntier(pclT->wGetKLType(), 30), 2);
  pcl->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8));
  pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 6));
  pcl->pclAddItem(new CItem(L"Z", 4, 4))->m_byCalcule |= CItem::kETAT_DEFAUT_NULL;
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  pcl->xCreateDefaultRecord();
  return pcl;
}

// The default record of pclDescDefauts, byte by byte: header 8, one byte
// of null flags, one flag per stored item, the array T's three elements
// sharing one (A, T, M, NOM present, Z null, the three unused bits 0 as in
// every record this engine writes),
// A = 7, T = {10, 0, 30}, M no memo, NOM and Z zeros.
std::vector<u8> tabDefautsAttendus() {
  std::vector<u8> tab(8 + 1 + 34, 0);
  tab[8] = 0xF0;
  const auto Pose = [&](std::size_t o, std::initializer_list<u8> l) {
    for (u8 b : l) tab[9 + o++] = b;
  };
  Pose(0, {7, 0, 0, 0});
  Pose(4, {10, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0});
  Pose(16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  return tab;
}

std::vector<u8> tabImage(const CRecord* pcl) {
  const auto* pclQB = dynamic_cast<const CRecordQB*>(pcl);
  if (pclQB == nullptr) return {};
  return std::vector<u8>(pclQB->pbyGetImage(), pclQB->pbyGetImage() + pclQB->nGetSizeOnDisk());
}

// The S bytes stored at Z + 44, deciphered under the header key.
std::vector<u8> tabDefautStocke(CFileFic& cl) {
  wchar_t sz[68];
  CFileFic::s_PreparePassPhrase(kH_FIC, sz);
  const u32 nS = cl._nRecordSizeOnDisk();
  CVJBuffer clBuffer(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, nS, sz);
  clBuffer.DefineFirstCodedByte(0);
  clBuffer.xSetAllFromFile(&cl, nS, cl.oGetZ() + 44, nullptr);
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  std::vector<u8> tab(nS);
  clBuffer.Get(tab.data(), nS);
  return tab;
}

TEST_F(FichiersQB, ANewFileStoresItsDescriptionsDefaultRecordAndNewRecordsStartFromIt) {
  CTableDesc* pclDesc = pclDescDefauts();
  const std::vector<u8> tabAttendu = tabDefautsAttendus();
  ASSERT_EQ(pclDesc->nGetRecordSizeOnDisk(), tabAttendu.size());
  EXPECT_EQ(tabImage(pclDesc->pclGetDefaultRecord()), tabAttendu);
  {
    CFileFic cl(pclDesc);
    CreeFic(cl, L"defauts.fic");
    ASSERT_EQ(cl._nRecordSizeOnDisk(), tabAttendu.size());
    // The record slot right after the zone, and record 1 right after it.
    EXPECT_EQ(cl.oGetR1(), cl.oGetZ() + 44 + static_cast<i64>(tabAttendu.size()));
    EXPECT_EQ(tabDefautStocke(cl), tabAttendu);
    CRecordQB* pclNeuf = cl.xpclCreateDefaultRecord();
    EXPECT_EQ(tabImage(pclNeuf), tabAttendu);
    EXPECT_EQ(pclNeuf->vllGetRecnum(), -1);
    pclNeuf->dwRelease();
  }
  // Read again without a description: the stored record becomes the
  // description's, and its items take their defaults from it.
  CFileFic cl(nullptr);
  cl.SetCryptKey(kCLE_TEST);
  cl.xOpen(W(L"defauts.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
           IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  const CTableDesc* pclLu = cl.pclGetTableDesc();
  EXPECT_EQ(tabImage(pclLu->pclGetDefaultRecord()), tabAttendu);
  ASSERT_NE(pclLu->pclGetItem(L"A")->pclDefaultValue(0), nullptr);
  EXPECT_FALSE(pclLu->pclGetItem(L"A")->pclDefaultValue(0)->bEstNull());
  ASSERT_NE(pclLu->pclGetItem(L"Z")->pclDefaultValue(0), nullptr);
  EXPECT_TRUE(pclLu->pclGetItem(L"Z")->pclDefaultValue(0)->bEstNull());
  EXPECT_EQ(pclLu->pclGetItem(L"T")->pclDefaultValue(2)->nGetTypeCode(), pclLu->pclGetItem(L"T")->wGetKLType() & 0xFF);
  CRecordQB* pclNeuf = cl.xpclCreateDefaultRecord();
  EXPECT_EQ(tabImage(pclNeuf), tabAttendu);
  pclNeuf->dwRelease();
}

// A new record is the description's default record copied when it has one
// of the file's layout, and built from the items' defaults when it has none:
// the same bytes either way, each time.
TEST_F(FichiersQB, ANewRecordIsTheDescriptionsRecordCopiedOrBuiltFromItsItemsWithoutOne) {
  CTableDesc* pclDesc = pclDescDefauts();
  const std::vector<u8> tabAttendu = tabDefautsAttendus();
  CFileFic cl(pclDesc);
  CreeFic(cl, L"neufs.fic");
  const struct {
    const char* pszCas;
    bool bSansRecord;
  } cas[] = {{"the description's record", false}, {"none: built from the items", true}, {"again", true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.pszCas);
    if (c.bSansRecord) pclDesc->SetDefaultRecord(nullptr);
    EXPECT_EQ(pclDesc->pclGetDefaultRecord() == nullptr, c.bSansRecord);
    CRecordQB* pclNeuf = cl.xpclCreateDefaultRecord();
    EXPECT_EQ(tabImage(pclNeuf), tabAttendu);
    EXPECT_EQ(pclNeuf->vllGetRecnum(), -1);
    pclNeuf->dwRelease();
  }
}

// A file's new and default records carry one null flag per item its
// description stores, and its reserved flags: an item out of the record
// takes none, and the flags' bytes grow past each eighth flag.
TEST_F(FichiersQB, ANewRecordHasTheNullFlagsOfTheItemsItsDescriptionStores) {
  const struct {
    const char* pszCas;
    u32 nStockes;
    bool bHorsRecord;
    u32 nReserves;
  } cas[] = {{"seven", 7, false, 0},          {"eight", 8, false, 0},          {"nine", 9, false, 0},
             {"seven and one out", 7, true, 0}, {"eight and one out", 8, true, 0}, {"seven and a reserve", 7, false, 1},
             {"eight, one out, a reserve", 8, true, 1}};
  int nFichier = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.pszCas);
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"DRAPEAUX";
    pclDesc->m_sNomPhysique = L"drapeaux";
    pclDesc->m_bNull = true;
    for (u32 i = 0; i < c.nStockes; ++i)
      pclDesc->pclAddItem(new CItem((L"I" + std::to_wstring(i)).c_str(), 4, 4));
    if (c.bHorsRecord) pclDesc->pclAddItem(new CItem(L"HORS", 4, 4))->m_wContenu = CItem::kCONTENU_NON_STOCKE;
    for (u32 i = 0; i < c.nReserves; ++i) pclDesc->AddReservedNullFlag();
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->xCreateDefaultRecord();
    const u32 nFlags = c.nStockes + c.nReserves;
    ASSERT_EQ(static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()), nFlags);
    CFileFic cl(pclDesc);
    const std::wstring sNom = L"drapeaux" + std::to_wstring(nFichier++) + L".fic";
    CreeFic(cl, sNom.c_str());
    for (int nFois = 0; nFois < 2; ++nFois) {
      CRecordQB* pclNeuf = nFois == 0 ? cl.xpclCreateNewRecord() : cl.xpclCreateDefaultRecord();
      EXPECT_EQ(pclNeuf->nGetNullCount(), nFlags);
      EXPECT_EQ(pclNeuf->nGetFirstCodedByte(), CRecordQB::s_nTailleEntete(nFlags));
      EXPECT_EQ(pclNeuf->nGetSizeOnDisk(), cl.pclGetTableDesc()->nGetRecordSizeOnDisk());
      pclNeuf->dwRelease();
    }
  }
}

TEST_F(FichiersQB, AFileThatStoresTheFreshImageReadsTheRecordItsItemsBuild) {
  // What files written before the description's record was stored hold:
  // header and data zero, every null flag set (a memo reference of 0).
  CTableDesc* pclDesc = pclDescDefauts();
  const u32 nNull = static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic());
  auto* pclFrais = new CRecordQB(pclDesc->nGetRecordSizeOnDisk(), nNull);
  pclDesc->SetDefaultRecord(pclFrais);
  const std::vector<u8> tabFrais = tabImage(pclFrais);
  {
    CFileFic cl(pclDesc);
    CreeFic(cl, L"ancien.fic");
    EXPECT_EQ(tabDefautStocke(cl), tabFrais);
  }
  CFileFic cl(nullptr);
  cl.SetCryptKey(kCLE_TEST);
  cl.xOpen(W(L"ancien.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
           IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  // No memo, every value present, every value zero.
  std::vector<u8> tabAttendu(tabFrais.size(), 0);
  tabAttendu[8] = 0xF8;
  std::memset(&tabAttendu[9 + 16], 0xFF, 8);
  EXPECT_EQ(tabImage(cl.pclGetTableDesc()->pclGetDefaultRecord()), tabAttendu);
  CRecordQB* pclNeuf = cl.xpclCreateDefaultRecord();
  EXPECT_EQ(tabImage(pclNeuf), tabAttendu);
  pclNeuf->dwRelease();
  // The file's bytes stay as they were written.
  EXPECT_EQ(tabDefautStocke(cl), tabFrais);
}

TEST_F(FichiersQB, LogTableTravelsInTheSameBlock) {
  auto* pclDesc = pclDescriptionTest();
  auto* pclLog = new CTableDesc();
  pclLog->m_sNomLogique = L"CLIENT_JNL";
  pclLog->pclAddItem(new CItem(L"OPERATION", 4, 4));
  pclLog->pclAddItem(new CItem(L"MEMO", CItem::TYPE_MEMO_TEXTE, 8))->m_sLegende = L"texte";
  pclLog->m_sOperations = L"/ops";
  pclDesc->SetLogTable(pclLog);
  {
    CFileFic cl(pclDesc);
    CreeFic(cl, L"journal.fic");
  }
  CFileFic cl(nullptr);
  cl.xOpen(W(L"journal.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
           IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  const CTableDesc* pclLu = cl.pclGetTableDesc()->pclGetLogTable();
  ASSERT_NE(pclLu, nullptr);
  EXPECT_TRUE(pclLu->m_bLog);
  EXPECT_EQ(pclLu->m_sNomLogique, L"CLIENT_JNL");
  EXPECT_EQ(pclLu->m_sOperations, L"/ops");
  ASSERT_EQ(pclLu->nGetNumItems(), 2);
  EXPECT_EQ(pclLu->pclGetItem(1)->m_sLegende, L"texte");
  ASSERT_NE(pclLu->pclGetDefaultRecord(), nullptr);
  EXPECT_EQ(pclLu->pclGetDefaultRecord()->nGetSizeOnDisk(), pclLu->nGetRecordSizeOnDisk());
  EXPECT_EQ(cl.pclGetTableDesc()->nGetNumItems(), 3);
}

TEST_F(FichiersQBEnregistrements, OnlyTheDataOfARecordIsEnciphered) {
  const u32 v = 0x11223344;
  EXPECT_EQ(Ajoute(v), 1);
  m_pclFic->Close();
  const std::vector<u8> tab = tabLit(A("enr.fic"));
  const i64 o = Fic()->oGetR1();
  ASSERT_EQ(tab.size(), static_cast<std::size_t>(o + Fic()->_nRecordSizeOnDisk()));
  EXPECT_EQ(tab[static_cast<std::size_t>(o)], 0);            // flags: active
  EXPECT_EQ(tab[static_cast<std::size_t>(o) + 1], 1);        // version 1
  EXPECT_EQ(tab[static_cast<std::size_t>(o) + 8], 0xE0);     // three items present
  u32 nDisque;
  std::memcpy(&nDisque, &tab[static_cast<std::size_t>(o) + 9], 4);
  EXPECT_NE(nDisque, v);
  OuvreFic(*m_pclFic, W(L"enr.fic").c_str(), false);
  EXPECT_EQ(nValeur(1), v);
}

// ---- the header-info zone of a file held by one user ---------------------------------------

class FichiersQBZone : public FichiersQB {
 protected:
  // The zone as the file holds it (what a killed process leaves).
  CFileFic::STHeaderInfo stZoneSurDisque(const char* pszNom, i64 oZ) const {
    const std::vector<u8> tab = tabLit(A(pszNom));
    u8 aby[44] = {};
    if (tab.size() >= static_cast<std::size_t>(oZ) + 44) std::memcpy(aby, tab.data() + oZ, 44);
    CFileFic::STHeaderInfo st;
    st.DecodeFrom(aby);
    return st;
  }
  void Cree(const wchar_t* pszNom) {
    CFileFic cl(pclDescriptionTest(2));
    CreeFic(cl, pszNom);
  }
  static void Ouvre(CFileFic& cl, const std::wstring& sChemin, CQBFile::_eHMODE eMode) {
    cl.SetCryptKey(kCLE_TEST);
    OuvreFic(cl, sChemin.c_str(), false, eMode);
  }
};

// Held by one user, adds keep the zone in memory: a flush, a write of the
// zone that does more than count an add, or the close writes it, and the
// file ends with the bytes the same adds give a shared file.
TEST_F(FichiersQBZone, OneUserAddsWriteTheZoneLaterWithTheBytesOfSharedAdds) {
  std::vector<u8> tabZones[2];
  for (const CQBFile::_eHMODE eMode : {CQBFile::HMODE_MULTI, CQBFile::HMODE_MONO}) {
    const bool bMono = eMode == CQBFile::HMODE_MONO;
    SCOPED_TRACE(bMono);
    const char* pszNom = bMono ? "mono.fic" : "multi.fic";
    const std::wstring sNom(pszNom, pszNom + std::strlen(pszNom));
    Cree(sNom.c_str());
    CFileFic cl(pclDescriptionTest(2));
    Ouvre(cl, W(sNom.c_str()), eMode);
    const i64 oZ = cl.oGetZ();
    CDataAccess clAcces(1);
    for (u32 i = 0; i < 3; ++i) nFicAjoute(cl, &clAcces, &i, 4);
    EXPECT_EQ(cl.bInfoPending(), bMono);
    EXPECT_EQ(stZoneSurDisque(pszNom, oZ).llActifs, bMono ? 0 : 3);
    EXPECT_EQ(cl.xllGetNumActiveRecord(&clAcces, 1, true), 3);
    cl.xFlush();
    EXPECT_EQ(stZoneSurDisque(pszNom, oZ).llActifs, 3);
    EXPECT_EQ(stZoneSurDisque(pszNom, oZ).nCompteur, cl.stGetHeaderInfo().nCompteur);
    for (u32 i = 3; i < 5; ++i) nFicAjoute(cl, &clAcces, &i, 4);
    // A deletion changes the chain: the whole zone goes at once.
    FicSupprime(cl, &clAcces, 2);
    EXPECT_FALSE(cl.bInfoPending());
    EXPECT_EQ(stZoneSurDisque(pszNom, oZ).llActifs, 4);
    EXPECT_EQ(stZoneSurDisque(pszNom, oZ).llTeteChaine, 2);
    // The next add takes the deleted place (the chain again), the one
    // after it is appended (kept in memory).
    EXPECT_EQ(nFicAjoute(cl, &clAcces, "x", 1), 2);
    EXPECT_EQ(nFicAjoute(cl, &clAcces, "y", 1), 6);
    EXPECT_EQ(cl.bInfoPending(), bMono);
    // A security level that flushes each write keeps nothing in memory.
    CAccesSecurite clSur(1, 2);
    nFicAjoute(cl, &clSur, "z", 1);
    EXPECT_FALSE(cl.bInfoPending());
    EXPECT_EQ(stZoneSurDisque(pszNom, oZ).llActifs, 7);
    nFicAjoute(cl, &clAcces, "w", 1);
    cl.Close();
    EXPECT_EQ(stZoneSurDisque(pszNom, oZ).llActifs, 8);
    const std::vector<u8> tab = tabLit(A(pszNom));
    ASSERT_GE(tab.size(), static_cast<std::size_t>(oZ) + 44);
    tabZones[bMono ? 1 : 0].assign(tab.begin() + oZ, tab.begin() + oZ + 44);
  }
  EXPECT_EQ(tabZones[0], tabZones[1]);
}

// A record copied out of the mapping a one-user file reads through is the
// record the file's read gives, image, number and offset, for a written
// record and a deleted one; the cases the read asks more of (number 0,
// past the end, a place never written, a record in a transaction, an
// enciphered image, a shared file whose reads the mapping does not serve,
// a held read) are left to that read.
TEST_F(FichiersQBZone, ARecordCopiedOutOfTheOneUserMappingIsTheOneTheReadGives) {
  constexpr u64 kTENUE = CFileFic::kOPT_LECTURE_TENUE;
  struct STCas {
    const char* pszNom;
    u8 nCrypt;
    CQBFile::_eHMODE eMode;
    i64 n;
    u64 nOptions;
    bool bCopie;
  };
  const STCas tabCas[] = {
      {"un.fic", 0, CQBFile::HMODE_MONO, 1, 0, true},        {"un.fic", 0, CQBFile::HMODE_MONO, 3, 0, true},
      {"un.fic", 0, CQBFile::HMODE_MONO, 5, 0, true},        {"un.fic", 0, CQBFile::HMODE_MONO, 2, 0, true},
      {"un.fic", 0, CQBFile::HMODE_MONO, 4, 0, false},       {"un.fic", 0, CQBFile::HMODE_MONO, 6, 0, false},
      {"un.fic", 0, CQBFile::HMODE_MONO, 7, 0, false},       {"un.fic", 0, CQBFile::HMODE_MONO, 0, 0, false},
      {"un.fic", 0, CQBFile::HMODE_MONO, 1, kTENUE, false},  {"partage.fic", 0, CQBFile::HMODE_MULTI, 1, 0, false},
      {"chiffre.fic", 2, CQBFile::HMODE_MONO, 1, 0, false},
  };
  std::string sOuvert;
  std::unique_ptr<CFileFic> pclFic;
  CDataAccess clAcces(1);
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(std::string(c.pszNom) + " " + std::to_string(c.n) + " " + std::to_string(c.nOptions));
    if (sOuvert != c.pszNom) {
      if (pclFic != nullptr) pclFic->Close();
      const std::wstring sNom(c.pszNom, c.pszNom + std::strlen(c.pszNom));
      {
        CFileFic cl(pclDescriptionTest(c.nCrypt));
        CreeFic(cl, sNom.c_str());
      }
      pclFic = std::make_unique<CFileFic>(pclDescriptionTest(c.nCrypt));
      Ouvre(*pclFic, W(sNom.c_str()), c.eMode);
      // Records 1 to 5 of values 101 to 105: 2 deleted, 4 in a
      // transaction, 6 a place of zeros the file was grown by.
      for (u32 i = 1; i <= 5; ++i) {
        u32 v = 100 + i;
        nFicAjoute(*pclFic, &clAcces, &v, 4);
      }
      FicSupprime(*pclFic, &clAcces, 2);
      CRecordQB* pcl = pclFic->__xReadRecord(&clAcces, 4, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
      pcl->SetAsInTransaction();
      pcl->xWriteHeader();
      pcl->dwRelease();
      pclFic->xSetSize(pclFic->oGetR1() + 6 * static_cast<i64>(pclFic->_nRecordSizeOnDisk()), IXStream::GROW_TAILLE);
      sOuvert = c.pszNom;
    }
    CRecordQB* pclCopie = pclFic->xpclCreateNewRecord();
    EXPECT_EQ(pclFic->bLitEnregistrementProjete(c.n, pclCopie, c.nOptions), c.bCopie);
    if (c.bCopie) {
      CRecordQB* pclLu = pclFic->__xReadRecord(&clAcces, c.n, nullptr, 0);
      EXPECT_EQ(std::vector<u8>(pclCopie->pbyGetImage(), pclCopie->pbyGetImage() + pclCopie->nGetSizeOnDisk()),
                std::vector<u8>(pclLu->pbyGetImage(), pclLu->pbyGetImage() + pclLu->nGetSizeOnDisk()));
      EXPECT_EQ(pclCopie->m_llNumero, c.n);
      EXPECT_EQ(pclCopie->m_oOffset, pclLu->m_oOffset);
      EXPECT_EQ(pclCopie->bIsDeleted(), c.n == 2);
      if (c.n != 2) {
        u32 v = 0;
        std::memcpy(&v, (*pclCopie)[0], 4);
        EXPECT_EQ(v, 100u + static_cast<u32>(c.n));
      }
      pclLu->dwRelease();
    }
    pclCopie->dwRelease();
  }
  pclFic->Close();
}

// The end of the one-user mode writes the zone before another process may
// have the file.
TEST_F(FichiersQBZone, TheEndOfTheOneUserModeWritesTheZone) {
  Cree(L"fin.fic");
  CFileFic cl(pclDescriptionTest(2));
  Ouvre(cl, W(L"fin.fic"), CQBFile::HMODE_MONO);
  CDataAccess clAcces(1);
  for (u32 i = 0; i < 2; ++i) nFicAjoute(cl, &clAcces, &i, 4);
  EXPECT_EQ(stZoneSurDisque("fin.fic", cl.oGetZ()).llActifs, 0);
  cl.pclGetLocks()->xUnlockFile(0, CLocksE::LT_DIRECT, 0);
  EXPECT_FALSE(cl.bInfoPending());
  EXPECT_EQ(stZoneSurDisque("fin.fic", cl.oGetZ()).llActifs, 2);
}

// The file as a kill leaves it while the zone is kept in memory (records
// written, zone behind): the next open counts the records, raises the
// active count and the counter by the adds it missed and writes the zone.
// A zone that counts fewer records for a deletion inside a transaction
// (in no count until freed) is left as it is.
TEST_F(FichiersQBZone, TheOpenRepairsAZoneLeftBehindItsRecords) {
  Cree(L"tue.fic");
  u32 nCompteurFinal = 0;
  i64 oZ = 0;
  {
    CFileFic cl(pclDescriptionTest(2));
    Ouvre(cl, W(L"tue.fic"), CQBFile::HMODE_MONO);
    oZ = cl.oGetZ();
    CDataAccess clAcces(1);
    for (u32 i = 0; i < 4; ++i) nFicAjoute(cl, &clAcces, &i, 4);
    ASSERT_TRUE(cl.bInfoPending());
    // The bytes the system holds at this moment, as a kill leaves them.
    const std::vector<u8> tab = tabLit(A("tue.fic"));
    FILE* pf = std::fopen(A("copie.fic").c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fwrite(tab.data(), 1, tab.size(), pf);
    std::fclose(pf);
    nCompteurFinal = cl.stGetHeaderInfo().nCompteur;
  }
  EXPECT_EQ(stZoneSurDisque("copie.fic", oZ).llActifs, 0);
  {
    CFileFic cl(pclDescriptionTest(2));
    Ouvre(cl, W(L"copie.fic"), CQBFile::HMODE_MULTI);
    CDataAccess clAcces(1);
    EXPECT_EQ(cl.xllGetNumActiveRecord(&clAcces, 1, true), 4);
    const CFileFic::STHeaderInfo st = stZoneSurDisque("copie.fic", oZ);
    EXPECT_EQ(st.llActifs, 4);
    EXPECT_EQ(st.nCompteur, nCompteurFinal);
    EXPECT_EQ(st.llTeteChaine, -1);
    for (i64 n = 1; n <= 4; ++n) {
      CRecordQB* pcl = pclFicLit(cl, &clAcces, n);
      u32 v = 99;
      std::memcpy(&v, (*pcl)[0], 4);
      EXPECT_EQ(v, static_cast<u32>(n - 1));
      pcl->dwRelease();
    }
    // A deletion inside a transaction: three records, two counted.
    CRecordQB* pcl = pclFicLit(cl, &clAcces, 2);
    pcl->SetAsInTransaction();
    cl.xPrepareForDeleting(&clAcces, 2, 1);
    cl.xDelete(&clAcces, pcl, true);
    cl.xEndDeleting(&clAcces, 2, 1, 1, 0);
    pcl->dwRelease();
  }
  const std::vector<u8> tabAvant = tabLit(A("copie.fic"));
  {
    CFileFic cl(pclDescriptionTest(2));
    Ouvre(cl, W(L"copie.fic"), CQBFile::HMODE_MULTI);
    CDataAccess clAcces(1);
    EXPECT_EQ(cl.xllGetNumActiveRecord(&clAcces, 1, true), 3);
  }
  EXPECT_EQ(tabLit(A("copie.fic")), tabAvant);
}

}  // namespace

}  // namespace vj::test

namespace vj::test {

// Items whose sizes add up past 2 GB (a u32 sum would wrap to 16 MB and
// put the last items outside their record): the writer refuses the file
// with 70601 and writes no header, the reader refuses such a stored
// description with 70404.
TEST_F(FichiersQB, ARecordPastTheFileLimitIsRefused) {
  const struct {
    int nItems;  // binary items of nDimension elements of 65,535 bytes
    u8 nDimension;
    unsigned int nErreurEcrit;
    unsigned int nErreurLit;
  } cas[] = {{4, 1, 0, 0}, {129, 255, 70601, 70404}, {258, 255, 70601, 70404}};
  for (const auto& c : cas) {
    auto* pclDesc = pclDescriptionTest();
    pclDesc->dwAddRef();  // this test's
    for (int i = 0; i < c.nItems; ++i) {
      auto* pcl = pclDesc->pclAddItem(new CItem((L"B" + std::to_wstring(i)).c_str(), CItem::TYPE_BINAIRE, 65535));
      pcl->m_nDimension = c.nDimension;
    }
    pclDesc->ReComputeRecordSize();
    {
      CFileFic cl(pclDesc);
      EXPECT_EQ(nErreurDe([&] { CreeFic(cl, L"grand.fic"); }), c.nErreurEcrit) << c.nItems;
      cl.Close();
      if (c.nErreurEcrit != 0) {
        const std::vector<u8> tab = tabLit(A("grand.fic"));
        EXPECT_LE(tab.size(), static_cast<size_t>(kH_FIC)) << c.nItems;
      }
    }
    // The description block as a file would hold it, read by another object.
    CFileFic clEcrit(pclDesc);
    i64 nH = kH_FIC;
    const u32 nVersion = clEcrit.__dwGetFicVersion();
    CVJBuffer* pclBuffer = clEcrit._xpclGetBufferWithTableDescription(&nH, nVersion);
    CFileFic clLu(nullptr);
    EXPECT_EQ(nErreurDe([&] { clLu._xReadHeaderFromBuffer(pclBuffer, nVersion); }), c.nErreurLit) << c.nItems;
    if (c.nErreurLit == 0) {
      ASSERT_NE(clLu.pclGetTableDesc(), nullptr);
      EXPECT_EQ(clLu.pclGetTableDesc()->tabGetItems().size(), pclDesc->tabGetItems().size());
    }
    pclBuffer->dwRelease();
    pclDesc->dwRelease();
  }
}

}  // namespace vj::test

namespace vj::test {

// The key size an item's stored description states is taken up to the
// greatest key size an item may state; past it (no index takes such a key,
// and every key computed for it would allocate that much) the description
// is damage, 70404.
TEST_F(FichiersQB, AKeySizePastTheGreatestIsDamage) {
  const struct {
    u32 nTailleCle;
    unsigned int nErreurLit;
  } cas[] = {{10, 0}, {CItem::kTAILLE_CLE_MAX, 0}, {CItem::kTAILLE_CLE_MAX + 1, 70404}, {0x8000000Bu, 70404}};
  for (const auto& c : cas) {
    auto* pclDesc = pclDescriptionTest();
    pclDesc->dwAddRef();  // this test's
    pclDesc->tabGetItems()[0]->m_nTailleCle = c.nTailleCle;
    CFileFic clEcrit(pclDesc);
    i64 nH = kH_FIC;
    const u32 nVersion = clEcrit.__dwGetFicVersion();
    CVJBuffer* pclBuffer = clEcrit._xpclGetBufferWithTableDescription(&nH, nVersion);
    CFileFic clLu(nullptr);
    EXPECT_EQ(nErreurDe([&] { clLu._xReadHeaderFromBuffer(pclBuffer, nVersion); }), c.nErreurLit) << c.nTailleCle;
    if (c.nErreurLit == 0) {
      ASSERT_NE(clLu.pclGetTableDesc(), nullptr);
      EXPECT_EQ(clLu.pclGetTableDesc()->tabGetItems()[0]->m_nTailleCle, c.nTailleCle);
    }
    pclBuffer->dwRelease();
    pclDesc->dwRelease();
  }
}

}  // namespace vj::test
