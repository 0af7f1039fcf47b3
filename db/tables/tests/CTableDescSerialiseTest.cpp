// The table description on the client/server wire: a round trip of every
// field, the journal method read back, the empty types section, the types
// carried by their list, the refusal of full-text indexes, and the counts
// of a damaged form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "include/IEnumerationVM.h"
#include "include/IGlobalFactory.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/Octets.h"
#include "tests/support/PileSalie.h"
#include "tests/support/TypesMachine.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/classes/CManagerTypeExterne.h"

namespace vj {

namespace {

using test::FakeFoncSupported;

// The machine's factory, as far as lists of types go.
class CTDSerFabrique final : public IGlobalFactory {
 public:
  CTDSerFabrique() : m_piAvant(CInformationDLL::ms_piGlobalFactory) { CInformationDLL::ms_piGlobalFactory = this; }
  ~CTDSerFabrique() { CInformationDLL::ms_piGlobalFactory = m_piAvant; }
  CTDSerFabrique(const CTDSerFabrique&) = delete;
  CTDSerFabrique& operator=(const CTDSerFabrique&) = delete;
  int vnGetVersionIGlobalFactory() override { return 3; }
  IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante*) override { return nullptr; }
  bool vbRemplitErreur(CXError*, int, int, int) override { return false; }
  IEnumerationCombinaisonManager* vpiAlloueEnumerationCombinaisonManager() override {
    return new CManagerTypeExterne();
  }

 private:
  IGlobalFactory* m_piAvant;
};

// A table whose composed key comes before its components.
CTableDesc* pclTDSerTable() {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->xSetLogicalName(L"CLIENT");
  pcl->m_sNomPhysique = L"client";
  pcl->m_sAbreviation = L"CL";
  pcl->m_sLegende = L"Les clients";
  pcl->m_sGUIDAnalyse = L"0123456789ABCDEF0123456789ABCDEF";
  pcl->m_sGUIDTable = L"FEDCBA9876543210FEDCBA9876543210";
  pcl->m_abyIdentifiant[0] = 0xAB;
  pcl->m_abyIdentifiant[15] = 0xCD;
  pcl->m_nCryptDonnees = 3;
  pcl->m_nFlags = CTableDesc::kFLAG_VARIANTE_INDEX;
  pcl->m_nGeneration = 7;
  pcl->m_eTypeDonnees = 6;
  auto* pclCle = new CItem(L"K", CItem::TYPE_TEXTE, 8);
  pclCle->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_UNIQUE;
  pcl->xAddItem(pclCle, false, false);
  auto* pclNom = new CItem(L"NOM", CItem::TYPE_TEXTE, 11);
  pclNom->m_nOffset = 0;
  pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pcl->xAddItem(pclNom, false, false);
  auto* pclN = new CItem(L"N", 4, 4);
  pclN->m_nOffset = 11;
  pcl->xAddItem(pclN, false, false);
  pclCle->SetComponent(0, pclNom, CItem::kCLE_ASCENDANT);
  pclCle->SetComponent(1, pclN, CItem::kCLE_DESCENDANT);
  return pcl;
}

std::vector<u8> tabTDSerEcrit(const CTableDesc* pcl, const IFoncSupported* pi, u32 nOptions) {
  CVJBuffer cl;
  CXError e(&gstMyModuleInfo7);
  EXPECT_TRUE(pcl->bSerializeCS(&cl, pi, nOptions, &e)) << e.nGetUserErrorCode();
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

// Reads a form after its tag; the error's code, 0 when read whole.
unsigned int nTDSerLit(CTableDesc* pcl, const std::vector<u8>& tab, const IFoncSupported* pi, u32 nOptions) {
  CVJBuffer cl;
  cl.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
  cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CXError e(&gstMyModuleInfo7);
  if (!pcl->bDeserializeCS(&cl, pi, nOptions, nullptr, &e)) return e.nGetUserErrorCode();
  return cl.dwGetReste() == 0 ? 0 : 1;
}

}  // namespace

TEST(TableDescSerialise, EveryFieldRoundTrips) {
  CTDSerFabrique clFabrique;
  FakeFoncSupported clPeer;
  CTableDesc* pcl = pclTDSerTable();
  pcl->AddFTIndex(new CFTDesc(L"FT", 5));
  pcl->pclGetFTIndex(0)->m_tabItems = {1};
  pcl->xCreateDefaultRecord();
  for (const u32 nOptions : {0u, CTableDesc::kCS_GENRE_REEL, CTableDesc::kCS_SANS_NOMS}) {
    SCOPED_TRACE(nOptions);
    const std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, nOptions);
    ASSERT_GE(tab.size(), 3u);
    EXPECT_EQ(tab[0], CTableDesc::kTAG_CS);
    EXPECT_EQ(tab[1], nOptions == CTableDesc::kCS_GENRE_REEL ? 6 : 1);
    auto* pclLu = new CTableDesc();
    pclLu->dwAddRef();
    ASSERT_EQ(nTDSerLit(pclLu, tab, &clPeer, nOptions), 0u);
    ASSERT_EQ(pclLu->nGetNumItems(), 3);
    // The composed key, read first, is bound to the items read after it.
    CItem* pclK = pclLu->pclGetItem(0);
    EXPECT_EQ(pclK->piGetComponent(0), pclLu->pclGetItem(1));
    EXPECT_EQ(pclK->piGetComponent(1), pclLu->pclGetItem(2));
    EXPECT_EQ(pclK->m_tabComposantes[1].wFlags, CItem::kCLE_DESCENDANT);
    EXPECT_EQ(pclLu->nGetKeyListSize(), 2);
    EXPECT_EQ(pclLu->m_nFlags & 0x38u, CTableDesc::kFLAG_VARIANTE_INDEX);
    EXPECT_EQ(pclLu->m_nCryptDonnees, 3);
    EXPECT_EQ(pclLu->m_nGeneration, 7u);
    EXPECT_EQ(pclLu->nGetDiskRecordSize(), 15u);
    ASSERT_NE(pclLu->pclGetDefaultRecord(), nullptr);
    EXPECT_TRUE(pclLu->pclGetDefaultRecord()->bSameContent(pcl->pclGetDefaultRecord(), true));
    ASSERT_EQ(pclLu->nGetNumFTIndex(), 1);
    EXPECT_EQ(pclLu->pclGetFTIndex(0)->m_sNom, L"FT");
    if (nOptions != CTableDesc::kCS_SANS_NOMS) {
      EXPECT_EQ(pclLu->m_sNomLogique, L"CLIENT");
      EXPECT_EQ(pclLu->m_sNomPhysique, L"client");
      EXPECT_EQ(pclLu->m_sLegende, L"Les clients");
      EXPECT_EQ(pclLu->m_sGUIDTable, pcl->m_sGUIDTable);
      EXPECT_EQ(pclLu->m_abyIdentifiant[15], 0xCD);
      // From its second writing on, the form is the same byte for byte.
      const std::vector<u8> tabEncore = tabTDSerEcrit(pclLu, &clPeer, nOptions);
      CTableDesc clTroisieme;
      ASSERT_EQ(nTDSerLit(&clTroisieme, tabEncore, &clPeer, nOptions), 0u);
      EXPECT_EQ(tabTDSerEcrit(&clTroisieme, &clPeer, nOptions), tabEncore);
    } else {
      EXPECT_EQ(pclLu->m_sNomLogique, L"");
      EXPECT_EQ(pclLu->m_sGUIDTable, L"");
    }
    pclLu->dwRelease();
  }
  pcl->dwRelease();
}

