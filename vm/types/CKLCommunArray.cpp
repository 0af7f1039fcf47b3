/*
 * Holds the shape of an array type (element description plus up to ten sizes) and answers size,
 * storage and comparison questions from it. The setters and the loader keep the count between 0
 * and 10, so loops bounded by it stay inside the table. The element size is cached: a path that
 * changes the element type recomputes it, and vnGetSize multiplies it by the sizes. Loading reads
 * the sizes into a local table, commits them, then reads the element type.
 */
#include "vm/types/CKLCommunArray.h"

#include <climits>
#include <cwchar>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/IGestType.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u8 kTYPE_ASSOCIATIF = 62;
constexpr u8 kTYPE_TABLEAU = 34;

// A product of sizes, kept within the int range.
int nProduit(i64 nBase, const i32* pn, int n) {
  // Tested after each factor: two int-range values multiply without overflowing an i64, so leaving
  // as soon as the range is exceeded keeps each step exact. Base 4 with sizes 100000 and 100000
  // gives 400000, then 40000000000, returned as INT_MAX.
  i64 v = nBase;
  for (int i = 0; i < n; ++i) {
    v *= pn[i];
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
  }
  return static_cast<int>(v);
}

}  // namespace

void CKLCommunArray::SetNbDim(int n) {
  // Raising the count brings into use whatever the slots already hold, 0 by default.
  if (n >= 0 && n <= kNB_DIM_MAX) m_nNbDim = n;
}

void CKLCommunArray::SetDim(int nIndice, int nTaille) {
  if (nIndice >= 0 && nIndice < kNB_DIM_MAX) m_anDim[nIndice] = nTaille;
}

void CKLCommunArray::SetDim(int n, const int* pnTailles) {
  // Refused as a whole before anything is written. A null table is accepted only with n at 0,
  // which clears the count.
  if (n < 0 || n > kNB_DIM_MAX || (n > 0 && pnTailles == nullptr)) return;
  m_nNbDim = n;
  for (int i = 0; i < n; ++i) m_anDim[i] = pnTailles[i];
}

void CKLCommunArray::AddDim(int nTaille) {
  if (m_nNbDim < kNB_DIM_MAX) m_anDim[m_nNbDim++] = nTaille;
}

void CKLCommunArray::__CalculeTailleElement() {
  m_nTailleElement = (m_clTypeElement.wGetType() & CTypeCommun::kMASQUE_NULL) == 0 ? 0 : m_clTypeElement.nGetSize();
}

void CKLCommunArray::SetTypeElement(const CTypeCommun& cl) {
  m_clTypeElement.Copy(cl);
  __CalculeTailleElement();
}

void CKLCommunArray::Duplique(const CKLCommunArray* pcl) {
  if (pcl == nullptr || pcl == this) return;
  // Goes through the setter so that the cached element size is recomputed. The attributes of this
  // object stay as they are.
  SetTypeElement(pcl->m_clTypeElement);
  m_nNbDim = pcl->m_nNbDim;
  for (int i = 0; i < kNB_DIM_MAX; ++i) m_anDim[i] = pcl->m_anDim[i];
}

int CKLCommunArray::nGetNbDimAccessible() const {
  // Walked level by level rather than recursively: the nesting comes from
  // stored descriptions.
  int nTotal = 0;
  const CKLCommunArray* pcl = this;
  while (pcl != nullptr) {
    // Two dimensions whose elements are arrays of three dimensions of integers give 2 + 3 = 5.
    const u8 nBase = pcl->m_clTypeElement.nGetTypeBase();
    if (nBase == kTYPE_ASSOCIATIF) return 0;
    nTotal += pcl->m_nNbDim;
    if (nBase != kTYPE_TABLEAU) return nTotal;
    const CKLCommunArray* pclImbrique = dynamic_cast<const CKLCommunArray*>(pcl->m_clTypeElement.pclGetTypeStructure());
    if (pclImbrique == nullptr) return 0;
    pcl = pclImbrique;
  }
  return nTotal;
}

int CKLCommunArray::vnGetSize() const { return nProduit(m_nTailleElement, m_anDim, m_nNbDim); }

int CKLCommunArray::vnGetTailleType(eTYPEPLATEFORMEEXEC ePlateforme, signed char bUnicode) const {
  return nProduit(m_clTypeElement.nGetTailleType(ePlateforme, bUnicode), m_anDim, m_nNbDim);
}

void CKLCommunArray::vSave(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) const {
  buffer << static_cast<u8>(m_nNbDim);
  for (int i = 0; i < m_nNbDim; ++i) buffer << m_anDim[i];
  m_clTypeElement.SerialiseTypeElement(buffer, nOptions, piGestType, nullptr);
}

bool CKLCommunArray::vbLoad(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) {
  CXError* pclErreur = piGestType != nullptr ? piGestType->vpclGetErreur() : nullptr;
  u8 n = 0;
  if (!buffer.Get(&n, sizeof(n))) return false;
  if (n > kNB_DIM_MAX) {
    // More dimensions than the description holds: the stored type is refused.
    if (pclErreur != nullptr) {
      wchar_t sz[96];
      std::swprintf(sz, 96, L"##(CKLCommunArray)-Dimensions=<%u>, maximum=<%d>##", static_cast<unsigned>(n), kNB_DIM_MAX);
      pclErreur->AddDebugMessageNoFormat(sz);
    }
    return false;
  }
  // A refusal in the loop leaves the previous sizes untouched, and the slots past n are reset to
  // 0.
  i32 anDim[kNB_DIM_MAX] = {};
  for (int i = 0; i < n; ++i) {
    if (!buffer.Get(&anDim[i], sizeof(i32))) return false;
    if (anDim[i] < 0 && (nOptions & kOPT_DIM_NEGATIVE) == 0) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DIMENSION_NEGATIVE);
      return false;
    }
  }
  m_nNbDim = n;
  for (int i = 0; i < kNB_DIM_MAX; ++i) m_anDim[i] = anDim[i];
  m_clTypeElement.Init();
  // From here the new sizes are already in place; on failure the zero element size makes vnGetSize
  // answer 0.
  if (!m_clTypeElement.bDeserialiseTypeElement(buffer, nOptions, piGestType, nullptr)) {
    m_nTailleElement = 0;
    return false;
  }
  __CalculeTailleElement();
  return true;
}

bool CKLCommunArray::vbIdentique(const CBaseTypeStructure& autre) const {
  // Another kind of description casts to null and so compares as different.
  return s_bIdentique(this, dynamic_cast<const CKLCommunArray*>(&autre));
}

bool CKLCommunArray::s_bIdentique(const CKLCommunArray* a, const CKLCommunArray* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->m_nNbDim == b->m_nNbDim && CTypeCommun::s_bIdentique(a->m_clTypeElement, b->m_clTypeElement);
}

}  // namespace vj
