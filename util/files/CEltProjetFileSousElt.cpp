// The sub-elements of a project element file (layout in CEltProjetFile.h)
// and the forms without exceptions of the element file's members.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/SansException.h"
#include "util/files/CEltProjetFile.h"
#include "util/files/CXStreamOffset.h"
#include "util/strings/CTString.h"
#include "util/strings/StringCompare.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

constexpr u32 kOFFSET_NOM = 16;  // of the name in an entry
constexpr unsigned int kCOMPARE_STANDARD = 3;  // case and accents ignored

static_assert(sizeof(wchar_t) == 4, "names are stored as 32-bit characters");

void CopieNom(wchar_t (&sz)[CEltProjetFile::kTAILLE_NOM_SOUSELT], const wchar_t* psz) {
  std::wmemset(sz, 0, CEltProjetFile::kTAILLE_NOM_SOUSELT);
  if (psz != nullptr) std::wcsncpy(sz, psz, CEltProjetFile::kTAILLE_NOM_SOUSELT - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Entries

void CEltProjetFile::stSOUSELT::Serialise(CVJBuffer& cl) const {
  cl << oDistance << nTaille << nReserve;
  cl.Set(szNom, sizeof(szNom));
}

bool CEltProjetFile::stSOUSELT::Deserialise(CVJBuffer& cl, u32 nVersion) {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  const u32 nEntree = s_dwTailleSousElt(nVersion);
  u8 aby[kTAILLE_SOUSELT];
  if (!cl.Get(aby, nEntree)) return false;
  std::memcpy(&oDistance, aby, 8);
  std::memcpy(&nTaille, aby + 8, 4);
  std::memcpy(&nReserve, aby + 12, 4);
  if (nEntree == kTAILLE_SOUSELT) {
    std::memcpy(szNom, aby + kOFFSET_NOM, sizeof(szNom));
  } else {
    for (u32 i = 0; i + 1 < kTAILLE_NOM_SOUSELT && aby[kOFFSET_NOM + i] != 0; ++i) {
      szNom[i] = STR_FromCP1252(static_cast<char>(aby[kOFFSET_NOM + i]));
    }
  }
  szNom[kTAILLE_NOM_SOUSELT - 1] = 0;  // a name without terminator ends with its field
  return true;
}

// ---------------------------------------------------------------------------
// Reading

i64 CEltProjetFile::_oGetOffsetSousElt(u32 i) const {
  if (i >= m_nNbSousElement || m_pSousElement == nullptr || m_oSousElement <= 0) return -1;
  if (i == 0) {
    const u64 o = static_cast<u64>(m_oSousElement) + kTAILLE_TETE_SOUSELT +
                  static_cast<u64>(m_nNbSousElement) * __dwGetSizeSousEltSerialise();
    return o <= static_cast<u64>(INT64_MAX) ? static_cast<i64>(o) : -1;
  }
  const u64 nDistance = m_pSousElement[i].oDistance;
  if (nDistance > static_cast<u64>(INT64_MAX - m_oSousElement)) return -1;
  return m_oSousElement + static_cast<i64>(nDistance);
}

u32 CEltProjetFile::_dwGetIndiceSousElt(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return kINDICE_ABSENT;
  for (u32 i = 0; i < m_nNbSousElement && m_pSousElement != nullptr; ++i) {
    if (STR_nCompareW(m_pSousElement[i].szNom, pszNom, kCOMPARE_STANDARD) == 0) return i;
  }
  return kINDICE_ABSENT;
}

bool CEltProjetFile::bGetNomSousElt(u32 i, CTString* pclNom) const {
  if (pclNom == nullptr) return false;
  if (i >= m_nNbSousElement || m_pSousElement == nullptr) {
    pclNom->Vide();
    return false;
  }
  pclNom->Set(m_pSousElement[i].szNom);
  return true;
}

void CEltProjetFile::__xVerifieDansFichier(i64 o, u64 nTaille, int n) {
  const i64 nFichier = xoGetSize();
  if (o < 0 || o > nFichier || nTaille > static_cast<u64>(nFichier - o)) {
    const i64 nReste = o >= 0 && o < nFichier ? nFichier - o : 0;
    __xErreurCourt(static_cast<u32>(nTaille), static_cast<u32>(nReste), true, kMSG_PARTIE, n);
  }
}

void CEltProjetFile::xGetSousElt(u32 i, CVJBuffer* pcl) {
  const int n = static_cast<int>(i);
  if (pcl == nullptr || i >= m_nNbSousElement || m_pSousElement == nullptr) {
    __xErreur(nullptr, true, kMSG_PARTIE, n);
  }
  const i64 o = _oGetOffsetSousElt(i);
  const u32 nTaille = m_pSousElement[i].nTaille;
  __xVerifieDansFichier(o, nTaille, n);
  unsigned int nLu = 0;
  pcl->xSetAllFromFile(this, nTaille, o, &nLu);
  if (nLu < nTaille) __xErreurCourt(nTaille, nLu, true, kMSG_PARTIE, n);
}

bool CEltProjetFile::xbGetSousElt(const wchar_t* pszNom, CVJBuffer* pcl) {
  const u32 i = _dwGetIndiceSousElt(pszNom);
  if (i == kINDICE_ABSENT) return false;
  xGetSousElt(i, pcl);
  return true;
}

IXStream* CEltProjetFile::__xpiFluxSousElt(u32 i) {
  const i64 o = _oGetOffsetSousElt(i);
  IXStream* piStream = _piGetStream();
  if (o < 0 || piStream == nullptr) __xErreur(nullptr, true, kMSG_PARTIE, static_cast<int>(i));
  IXStream* pi = new CXStreamOffset(piStream, o);
  pi->dwAddRef();
  return pi;
}

void CEltProjetFile::xGetSousElt(const wchar_t* pszNom, IXStream** ppiStream) {
  if (ppiStream == nullptr) return;
  *ppiStream = nullptr;
  const u32 i = _dwGetIndiceSousElt(pszNom);
  if (i != kINDICE_ABSENT) *ppiStream = __xpiFluxSousElt(i);
}

void CEltProjetFile::xGetSousEltProjetFile(u32 i, CEltProjetFile** ppcl) {
  if (ppcl == nullptr) return;
  *ppcl = nullptr;
  if (i >= m_nNbSousElement) __xErreur(nullptr, true, kMSG_PARTIE, static_cast<int>(i));
  IXStream* pi = __xpiFluxSousElt(i);
  const u32 nType = CVJFile::dwIdFichierInconnu(pi, nullptr);
  if (nType < 1 || nType > kTYPE_ELEMENT_MAX) {
    pi->dwRelease();  // not an element file: nothing to open
    return;
  }
  std::unique_ptr<CEltProjetFile> pcl;
  try {
    pcl.reset(new CEltProjetFile(pi, nType, 0));
  } catch (...) {
    pi->dwRelease();
    throw;
  }
  pi->dwRelease();  // the element file holds its own reference
  pcl->xOpen(m_pSousElement[i].szNom, FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  *ppcl = pcl.release();
}

void CEltProjetFile::xGetSousEltProjetFile(const wchar_t* pszNom, CEltProjetFile** ppcl) {
  if (ppcl == nullptr) return;
  *ppcl = nullptr;
  const u32 i = _dwGetIndiceSousElt(pszNom);
  if (i != kINDICE_ABSENT) xGetSousEltProjetFile(i, ppcl);
}

// ---------------------------------------------------------------------------
// Writing

void CEltProjetFile::SetNbSousElt(u32 k) {
  __LibereSousElements();
  if (k == 0) return;
  m_pSousElement = static_cast<stSOUSELT*>(std::calloc(k, sizeof(stSOUSELT)));
  if (m_pSousElement != nullptr) m_nNbSousElement = k;
}

i64 CEltProjetFile::__xoPlaceSousElt(u32 i) {
  if (i >= m_nNbSousElement || m_pSousElement == nullptr) {
    __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(i));
  }
  const i64 oTableEntrees = kTAILLE_TETE_SOUSELT + static_cast<i64>(m_nNbSousElement) * kTAILLE_SOUSELT;
  if (i == 0) {
    // The table follows the last part's data.
    i64 oFin = m_oVersionCourante + m_nLongueurEntete + 8;
    if (m_nNbPartie > 0) {
      if (!__bPositionPartie(static_cast<int>(m_nNbPartie - 1), &oFin)) {
        __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(m_nNbPartie - 1));
      }
      oFin += m_tabPartie[m_nNbPartie - 1].nTaille;
    }
    m_oSousElement = oFin;
    __xEcritU64(m_oVersionCourante + kPOSITION_SOUS_ELEMENT, static_cast<u64>(oFin - m_oVersionCourante));
    const u32 anTete[2] = {kTAILLE_SOUSELT, m_nNbSousElement};
    xWrite(oFin, anTete, sizeof(anTete), nullptr);
    return oFin + oTableEntrees;
  }
  if (m_oSousElement <= 0) __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(i));
  return -1;  // the caller places it
}

