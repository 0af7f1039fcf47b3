#include "db/analysis/CVJDANALYSE.h"

#include <cstdarg>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "db/module/CXErrorModule7.h"
#include "util/crypto/CCryptHomeMade.h"
#include "util/crypto/EffaceSecret.h"
#include "util/files/CDiskFile.h"
#include "util/strings/StringCase.h"
#include "util/strings/Windows1252.h"

namespace vj {

CVJDProjetFile::~CVJDProjetFile() = default;

static void VJDAnalyse_EntreesAbsentes(_stVJDOFFSET* p, int n) {
  for (int i = 0; i < n; ++i) p[i] = {-1, 0};
}

CVJDANALYSE::CVJDANALYSE()
    : m_clFichiers(&m_clBuffer),
      m_clLiaisons(&m_clBuffer),
      m_pclCacheFichiers(std::make_unique<CVJDCache<CVJDInfoFichier>>(kLIMITE_CACHE_FICHIERS)) {
  VJDAnalyse_EntreesAbsentes(m_astEntete, vjd::kNB_ENTETE);
  VJDAnalyse_EntreesAbsentes(m_astExtension, vjd::kNB_EXTENSION);
}

CVJDANALYSE::~CVJDANALYSE() = default;

void CVJDANALYSE::__xThrowLastError(eVJDError eKind, unsigned nMessage, ...) const {
  _CXErrorModule7 cl;
  va_list args;
  va_start(args, nMessage);
  m_clBuffer.SetErreurVJD(&cl, eKind, nMessage, args);
  va_end(args);
  throw cl;
}

void CVJDANALYSE::__InitBuffer() {
  m_clBuffer.ClearAll();
  m_clBuffer.SetSize(0);
  m_clBuffer.DefineFirstCodedByte(vjd::kPREMIER_OCTET_CODE);
}

void CVJDANALYSE::__VideTables() {
  m_clFichiers.xSupprimeTout();
  m_clLiaisons.xSupprimeTout();
  m_clConnexions.xDeleteAll();
  m_clAbreviations.Vide();
  m_clGroupes.Vide();
  m_clGroupesJeton.xDeleteAll();
  m_clLibraries.Vide();
  m_clTriggers.xDeleteAll();
  m_clVues.Vide();
  m_clEnumCombiNom.Vide();
  m_clEnumCombiJeton.xDeleteAll();
  VJDAnalyse_EntreesAbsentes(m_astEntete, vjd::kNB_ENTETE);
  VJDAnalyse_EntreesAbsentes(m_astExtension, vjd::kNB_EXTENSION);
  m_wTailleExtension = 0;
  m_stInfo.Reset();
}

void CVJDANALYSE::FermeVJD() {
  m_pclCacheFichiers->EmptyCache();
  m_bOuvert = false;
  m_sChemin.Vide();
  m_clBuffer.SetNomErreur(L"");
}

void CVJDANALYSE::__xOuvreVJD(const wchar_t* pszChemin, IXStream::eACCESS eAccess, bool bReadAll) {
  FermeVJD();
  CVJDProjetFile clFichier;
  m_sChemin = pszChemin;
  m_clBuffer.SetNomErreur(pszChemin);
  clFichier.xOpen(pszChemin, CVJFile::FORMAT_AUCUN, eAccess, IXStream::SHARE_LECTURE, IXStream::CREATE_OUVRE,
                  IXStream::FLAG_AUCUN);
  __InitBuffer();
  CSimpleBuffer clPartie;
  try {
    clFichier.xGetPartie(1, &clPartie, 0, nullptr, CEltProjetFile::LANGUE_PREFEREE_AUCUNE);
  } catch (const CXError&) {
    clFichier.Close();
    __xThrowLastError(CVJBufferMutex::VJDERR_PARTIE, vjd::kMSG_PARTIE);
  }
  clFichier.Close();
  m_clBuffer.SetAll(clPartie.pGetData(), static_cast<unsigned long>(clPartie.nGetSize()));
  __xInit(bReadAll);
}

void CVJDANALYSE::xOuvreVJD(const CSimpleBuffer* pclContenu, const wchar_t* pszChemin) {
  FermeVJD();
  m_sChemin = pszChemin;
  m_clBuffer.SetNomErreur(pszChemin);
  __InitBuffer();
  m_clBuffer.SetAll(pclContenu->pGetData(), static_cast<unsigned long>(pclContenu->nGetSize()));
  __xInit(true);
}

void CVJDANALYSE::__xInit(bool bReadAll) {
  __VideTables();
  xGetInfoHeader();
  xGetInfoAnalyse();
  m_clGroupesJeton.xDeleteAll();
  if (bReadAll) {
    m_clFichiers.xLoad(m_astEntete[vjd::kENTETE_FICHIERS], m_wVersion);
    m_clLiaisons.xLoad(m_astEntete[vjd::kENTETE_LIAISONS], m_wVersion);
    auto bPresent = [](const _stVJDOFFSET& st) { return st.oOffset != -1; };
    if (bPresent(m_astEntete[vjd::kENTETE_CONNEXIONS])) m_clConnexions.xRead(&m_clBuffer, m_astEntete[vjd::kENTETE_CONNEXIONS]);
    if (bPresent(m_astEntete[vjd::kENTETE_ABREVIATIONS]))
      m_clAbreviations.xRead(&m_clBuffer, m_astEntete[vjd::kENTETE_ABREVIATIONS], m_wVersion);
    const _stVJDOFFSET* e = m_astExtension;
    if (bPresent(e[vjd::kEXT_GROUPES])) m_clGroupes.xRead(&m_clBuffer, e[vjd::kEXT_GROUPES], m_wVersion);
    if (bPresent(e[vjd::kEXT_LIBRARIES])) m_clLibraries.xRead(&m_clBuffer, e[vjd::kEXT_LIBRARIES], m_wVersion);
    if (bPresent(e[vjd::kEXT_TRIGGERS])) m_clTriggers.xRead(&m_clBuffer, e[vjd::kEXT_TRIGGERS]);
    if (bPresent(e[vjd::kEXT_VUES])) m_clVues.xRead(&m_clBuffer, e[vjd::kEXT_VUES], m_wVersion);
    if (bPresent(e[vjd::kEXT_ENUMCOMBI_NOM]))
      m_clEnumCombiNom.xRead(&m_clBuffer, e[vjd::kEXT_ENUMCOMBI_NOM], m_wVersion);
    if (bPresent(e[vjd::kEXT_ENUMCOMBI_ID])) m_clEnumCombiJeton.xRead(&m_clBuffer, e[vjd::kEXT_ENUMCOMBI_ID]);
    if (m_bFiltreVJEtat) {
      __SupprimeFichierInvisibleVJEtat();
      __SupprimeLiaisonInvisibleVJEtat();
    }
  }
  m_bOuvert = true;
  if (!m_stInfo.sNom.bEstVide()) m_clBuffer.SetNomErreur(m_stInfo.sNom.pszGet());
}

void CVJDANALYSE::xGetInfoHeader() {
  // Sizes and version lie in the plain bytes: checked before decoding.
  const u8* p = m_clBuffer.pGetBuffer();
  const u64 nTaille = m_clBuffer.dwGetSize();
  if (nTaille < 4) __xThrowLastError(CVJBufferMutex::VJDERR_CHECKSUM, vjd::kMSG_CHECKSUM);
  u16 wTaille, wVersion;
  std::memcpy(&wTaille, p, 2);
  std::memcpy(&wVersion, p + 2, 2);
  m_wTailleEntete = wTaille;
  m_wVersion = wVersion;
  if (!bVersionAcceptable()) __xThrowLastError(CVJBufferMutex::VJDERR_VERSION, vjd::kMSG_VERSION, unsigned{wVersion});
  if (wVersion == vjd::kVERSION_MIN ? wTaille > vjd::kTAILLE_ENTETE : wTaille != vjd::kTAILLE_ENTETE)
    __xThrowLastError(CVJBufferMutex::VJDERR_ENTETE, vjd::kMSG_ENTETE, unsigned{wTaille});
  // Decoded once, in place, as a whole.
  if (nTaille > vjd::kPREMIER_OCTET_CODE) {
    m_clBuffer.ChangeCryptMethod(CVJBuffer::BUFFER_CRYPT_HOMEMADE, true);
    m_clBuffer.ChangePassword(vjd::pszGetMotDePasseBuffer());
    m_clBuffer.ChangePackMethod(CVJBuffer::BUFFER_PACK_1, true);
    if (!m_clBuffer.__UncodeBuffer()) __xThrowLastError(CVJBufferMutex::VJDERR_CHECKSUM, vjd::kMSG_CHECKSUM);
  }
  if (m_clBuffer.dwGetSize() < vjd::kTAILLE_DEBUT) __xThrowLastError(CVJBufferMutex::VJDERR_CHECKSUM, vjd::kMSG_CHECKSUM);
  u32 dwStocke;
  std::memcpy(&dwStocke, m_clBuffer.pGetBuffer() + 4, 4);
  if (vjd::dwChecksum(m_clBuffer.pGetBuffer(), m_clBuffer.dwGetSize()) != dwStocke)
    __xThrowLastError(CVJBufferMutex::VJDERR_CHECKSUM, vjd::kMSG_CHECKSUM);
  m_clBuffer.xSeekVJD(vjd::kTAILLE_DEBUT);
  m_clBuffer.xLitVJD(m_astEntete, wTaille);
  if (wVersion == vjd::kVERSION_MIN) m_astEntete[vjd::kENTETE_ABREVIATIONS] = {-1, 0};
  VJDAnalyse_EntreesAbsentes(m_astExtension, vjd::kNB_EXTENSION);
  m_wTailleExtension = 0;
  if (wVersion >= vjd::kVERSION_EXTENSION) {
    const u16 wMarqueur = m_clBuffer.xLitVJD<u16>();
    if (wMarqueur < vjd::kMARQUEUR_EXTENSION_MIN || wMarqueur > vjd::kMARQUEUR_EXTENSION_MAX)
      __xThrowLastError(CVJBufferMutex::VJDERR_ENTETE, vjd::kMSG_ENTETE, unsigned{wMarqueur});
    const u16 wExt = m_clBuffer.xLitVJD<u16>();
    m_wTailleExtension = wExt < vjd::kTAILLE_EXTENSION_MAX ? wExt : vjd::kTAILLE_EXTENSION_MAX;
    m_clBuffer.xLitVJD(m_astExtension, m_wTailleExtension);
  }
}

void CVJDANALYSE::xGetInfoAnalyse() {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  m_clBuffer.xSeekVJD(m_astEntete[vjd::kENTETE_INFO].oOffset);
  if (m_wVersion >= vjd::kVERSION_INFO_RECORD) {
    m_stInfo.Read(&m_clBuffer, m_wVersion);
  } else {
    m_stInfo.ReadBloc(&m_clBuffer, m_wVersion);
  }
}

void CVJDANALYSE::GetGUIDAnalyse(wchar_t (*pszGUID)[33]) const {
  std::wcsncpy(*pszGUID, m_stInfo.sGUID.pszGet(), 32);
  (*pszGUID)[32] = 0;
}

// ---- Records by key.

bool CVJDANALYSE::__xbLitFichier(bool bTrouve, u32 o, stVJDINFOFICHIER* p) {
  if (!bTrouve) return false;
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  m_clBuffer.xSeekVJD(o);
  p->Read(&m_clBuffer, m_wVersion);
  return true;
}

bool CVJDANALYSE::xbGetInfoFichier(u32 nIndice, stVJDINFOFICHIER* p) {
  u32 o = 0;
  const bool b = m_clFichiers.bGetOffsetIndice(nIndice, &o);
  return __xbLitFichier(b, o, p);
}

bool CVJDANALYSE::xbGetInfoFichier(const wchar_t* pszNom, stVJDINFOFICHIER* p) {
  u32 o = 0;
  const bool b = m_clFichiers.bGetOffsetNom(pszNom, &o);
  return __xbLitFichier(b, o, p);
}

bool CVJDANALYSE::xbGetInfoFichierGUID(const wchar_t* pszGUID, stVJDINFOFICHIER* p) {
  u32 o = 0;
  const bool b = m_clFichiers.bGetOffsetGUID(pszGUID, &o);
  return __xbLitFichier(b, o, p);
}

bool CVJDANALYSE::xbGetInfoFichier(i64 hJeton, stVJDINFOFICHIER* p) {
  u32 o = 0;
  const bool b = m_clFichiers.bGetOffsetJeton(hJeton, &o);
  return __xbLitFichier(b, o, p);
}

bool CVJDANALYSE::xbGetInfoRubrique(const stVJDINFOFICHIER& stFichier, u32 nIndice, CVJDInfoRubrique* p) {
  p->SetRempli(false);
  if (stFichier.stRubriques.oOffset == -1) return false;
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  CVJDObjectManagerIndiceLogique clRubriques(&m_clBuffer);
  xLoadHashTableRubrique(stFichier.stRubriques, stFichier.stRubriquesLogiques, &clRubriques);
  u32 o = 0;
  const bool b = clRubriques.bGetOffsetIndice(nIndice, &o);
  return __xbLitRecord(b, o, p);
}

u32 CVJDANALYSE::xLoadHashTableRubrique(const _stVJDOFFSET& stRubriques, const _stVJDOFFSET& stIndex,
                                        CVJDObjectManagerIndiceLogique* pcl) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  const auto oAvant = static_cast<i64>(m_clBuffer.dwGetOffset());
  u32 nGardes = 0, nSautes = 0;
  try {
    CVJDHashTable clIndex;
    if (stIndex.oOffset != -1) clIndex.xRead(&m_clBuffer, stIndex);
    pcl->xSupprimeTout();
    stVJDTABRUB st;
    auto Ajoute = [&](u32 o, u32 nIndice) {
      if (m_bFiltreVJEtat && st.byCache == 1) {
        ++nSautes;
        return;
      }
      pcl->clNoms().Ajoute(st.sNom.pszGet(), o);
      pcl->clGUIDs().Ajoute(st.szGUID, o);
      pcl->clJetons().Ajoute(st.hJeton, o);
      pcl->clIndices().Ajoute(nIndice, o);
      pcl->clIndicesLogiques().Ajoute(st.wIndiceLogique, o);
      ++nGardes;
    };
    if (clIndex.dwGetNumElement() != 0) {
      unsigned nPos = 0;
      void* pValeur = nullptr;
      while (clIndex.bParseTable(&nPos, 0, &pValeur, nullptr)) {
        const auto o = static_cast<u32>(reinterpret_cast<std::uintptr_t>(pValeur));
        m_clBuffer.xSeekVJD(o);
        st.Read(&m_clBuffer, m_wVersion);
        Ajoute(o, st.wIndicePhysique);
      }
    } else if (stRubriques.oOffset != -1) {
      m_clBuffer.xSeekVJD(stRubriques.oOffset);
      for (u32 i = 0; i < stRubriques.nNombre; ++i) {
        const auto o = static_cast<u32>(m_clBuffer.dwGetOffset());
        st.Read(&m_clBuffer, m_wVersion);
        Ajoute(o, i);
      }
    }
    if (nSautes != 0) {
      pcl->clIndicesLogiques().ReordonneIndice(nSautes);
      pcl->clIndices().ReordonneIndice(nSautes);
    }
  } catch (...) {
    m_clBuffer.xSeekVJD(oAvant);
    throw;
  }
  m_clBuffer.xSeekVJD(oAvant);
  return nGardes;
}

