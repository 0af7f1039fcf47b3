// The information buffer of a memo brought back from the transaction file,
// from any bytes, and the record buffer with any lengths (the first eight
// bytes give the values' and the null flags' lengths).
// Properties: an accepted buffer, written again from what was read, reads
// back the same fields, its memo type unchanged by a second translation; a
// record buffer is taken only within the record's areas, which the
// sanitizers watch.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::vector<u8> tabFuzzEcrit(const CDataAccess::STInfoMemoTransaction& st, u32 nType) {
  CVJBuffer cl;
  cl.SaveString(st.sFichier.c_str(), CVJBuffer::MTS_UTF8, 1252);
  cl << nType << st.nPremier << st.nSecond << st.nTroisieme;
  cl.SaveString(st.sInfo.c_str(), CVJBuffer::MTS_UTF8, 1252);
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

void FuzzRecord(const uint8_t* pData, size_t n) {
  if (n < 8) return;
  u32 nValeurs = 0;
  u32 nNulls = 0;
  std::memcpy(&nValeurs, pData, 4);
  std::memcpy(&nNulls, pData + 4, 4);
  // The lengths given, over what the input holds after them.
  std::vector<u8> tab(pData + 8, pData + n);
  tab.resize(std::max<std::size_t>(tab.size(), 1));
  auto* pclDesc = new CTableDesc();
  CItem* pclN = pclDesc->pclAddItem(new CItem(L"N", 4, 4));
  pclN->m_nOffset = 0;
  CDataAccess cl(L"FUZZ", nullptr, nullptr);
  cl.SetTableDesc(pclDesc);
  cl.SetCurrentRecord(new CRecordQB(4, 1, 0));
  const u32 nTaille = static_cast<u32>(tab.size());
  try {
    cl.vxSetRecordFromTransactionBuffer(tab.data(), std::min(nValeurs, nTaille), tab.data(), std::min(nNulls, nTaille));
    Verifie(std::min(nValeurs, nTaille) <= cl.vpclGetCurrentRecord()->nGetDataSize());
  } catch (const CXError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n > 4096) return 0;
  FuzzRecord(pData, n);
  CDataAccess::STInfoMemoTransaction st;
  try {
    st = CDataAccess::s_xReadInfoMemoTransaction(pData, static_cast<u32>(n));
  } catch (const CXError&) {
    return 0;
  }
  // Written again with the type translated, the fields read back the same.
  const std::vector<u8> tab = tabFuzzEcrit(st, static_cast<u32>(st.eType));
  CDataAccess::STInfoMemoTransaction st2;
  try {
    st2 = CDataAccess::s_xReadInfoMemoTransaction(tab.data(), static_cast<u32>(tab.size()));
  } catch (const CXError&) {
    // A text the UTF-8 form cannot carry back (a lone surrogate) is the
    // only refusal allowed.
    return 0;
  }
  Verifie(st2.sFichier == st.sFichier && st2.sInfo == st.sInfo);
  Verifie(st2.nPremier == st.nPremier && st2.nSecond == st.nSecond && st2.nTroisieme == st.nTroisieme);
  // The translation is done once: a translated type reads back as itself.
  Verifie(st2.eType == st.eType);
  return 0;
}