void CEltProjetFile::__xEcritSousElt(u32 i) {
  CVJBuffer cl(kTAILLE_SOUSELT, kTAILLE_SOUSELT);
  m_pSousElement[i].Serialise(cl);
  xWrite(m_oSousElement + kTAILLE_TETE_SOUSELT + static_cast<i64>(i) * kTAILLE_SOUSELT, cl.pGetBuffer(),
         kTAILLE_SOUSELT, nullptr);
}

void CEltProjetFile::xAddSousElt(u32 i, CVJBuffer* pcl, const wchar_t* pszNom) {
  if (pcl == nullptr) __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(i));
  i64 oDonnees = __xoPlaceSousElt(i);
  if (i > 0) {
    const stSOUSELT& stAvant = m_pSousElement[i - 1];
    const i64 oAvant = _oGetOffsetSousElt(i - 1);
    if (oAvant < 0) __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(i));
    oDonnees = oAvant + stAvant.nTaille;
  }
  if (!pcl->bIsCoded()) pcl->__CodeBuffer();
  pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const u64 nTaille = pcl->dwGetSize();
  if (nTaille >= 0xFFFFFFFFull) __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(i));
  stSOUSELT& st = m_pSousElement[i];
  st.oDistance = static_cast<u64>(oDonnees - m_oSousElement);
  st.nTaille = static_cast<u32>(nTaille);
  st.nReserve = 0;
  CopieNom(st.szNom, pszNom);
  __xEcritSousElt(i);
  pcl->xToFile(this, oDonnees, nullptr);
}