TEST(TableDescSerialise, AJournalMethodWithBitOneReadsAsOne) {
  FakeFoncSupported clPeer;
  const struct {
    u8 nEcrit;
    u8 nLu;
  } tabCas[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {6, 5}, {4, 4}};
  for (const auto& c : tabCas) {
    CTableDesc cl;
    cl.m_nMethodeLog = c.nEcrit;
    CTableDesc clLu;
    ASSERT_EQ(nTDSerLit(&clLu, tabTDSerEcrit(&cl, &clPeer, 0), &clPeer, 0), 0u);
    EXPECT_EQ(clLu.m_nMethodeLog, c.nLu) << int{c.nEcrit};
  }
}

TEST(TableDescSerialise, AnEmptyTypesSectionIsFourBytesHoldingFour) {
  CTDSerFabrique clFabrique;
  CTableDesc* pcl = pclTDSerTable();
  CVJBuffer cl;
  IEnumerationCombinaisonManager* pi = nullptr;
  pcl->SerialiseEnumerationCombinationTypeCS(&pi, &cl);
  EXPECT_EQ(pi, nullptr);
  EXPECT_EQ(test::Hex(cl.pGetBuffer(), cl.dwGetSize(), ""), "04000000");
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTableDesc::DeserialiseEnumerationCombinationTypeCS(&pi, &cl);
  EXPECT_EQ(pi, nullptr);
  EXPECT_EQ(cl.dwGetReste(), 0u);
  pcl->dwRelease();
}

