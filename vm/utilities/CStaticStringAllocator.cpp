/*
 * Copies wide texts into memory drawn from an IAllocator and frees none of it here: release is
 * left to the allocator.
 */
#include "vm/utilities/CStaticStringAllocator.h"

#include <cstring>
#include <cwchar>

#include "vm/utilities/IAllocator.h"

namespace vj {

void CStaticStringAllocator::Alloc(wchar_t** ppsz, const wchar_t* psz, IAllocator* piAllocateur) {
  if (ppsz == nullptr) return;
  *ppsz = nullptr;
  // The output is already null here, so a refusal below leaves a null pointer rather than the
  // caller's old value.
  if (psz == nullptr || psz[0] == 0 || piAllocateur == nullptr) return;
  const std::size_t n = std::wcslen(psz) + 1;
  auto* pszCopie = static_cast<wchar_t*>(piAllocateur->vAllocate(static_cast<unsigned long>(n * sizeof(wchar_t))));
  if (pszCopie == nullptr) return;
  std::memcpy(pszCopie, psz, n * sizeof(wchar_t));
  *ppsz = pszCopie;
}

wchar_t* CStaticStringAllocator::vpszConstruit(int nCaracteres) {
  // Forgetting the previous buffer first means a refused request leaves pszGetConstruit null.
  m_pszConstruit = nullptr;
  if (nCaracteres < 1 || m_piAllocateur == nullptr) return nullptr;
  const std::size_t n = static_cast<std::size_t>(nCaracteres) + 1;
  auto* psz = static_cast<wchar_t*>(m_piAllocateur->vAllocate(static_cast<unsigned long>(n * sizeof(wchar_t))));
  if (psz != nullptr) std::memset(psz, 0, n * sizeof(wchar_t));
  m_pszConstruit = psz;
  return psz;
}

}  // namespace vj
