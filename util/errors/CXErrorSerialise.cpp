// The serialised form of an error: its one writer and one reader (the
// layout is in ErreurSerialisee.h).
#include <new>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/ErreurSerialisee.h"
#include "util/errors/ModuleCourant.h"
#include "util/strings/CTString.h"
#include "util/strings/CodePages.h"

namespace vj {

using namespace erreurserialisee;

namespace {

// A section written around f: L, then what f writes; L filled in after.
template <typename F>
void EcritSection(CVJBufferMark& cl, F&& f) {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  f();
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
}

// Reads the section at the cursor with f, then moves to its end. False when
// the section is damaged (L below 4 or past the end, content past its end)
// or f fails.
template <typename F>
bool bLitSection(CVJBufferMark& cl, F&& f) {
  const u64 nChamp = cl.dwGetOffset();
  u32 nLongueur = 0;
  if (!cl.Get(&nLongueur, sizeof(nLongueur))) return false;
  const u64 nFin = nChamp + nLongueur;
  if (nLongueur < kTAILLE_LONGUEUR || nFin > cl.dwGetSize()) return false;
  if (!f() || cl.dwGetOffset() > nFin) return false;
  CVJBufferMark::s_ReadEndMark(&cl, static_cast<unsigned int>(nFin));
  return true;
}

// A list count that the bytes left can hold, each entry at least nMin bytes.
bool bLitNombre(CVJBufferMark& cl, u32 nMin, u32* pn) {
  return cl.Get(pn, sizeof(*pn)) && *pn <= cl.dwGetReste() / nMin;
}

template <typename T>
bool bLit(CVJBufferMark& cl, T* p) {
  return cl.Get(p, sizeof(T));
}

}  // namespace

// ---- writing ------------------------------------------------------------------------

void CXError::__s_SerialiseInfo(CVJBufferMark& cl, const _stERRORINFO* pst) {
  cl << pst->eType;
  switch (eGetFormeInfo(pst->eType)) {
    case FI_TEXTE:
      cl.SetString(pst->stValeur.psz);
      break;
    case FI_ENTIER64:
      cl << pst->stValeur.n64;
      break;
    case FI_ENTIER32:
      cl << pst->stValeur.n32;
      break;
    case FI_RIEN:
      break;
  }
}

void CXError::Serialise(CVJBufferMark& cl) const {
  CVJBufferMark::s_WriteEntete(&cl, kVERSION, kVERSION_COMPATIBLE);
  cl << static_cast<u32>(m_eLevel) << m_nUserError;
  cl.SetString(m_pszUserMessage);
  cl.SetString(m_pszDebugMessage);
  cl.SetString(m_pszFunctionName);
  cl.SetString(m_pszModName);
  cl.SetString(m_pszModVersion);
  cl << m_nFunctionSyntax << m_nDetail;
  cl << static_cast<u32>(m_tabErrorId.size());
  for (const u32 nId : m_tabErrorId) EcritSection(cl, [&] { cl << nId; });
  cl << static_cast<u32>(m_tabInfo.size());
  for (const _stERRORINFO& st : m_tabInfo) EcritSection(cl, [&] { __s_SerialiseInfo(cl, &st); });
  cl << m_dwSystemError;
  cl.SetString(m_pszSystemMessage);
  cl.SetString(m_pszTraitmentCaption);
  cl << m_wLine << m_wThread;
  cl << static_cast<u32>(nGetNbSubError());
  for (int i = 0; i < nGetNbSubError(); ++i) EcritSection(cl, [&] { pclGetSubError(i)->Serialise(cl); });
  cl.SetString(m_pszObjectName);
  cl.SetString(nullptr);  // reserved
  cl << static_cast<u32>(m_nUserError55);
}

// ---- reading ---------------------------------------------------------------------------

bool CXError::__bDeserialiseInfo(CVJBufferMark& cl) {
  u32 nKind = 0;
  if (!bLit(cl, &nKind)) return false;
  const auto eKind = static_cast<eERRORINFOTYPE>(nKind);
  switch (eGetFormeInfo(nKind)) {
    case FI_TEXTE: {
      CTString s;
      if (!cl.bReadString(s, CVJBuffer::MTS_LECTURE, kCodePageWindows1252)) return false;
      const bool bRemplace = bHasInfo(eKind);
      const std::size_t nAvant = m_tabInfo.size();
      AddInfo(eKind, s.pszGet());
      return bRemplace || m_tabInfo.size() == nAvant + 1;  // a copy that could not be made
    }
    case FI_ENTIER64: {
      i64 n = 0;
      if (!bLit(cl, &n)) return false;
      AddInfo(eKind, &n);
      return true;
    }
    case FI_ENTIER32: {
      i32 n = 0;
      if (!bLit(cl, &n)) return false;
      AddInfo(eKind, &n);
      return true;
    }
    case FI_RIEN:
      return true;
  }
  return false;
}

bool CXError::bDeserialise(CVJBufferMark& cl) {
  __RAZALL();
  try {
    // Lengths and counts are checked against the plain bytes: a coded part
    // is decoded first (once, as the first field read past it would).
    if (cl.bIsCoded() && !cl.__UncodeBuffer()) return false;
    return __bDeserialise(cl, 0);
  } catch (const CXError&) {
    return false;  // a coded part that could not be decoded
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CXError::__bDeserialise(CVJBufferMark& cl, int nProfondeur) {
  if (CVJBufferMark::s_nReadEntete(&cl, kVERSION_COMPATIBLE, kVERSION, nullptr, nullptr) != CVJBufferMark::kENTETE_OK) {
    return false;
  }
  // A string field: empty reads as no text; a copy that cannot be made fails.
  const auto bTexte = [&](wchar_t** ppsz) {
    CTString s;
    if (!cl.bReadString(s, CVJBuffer::MTS_LECTURE, kCodePageWindows1252)) return false;
    if (s.bEstVide()) return true;
    return __vpszReallocString(ppsz, s.pszGet()) != nullptr;
  };
  u32 nLevel = 0;
  if (!bLit(cl, &nLevel) || !bLit(cl, &m_nUserError)) return false;
  m_eLevel = static_cast<eERRORLEVEL>(nLevel);
  if (!bTexte(&m_pszUserMessage) || !bTexte(&m_pszDebugMessage) || !bTexte(&m_pszFunctionName) ||
      !bTexte(&m_pszModName) || !bTexte(&m_pszModVersion)) {
    return false;
  }
  if (!bLit(cl, &m_nFunctionSyntax) || !bLit(cl, &m_nDetail)) return false;

  u32 n = 0;
  if (!bLitNombre(cl, kSECTION_ID_MIN, &n)) return false;
  m_tabErrorId.reserve(n);
  for (u32 i = 0; i < n; ++i) {
    if (!bLitSection(cl, [&] {
          u32 nId = 0;
          if (!bLit(cl, &nId)) return false;
          m_tabErrorId.push_back(nId);
          return true;
        })) {
      return false;
    }
  }
  if (!bLitNombre(cl, kSECTION_INFO_MIN, &n)) return false;
  m_tabInfo.reserve(n);
  for (u32 i = 0; i < n; ++i) {
    if (!bLitSection(cl, [&] { return __bDeserialiseInfo(cl); })) return false;
  }

  if (!bLit(cl, &m_dwSystemError) || !bTexte(&m_pszSystemMessage) || !bTexte(&m_pszTraitmentCaption)) return false;
  if (!bLit(cl, &m_wLine) || !bLit(cl, &m_wThread)) return false;

  if (!bLitNombre(cl, kSECTION_ERREUR_MIN, &n)) return false;
  if (n > 0) {
    if (nProfondeur >= kPROFONDEUR_MAX) return false;
    m_ptabSubError = new std::vector<CXError*>();
    m_ptabSubError->reserve(n);
    for (u32 i = 0; i < n; ++i) {
      auto* pclSous = new CXError(CModuleCourant::pstGetModuleInfo());
      m_ptabSubError->push_back(pclSous);  // room reserved: owned from here on
      if (!bLitSection(cl, [&] { return pclSous->__bDeserialise(cl, nProfondeur + 1); })) return false;
    }
  }

  if (!bTexte(&m_pszObjectName)) return false;
  wchar_t* pszReserve = nullptr;  // read and dropped
  const bool bReserve = bTexte(&pszReserve);
  __vDeleteString(&pszReserve);
  u32 nLegacy = 0;
  if (!bReserve || !bLit(cl, &nLegacy)) return false;
  m_nUserError55 = static_cast<i32>(nLegacy);
  return true;
}

}  // namespace vj
