#include "db/analysis/CVJDHashTable.h"

#include <cstdint>
#include <cwchar>

namespace vj {

// ---- Common ground.

bool CVJDHashTableBase::bGetOffset(const void* pKey, u32* po) const {
  void* pValue = nullptr;
  if (!bGetElement(pKey, &pValue, nullptr)) return false;
  *po = static_cast<u32>(reinterpret_cast<std::uintptr_t>(pValue));
  return true;
}

bool CVJDHashTableBase::xbGetInfoJeton(CVJBufferMutex* pBuffer, const void* pKey, i64* pJeton, u16 wVersion) const {
  u32 o;
  if (!bGetOffset(pKey, &o)) return false;
  std::lock_guard<std::recursive_mutex> cl(pBuffer->clGetMutex());
  pBuffer->xSeekVJD(o);
  if (wVersion >= vjd::kVERSION_OCTET_VERSION) pBuffer->xLitVJD<u8>();
  *pJeton = pBuffer->xLitVJD<i64>();
  return true;
}

void CVJDHashTableBase::__xVerifieNombre(CVJBufferMutex* pBuffer, u32 n) {
  if (n > vjd::kNB_ENTREES_MAX) pBuffer->xThrowVJD(CVJBufferMutex::VJDERR_LECTURE, vjd::kMSG_LECTURE);
}

static void* VJDHash_pValeur(u32 o) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(o)); }

// ---- Names.

CVJDHashTableStr::CVJDHashTableStr() {
  SetCmp(&CHashTableBounce::nStringLogiqueCompare);
  SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
}

CVJDHashTableStr::~CVJDHashTableStr() { Vide(); }

void CVJDHashTableStr::Vide() {
  unsigned nPos = 0;
  void* pValue = nullptr;
  void* pKey = nullptr;
  while (bParseTable(&nPos, 1, &pValue, &pKey)) delete[] static_cast<wchar_t*>(pKey);
  DeleteAll(7);
}

void CVJDHashTableStr::Ajoute(const wchar_t* pszNom, u32 o) {
  if (pszNom == nullptr) pszNom = L"";
  const std::size_t n = std::wcslen(pszNom);
  auto* psz = new wchar_t[n + 1];
  std::wmemcpy(psz, pszNom, n + 1);
  try {
    xAddElement(psz, VJDHash_pValeur(o));
  } catch (...) {
    delete[] psz;
    throw;
  }
}

bool CVJDHashTableStr::bGetOffset(const wchar_t* pszNom, u32* po) const {
  return CVJDHashTableBase::bGetOffset(pszNom != nullptr ? pszNom : L"", po);
}

bool CVJDHashTableStr::bSupprime(const wchar_t* pszNom, u32* po) {
  void* pValue = nullptr;
  void* pKey = nullptr;
  if (pszNom == nullptr || !bDeleteElement(pszNom, &pValue, &pKey)) return false;
  delete[] static_cast<wchar_t*>(pKey);
  if (po != nullptr) *po = static_cast<u32>(reinterpret_cast<std::uintptr_t>(pValue));
  return true;
}

void CVJDHashTableStr::xRead(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st, u16 wVersion) {
  std::lock_guard<std::recursive_mutex> cl(pBuffer->clGetMutex());
  Vide();
  __xVerifieNombre(pBuffer, st.nNombre);
  pBuffer->xSeekVJD(st.oOffset);
  CTString s;
  for (u32 i = 0; i < st.nNombre; ++i) {
    pBuffer->xLitChaine(&s, wVersion);
    const u64 o = pBuffer->xLitVJD<u64>();
    Ajoute(s.pszGet(), static_cast<u32>(o));
  }
}

void CVJDHashTableStr::xWrite(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  // Slot order: a reader adding them in turn finds what this table finds.
  const _stELEMENT* p = pGetElements();
  for (unsigned i = 0; i < nGetNbSlots(); ++i) {
    if (p[i].nPrecedent == kLibre) continue;
    pBuffer->SaveString(static_cast<const wchar_t*>(p[i].pKey), eMode, 1252);
    *pBuffer << static_cast<u64>(reinterpret_cast<std::uintptr_t>(p[i].pValue));
  }
}

// ---- Identifiers.

int CVJDHashTableI8::nVJDI8Cmp(const void* p1, const void* p2) {
  const i64 a = *static_cast<const i64*>(p1);
  const i64 b = *static_cast<const i64*>(p2);
  return a == b ? 0 : (a < b ? -1 : 1);
}

unsigned CVJDHashTableI8::dwVJDI8HashVal(const void* p) {
  const u64 v = static_cast<u64>(*static_cast<const i64*>(p));
  return static_cast<unsigned>(v >> 32) ^ static_cast<unsigned>(v);
}

