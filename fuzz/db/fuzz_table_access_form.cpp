// The client/server form of a table access over a record of 12 data bytes
// and 9 stored values whose bytes, and number come from the
// input, with the options (4 bytes), the access mode and whether it has a
// current record taken from the input too. Properties: the form is version
// 2 and the options as given, then the access's search state; with option
// 0x1 the mode's low byte, state
// bit 0 and the current record's number (-1 without one); with option 0x2
// the record's own form or the null marker (one byte); nothing else; the
// access reads nothing back.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/items/CRecordQB.h"
#include "db/tables/CTableAccess.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::vector<u8> FuzzFormeAccesOctets(const CVJBuffer& cl) {
  const auto* p = static_cast<const u8*>(cl.pGetBuffer());
  return std::vector<u8>(p, p + cl.dwGetSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 15) return 0;
  u32 nOptions = 0;
  std::memcpy(&nOptions, pData, 4);
  const int eMode = static_cast<int>(pData[4] % 4) - 1;
  const bool bRecord = (pData[5] & 1) != 0;
  i64 llNumero = 0;
  std::memcpy(&llNumero, pData + 6, 8);
  CTableAccess clAcces(L"FUZZ", nullptr, nullptr, 0);
  clAcces.SetAccess(static_cast<IXStream::eACCESS>(eMode));
  CRecordQB* pclRecord = nullptr;
  if (bRecord) {
    pclRecord = new CRecordQB(12, 9, 3);
    pclRecord->dwAddRef();
    pclRecord->m_llNumero = llNumero;
    const size_t nDonnees = std::min<size_t>(n - 15, 12);
    std::memcpy((*pclRecord)[0], pData + 15, nDonnees);
    clAcces.SetCurrentRecord(pclRecord);
  }
  CVJBuffer clForme;
  const bool bOk = clAcces.bSerialize(&clForme, nOptions);
  const std::vector<u8> tab = FuzzFormeAccesOctets(clForme);
  Verifie(tab.size() >= 5 && tab[0] == 2);
  u32 nLu = 0;
  std::memcpy(&nLu, tab.data() + 1, 4);
  Verifie(nLu == nOptions);
  size_t i = 5;
  // The access's search state: the options again, the three state words
  // with option 0x1, the marker of no last item value with option 0x4.
  Verifie(tab.size() >= i + 4 && std::memcmp(tab.data() + i, &nOptions, 4) == 0);
  i += 4;
  if ((nOptions & 0x1) != 0) i += 12;
  if ((nOptions & 0x4) != 0) {
    Verifie(tab.size() > i && tab[i] == 0);
    i += 1;
  }
  if ((nOptions & CTableAccess::kFORME_ETAT) != 0) {
    Verifie(tab.size() >= i + 13);
    Verifie(tab[i] == static_cast<u8>(eMode & 0xFF));
    u32 nEtat = 0;
    std::memcpy(&nEtat, tab.data() + i + 1, 4);
    Verifie(nEtat == 1);  // a new access's mode is not fixed
    i64 llLu = 0;
    std::memcpy(&llLu, tab.data() + i + 5, 8);
    Verifie(llLu == (bRecord ? pclRecord->vllGetRecnum() : -1));
    i += 13;
  }
  if ((nOptions & CTableAccess::kFORME_RECORD) != 0) {
    if (bRecord) {
      CVJBuffer clRecord;
      Verifie(pclRecord->bSerialize(&clRecord, nOptions) == bOk);
      const std::vector<u8> tabRecord = FuzzFormeAccesOctets(clRecord);
      Verifie(tab.size() == i + tabRecord.size());
      Verifie(std::memcmp(tab.data() + i, tabRecord.data(), tabRecord.size()) == 0);
    } else {
      Verifie(bOk && tab.size() == i + 1);
    }
  } else {
    Verifie(bOk && tab.size() == i);
  }
  // Nothing is read back.
  CVJBuffer clEntree;
  clEntree.Set(pData, static_cast<unsigned long>(n));
  const u64 nAvant = clEntree.dwGetOffset();
  Verifie(clAcces.bDeserialize(&clEntree, nOptions) && clEntree.dwGetOffset() == nAvant);
  if (pclRecord != nullptr) pclRecord->dwRelease();
  return 0;
}