TEST(TableDescSerialise, EnumerationItemsTravelWithTheirTypes) {
  CTDSerFabrique clFabrique;
  FakeFoncSupported clPeer;
  test::CListeTypesMachine clTypes;
  ASSERT_TRUE(clTypes.bChargee());
  IEnumerationVM* piE = clTypes.pi()->vpiGetEnumeration(0);
  ASSERT_NE(piE, nullptr);
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  auto* pclE = new CItem(L"SENS", nullptr, nullptr, -1, 1, 0, -1, 1, 4, 0, CItem::QBTYPE_ENUMERATION, nullptr);
  pcl->xAddItem(pclE, false, false);
  pclE->SetDescriptionEnumeration(piE);
  const std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, 0);
  CTableDesc clLu;
  ASSERT_EQ(nTDSerLit(&clLu, tab, &clPeer, 0), 0u);
  EXPECT_EQ(clLu.pclGetItem(0)->vpiGetEnumerationVM(), piE);
  // Without a list to load it in, the section cannot be read.
  CInformationDLL::ms_piGlobalFactory = nullptr;
  CTableDesc clSans;
  EXPECT_EQ(nTDSerLit(&clSans, tab, &clPeer, 0), 70404u);
  CInformationDLL::ms_piGlobalFactory = &clFabrique;
  pcl->dwRelease();
  piE->vRelease();
}

TEST(TableDescSerialise, AJournalTableCarriesItsJournaledTableOnlyWithTheRealKind) {
  FakeFoncSupported clPeer;
  CTableDesc* pcl = pclTDSerTable();
  pcl->m_eTypeDonnees = 2;
  pcl->SetLogTable(pclTDSerTable());
  pcl->pclGetLogTable()->m_sNomLogique = L"JOURNALEE";
  const std::vector<u8> tabReel = tabTDSerEcrit(pcl, &clPeer, CTableDesc::kCS_GENRE_REEL);
  CTableDesc clReel;
  ASSERT_EQ(nTDSerLit(&clReel, tabReel, &clPeer, CTableDesc::kCS_GENRE_REEL), 0u);
  EXPECT_EQ(clReel.m_eTypeDonnees, 2);
  ASSERT_NE(clReel.pclGetLogTable(), nullptr);
  EXPECT_EQ(clReel.pclGetLogTable()->m_sNomLogique, L"JOURNALEE");
  EXPECT_EQ(clReel.pclGetLogTable()->nGetNumItems(), 3);
  // Without the option: kind 1 and no journaled table, even for a journal.
  const std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, 0);
  CTableDesc clLu;
  ASSERT_EQ(nTDSerLit(&clLu, tab, &clPeer, 0), 0u);
  EXPECT_EQ(clLu.m_eTypeDonnees, 1);
  EXPECT_EQ(clLu.pclGetLogTable(), nullptr);
  EXPECT_LT(tab.size(), tabReel.size());
  pcl->dwRelease();
}

TEST(TableDescSerialise, AnOlderPeerReadsWhatItWasSent) {
  // No cipher variants, types section, composed sizes, GUID texts nor caption.
  FakeFoncSupported clPeer({13, 27, 117, 124, 130});
  CTableDesc* pcl = pclTDSerTable();
  const std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, 0);
  CTableDesc clLu;
  ASSERT_EQ(nTDSerLit(&clLu, tab, &clPeer, 0), 0u);
  EXPECT_EQ(clLu.m_sLegende, L"");
  EXPECT_EQ(clLu.m_sGUIDTable, pcl->m_sGUIDTable);  // the GUID texts of the end
  EXPECT_EQ(clLu.m_nFlags & 0x38u, 0u);
  EXPECT_EQ(clLu.pclGetItem(0)->piGetComponent(1), clLu.pclGetItem(2));
  pcl->dwRelease();
}

TEST(TableDescSerialise, ADefaultReadFromTheDefaultRecordIsWrittenTheSameEachTime) {
  // The text item NOM described as a time text (9 wide characters) over its
  // 11 bytes: its default comes back from the default record at each read,
  // and every later write carries the same bytes (once the characters past
  // the record's bytes changed with what the stack held).
  CTDSerFabrique clFabrique;
  FakeFoncSupported clPeer;
  CTableDesc* pcl = pclTDSerTable();
  pcl->pclGetItem(1)->m_wTypeKL = 25;
  pcl->xCreateDefaultRecord();
  std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, 0);
  pcl->dwRelease();
  std::vector<u8> tabPrecedent;
  for (int nTour = 0; nTour < 3; ++nTour) {
    SCOPED_TRACE(nTour);
    auto* pclLu = new CTableDesc();
    pclLu->dwAddRef();
    test::SalitPile();
    ASSERT_EQ(nTDSerLit(pclLu, tab, &clPeer, 0), 0u);
    const CAny* pclDefaut = pclLu->pclGetItem(1)->pclDefaultValue(0);
    ASSERT_NE(pclDefaut, nullptr);
    ASSERT_EQ(pclDefaut->nGetTypeCode(), 25);
    wchar_t aw[9];
    std::memcpy(aw, pclDefaut->pGetValeur(), sizeof aw);
    for (int i = 3; i < 9; ++i) EXPECT_EQ(aw[i], 0) << i;
    tab = tabTDSerEcrit(pclLu, &clPeer, 0);
    pclLu->dwRelease();
    if (nTour > 0) EXPECT_EQ(tab, tabPrecedent);
    tabPrecedent = tab;
  }
}