CVJDHashTableI8::CVJDHashTableI8() {
  SetCmp(&nVJDI8Cmp);
  SetHashVal(&dwVJDI8HashVal);
}

CVJDHashTableI8::~CVJDHashTableI8() { xDeleteAll(); }

void CVJDHashTableI8::xDeleteAll() {
  unsigned nPos = 0;
  void* pValue = nullptr;
  void* pKey = nullptr;
  while (bParseTable(&nPos, 1, &pValue, &pKey)) delete static_cast<i64*>(pKey);
  DeleteAll(7);
}

void CVJDHashTableI8::Ajoute(i64 llJeton, u32 o) {
  auto* p = new i64(llJeton);
  try {
    xAddElement(p, VJDHash_pValeur(o));
  } catch (...) {
    delete p;
    throw;
  }
}

bool CVJDHashTableI8::bGetOffset(i64 llJeton, u32* po) const { return CVJDHashTableBase::bGetOffset(&llJeton, po); }

bool CVJDHashTableI8::bSupprime(i64 llJeton) {
  void* pKey = nullptr;
  if (!bDeleteElement(&llJeton, nullptr, &pKey)) return false;
  delete static_cast<i64*>(pKey);
  return true;
}

void CVJDHashTableI8::xRead(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st) {
  std::lock_guard<std::recursive_mutex> cl(pBuffer->clGetMutex());
  xDeleteAll();
  __xVerifieNombre(pBuffer, st.nNombre);
  pBuffer->xSeekVJD(st.oOffset);
  for (u32 i = 0; i < st.nNombre; ++i) {
    const i64 ll = pBuffer->xLitVJD<i64>();
    const u64 o = pBuffer->xLitVJD<u64>();
    Ajoute(ll, static_cast<u32>(o));
  }
}

void CVJDHashTableI8::xWrite(CVJBuffer* pBuffer) const {
  const _stELEMENT* p = pGetElements();
  for (unsigned i = 0; i < nGetNbSlots(); ++i) {
    if (p[i].nPrecedent == kLibre) continue;
    *pBuffer << *static_cast<const i64*>(p[i].pKey);
    *pBuffer << static_cast<u64>(reinterpret_cast<std::uintptr_t>(p[i].pValue));
  }
}

// ---- Indexes.

int CVJDHashTable::nVJDUI2Cmp(const void* p1, const void* p2) {
  const auto a = static_cast<u16>(reinterpret_cast<std::uintptr_t>(p1));
  const auto b = static_cast<u16>(reinterpret_cast<std::uintptr_t>(p2));
  return static_cast<int>(a) - static_cast<int>(b);
}

unsigned CVJDHashTable::dwVJDUI2HashVal(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p));
}

CVJDHashTable::CVJDHashTable() {
  SetCmp(&nVJDUI2Cmp);
  SetHashVal(&dwVJDUI2HashVal);
}

static const void* VJDHash_pCle(u32 n) { return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(n)); }

void CVJDHashTable::Vide() { DeleteAll(7); }

void CVJDHashTable::Ajoute(u32 nIndice, u32 o) { xAddElement(const_cast<void*>(VJDHash_pCle(nIndice)), VJDHash_pValeur(o)); }

bool CVJDHashTable::bGetOffset(u32 nIndice, u32* po) const { return CVJDHashTableBase::bGetOffset(VJDHash_pCle(nIndice), po); }

bool CVJDHashTable::xbGetInfoJeton(CVJBufferMutex* pBuffer, u32 nIndice, i64* pJeton, u16 wVersion) const {
  return CVJDHashTableBase::xbGetInfoJeton(pBuffer, VJDHash_pCle(nIndice), pJeton, wVersion);
}

bool CVJDHashTable::bSupprime(u32 nIndice) { return bDeleteElement(VJDHash_pCle(nIndice), nullptr, nullptr); }

void CVJDHashTable::__xRead(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st, bool bShort) {
  std::lock_guard<std::recursive_mutex> cl(pBuffer->clGetMutex());
  Vide();
  __xVerifieNombre(pBuffer, st.nNombre);
  pBuffer->xSeekVJD(st.oOffset);
  for (u32 i = 0; i < st.nNombre; ++i) {
    const u32 n = bShort ? pBuffer->xLitVJD<u16>() : pBuffer->xLitVJD<u32>();
    const u64 o = pBuffer->xLitVJD<u64>();
    Ajoute(n, static_cast<u32>(o));
  }
}

void CVJDHashTable::xRead(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st) { __xRead(pBuffer, st, false); }
void CVJDHashTable::xReadShort(CVJBufferMutex* pBuffer, const _stVJDOFFSET& st) { __xRead(pBuffer, st, true); }