// ---- Tables as shared records.

bool CVJDANALYSE::_xbGetInfoFichier(i64 hJeton, CVJDInfoFichier* p) {
  p->SetCharge(false);
  u32 o = 0;
  const bool b = m_clFichiers.bGetOffsetJeton(hJeton, &o);
  if (!__xbLitFichier(b, o, &p->stGet())) return false;
  p->xChargeDependanceFichier();
  return true;
}

bool CVJDANALYSE::_xbGetInfoFichier(const CVJDGUID* pGUID, CVJDInfoFichier* p) {
  p->SetCharge(false);
  u32 o = 0;
  if (pGUID == nullptr) return false;
  const bool b = m_clFichiers.bGetOffsetGUID(pGUID->sz, &o);
  if (!__xbLitFichier(b, o, &p->stGet())) return false;
  p->xChargeDependanceFichier();
  return true;
}

bool CVJDANALYSE::_xbGetInfoFichier(const wchar_t* pszNom, CVJDInfoFichier* p) {
  p->SetCharge(false);
  if (pszNom == nullptr || pszNom[0] == 0) return false;
  u32 o = 0;
  if (pszNom[1] != 0 && pszNom[2] == 0 && m_clAbreviations.bGetOffset(pszNom, &o)) {
    __xbLitFichier(true, o, &p->stGet());
    // The abbreviation must lead to a table of the list: a record the list
    // does not hold there is damage, never a table served beside the list.
    u32 oListe = 0;
    if (!m_clFichiers.bGetOffsetJeton(p->stGet().hJeton, &oListe) || oListe != o)
      __xThrowLastError(CVJBufferMutex::VJDERR_SEEK, vjd::kMSG_SEEK, o);
    if (m_bFiltreVJEtat && p->stGet().byVisible != 0) return false;
    p->xChargeDependanceFichier();
    return true;
  }
  const bool b = m_clFichiers.bGetOffsetNom(pszNom, &o);
  if (!__xbLitFichier(b, o, &p->stGet())) return false;
  p->xChargeDependanceFichier();
  return true;
}