IXStream* CEltProjetFile::xpiAddSousElt(u32 i, const wchar_t* pszNom) {
  i64 oDonnees = __xoPlaceSousElt(i);
  stSOUSELT& st = m_pSousElement[i];
  if (i > 0) {
    // A place the caller did not set follows the previous sub-element.
    oDonnees = st.oDistance != 0 ? _oGetOffsetSousElt(i) : _oGetOffsetSousElt(i - 1);
    if (oDonnees < 0) __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(i));
    if (st.oDistance == 0) oDonnees += m_pSousElement[i - 1].nTaille;
  }
  IXStream* piStream = _piGetStream();
  if (piStream == nullptr) __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(i));
  st.oDistance = static_cast<u64>(oDonnees - m_oSousElement);
  st.nTaille = 0;
  st.nReserve = 0;
  CopieNom(st.szNom, pszNom);
  IXStream* pi = new CXStreamOffset(piStream, oDonnees);
  pi->dwAddRef();
  try {
    pi->xSeek(0, IXStream::SEEK_DEBUT);  // positioned at its data
  } catch (...) {
    pi->dwRelease();
    throw;
  }
  return pi;
}

void CEltProjetFile::xTermAddSousElt(u32 i, IXStream* piStream) {
  // The window is released whatever happens.
  struct CRelache {
    IXStream* pi;
    ~CRelache() {
      if (pi != nullptr) pi->dwRelease();
    }
  } clRelache{piStream};
  if (piStream == nullptr || i >= m_nNbSousElement || m_pSousElement == nullptr || m_oSousElement <= 0) {
    __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(i));
  }
  const i64 nTaille = piStream->oGetSize();
  if (nTaille < 0 || nTaille >= 0xFFFFFFFFll) __xErreur(nullptr, false, kMSG_PARTIE, static_cast<int>(i));
  m_pSousElement[i].nTaille = static_cast<u32>(nTaille);
  __xEcritSousElt(i);
}

bool CEltProjetFile::bRenommeSousElt(const wchar_t* pszAncien, const wchar_t* pszNouveau) {
  const u32 i = _dwGetIndiceSousElt(pszAncien);
  if (i == kINDICE_ABSENT || pszNouveau == nullptr || _dwGetIndiceSousElt(pszNouveau) != kINDICE_ABSENT) return false;
  CopieNom(m_pSousElement[i].szNom, pszNouveau);
  return true;
}

bool CEltProjetFile::bDelSousElt(const wchar_t* pszNom) {
  const u32 i = _dwGetIndiceSousElt(pszNom);
  if (i == kINDICE_ABSENT) return false;
  if (m_nNbSousElement == 1) {
    __LibereSousElements();
    m_oSousElement = 0;
    return true;
  }
  std::memmove(static_cast<void*>(m_pSousElement + i), m_pSousElement + i + 1,
               (m_nNbSousElement - i - 1) * sizeof(stSOUSELT));
  --m_nNbSousElement;
  return true;
}

// ---------------------------------------------------------------------------
// The forms without exceptions

