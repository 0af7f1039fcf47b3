/*
 * Keeps the parameters of a query in a hash table from name to heap-allocated entry, each entry
 * holding its name, value and a flag word. Two flags drive the logic: the old mark, which setting
 * a value removes and a preparation or execution puts back, tells whether the query must see new
 * input; the known mark tells which names have been recognised. The set lives while either of its
 * two reference counts is above zero, and it can be written to a buffer and read back with its
 * flags.
 */
#include "db/query/CQueryParametersValue.h"

#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {
// An empty value marked null: what a parameter without value holds.
void QpvVideNull(CAny* pcl) {
  *pcl = CAny();
  // The null mark comes after the assignment, which would otherwise replace it.
  pcl->SetNull(true);
}
// A little-endian u32; false when fewer bytes remain.
bool QpvbLit32(CVJBuffer* pcl, u32* pn) {
  // Bytes 0E 01 00 00 give 0x10E, or 270. The output is left untouched on failure.
  u8 ab[4];
  if (!pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}
}  // namespace

CQueryParametersValue::CQueryParametersValue() : CHashTableBounce(0) {
  // The comparison and the hash work as a pair and are set before the first add: names that
  // compare equal must also hash alike, or a search misses them.
  SetCmp(&CHashTableBounce::nStringLogiqueCompare);
  SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
}

CQueryParametersValue::CQueryParametersValue(const wchar_t* pszRequete) : CHashTableBounce(7) {
  SetCmp(&CHashTableBounce::nStringLogiqueCompare);
  SetHashVal(&CHashTableBounce::dwStringLogiqueHashVal);
  if (pszRequete != nullptr) {
    m_sRequete = pszRequete;
    m_bNomDonne = true;
  }
}

CQueryParametersValue::~CQueryParametersValue() {
  __DeleteAllParameters();
  SetConnection(nullptr);
}

int CQueryParametersValue::dwRelease() {
  // A failed exchange reloads n, so the zero test is made again on the fresh count and the count
  // cannot go below zero. Reaching zero here destroys the set only if no external reference
  // remains.
  int n = m_nRef.load();
  do {
    if (n <= 0) return 0;
  } while (!m_nRef.compare_exchange_weak(n, n - 1));
  if (n - 1 == 0 && m_nRefExterne.load() == 0) delete this;
  return n - 1;
}

int CQueryParametersValue::nExternalRelease() {
  int n = m_nRefExterne.load();
  do {
    if (n <= 0) return 0;
  } while (!m_nRefExterne.compare_exchange_weak(n, n - 1));
  if (n - 1 == 0 && m_nRef.load() == 0) delete this;
  return n - 1;
}

CQueryParametersValue::STParametre* CQueryParametersValue::__pstTrouve(const wchar_t* pszNom) const {
  void* p = nullptr;
  if (pszNom == nullptr || !bGetElement(pszNom, &p, nullptr)) return nullptr;
  return static_cast<STParametre*>(p);
}

CQueryParametersValue::STParametre* CQueryParametersValue::__xpstAjoute(const wchar_t* pszNom, u32 nFlags) {
  // The entry stays owned here until the table has accepted it, so an add that throws frees it.
  // Callers look the name up first, as this method does not test for duplicates.
  auto pst = std::make_unique<STParametre>();
  pst->sNom = pszNom;
  pst->nFlags = nFlags;
  QpvVideNull(&pst->clValeur);
  xAddElement(const_cast<wchar_t*>(pst->sNom.c_str()), pst.get());
  return pst.release();
}

template <class F>
void CQueryParametersValue::__PourChaque(F f) const {
  // Walking changes the table's parsing state, hence the cast in a const method. The callback
  // returns false to end the walk early, and the table is then told to stop.
  auto* pclTable = const_cast<CQueryParametersValue*>(this);
  unsigned int nPos = 0;
  void* p = nullptr;
  while (pclTable->bParseTable(&nPos, 0, &p, nullptr)) {
    if (!f(static_cast<STParametre*>(p))) {
      pclTable->StopParsing();
      return;
    }
  }
}