// A description whose default record was made before an item grew sends
// the defaults of its new layout, which read back; a form whose default
// record is not in the layout of its items is damage.
TEST(TableDescSerialise, AStaleDefaultRecordTravelsAsTheDefaultsOfTheLayoutAndAMislaidOneIsDamage) {
  CTDSerFabrique clFabrique;
  FakeFoncSupported clPeer;
  // A text NOM of that size, then a number N.
  const auto pclTable = [](u32 nTailleNom) {
    auto* pcl = new CTableDesc();
    pcl->dwAddRef();
    auto* pclNom = new CItem(L"NOM", CItem::TYPE_TEXTE, nTailleNom);
    pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclNom->m_wTypeKL = 18;
    pcl->xAddItem(pclNom, false, false);
    auto* pclN = new CItem(L"N", 4, 4);
    pclN->m_nOffset = nTailleNom;
    pcl->xAddItem(pclN, false, false);
    pcl->xCreateDefaultRecord();
    return pcl;
  };
  CTableDesc* pclAncien = pclTable(11);
  CVJBuffer clAncien;
  ASSERT_TRUE(pclAncien->pclGetDefaultRecord()->bSerialize(&clAncien, 0));
  const std::vector<u8> tabAncien(clAncien.pGetBuffer(), clAncien.pGetBuffer() + clAncien.dwGetSize());
  // The same table, NOM grown from 11 to 20 bytes.
  CTableDesc* pcl = pclTable(20);
  ASSERT_EQ(pcl->nGetDiskRecordSize(), 24u);
  CVJBuffer clNouveau;
  ASSERT_TRUE(pcl->pclGetDefaultRecord()->bSerialize(&clNouveau, 0));
  const std::size_t nNouveau = clNouveau.dwGetSize();
  // Without names the form ends with its default record and the count of
  // full-text indexes: the former record put in place of the new one.
  std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, CTableDesc::kCS_SANS_NOMS);
  ASSERT_GT(tab.size(), nNouveau + 4);
  tab.erase(tab.end() - 4 - static_cast<std::ptrdiff_t>(nNouveau), tab.end() - 4);
  tab.insert(tab.end() - 4, tabAncien.begin(), tabAncien.end());
  CTableDesc clLu;
  EXPECT_EQ(nTDSerLit(&clLu, tab, &clPeer, CTableDesc::kCS_SANS_NOMS), 70404u);
  // The description holding the former record sends the defaults of its
  // layout, which read back.
  pclAncien->pclGetItem(L"NOM")->m_nTaille = 20;
  pclAncien->ReComputeRecordSize();
  const std::vector<u8> tabPerime = tabTDSerEcrit(pclAncien, &clPeer, 0);
  CTableDesc clRelu;
  ASSERT_EQ(nTDSerLit(&clRelu, tabPerime, &clPeer, 0), 0u);
  EXPECT_EQ(clRelu.pclGetDefaultRecord()->nGetDataSize(), 24u);
  pclAncien->dwRelease();
  pcl->dwRelease();
}

// A snapshot's description keeps room and null flags for its HAVING values
// after its items; the wire carries the items alone: the form is that of the
// same items without the room, and reads back.
TEST(TableDescSerialise, ReservedNullFlagsStayHomeAndTheDefaultRecordTravelsInTheItemsLayout) {
  CTDSerFabrique clFabrique;
  FakeFoncSupported clPeer;
  using Garde = std::unique_ptr<CTableDesc, void (*)(CTableDesc*)>;
  const auto clTable = [](u32 nReserves) {
    auto* pcl = new CTableDesc();
    pcl->dwAddRef();
    Garde cl(pcl, [](CTableDesc* pc) { pc->dwRelease(); });
    auto* pclNom = new CItem(L"NOM", CItem::TYPE_TEXTE, 11);
    pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pcl->xAddItem(pclNom, false, false);
    auto* pclN = new CItem(L"N", 4, 4);
    pclN->m_nOffset = 11;
    pcl->xAddItem(pclN, false, false);
    for (u32 i = 0; i < nReserves; ++i) {
      pcl->SetDiskRecordSize(pcl->nGetDiskRecordSize() + 8);
      pcl->AddReservedNullFlag();
    }
    pcl->xCreateDefaultRecord();
    return cl;
  };
  const auto nNulls = [](const CTableDesc& cl) {
    const auto* pcl = dynamic_cast<const CRecordQB*>(cl.pclGetDefaultRecord());
    return pcl != nullptr ? pcl->nGetNullCount() : 0u;
  };
  const Garde clSeul = clTable(0);
  for (const u32 nReserves : {1u, 7u}) {
    SCOPED_TRACE(nReserves);
    const Garde cl = clTable(nReserves);
    ASSERT_EQ(nNulls(*cl), 2u + nReserves);
    for (const u32 nOptions : {0u, CTableDesc::kCS_SANS_NOMS}) {
      SCOPED_TRACE(nOptions);
      const std::vector<u8> tab = tabTDSerEcrit(cl.get(), &clPeer, nOptions);
      EXPECT_EQ(tab, tabTDSerEcrit(clSeul.get(), &clPeer, nOptions));
      CTableDesc clLu;
      ASSERT_EQ(nTDSerLit(&clLu, tab, &clPeer, nOptions), 0u);
      EXPECT_EQ(clLu.nGetNumItems(), 2);
      EXPECT_EQ(clLu.nGetReservedNullFlags(), 0u);
      EXPECT_EQ(clLu.nGetDiskRecordSize(), 15u);
      EXPECT_EQ(clLu.pclGetDefaultRecord()->nGetDataSize(), 15u);
      EXPECT_EQ(nNulls(clLu), 2u);
    }
    // The description sent keeps its own layout.
    EXPECT_EQ(cl->nGetReservedNullFlags(), nReserves);
    EXPECT_EQ(cl->nGetDiskRecordSize(), 15u + 8 * nReserves);
    EXPECT_EQ(nNulls(*cl), 2u + nReserves);
  }
}

