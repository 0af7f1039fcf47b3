// Key bytes of any pattern decoded back into item values: the first byte
// chooses the item (a simple key of each storage type, ascending or
// descending, or a composed key of a text, a binary and numbers with a
// descending component), the rest is its key, cut or padded with zeros to
// the key size and handed in a buffer of exactly that size.
// Properties: decoding stays inside the key and the value buffers (both
// exactly sized), and the value of a numeric, currency or date-time simple
// key encodes back into the same key bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "db/items/CItem.h"
#include "db/table/CTableGeneric.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

namespace {

struct STFuzzCleType {
  u16 nType;
  u16 nTaille;
};

constexpr STFuzzCleType kFUZZ_CLE_TYPES[] = {{2, 1},  {3, 2},  {4, 4},  {5, 8},  {6, 4},  {7, 8},
                                             {8, 1},  {9, 2},  {10, 4}, {11, 8}, {14, 10}, {15, 8},
                                             {16, 8}, {18, 1}, {19, 1}, {1, 9},  {17, 6}, {20, 10}};

void FuzzCleItem(CItem* pcl, u16 wCle) {
  pcl->m_wCle = wCle;
  pcl->m_bCle = true;
  pcl->SetComponent(0, pcl, wCle);
}

void FuzzCleDecode(const CItem& cl, const std::vector<u8>& tabCle) {
  const u32 nValeur = CTableGeneric::nGetUnconvertedSize(&cl);
  auto pbyCle = std::make_unique<u8[]>(tabCle.size());
  if (!tabCle.empty()) std::memcpy(pbyCle.get(), tabCle.data(), tabCle.size());
  u8* pby = nullptr;
  CTableGeneric::UnconvertGenericKeyValue(&cl, &pby, pbyCle.get());
  std::unique_ptr<u8[]> pclValeur(pby);
  if (cl.bComposedKey()) return;
  const u16 t = cl.m_nType;
  const bool bNombre = t != 1 && t != 17 && t != 20;
  if (!bNombre) return;
  u8* pbyNouvelle = nullptr;
  u32 n = nValeur;
  CTableGeneric::xCalculateGenericKeyValue(&cl, &pbyNouvelle, pclValeur.get(), &n, cl.wGetKeyType(), 0, 0,
                                           CTableGeneric::kFORME_UTF16);
  std::unique_ptr<u8[]> pclNouvelle(pbyNouvelle);
  Verifie(n == tabCle.size());
  Verifie(std::memcmp(pbyNouvelle, tabCle.data(), tabCle.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  if (n == 0 || n > 512) return 0;
  const u8 nChoix = pData[0];
  const std::vector<u8> tabEntree(pData + 1, pData + n);
  const u16 wOrdre = (nChoix & 0x80) != 0 ? CItem::kCLE_DESCENDANT : CItem::kCLE_ASCENDANT;
  const std::size_t nTypes = std::size(kFUZZ_CLE_TYPES);
  if ((nChoix & 0x7F) < nTypes) {
    const STFuzzCleType& st = kFUZZ_CLE_TYPES[nChoix & 0x7F];
    CItem cl(L"K", st.nType, st.nTaille);
    FuzzCleItem(&cl, static_cast<u16>(CItem::kCLE_DOUBLONS | wOrdre));
    std::vector<u8> tab(tabEntree);
    tab.resize(cl.nGetKeySize(), 0);
    FuzzCleDecode(cl, tab);
    return 0;
  }
  // A composed key: text, binary, i32 descending, currency.
  CItem clT(L"T", 1, 7);
  CItem clB(L"B", 17, 6);
  CItem clN(L"N", 4, 4);
  CItem clM(L"M", 14, 10);
  FuzzCleItem(&clT, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  FuzzCleItem(&clB, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  FuzzCleItem(&clN, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT);
  FuzzCleItem(&clM, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  CItem clK(L"K", CItem::TYPE_BINAIRE, 0);
  clK.m_wCle = static_cast<u16>(CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | wOrdre);
  clK.m_bCle = true;
  clK.SetComponent(0, &clT, CItem::kCLE_ASCENDANT);
  clK.SetComponent(1, &clB, CItem::kCLE_ASCENDANT);
  clK.SetComponent(2, &clN, CItem::kCLE_DESCENDANT);
  clK.SetComponent(3, &clM, CItem::kCLE_ASCENDANT);
  clK.bCorrectSize();
  std::vector<u8> tab(tabEntree);
  tab.resize(clK.nGetKeySize(), 0);
  FuzzCleDecode(clK, tab);
  return 0;
}