const wchar_t* CQueryParametersValue::pszGetParameterName(unsigned int* pnCurseur) const {
  void* p = nullptr;
  if (pnCurseur == nullptr || !const_cast<CQueryParametersValue*>(this)->bParseTable(pnCurseur, 0, &p, nullptr))
    return nullptr;
  // The text belongs to the entry and lasts as long as it does.
  return static_cast<STParametre*>(p)->sNom.c_str();
}

// Setting a value counts as a change even when the new value equals the old one: the old mark is
// cleared, or never given to a new entry.
void CQueryParametersValue::xSetParameterValue(const wchar_t* pszNom, const CAny* pclValeur) {
  if (pszNom == nullptr) return;
  // A null pointer, an untyped value and a null value are treated alike: the parameter exists but
  // holds an empty null.
  const bool bValeur = pclValeur != nullptr && pclValeur->nGetTypeCode() != 0 && !pclValeur->bEstNull();
  STParametre* pst = __pstTrouve(pszNom);
  if (pst == nullptr) {
    pst = __xpstAjoute(pszNom, kTYPE_ENTREE);
  } else {
    pst->nFlags &= ~kANCIEN;
  }
  if (!bValeur)
    QpvVideNull(&pst->clValeur);
  else if (pclValeur != &pst->clValeur)
    pst->clValeur = *pclValeur;
}

// An entry created here bears the old mark, so merely asking for a value does not count as a
// change. The pointer aims into the entry and stays good while others are added, until that entry
// is deleted.
CAny* CQueryParametersValue::xpclGetParameterValue(const wchar_t* pszNom, bool bCreation) {
  if (pszNom == nullptr) return nullptr;
  STParametre* pst = __pstTrouve(pszNom);
  if (pst == nullptr && bCreation) pst = __xpstAjoute(pszNom, kTYPE_ENTREE | kANCIEN);
  return pst != nullptr ? &pst->clValeur : nullptr;
}

// A type of 0 is a question and changes nothing; another type is stored, after masking.
unsigned int CQueryParametersValue::xeParameterType(const wchar_t* pszNom, bool bCreation, unsigned int eType) {
  STParametre* pst = __pstTrouve(pszNom);
  if (eType == 0) return pst != nullptr ? (pst->nFlags & kTYPE_MASQUE) : 0;
  eType &= kTYPE_MASQUE;
  if (pst != nullptr) {
    // Replaces the whole flag word, so the known and old marks go with the former type.
    pst->nFlags = eType;
  } else {
    if (!bCreation || pszNom == nullptr) return 0;
    __xpstAjoute(pszNom, eType | kANCIEN);
  }
  return eType;
}

CAny* CQueryParametersValue::vpclGetParameterValueAndSetKnown(const wchar_t* pszNom) {
  STParametre* pst = __pstTrouve(pszNom);
  if (pst == nullptr) return nullptr;
  pst->nFlags |= kCONNU;
  return &pst->clValeur;
}

void CQueryParametersValue::SetKnownFlag(const wchar_t* pszNom) {
  if (STParametre* pst = __pstTrouve(pszNom)) pst->nFlags |= kCONNU;
}

// Starts a new round of recognition: names not marked afterwards are those pszUnknownParamExist
// can report.
void CQueryParametersValue::UnsetAllKnownFlag() {
  __PourChaque([](STParametre* pst) {
    pst->nFlags &= ~kCONNU;
    return true;
  });
}

const wchar_t* CQueryParametersValue::pszUnknownParamExist() const {
  const wchar_t* pszNom = nullptr;
  __PourChaque([&pszNom](STParametre* pst) {
    // Parameters that are not inputs are passed over, and the first unmarked input ends the walk.
    // The result is null when there is none.
    if (s_bEntree(pst) && (pst->nFlags & kCONNU) == 0) {
      pszNom = pst->sNom.c_str();
      return false;
    }
    return true;
  });
  return pszNom;
}