TEST(TableDescSerialise, AComposedKeyOfAnItemNotSentIsDamage) {
  FakeFoncSupported clPeer;
  CTableDesc* pcl = pclTDSerTable();
  CItem clAilleurs(L"AILLEURS", CItem::TYPE_TEXTE, 5);
  pcl->pclGetItem(0)->SetComponent(1, &clAilleurs, CItem::kCLE_ASCENDANT);
  CTableDesc clLu;
  EXPECT_EQ(nTDSerLit(&clLu, tabTDSerEcrit(pcl, &clPeer, 0), &clPeer, 0), 70404u);
  pcl->pclGetItem(0)->SetComponent(1, pcl->pclGetItem(2), CItem::kCLE_ASCENDANT);
  pcl->dwRelease();
}

TEST(TableDescSerialise, APeerWithoutFullTextIndexesIsRefusedBeforeAnyByte) {
  FakeFoncSupported clPeer({30});
  CTableDesc* pcl = pclTDSerTable();
  pcl->AddFTIndex(new CFTDesc(L"FT", 5));
  CVJBuffer cl;
  CXError e(&gstMyModuleInfo7);
  EXPECT_FALSE(pcl->bSerializeCS(&cl, &clPeer, 0, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 73268u);
  EXPECT_EQ(cl.dwGetSize(), 0u);
  // The journaled table's indexes too, when it travels.
  CTableDesc* pclJournal = pclTDSerTable();
  pclJournal->m_eTypeDonnees = 2;
  pclJournal->SetLogTable(pcl);
  CXError e2(&gstMyModuleInfo7);
  EXPECT_FALSE(pclJournal->bSerializeCS(&cl, &clPeer, CTableDesc::kCS_GENRE_REEL, &e2));
  EXPECT_EQ(e2.nGetUserErrorCode(), 73268u);
  EXPECT_EQ(cl.dwGetSize(), 0u);
  EXPECT_TRUE(pclJournal->bSerializeCS(&cl, &clPeer, 0, &e2));
  pclJournal->dwRelease();
}

// A full-text index over NOM and N, identifier 7, case-insensitive, with a
// stop-word list.
CFTDesc* pclTDSerFT(CTableDesc* pcl) {
  auto* pclFT = new CFTDesc(L"IDX", 7);
  pclFT->m_tabItems = {1, 2};
  pclFT->m_tabFiltres.push_back({0, 0, {}});
  pclFT->m_tabFiltres.push_back({5, 0, {0xAA, 0xBB}});
  pcl->AddFTIndex(pclFT);
  return pclFT;
}

TEST(TableDescSerialise, AFullTextIndexTravelsWithItsItemNamesAndFilters) {
  FakeFoncSupported clPeer({IFoncSupported::kFONC_UNICODE});
  CTableDesc* pcl = pclTDSerTable();
  pclTDSerFT(pcl);
  pcl->xCreateDefaultRecord();
  const std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, CTableDesc::kCS_SANS_NOMS);
  // The form ends with the index count and the index: tag 39, identifier,
  // name, "NOM+N", two records (kind, option, absent text, u64 length,
  // bytes).
  const std::string sAttendu =
      "01 00 00 00 27 07 00 00 00 01 49 44 58 00 01 4E 4F 4D 2B 4E 00 02 00 00 00 "
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "05 00 00 00 00 00 00 00 00 02 00 00 00 00 00 00 00 AA BB";
  const std::size_t nFin = (sAttendu.size() + 1) / 3;
  ASSERT_GT(tab.size(), nFin);
  EXPECT_EQ(test::Hex(tab.data() + tab.size() - nFin, nFin), sAttendu);
  CTableDesc clLu;
  ASSERT_EQ(nTDSerLit(&clLu, tab, &clPeer, CTableDesc::kCS_SANS_NOMS), 0u);
  ASSERT_EQ(clLu.nGetNumFTIndex(), 1);
  const CFTDesc* pclFT = clLu.pclGetFTIndex(0);
  EXPECT_EQ(pclFT->m_sNom, L"IDX");
  EXPECT_EQ(pclFT->nGetValeur(), 7u);
  EXPECT_EQ(pclFT->m_tabItems, (std::vector<u32>{1, 2}));
  ASSERT_NE(pclFT->pclGetFilterInfo(5), nullptr);
  EXPECT_EQ(pclFT->pclGetFilterInfo(5)->tabParametres, (std::vector<u8>{0xAA, 0xBB}));
  EXPECT_NE(pclFT->pclGetFilterInfo(0), nullptr);
  pcl->dwRelease();
}