bool CEltProjetFile::bReadHeaderVersion(i64 o) {
  return bSansException(pclGetXError(), [&] { xReadHeaderVersion(o); });
}
bool CEltProjetFile::bWriteHeaderVersion(i64 o) {
  return bSansException(pclGetXError(), [&] { xWriteHeaderVersion(o); });
}
bool CEltProjetFile::bWriteGeneralHeader(u32 n) {
  return bSansException(pclGetXError(), [&] { xWriteGeneralHeader(n); });
}
bool CEltProjetFile::_bInitVersion0() {
  return bSansException(pclGetXError(), [&] { _xInitVersion0(); });
}
bool CEltProjetFile::bLectureOffsetVersion(i64 oPremiere, std::vector<i64>* pTab) {
  return bSansException(pclGetXError(), [&] { xLectureOffsetVersion(oPremiere, pTab); });
}
int CEltProjetFile::nNbVersion() {
  return ValeurSansException(pclGetXError(), 0, [&] { return xnNbVersion(); });
}
i64 CEltProjetFile::oGetOffsetVersion(int n) {
  return ValeurSansException<i64>(pclGetXError(), 0, [&] { return xoGetOffsetVersion(n); });
}
bool CEltProjetFile::bCreeVersion() {
  return bSansException(pclGetXError(), [&] { xCreeVersion(); });
}
bool CEltProjetFile::bSupprimeVersion(int n) {
  return ValeurSansException(pclGetXError(), false, [&] { return xSupprimeVersion(n); });
}
bool CEltProjetFile::bInitPartie(int nPartie, u8 byType, int nLangues, u32 nInfo, u32 nPremier) {
  return bSansException(pclGetXError(), [&] { xInitPartie(nPartie, byType, nLangues, nInfo, nPremier); });
}
bool CEltProjetFile::bAddPartie(int nPartie, CVJBuffer* pcl, int nLangue) {
  return bSansException(pclGetXError(), [&] { xAddPartie(nPartie, pcl, nLangue); });
}
bool CEltProjetFile::bEcrasePartie(int nPartie, CVJBuffer* pcl) {
  return bSansException(pclGetXError(), [&] { xEcrasePartie(nPartie, pcl); });
}
bool CEltProjetFile::bGetPartie(int nPartie, CSimpleBuffer* pcl, int nLangue, int* pnTrouvee, ELangePreferee e) {
  return bSansException(pclGetXError(), [&] { xGetPartie(nPartie, pcl, nLangue, pnTrouvee, e); });
}
bool CEltProjetFile::bGetPartie(int nPartie, CVJBuffer* pcl, int nLangue, int* pnTrouvee, ELangePreferee e) {
  return bSansException(pclGetXError(), [&] { xGetPartie(nPartie, pcl, nLangue, pnTrouvee, e); });
}
bool CEltProjetFile::_bGetOffsetTailleMulti(int nPartie, int nLangue, i64* po, u32* pn, int* pnTrouvee,
                                            ELangePreferee e) {
  return bSansException(pclGetXError(), [&] { _xGetOffsetTailleMulti(nPartie, nLangue, po, pn, pnTrouvee, e); });
}
int CEltProjetFile::nNbLanguePartie(int nPartie) {
  return ValeurSansException(pclGetXError(), -1, [&] { return xnNbLanguePartie(nPartie); });
}
bool CEltProjetFile::bGetLanguePartie(int nPartie, u16* pw) {
  return bSansException(pclGetXError(), [&] { xGetLanguePartie(nPartie, pw); });
}
bool CEltProjetFile::bGetSousElt(u32 i, CVJBuffer* pcl) {
  return bSansException(pclGetXError(), [&] { xGetSousElt(i, pcl); });
}
bool CEltProjetFile::bGetSousElt(const wchar_t* pszNom, CVJBuffer* pcl) {
  return ValeurSansException(pclGetXError(), false, [&] { return xbGetSousElt(pszNom, pcl); });
}
bool CEltProjetFile::bGetSousElt(const wchar_t* pszNom, IXStream** ppi) {
  return bSansException(pclGetXError(), [&] { xGetSousElt(pszNom, ppi); });
}
bool CEltProjetFile::bGetSousEltProjetFile(u32 i, CEltProjetFile** ppcl) {
  return bSansException(pclGetXError(), [&] { xGetSousEltProjetFile(i, ppcl); });
}
bool CEltProjetFile::bGetSousEltProjetFile(const wchar_t* pszNom, CEltProjetFile** ppcl) {
  return bSansException(pclGetXError(), [&] { xGetSousEltProjetFile(pszNom, ppcl); });
}
bool CEltProjetFile::bAddSousElt(u32 i, CVJBuffer* pcl, const wchar_t* pszNom) {
  return bSansException(pclGetXError(), [&] { xAddSousElt(i, pcl, pszNom); });
}
IXStream* CEltProjetFile::piAddSousElt(u32 i, const wchar_t* pszNom) {
  return ValeurSansException<IXStream*>(pclGetXError(), nullptr, [&] { return xpiAddSousElt(i, pszNom); });
}
bool CEltProjetFile::bTermAddSousElt(u32 i, IXStream* pi) {
  return bSansException(pclGetXError(), [&] { xTermAddSousElt(i, pi); });
}

}  // namespace vj