bool CQueryParametersValue::bQueryInParametersHaveChanged() const {
  bool bChange = false;
  __PourChaque([&bChange](STParametre* pst) {
    // Recomputed for each entry, but the walk stops at the first true, so a later entry cannot
    // erase it.
    bChange = s_bEntree(pst) && (pst->nFlags & kANCIEN) == 0;
    return !bChange;
  });
  return bChange;
}

void CQueryParametersValue::SetQueryPrepared(bool b) {
  m_bPreparee = b;
  // The present values become the reference: after this, bQueryInParametersHaveChanged is false
  // until an input is set again. Passing false leaves the marks alone.
  if (b) __SetOldParam();
}

void CQueryParametersValue::SetQueryExecuted(bool b) {
  m_bExecutee = b;
  if (b) __SetOldParam();
}

void CQueryParametersValue::__SetOldParam() {
  __PourChaque([](STParametre* pst) {
    pst->nFlags |= kANCIEN;
    return true;
  });
}

void CQueryParametersValue::ReinitQueryParametersValue() {
  // Clears values but not flags, so this alone does not count as a change.
  __PourChaque([](STParametre* pst) {
    QpvVideNull(&pst->clValeur);
    return true;
  });
}

void CQueryParametersValue::DeleteOldParam() {
  // Collected first, then removed: one walk, whatever their number.
  std::vector<STParametre*> tabAnciens;
  __PourChaque([&tabAnciens](STParametre* pst) {
    if ((pst->nFlags & kANCIEN) != 0) tabAnciens.push_back(pst);
    return true;
  });
  for (STParametre* pst : tabAnciens) {
    // The removal must come first, because the key used to find the entry is a string inside it.
    bDeleteElement(pst->sNom.c_str(), nullptr, nullptr);
    delete pst;
  }
}

void CQueryParametersValue::__DeleteAllParameters() {
  unsigned int nPos = 0;
  void* p = nullptr;
  while (bParseTable(&nPos, 1, &p, nullptr)) delete static_cast<STParametre*>(p);
}

bool CQueryParametersValue::bSerializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPair, u32 nFlags) const {
  *pclBuffer << static_cast<u32>(dwGetNumElement());
  bool bSain = true;
  // The order of flags, name and value must match bDeserializeCS. The first value that cannot be
  // written ends the walk and gives false, with the buffer partly filled.
  __PourChaque([&](STParametre* pst) {
    *pclBuffer << pst->nFlags;
    CSerialiseClientServeur::SetSimpleString(piPair, pclBuffer, pst->sNom.c_str());
    bSain = CSerialiseClientServeur::bSerializeCAnyCS(pclBuffer, pst->clValeur, piPair, nFlags);
    return bSain;
  });
  return bSain;
}

bool CQueryParametersValue::bDeserializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPair, u32 nFlags) {
  // The former parameters go before anything is read, so a failure at any point leaves an empty
  // set, not a mix of old and new.
  __DeleteAllParameters();
  u32 nNombre = 0;
  if (!QpvbLit32(pclBuffer, &nNombre)) return false;
  std::wstring sNom;
  for (u32 i = 0; i < nNombre; ++i) {
    u32 nFlagsParametre = 0;
    CAny clValeur;
    if (!QpvbLit32(pclBuffer, &nFlagsParametre) ||
        !CSerialiseClientServeur::bGetSimpleString(piPair, pclBuffer, &sNom) ||
        !CSerialiseClientServeur::bDeserializeCAnyCS(pclBuffer, &clValeur, piPair, nFlags)) {
      __DeleteAllParameters();
      return false;
    }
    // A name twice: the last entry holds.
    STParametre* pst = __pstTrouve(sNom.c_str());
    if (pst == nullptr) pst = __xpstAjoute(sNom.c_str(), 0);
    // The received word replaces the flags, so the old and known marks survive the transfer along
    // with the type.
    pst->nFlags = nFlagsParametre;
    pst->clValeur = clValeur;
  }
  return true;
}

void CQueryParametersValue::SetConnection(CNAQBConnectionDescription* pcl) {
  // The new connection is referenced before the former is released: given the same one again, the
  // other order could destroy it in between. Null just drops the present one.
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
  m_pclConnexion = pcl;
}

}  // namespace vj