TEST(TableDescSerialise, APeerWithoutFullTextBinariesGetsNoneAndNoListsOrStemming) {
  FakeFoncSupported clPeer({IFoncSupported::kFONC_UNICODE, 120});
  // Case, accents, length, RTF, HTML and version: records without binaries.
  {
    CTableDesc* pcl = pclTDSerTable();
    CFTDesc* pclFT = pclTDSerFT(pcl);
    pclFT->m_tabFiltres = {{0, 0, {}}, {2, 3, {}}, {8, 2, {}}};
    pcl->xCreateDefaultRecord();
    const std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, CTableDesc::kCS_SANS_NOMS);
    const std::string sAttendu = "03 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 03 00 00 00 00 "
                                 "08 00 00 00 02 00 00 00 00";
    const std::size_t nFin = (sAttendu.size() + 1) / 3;
    ASSERT_GT(tab.size(), nFin);
    EXPECT_EQ(test::Hex(tab.data() + tab.size() - nFin, nFin), sAttendu);
    CTableDesc clLu;
    ASSERT_EQ(nTDSerLit(&clLu, tab, &clPeer, CTableDesc::kCS_SANS_NOMS), 0u);
    EXPECT_EQ(clLu.pclGetFTIndex(0)->nGetVersionTokenizer(), 2u);
    EXPECT_EQ(clLu.pclGetFTIndex(0)->pclGetFilterInfo(2)->nValeur, 3u);
    pcl->dwRelease();
  }
  // Stop words, synonyms, stemming: refused before any byte.
  for (const u32 nGenre : {5u, 6u, 7u}) {
    SCOPED_TRACE(nGenre);
    CTableDesc* pcl = pclTDSerTable();
    pclTDSerFT(pcl)->m_tabFiltres = {{0, 0, {}}, {nGenre, 9, {}}};
    CVJBuffer cl;
    CXError e(&gstMyModuleInfo7);
    EXPECT_FALSE(pcl->bSerializeCS(&cl, &clPeer, 0, &e));
    EXPECT_EQ(e.nGetUserErrorCode(), 73501u + nGenre);
    EXPECT_EQ(cl.dwGetSize(), 0u);
    pcl->dwRelease();
  }
}

TEST(TableDescSerialise, AFullTextIndexOnAnItemNotSentIs73503) {
  FakeFoncSupported clPeer({IFoncSupported::kFONC_UNICODE});
  CTableDesc* pcl = pclTDSerTable();
  pclTDSerFT(pcl);
  pcl->xCreateDefaultRecord();
  std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, CTableDesc::kCS_SANS_NOMS);
  // "NOM+N" becomes "NOM+X".
  const std::vector<u8> tabNoms = {'N', 'O', 'M', '+', 'N', 0};
  auto it = std::search(tab.begin(), tab.end(), tabNoms.begin(), tabNoms.end());
  ASSERT_NE(it, tab.end());
  it[4] = 'X';
  CTableDesc clLu;
  EXPECT_EQ(nTDSerLit(&clLu, tab, &clPeer, CTableDesc::kCS_SANS_NOMS), 73503u);
  // A binary length beyond the bytes that follow is damage.
  tab = tabTDSerEcrit(pcl, &clPeer, CTableDesc::kCS_SANS_NOMS);
  tab[tab.size() - 10] = 0x30;
  CTableDesc clLu2;
  EXPECT_EQ(nTDSerLit(&clLu2, tab, &clPeer, CTableDesc::kCS_SANS_NOMS), 70404u);
  // One beyond what the wire allows is 73510.
  tab[tab.size() - 10] = 0x02;
  tab[tab.size() - 6] = 0x01;
  CTableDesc clLu3;
  EXPECT_EQ(nTDSerLit(&clLu3, tab, &clPeer, CTableDesc::kCS_SANS_NOMS), 73510u);
  pcl->dwRelease();
}

