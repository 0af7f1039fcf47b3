// Used sizes of raw values and composed keys built from raw component
// values, on the item description alone.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"

namespace vj {

u32 CItem::nGetDataSize(const void* pData, int nLongueur, int nFlags) const {
  if (pData == nullptr) return 0;
  if (nLongueur >= 0) {
    if (bMemo()) return static_cast<u32>(nLongueur);
    return std::min(static_cast<u32>(nLongueur), nGetUsefulSize((nFlags & kTAILLE_CARACTERES_4) != 0 ? kUTILE_CARACTERES_4 : 0));
  }
  const u32 nUtile = nGetUsefulSize(0);
  switch (m_nType) {
    case TYPE_TEXTE: {
      const char* psz = static_cast<const char*>(pData);
      return static_cast<u32>(::strnlen(psz, nUtile));
    }
    case TYPE_UNICODE: {
      std::size_t n = 0;
      if ((nFlags & kTAILLE_UTF16) != 0) {
        const char16_t* psz = static_cast<const char16_t*>(pData);
        while (n * 2 < nUtile && psz[n] != 0) ++n;
      } else {
        const wchar_t* psz = static_cast<const wchar_t*>(pData);
        while (n * 2 < nUtile && psz[n] != 0) ++n;
      }
      return std::min(static_cast<u32>(n * 2), nUtile);
    }
    case TYPE_BINAIRE: {
      if (bComposedKey()) return m_nTaille;
      u16 n = 0;
      std::memcpy(&n, pData, sizeof n);
      return std::min(static_cast<u32>(n), nUtile);
    }
    default: return m_nTaille;
  }
}

void CItem::xBuildKey(CDataAccess* pclAccess, void** ppOut, va_list args) const {
  const std::size_t nTotal = static_cast<std::size_t>(m_nDimension) * m_nTaille;
  u8* pby = new u8[nTotal]();
  const bool bEspace = pclAccess != nullptr && pclAccess->vbGetSpaceCompatible55();
  std::size_t nPos = 0;
  for (const STComposante& st : m_tabComposantes) {
    const void* pData = va_arg(args, const void*);
    if (pData == nullptr) break;
    const int nLongueur = va_arg(args, int);
    const CItem* pcl = st.pclItem;
    if (pcl == nullptr || nPos >= nTotal) continue;
    const std::size_t nReste = nTotal - nPos;
    const u32 n = pcl->nGetDataSize(pData, nLongueur, kTAILLE_CARACTERES_4);
    if (pcl->m_nType == TYPE_BINAIRE) {
      const u16 w = static_cast<u16>(n);
      std::memcpy(pby + nPos, &w, std::min<std::size_t>(2, nReste));
      if (nReste > 2) std::memcpy(pby + nPos + 2, pData, std::min<std::size_t>(n, nReste - 2));
    } else {
      std::memcpy(pby + nPos, pData, std::min<std::size_t>(n, nReste));
      if (pcl->m_nType == TYPE_TEXTE && bEspace) {
        const std::size_t nStocke = std::min<std::size_t>(pcl->nGetUsefulSize(0), nReste);
        if (n < nStocke) std::memset(pby + nPos + n, ' ', nStocke - n);
      }
    }
    nPos += pcl->m_nType == TYPE_TEXTE && pcl->m_nTaille > 0 ? pcl->m_nTaille - 1 : pcl->m_nTaille;
  }
  *ppOut = pby;
}

void CItem::xBuildKeyV(CDataAccess* pclAccess, void** ppOut, ...) const {
  va_list args;
  va_start(args, ppOut);
  try {
    xBuildKey(pclAccess, ppOut, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

}  // namespace vj