bool CVJDANALYSE::_xbGetInfoFichier(u32 nIndice, CVJDInfoFichier* p) {
  p->SetCharge(false);
  u32 o = 0;
  const bool b = m_clFichiers.bGetOffsetIndice(nIndice, &o);
  if (!__xbLitFichier(b, o, &p->stGet())) return false;
  p->xChargeDependanceFichier();
  return true;
}

template <typename K>
bool CVJDANALYSE::__xbGetInfoFichierCache(CVJDInfoFichier* pCache, K clCle, CVJDInfoFichier** pp) {
  *pp = nullptr;
  if (pCache != nullptr) {
    *pp = pCache;
    return true;
  }
  auto* p = new CVJDInfoFichier(this);
  try {
    if (!_xbGetInfoFichier(clCle, p)) {
      delete p;
      return false;
    }
    p->AddRef();
    m_pclCacheFichiers->xAddToCache(p);
  } catch (...) {
    // Not yet shared: nobody else holds it.
    delete p;
    throw;
  }
  *pp = p;
  return true;
}

bool CVJDANALYSE::xbGetInfoFichier(i64 hJeton, CVJDInfoFichier** pp) {
  return __xbGetInfoFichierCache(m_pclCacheFichiers->pclGetFromCache(hJeton), hJeton, pp);
}