TEST(TableDescSerialise, CountsThatTheItemsDoNotGiveAreDamage) {
  FakeFoncSupported clPeer;
  CTableDesc* pcl = pclTDSerTable();
  const std::vector<u8> tab = tabTDSerEcrit(pcl, &clPeer, CTableDesc::kCS_SANS_NOMS);
  // Item, key and memo counts follow the tag and 20 bytes of values.
  for (const std::size_t nPlace : {21u, 25u, 29u}) {
    std::vector<u8> tabFaux = tab;
    tabFaux[nPlace] = static_cast<u8>(tabFaux[nPlace] + 1);
    CTableDesc clLu;
    EXPECT_EQ(nTDSerLit(&clLu, tabFaux, &clPeer, CTableDesc::kCS_SANS_NOMS), 70404u) << nPlace;
  }
  // Cut anywhere, the form is damaged.
  for (std::size_t n = 1; n < tab.size(); n += 7) {
    CTableDesc clLu;
    EXPECT_EQ(nTDSerLit(&clLu, std::vector<u8>(tab.begin(), tab.begin() + static_cast<long>(n)), &clPeer,
                        CTableDesc::kCS_SANS_NOMS),
              70404u)
        << n;
  }
  pcl->dwRelease();
}

TEST(TableDescSerialise, AChainOfJournalTablesPastItsDepthIsDamageNotAStackOverflow) {
  // A journal table whose journaled table is a journal table, and so on:
  // each level is its form up to the journaled table's place.
  FakeFoncSupported clPeer({30, 124});
  const u32 nOptions = CTableDesc::kCS_GENRE_REEL | CTableDesc::kCS_SANS_NOMS;
  CTableDesc cl;
  cl.m_eTypeDonnees = 2;
  const std::vector<u8> tab = tabTDSerEcrit(&cl, &clPeer, nOptions);
  ASSERT_EQ(tab.back(), 0);
  const std::vector<u8> tabNiveau(tab.begin(), tab.end() - 1);
  const struct {
    int nNiveaux;
    unsigned int nCode;
  } tabCas[] = {{1, 0}, {2, 0}, {CTableDesc::kCS_PROFONDEUR_JOURNAL, 0},
                {CTableDesc::kCS_PROFONDEUR_JOURNAL + 1, 70404u}, {200000, 70404u}};
  for (const auto& c : tabCas) {
    std::vector<u8> tabChaine;
    tabChaine.reserve(tabNiveau.size() * static_cast<std::size_t>(c.nNiveaux) + 1);
    for (int i = 0; i < c.nNiveaux; ++i) tabChaine.insert(tabChaine.end(), tabNiveau.begin(), tabNiveau.end());
    tabChaine.push_back(0);
    CTableDesc clLu;
    EXPECT_EQ(nTDSerLit(&clLu, tabChaine, &clPeer, nOptions), c.nCode) << c.nNiveaux;
    if (c.nCode != 0) continue;
    // Each level holds the next, and writes the same bytes again.
    int n = 1;
    for (const CTableDesc* pcl = clLu.pclGetLogTable(); pcl != nullptr; pcl = pcl->pclGetLogTable()) ++n;
    EXPECT_EQ(n, c.nNiveaux);
    EXPECT_EQ(tabTDSerEcrit(&clLu, &clPeer, nOptions), tabChaine);
  }
}


// A composed key's key is its components' keys end to end: each within
// the greatest key size an item states, their sum past it is damage.
TEST(TableDescSerialise, AComposedKeyPastTheGreatestKeySizeIsDamage) {
  FakeFoncSupported clPeer;
  const struct {
    u32 nCleNom;
    u32 nCleN;
    unsigned int nCode;
  } tabCas[] = {{0, 0, 0},
                {CItem::kTAILLE_CLE_MAX / 2, CItem::kTAILLE_CLE_MAX / 2, 0},
                {CItem::kTAILLE_CLE_MAX / 2, CItem::kTAILLE_CLE_MAX / 2 + 1, 70404u},
                {CItem::kTAILLE_CLE_MAX, CItem::kTAILLE_CLE_MAX, 70404u}};
  for (const auto& c : tabCas) {
    CTableDesc* pcl = pclTDSerTable();
    pcl->pclGetItem(1)->m_nTailleCle = c.nCleNom;
    pcl->pclGetItem(2)->m_nTailleCle = c.nCleN;
    CTableDesc clLu;
    EXPECT_EQ(nTDSerLit(&clLu, tabTDSerEcrit(pcl, &clPeer, 0), &clPeer, 0), c.nCode) << c.nCleN;
    pcl->dwRelease();
  }
}