void CVJDHashTable::__xWrite(CVJBuffer* pBuffer, bool bShort) const {
  const _stELEMENT* p = pGetElements();
  for (unsigned i = 0; i < nGetNbSlots(); ++i) {
    if (p[i].nPrecedent == kLibre) continue;
    const auto n = static_cast<u32>(reinterpret_cast<std::uintptr_t>(p[i].pKey));
    if (bShort) {
      *pBuffer << static_cast<u16>(n);
    } else {
      *pBuffer << n;
    }
    *pBuffer << static_cast<u64>(reinterpret_cast<std::uintptr_t>(p[i].pValue));
  }
}

void CVJDHashTable::xWrite(CVJBuffer* pBuffer) const { __xWrite(pBuffer, false); }
void CVJDHashTable::xWriteShort(CVJBuffer* pBuffer) const { __xWrite(pBuffer, true); }

void CVJDHashTable::ReordonneIndice(u32 n) {
  if (n == 0) return;
  u32 i = 0;
  for (u32 j = 0; j < dwGetNumElement() + n; ++j) {
    u32 o;
    if (!bGetOffset(j, &o)) continue;
    if (i != j) {
      bSupprime(j);
      Ajoute(i, o);
    }
    ++i;
  }
}

// ---- Object managers.

void CVJDObjectManager::xRead(const _stVJDOFFSET& st, u16 wVersion) {
  if (st.oOffset == -1) return;
  std::lock_guard<std::recursive_mutex> cl(m_pBuffer->clGetMutex());
  m_clNoms.xRead(m_pBuffer, st, wVersion);
  _stVJDOFFSET stSuite{static_cast<i64>(m_pBuffer->dwGetOffset()), st.nNombre};
  m_clGUIDs.xRead(m_pBuffer, stSuite, wVersion);
  stSuite.oOffset = static_cast<i64>(m_pBuffer->dwGetOffset());
  m_clJetons.xRead(m_pBuffer, stSuite);
  stSuite.oOffset = static_cast<i64>(m_pBuffer->dwGetOffset());
  m_clIndices.xReadShort(m_pBuffer, stSuite);
}

void CVJDObjectManager::xWrite(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  m_clNoms.xWrite(pBuffer, eMode);
  m_clGUIDs.xWrite(pBuffer, eMode);
  m_clJetons.xWrite(pBuffer);
  m_clIndices.xWriteShort(pBuffer);
}

void CVJDObjectManager::xSupprimeTout() {
  m_clNoms.Vide();
  m_clGUIDs.Vide();
  m_clJetons.xDeleteAll();
  m_clIndices.Vide();
}

bool CVJDObjectManager::bGetOffsetNom(const wchar_t* psz, u32* po) const {
  if (psz == nullptr || psz[0] == 0) return false;
  return m_clNoms.bGetOffset(psz, po);
}

bool CVJDObjectManager::bGetOffsetGUID(const wchar_t* psz, u32* po) const {
  if (psz == nullptr || psz[0] == 0) return false;
  return m_clGUIDs.bGetOffset(psz, po);
}

void CVJDObjectManager::Supprime(u32 nIndice, i64 llJeton, const wchar_t* pszNom, const wchar_t* pszGUID) {
  m_clJetons.bSupprime(llJeton);
  m_clIndices.bSupprime(nIndice);
  m_clNoms.bSupprime(pszNom, nullptr);
  m_clGUIDs.bSupprime(pszGUID, nullptr);
}

void CVJDObjectManagerIndiceLogique::xRead(const _stVJDOFFSET& st, u16 wVersion) {
  if (st.oOffset == -1) return;
  std::lock_guard<std::recursive_mutex> cl(m_pBuffer->clGetMutex());
  CVJDObjectManager::xRead(st, wVersion);
  m_clIndicesLogiques.xReadShort(m_pBuffer, {static_cast<i64>(m_pBuffer->dwGetOffset()), st.nNombre});
}

void CVJDObjectManagerIndiceLogique::xWrite(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  CVJDObjectManager::xWrite(pBuffer, eMode);
  m_clIndicesLogiques.xWriteShort(pBuffer);
}

void CVJDObjectManagerIndiceLogique::xSupprimeTout() {
  CVJDObjectManager::xSupprimeTout();
  m_clIndicesLogiques.Vide();
}

// ---- Identifier lists.

int CTabJeton::nFind(i64 ll) const {
  for (std::size_t i = 0; i < size(); ++i)
    if ((*this)[i] == ll) return static_cast<int>(i);
  return -1;
}

int CTabJeton::nCompareJeton(const void* p1, const void* p2) {
  return CVJDHashTableI8::nVJDI8Cmp(p1, p2);
}

}  // namespace vj