bool CVJDANALYSE::xbGetInfoFichier(const CVJDGUID* pGUID, CVJDInfoFichier** pp) {
  CVJDInfoFichier* pCache = pGUID != nullptr ? m_pclCacheFichiers->pclGetFromCacheGUID(pGUID->sz) : nullptr;
  return __xbGetInfoFichierCache(pCache, pGUID, pp);
}

bool CVJDANALYSE::xbGetInfoFichier(const wchar_t* pszNom, CVJDInfoFichier** pp) {
  // A two-character name is its table's abbreviation first, whatever the
  // cache holds: a table that bears it as its name, loaded before, does not
  // hide the table it abbreviates.
  i64 hJeton = 0;
  if (pszNom != nullptr && pszNom[0] != 0 && pszNom[1] != 0 && pszNom[2] == 0 &&
      m_clAbreviations.xbGetInfoJeton(&m_clBuffer, pszNom, &hJeton, m_wVersion)) {
    CVJDInfoFichier* p = m_pclCacheFichiers->pclGetFromCache(hJeton);
    if (p == nullptr) return __xbGetInfoFichierCache(nullptr, pszNom, pp);
    *pp = nullptr;
    if (m_bFiltreVJEtat && p->stGet().byVisible != 0) {
      p->Release();
      return false;
    }
    *pp = p;
    return true;
  }
  return __xbGetInfoFichierCache(m_pclCacheFichiers->pclGetFromCache(pszNom), pszNom, pp);
}

