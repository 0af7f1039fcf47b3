// A record brought back from the transaction file into the current record:
// its values and null flags, each memo's value, and the information of a
// memo that holds an attached file.
#include <cstring>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "util/buffers/CVJBuffer.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// First argument of each throw in this file; the second, 72 to 77, is different at each throw and
// tells them apart.
constexpr unsigned int kDATRS_UNITE = 27;
// Records of other sizes.
constexpr unsigned int kDATRS_TAILLES = 71804;
constexpr unsigned int kDATRS_PAGE_CODE = 1252;

// Reads the next text at the buffer's position and moves past it, so the calls must follow the
// order in which the texts were stored. The length comes from the string object, not from a
// terminator.
std::wstring sDATrsTexte(CVJBuffer* pcl) {
  CXYString<wchar_t> cl;
  if (!pcl->bReadString(cl, CVJBuffer::MTS_UTF8, kDATRS_PAGE_CODE)) xThrowError(kDATRS_UNITE, 72, kQB_ERREUR_GPF);
  return std::wstring(cl.pszGet() != nullptr ? cl.pszGet() : L"", static_cast<std::size_t>(cl.nGetLongueur()));
}

}  // namespace

// Values 0 to 3 pass unchanged. Above that the top bit is ignored for the match: 0x80000015 gives
// 21, hence 1, and 0x80000000 gives 0, hence 3. A value that matches nothing comes back with its
// top bit still set.
int CDataAccess::s_eMemoTypeFromTransaction(u32 n) {
  if (n <= 3) return static_cast<int>(n);
  switch (n & 0x7FFFFFFFu) {
    case 0:
    case 23: return 3;
    case 20: return 0;
    case 21: return 1;
    case 22: return 2;
    default: return static_cast<int>(n);
  }
}

CDataAccess::STInfoMemoTransaction CDataAccess::s_xReadInfoMemoTransaction(const void* p, u32 n) {
  CVJBuffer cl;
  // With no bytes the copy is skipped, so p may then be null.
  if (n != 0) {
    cl.SetSize(n);
    std::memcpy(cl.pGetBuffer(), p, n);
    cl.SetCodedSize(n);
  }
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  STInfoMemoTransaction st;
  st.sFichier = sDATrsTexte(&cl);
  u32 nType = 0;
  // The four numbers take 16 bytes. They are checked together, before any of them is read.
  if (cl.dwGetReste() < 4 * sizeof(u32)) xThrowError(kDATRS_UNITE, 77, kQB_ERREUR_GPF);
  cl >> nType >> st.nPremier >> st.nSecond >> st.nTroisieme;
  st.eType = s_eMemoTypeFromTransaction(nType);
  st.sInfo = sDATrsTexte(&cl);
  return st;
}

void CDataAccess::vxSetRecordFromTransactionBuffer(const void* pValeurs, u32 nValeurs, const void* pNulls,
                                                   u32 nNulls) {
  CSection cs(this);
  CRecord* pcl = vpclGetCurrentRecord();
  if (pcl == nullptr) xThrowError(kDATRS_UNITE, 73, kQB_ERREUR_GPF);
  // The transaction file's lengths are not trusted: they must fit the
  // record's areas.
  const u32 nNullsRecord = pcl->vdwGetNullValuesSize();
  // Both lengths are checked before either copy, so a refusal leaves the record as it was. Values
  // may be shorter than the record, whose remaining bytes then keep their content; null flags may
  // be longer, and the excess is ignored.
  if (nValeurs > pcl->nGetDataSize() || nNulls < nNullsRecord || (nValeurs != 0 && pValeurs == nullptr) ||
      (nNullsRecord != 0 && pNulls == nullptr))
    xThrowError(kDATRS_UNITE, 74, kDATRS_TAILLES);
  if (nValeurs != 0) std::memcpy((*pcl)[0], pValeurs, nValeurs);
  if (nNullsRecord != 0) std::memcpy(pcl->vpbyGetNullValuesFlags(), pNulls, nNullsRecord);
}

void CDataAccess::vxSetMemoFromTransactionBuffer(u32 nMemo, const void* p, u32 n) {
  CSection cs(this);
  CItemData* pcl = pclGetItemDataMemo(nMemo);
  // Memo indexes start at 0 and the message counts from 1.
  if (pcl == nullptr) xThrowError(kDATRS_UNITE, 75, 71037, static_cast<int>(nMemo) + 1, pszGetName());
  pcl->vxSetValueSize(vpclGetCurrentRecord(), 1, p, n, -1);
}

void CDataAccess::vxSetInfoMemoFromTransactionBuffer(u32 nMemo, const void* p, u32 n) {
  CSection cs(this);
  CItemData* pcl = pclGetItemDataMemo(nMemo);
  if (pcl == nullptr) xThrowError(kDATRS_UNITE, 76, 71037, static_cast<int>(nMemo) + 1, pszGetName());
  // Decoded before the item is touched: a malformed block throws and leaves the memo's information
  // unchanged.
  const STInfoMemoTransaction st = s_xReadInfoMemoTransaction(p, n);
  pcl->vxSetInfoAsAttachedFile(true, true, st.sFichier.empty() ? nullptr : st.sFichier.c_str(), st.eType,
                               st.nPremier, st.nSecond, static_cast<u32>(st.nTroisieme),
                               st.sInfo.empty() ? nullptr : st.sInfo.c_str());
}

}  // namespace vj