TEST(TableDescSerialise, ARecordPastThirtyTwoBitsOrPastTheFormIsDamage) {
  // 259 items of 255 elements of 65 535 bytes: 4 328 259 075 bytes, which
  // 32 bits wrap to 33 291 779; the form carries a default record of that
  // wrapped size, which the items' layout would have matched.
  FakeFoncSupported clPeer({124, 130});
  const u32 nOptions = CTableDesc::kCS_SANS_NOMS;
  std::vector<u8> tab;
  {
    CTableDesc cl;
    for (int i = 0; i < 259; ++i) cl.xAddItemWithoutGap(new CItem(L"T", CItem::TYPE_TEXTE, 0xFFFF, 255));
    ASSERT_EQ(cl.nGetDiskRecordSize(), 33291779u);
    auto* pclRecord = new CRecordQB(cl.nGetDiskRecordSize(), static_cast<u32>(cl.nGetNumItemPhysicallyInFic()), 0);
    cl.SetDefaultRecord(pclRecord);
    tab = tabTDSerEcrit(&cl, &clPeer, nOptions);
  }
  CTableDesc clLu;
  EXPECT_EQ(nTDSerLit(&clLu, tab, &clPeer, nOptions), 70404u);
  // A record larger than the bytes left: refused before it is made.
  CTableDesc cl;
  cl.xAddItemWithoutGap(new CItem(L"N", 4, 4));
  cl.xCreateDefaultRecord();
  const std::vector<u8> tabPetit = tabTDSerEcrit(&cl, &clPeer, nOptions);
  CTableDesc clPetit;
  ASSERT_EQ(nTDSerLit(&clPetit, tabPetit, &clPeer, nOptions), 0u);
  // The item's size (after the tag, 20 bytes of values, three counts, the
  // item count, the marker, its types and its dimension) made 65 535 with
  // 255 elements: 16 711 425 bytes of record, from a form of a few dozen.
  std::vector<u8> tabGros = tabPetit;
  const std::size_t nItem = 1 + 20 + 12 + 4;
  ASSERT_EQ(tabGros[nItem], CItem::kMARQUEUR_CS);
  const u32 nDimension = 255;
  const u32 nTaille = 0xFFFF;
  std::memcpy(&tabGros[nItem + 5], &nDimension, 4);
  std::memcpy(&tabGros[nItem + 9], &nTaille, 4);
  CTableDesc clGros;
  EXPECT_EQ(nTDSerLit(&clGros, tabGros, &clPeer, nOptions), 70404u);
}

}  // namespace vj


namespace vj {

TEST(TableDescContextCopy, ItemsListsRecordAndConnectionAreCopiedOnce) {
  CTableDesc* pcl = pclTDSerTable();
  pcl->xCreateDefaultRecord();
  pcl->m_nFlags = CTableDesc::kFLAG_VARIANTE_DONNEES | CTableDesc::kFLAG_COMPOSEE_UNICODE_ANCIENNE;
  pcl->bSetReadOnly(true);
  pcl->xSetOLEDBDataBase(L"base");
  CItem* pclMeilleur = pcl->pclGetBestParseItem();
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CTableDesc* pclCopie = pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(pcl, &p, nullptr));
  EXPECT_EQ(p, pclCopie);
  EXPECT_EQ(pclCopie->m_sNomLogique, L"CLIENT");
  EXPECT_EQ(pclCopie->m_sGUIDTable, pcl->m_sGUIDTable);
  EXPECT_EQ(pclCopie->m_nCryptDonnees, 3);
  EXPECT_TRUE(pclCopie->m_bLectureSeule);
  // The cipher variants are a new description's; the other flags copied.
  EXPECT_EQ(pclCopie->m_nFlags, CTableDesc::kFLAG_COMPOSEE_UNICODE_ANCIENNE);
  EXPECT_EQ(pclCopie->nGetDiskRecordSize(), pcl->nGetDiskRecordSize());
  ASSERT_EQ(pclCopie->nGetNumItems(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(pclCopie->pclGetItem(i), pcl->pclGetItem(i));
    EXPECT_STREQ(pclCopie->pclGetItem(i)->pszGetName(), pcl->pclGetItem(i)->pszGetName());
  }
  // The key list and the components hold the copies of the item list.
  ASSERT_EQ(pclCopie->nGetKeyListSize(), 2);
  EXPECT_EQ(pclCopie->pclGetKey(0), pclCopie->pclGetItem(0));
  EXPECT_EQ(pclCopie->pclGetKey(1), pclCopie->pclGetItem(1));
  EXPECT_EQ(pclCopie->pclGetItem(0)->piGetComponent(1), pclCopie->pclGetItem(2));
  EXPECT_EQ(pclCopie->pclGetBestParseItem(), pclCopie->pclGetItem(pclMeilleur == pcl->pclGetItem(0) ? 0 : 1));
  ASSERT_NE(pclCopie->pclGetDefaultRecord(), nullptr);
  EXPECT_NE(pclCopie->pclGetDefaultRecord(), pcl->pclGetDefaultRecord());
  EXPECT_TRUE(pclCopie->pclGetDefaultRecord()->bSameContent(pcl->pclGetDefaultRecord(), true));
  EXPECT_EQ(pclCopie->pclGetConnection(), pcl->pclGetConnection());
  pclCopie->dwRelease();
  pcl->dwRelease();
}

}  // namespace vj