bool CVJDANALYSE::xbGetInfoFichier(u16 nIndice, CVJDInfoFichier** pp) {
  *pp = nullptr;
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  i64 hJeton = 0;
  if (!m_clFichiers.xbGetInfoJeton(nIndice, &hJeton, m_wVersion)) return false;
  return xbGetInfoFichier(hJeton, pp);
}

bool CVJDANALYSE::xbGetInfoLiaison(const wchar_t* pszFichier1, const wchar_t* pszRubrique1,
                                   const wchar_t* pszFichier2, const wchar_t* pszRubrique2, CVJDInfoLiaison* p) {
  CVJDInfoFichier* p1 = nullptr;
  CVJDInfoFichier* p2 = nullptr;
  struct SLibere {
    CVJDInfoFichier** pp1;
    CVJDInfoFichier** pp2;
    ~SLibere() {
      if (*pp1 != nullptr) (*pp1)->Release();
      if (*pp2 != nullptr) (*pp2)->Release();
    }
  } clLibere{&p1, &p2};
  if (!xbGetInfoFichier(pszFichier1, &p1) || !xbGetInfoFichier(pszFichier2, &p2)) return false;
  CVJDInfoRubrique clRub1(this), clRub2(this);
  if (!p1->xbGetInfoRubrique(pszRubrique1, &clRub1) || !p2->xbGetInfoRubrique(pszRubrique2, &clRub2)) return false;
  return p1->xbGetLiaison(clRub1.stGet().hJeton, p2->hGetJeton(), clRub2.stGet().hJeton, p);
}

bool CVJDANALYSE::xbGetInfoLiaison(u32 nIndice, CVJDInfoLiaison* p) {
  u32 o = 0;
  const bool b = m_clLiaisons.bGetOffsetIndice(nIndice, &o);
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::xbGetInfoLiaison(const wchar_t* pszNom, CVJDInfoLiaison* p) {
  u32 o = 0;
  const bool b = m_clLiaisons.bGetOffsetNom(pszNom, &o);
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::xbGetInfoLiaison(i64 hJeton, CVJDInfoLiaison* p) {
  u32 o = 0;
  const bool b = m_clLiaisons.bGetOffsetJeton(hJeton, &o);
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::xbGetInfoConnexion(i64 hJeton, CVJDInfoConnexion* p) {
  u32 o = 0;
  const bool b = m_clConnexions.bGetOffset(hJeton, &o);
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::xbGetInfoGroupe(const wchar_t* pszNom, CVJDInfoGroupe* p) {
  u32 o = 0;
  const bool b = pszNom != nullptr && pszNom[0] != 0 && m_clGroupes.bGetOffset(pszNom, &o);
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::xbGetInfoGroupe(const wchar_t* pszNom, CVJDInfoGroupe** pp) {
  *pp = new CVJDInfoGroupe(this);
  return xbGetInfoGroupe(pszNom, *pp);
}

void CVJDANALYSE::__BuildHashJetonGroup() {
  if (m_clGroupesJeton.dwGetNumElement() != 0 || m_clGroupes.dwGetNumElement() == 0) return;
  stVJDGROUPE st;
  const CHashTableBounce::_stELEMENT* p = m_clGroupes.pGetElements();
  for (unsigned i = 0; i < m_clGroupes.nGetNbSlots(); ++i) {
    if (p[i].nPrecedent == CHashTableBounce::kLibre) continue;
    const auto o = static_cast<u32>(reinterpret_cast<std::uintptr_t>(p[i].pValue));
    m_clBuffer.xSeekVJD(o);
    st.Read(&m_clBuffer, m_wVersion);
    m_clGroupesJeton.Ajoute(st.hJeton, o);
  }
}

bool CVJDANALYSE::xbGetInfoGroupe(i64 hJeton, CVJDInfoGroupe* p) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  __BuildHashJetonGroup();
  u32 o = 0;
  const bool b = m_clGroupesJeton.bGetOffset(hJeton, &o);
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::xbGetInfoLibrary(const wchar_t* pszNom, CVJDInfoLibrary* p) {
  u32 o = 0;
  const bool b = pszNom != nullptr && pszNom[0] != 0 && m_clLibraries.bGetOffset(pszNom, &o);
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::xbGetInfoLibrary(const wchar_t* pszNom, CVJDInfoLibrary** pp) {
  *pp = new CVJDInfoLibrary(this);
  (*pp)->AddRef();
  return xbGetInfoLibrary(pszNom, *pp);
}

bool CVJDANALYSE::xbGetInfoTrigger(i64 hJeton, CVJDInfoTrigger* p) {
  u32 o = 0;
  const bool b = m_clTriggers.bGetOffset(hJeton, &o);
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::xbGetInfoTrigger(i64 hJeton, CVJDInfoTrigger** pp) {
  *pp = new CVJDInfoTrigger(this);
  (*pp)->AddRef();
  return xbGetInfoTrigger(hJeton, *pp);
}

bool CVJDANALYSE::xbGetInfoVue(const wchar_t* pszNom, CVJDInfoVue* p) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  u32 o = 0;
  const bool b = pszNom != nullptr && m_clVues.bGetOffset(pszNom, &o);
  if (b) p->VideTables();
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::bVueExists(const wchar_t* pszNom) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  u32 o = 0;
  return pszNom != nullptr && m_clVues.bGetOffset(pszNom, &o);
}

bool CVJDANALYSE::bVueMaterialiseeExists(const wchar_t* pszNom) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  u32 o = 0;
  if (pszNom == nullptr || !m_clVues.bGetOffset(pszNom, &o)) return false;
  stVJDInfoVue st;
  try {
    m_clBuffer.xSeekVJD(o);
    st.Read(&m_clBuffer, m_wVersion);
  } catch (const CXError&) {
    return false;
  }
  return st.bMaterialisee();
}

bool CVJDANALYSE::bVueNonMaterialiseeExists(const wchar_t* pszNom) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  return bVueExists(pszNom) && !bVueMaterialiseeExists(pszNom);
}

bool CVJDANALYSE::xbGetInfoEnumCombi(const wchar_t* pszNom, CVJDInfoEnumCombi* p) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  u32 o = 0;
  const bool b = pszNom != nullptr && m_clEnumCombiNom.bGetOffset(pszNom, &o);
  if (b) p->VideTables();
  return __xbLitRecord(b, o, p);
}

bool CVJDANALYSE::bGetInfoEnumCombi(i64 hJeton, CVJDInfoEnumCombi* p) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  u32 o = 0;
  const bool b = m_clEnumCombiJeton.bGetOffset(hJeton, &o);
  if (b) p->VideTables();
  try {
    return __xbLitRecord(b, o, p);
  } catch (const CXError&) {
    p->SetRempli(false);
    return false;
  }
}

bool CVJDANALYSE::bEnumCombiExiste(const wchar_t* pszNom) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  u32 o = 0;
  return pszNom != nullptr && m_clEnumCombiNom.bGetOffset(pszNom, &o);
}

bool CVJDANALYSE::bFichierExiste(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return false;
  u32 o = 0;
  if (pszNom[0] != 0 && pszNom[1] != 0 && pszNom[2] == 0 && m_clAbreviations.bGetOffset(pszNom, &o)) return true;
  return m_clFichiers.bGetOffsetNom(pszNom, &o);
}

// ---- Report-editor filter.

void CVJDANALYSE::__SupprimeFichierInvisibleVJEtat() {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  u32 nSupprimes = 0;
  stVJDINFOFICHIER st;
  for (u32 i = 0;; ++i) {
    u32 o = 0;
    if (!m_clFichiers.bGetOffsetIndice(i, &o)) break;
    m_clBuffer.xSeekVJD(o);
    st.Read(&m_clBuffer, m_wVersion);
    if (st.byVisible != 1) continue;
    m_clFichiers.Supprime(i, st.hJeton, st.sNom.pszGet(), st.szGUID);
    if (!st.sAbr.bEstVide()) m_clAbreviations.bSupprime(st.sAbr.pszGet(), nullptr);
    if (m_stInfo.wNbFichier > 0) --m_stInfo.wNbFichier;
    ++nSupprimes;
  }
  if (nSupprimes != 0) m_clFichiers.clIndices().ReordonneIndice(nSupprimes);
}

bool CVJDANALYSE::__bRubriqueExisteVJEtat(i64 hFichier, i64 hRubrique) {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  CVJDInfoFichier clFichier(this);
  if (!_xbGetInfoFichier(hFichier, &clFichier)) return false;
  CVJDInfoRubrique clRubrique(this);
  return clFichier.xbGetInfoRubrique(hRubrique, &clRubrique);
}

bool CVJDANALYSE::__bLiaisonValideVJEtat(const stVJDINFOLIAISON* pst) {
  return __bRubriqueExisteVJEtat(pst->hJetonFicSource, pst->hJetonRubSource) &&
         __bRubriqueExisteVJEtat(pst->hJetonFicRelie, pst->hJetonRubRelie);
}

void CVJDANALYSE::__SupprimeLiaisonInvisibleVJEtat() {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  u32 nSupprimes = 0;
  stVJDINFOLIAISON st;
  for (u32 i = 0;; ++i) {
    u32 o = 0;
    if (!m_clLiaisons.bGetOffsetIndice(i, &o)) break;
    m_clBuffer.xSeekVJD(o);
    st.Read(&m_clBuffer, m_wVersion);
    if (__bLiaisonValideVJEtat(&st)) continue;
    // The links' GUID table holds the identifier in decimal, blank-padded
    // to 32 characters.
    std::wstring sCle = std::to_wstring(static_cast<long long>(st.hJeton));
    if (sCle.size() < 32) sCle.append(32 - sCle.size(), L' ');
    m_clLiaisons.Supprime(i, st.hJeton, st.sNom.pszGet(), sCle.c_str());
    if (m_stInfo.wNbLiaison > 0) --m_stInfo.wNbLiaison;
    ++nSupprimes;
  }
  if (nSupprimes != 0) m_clLiaisons.clIndices().ReordonneIndice(nSupprimes);
}

// ---- Enumerations.

bool CVJDANALYSE::__bEnumSuivant(void** ppCurseur, CHashTableBounce* pcl, void** ppKey) {
  const auto n = reinterpret_cast<std::intptr_t>(*ppCurseur);
  if (n == 0) return false;
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  unsigned nPos = n < 0 ? 0u : static_cast<unsigned>(n);
  if (!pcl->bParseTable(&nPos, 0, nullptr, ppKey)) {
    *ppCurseur = nullptr;
    return false;
  }
  *ppCurseur = reinterpret_cast<void*>(static_cast<std::intptr_t>(nPos));
  return true;
}

bool CVJDANALYSE::xbEnumNextConnexion(void** ppCurseur, CVJDInfoConnexion* p) {
  void* pKey = nullptr;
  if (!__bEnumSuivant(ppCurseur, &m_clConnexions, &pKey)) return false;
  return xbGetInfoConnexion(*static_cast<const i64*>(pKey), p);
}

bool CVJDANALYSE::xbEnumNextGroupe(void** ppCurseur, CVJDInfoGroupe* p) {
  void* pKey = nullptr;
  if (!__bEnumSuivant(ppCurseur, &m_clGroupes, &pKey)) return false;
  return xbGetInfoGroupe(static_cast<const wchar_t*>(pKey), p);
}

bool CVJDANALYSE::xbEnumNextGroupe(void** ppCurseur, CVJDInfoGroupe** pp) {
  if (*ppCurseur == nullptr) return false;
  *pp = new CVJDInfoGroupe(this);
  return xbEnumNextGroupe(ppCurseur, *pp);
}

bool CVJDANALYSE::xbEnumNextLibrary(void** ppCurseur, CVJDInfoLibrary* p) {
  void* pKey = nullptr;
  if (!__bEnumSuivant(ppCurseur, &m_clLibraries, &pKey)) return false;
  return xbGetInfoLibrary(static_cast<const wchar_t*>(pKey), p);
}

bool CVJDANALYSE::xbEnumNextLibrary(void** ppCurseur, CVJDInfoLibrary** pp) {
  *pp = nullptr;
  void* pKey = nullptr;
  if (!__bEnumSuivant(ppCurseur, &m_clLibraries, &pKey)) return false;
  return xbGetInfoLibrary(static_cast<const wchar_t*>(pKey), pp);
}

bool CVJDANALYSE::xbEnumNextTrigger(void** ppCurseur, CVJDInfoTrigger* p) {
  void* pKey = nullptr;
  if (!__bEnumSuivant(ppCurseur, &m_clTriggers, &pKey)) return false;
  return xbGetInfoTrigger(*static_cast<const i64*>(pKey), p);
}

bool CVJDANALYSE::xbEnumNextTrigger(void** ppCurseur, CVJDInfoTrigger** pp) {
  *pp = nullptr;
  void* pKey = nullptr;
  if (!__bEnumSuivant(ppCurseur, &m_clTriggers, &pKey)) return false;
  return xbGetInfoTrigger(*static_cast<const i64*>(pKey), pp);
}

bool CVJDANALYSE::xbEnumNextVue(void** ppCurseur, CVJDInfoVue* p) {
  void* pKey = nullptr;
  if (!__bEnumSuivant(ppCurseur, &m_clVues, &pKey)) return false;
  return xbGetInfoVue(static_cast<const wchar_t*>(pKey), p);
}

void CVJDANALYSE::StopEnumVue() {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  m_clVues.StopParsing();
}

bool CVJDANALYSE::xbEnumNextEnumCombi(void** ppCurseur, CVJDInfoEnumCombi* p) {
  void* pKey = nullptr;
  if (!__bEnumSuivant(ppCurseur, &m_clEnumCombiNom, &pKey)) return false;
  return xbGetInfoEnumCombi(static_cast<const wchar_t*>(pKey), p);
}

void CVJDANALYSE::StopEnumEnumCombi() {
  std::lock_guard<std::recursive_mutex> cl(m_clBuffer.clGetMutex());
  m_clEnumCombiNom.StopParsing();
}

// ---- Probes.

bool CVJDANALYSE::__xbGetVersion(const wchar_t* pszChemin, u16* pwVersion) {
  *pwVersion = 0;
  try {
    FermeVJD();
    __xOuvreVJD(pszChemin, IXStream::ACCESS_LECTURE, false);
    *pwVersion = wGetVersion();
    FermeVJD();
    return true;
  } catch (const CXError& e) {
    FermeVJD();
    if (e.dwGetSystemErrorCode() != 0) throw;
  }
  u8 aby[8];
  try {
    CDiskFile cl;
    cl.xOpen(pszChemin, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN,
             nullptr);
    cl.xRead(0, aby, 8, nullptr);
    cl.Close();
  } catch (const CXError&) {
    return false;
  }
  CSimpleBuffer clDebut(aby, 8);
  return xbGetVersion(&clDebut, pszChemin, pwVersion);
}

bool CVJDANALYSE::__xbGetVersion(const CSimpleBuffer* pclContenu, const wchar_t* pszChemin, u16* pwVersion) {
  *pwVersion = 0;
  try {
    xOuvreVJD(pclContenu, pszChemin);
    *pwVersion = wGetVersion();
    return true;
  } catch (const CXError& e) {
    if (e.dwGetSystemErrorCode() != 0) throw;
  }
  if (pclContenu->nGetSize() < 4) return false;
  u16 w;
  std::memcpy(&w, static_cast<const u8*>(pclContenu->pGetData()) + 2, 2);
  if (s_bIsVersionVJ5(w)) {
    *pwVersion = w;
    return true;
  }
  if (!s_bIsVersionVJ4(w)) return false;
  *pwVersion = w;
  return true;
}

bool CVJDANALYSE::xbGetVersion(const wchar_t* pszChemin, u16* pwVersion) {
  CVJDANALYSE cl;
  return cl.__xbGetVersion(pszChemin, pwVersion);
}

bool CVJDANALYSE::xbGetVersion(const CSimpleBuffer* pclContenu, const wchar_t* pszChemin, u16* pwVersion) {
  CVJDANALYSE cl;
  return cl.__xbGetVersion(pclContenu, pszChemin, pwVersion);
}

// ---- Passwords.

void CVJDANALYSE::__CryptPassword(const wchar_t* pszMotDePasse, u8* pbyBloc) {
  u8 abyZone[1024] = {};
  unsigned long nCle = 255;
  const bool bVide = pszMotDePasse == nullptr || pszMotDePasse[0] == 0;
  if (bVide) {
    std::memset(abyZone, ' ', 255);
  } else if (STR_bIsCp1252(pszMotDePasse)) {
    std::size_t n = 0;
    for (; pszMotDePasse[n] != 0 && n < 256; ++n) {
      unsigned char b = 0;
      STR_bIsCp1252(pszMotDePasse[n], b);
      abyZone[n] = b;
    }
    // Upper case by the 8-bit mapping, on the Windows-1252 bytes.
    STR_ToUpperBuff(reinterpret_cast<char*>(abyZone), static_cast<unsigned int>(n));
    abyZone[255] = 0;
    if (n <= 254) std::memset(abyZone + n, ' ', 255 - n);
    abyZone[255] = 0;
  } else {
    // Upper case by the wide mapping, on the first 255 characters.
    std::wstring sMajuscules(pszMotDePasse, std::min<std::size_t>(std::wcslen(pszMotDePasse), 255));
    // The heap copy holds the password in clear: cleared before it is freed.
    struct SEfface {
      std::wstring& s;
      ~SEfface() { EffaceSecret(s.data(), s.size() * sizeof(wchar_t)); }
    } clEfface{sMajuscules};
    STR_ToUpperBuff(sMajuscules.data(), static_cast<unsigned int>(sMajuscules.size()));
    std::size_t n = 0;
    for (std::size_t i = 0; i < sMajuscules.size() && n < 255; ++i, ++n) {
      const auto c = static_cast<u32>(sMajuscules[i]);
      // UTF-16 units; a character beyond the basic plane takes two.
      if (c >= 0x10000) {
        const u32 v = c - 0x10000;
        const u16 a = static_cast<u16>(0xD800 + (v >> 10));
        const u16 b = static_cast<u16>(0xDC00 + (v & 0x3FF));
        std::memcpy(abyZone + 2 * n, &a, 2);
        if (n + 1 < 255) std::memcpy(abyZone + 2 * (n + 1), &b, 2);
        ++n;
        continue;
      }
      const auto u = static_cast<u16>(c);
      std::memcpy(abyZone + 2 * n, &u, 2);
    }
    for (std::size_t i = n; i <= 254; ++i) {
      const u16 u = 0x20;
      std::memcpy(abyZone + 2 * i, &u, 2);
    }
    abyZone[510] = abyZone[511] = 0;
    nCle = 510;
  }
  CCryptHomeMade clCrypt;
  unsigned char abyCle[16];
  clCrypt.BuildCryptKeyBinary(&abyCle, abyZone, nCle);
  clCrypt.Crypt(abyZone, 255, &abyCle);
  std::memcpy(pbyBloc, abyZone, 255);
  pbyBloc[255] = 0;
  // Past byte 255 the area still holds the password (its UTF-16 form), and
  // the key is derived from it: neither outlives this frame.
  EffaceSecret(abyZone, sizeof abyZone);
  EffaceSecret(abyCle, sizeof abyCle);
}

bool CVJDANALYSE::bGetMotDePasseOK(const wchar_t* pszMotDePasse) const {
  u8 aby[256];
  CryptPassword(pszMotDePasse, aby);
  return std::memcmp(aby, m_stInfo.abyMotDePasse, 255) == 0;
}

bool CVJDANALYSE::xbExisteMotDePasse(const wchar_t* pszChemin) {
  CVJDANALYSE cl;
  cl.__xOuvreVJD(pszChemin, IXStream::ACCESS_LECTURE, false);
  return !cl.bGetMotDePasseOK(nullptr);
}

}  // namespace vj
