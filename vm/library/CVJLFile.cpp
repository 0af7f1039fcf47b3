// The reader's opening, header area, patches, translations, closing and
// reopening. Lookups and element parts: CVJLFileRecherche.cpp; visitors:
// CVJLFileParcours.cpp.
#include "vm/library/CVJLFile.h"

#include <limits>
#include <cwchar>
#include <memory>
#include <mutex>
#include <new>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/errors/SansException.h"
#include "util/files/CDiskFile.h"
#include "util/files/CMemoryStream.h"
#include "util/strings/CXYString.h"
#include "vm/library/CXVJLElement.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

using namespace formatvjl;

PFN_pclChargeVJL CVJLFile::ms_pfnChargeVJL = nullptr;

namespace {

constexpr unsigned int kCP_1252 = 1252;

CVJBufferMark* pclNouveauBlocCode() {
  return new CVJBufferMark(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096,
                           kMOT_DE_PASSE_BLOCS);
}

}  // namespace

CVJLFile::CVJLFile() : CVJFile(kTYPE_FICHIER) {}

CVJLFile::~CVJLFile() {
  Close();
  __VidePatchTraduction();
  __VideSousVJL();
  __VideIndex();
}

void* CVJLFile::pAlloue(unsigned long n) { return m_clAllocateur.Allocate(n); }

int CVJLFile::nGetType() const {
  if ((m_nFlags & kFLAG_TYPE2) != 0) return TYPE_2;
  if ((m_nFlags & kFLAG_EXPORTE) != 0) return TYPE_1;
  return TYPE_0;
}

// ---------------------------------------------------------------------------
// Opening

bool CVJLFile::bOpen(const wchar_t* pszNom, u64 nOffset) { return bOpenEx(pszNom, nOffset, 0); }

bool CVJLFile::bOpenEx(const wchar_t* pszNom, u64 nOffset, u32 nOptions) {
  m_oBase = m_oOuverture = m_oBaseDonnees = static_cast<i64>(nOffset);
  if ((nOptions & kOUVRE_OPTION_EXTRA) != 0) m_bOptionExtra = true;
  return __bOuvreInterne(pszNom, nOptions);
}

bool CVJLFile::bOpenEdition(const wchar_t* pszNom) {
  if (pszNom == nullptr || pszNom[0] == 0) return false;
  m_sNomFichier = pszNom;
  m_oBase = m_oOuverture = m_oBaseDonnees = 0;
  return CVJFile::bOpen(pszNom, FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                        IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
}

bool CVJLFile::bOuvreExecution(const STOuvreVJL& st) {
  m_pclParent = st.pclParent;
  m_pclIndexParent = st.pclIndexParent;
  return bOpenEx(st.pszNom, st.nOffset, st.nOptions);
}

bool CVJLFile::bOuvreVJL(CVJLFile* pclParent, u64 nOffset) {
  auto* pclParentMemoire = pclParent != nullptr ? dynamic_cast<CMemoryStream*>(pclParent->piGetStream()) : nullptr;
  if (pclParentMemoire == nullptr) return false;
  auto* pcl = new CMemoryStream();
  pcl->dwAddRef();
  const bool bAssocie = pcl->bAssociate(pclParentMemoire->pGetAddress(),
                                        static_cast<u32>(pclParentMemoire->oGetSize()));
  SetStream(pcl);
  pcl->dwRelease();
  if (!bAssocie) return false;
  return bOpenEx(L"", nOffset, kOUVRE_UNE_TENTATIVE);
}

bool CVJLFile::vbOuvreStream(IXStream* piStream) {
  SetStream(piStream);
  return bOpenEx(L"", 0, kOUVRE_STREAM);
}

bool CVJLFile::bOpenModule(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, const wchar_t* pszNomRessource,
                           unsigned int nNumero) {
  auto* pcl = new CMemoryStream();
  pcl->dwAddRef();
  SetStream(pcl);
  pcl->dwRelease();
  unsigned int nTaille = 0;
  void* p = DLLRES_pLoadResource(pstModule, hModule, nNumero, pszNomRessource, &nTaille);
  if (p == nullptr || nTaille == 0 || !pcl->bAssociate(static_cast<u8*>(p), nTaille)) {
    CXError* pclErreur = pclGetXError();
    if (pclErreur != nullptr) {
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
      pclErreur->AddUserMessage(&gstMyModuleInfo0, kMSG_LECTURE,
                                pszNomRessource != nullptr ? pszNomRessource : L"");
      pclErreur->AddDebugMessagePrintf(L"VJL : ressource %u absente du module", nNumero);
    }
    return false;
  }
  return bOpenEx(L"", 0, kOUVRE_UNE_TENTATIVE);
}

bool CVJLFile::bOpen(HINSTANCE__* hModule, const wchar_t* pszNomRessource, unsigned int nNumero) {
  return bOpenModule(&gstMyModuleInfo0, hModule, pszNomRessource, nNumero);
}

const wchar_t* CVJLFile::pszGetVersionVICourant() { return kMARQUEUR_VERSION_VI + 11; }

void CVJLFile::s_RemplitTexte(CAny* pclValeur, const wchar_t* psz, bool bAnsi) {
  if (bAnsi) {
    STOCAW st;
    st.nCodePage = kCP_1252;
    pclValeur->__nSetString(psz, static_cast<int>(std::wcslen(psz)), &st);
    return;
  }
  CXYString<wchar_t> s(psz);
  pclValeur->__SetType(16);
  pclValeur->pclGetKind()->SetValue(&s);
  pclValeur->SetFlags(0);
}

void CVJLFile::RemplitGUID(CAny* pclValeur, bool bAnsi) const {
  CTString s;
  m_clGUID.GUIDVersChaine(&s);
  s_RemplitTexte(pclValeur, s.pszGet(), bAnsi);
}

bool CVJLFile::__bOuvreInterne(const wchar_t* pszNom, u32 nOptions) {
  if ((nOptions & kOUVRE_STREAM) != 0) m_bSurStream = true;
  if (pszNom != nullptr && pszNom[0] != 0) m_sNomFichier = pszNom;
  const wchar_t* psz = pszNom != nullptr && pszNom[0] != 0 ? pszNom : pszGetNomFichier();
  bool bOk = false;
  bool bTente = false;
  if ((nOptions & kOUVRE_SANS_VERROU) == 0) {
    bTente = true;
    m_oBase = m_oOuverture;
    bOk = CVJFile::bOpen(psz, FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE,
                         IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
  }
  if (!bOk) {
    if ((nOptions & kOUVRE_UNE_TENTATIVE) != 0) return false;
    if (bTente && pclGetXError() != nullptr) pclGetXError()->RAZ();
    m_oBase = m_oOuverture;
    if (!CVJFile::bOpen(psz, FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                        IXStream::FLAG_AUCUN)) {
      return false;
    }
  }
  if (m_nIdBuildGarde != kID_BUILD_AUCUN && m_nIdBuildGarde == m_nIdBuild) return true;  // same build
  if ((nOptions & kOUVRE_FICHIER_SEUL) != 0) return true;
  if (AcceptePatch()) __bCherchePatch(nOptions);
  if (!vbTraduction()) return true;
  return __bChercheTraduction(nOptions);
}

// ---------------------------------------------------------------------------
// The header area

void CVJLFile::__xErreurUtilisateur(unsigned int nErreur, const wchar_t* pszDebug) {
  CXError* pcl = pclGetXError();
  const wchar_t* pszNom = pszGetName() != nullptr ? pszGetName() : L"";
  pcl->SetUserError(&gstMyModuleInfo0, nErreur, pszNom);
  if (pszDebug != nullptr) pcl->AddDebugMessageNoFormat(pszDebug);
  throw CXError(*pcl);
}

void CVJLFile::__xVerifieReste(u64 nPosition, u64 n) const {
  // A length read from the file must fit in the file: a damaged length
  // never makes the reader take memory for bytes that are not there.
  const i64 nTaille = const_cast<CVJLFile*>(this)->xoGetSize();
  if (nTaille < 0 || nPosition > static_cast<u64>(nTaille) || n > static_cast<u64>(nTaille) - nPosition) {
    CXError* pcl = pclGetXError();
    pcl->SetErrorLevel(CXError::ERRORLEVEL_3);
    pcl->AddUserMessage(&gstMyModuleInfo0, kMSG_LECTURE, pszGetName() != nullptr ? pszGetName() : L"");
    pcl->AddDebugMessagePrintf(L"VJL : bloc de %llu octets a %llu, fichier de %lld octets",
                               static_cast<unsigned long long>(n), static_cast<unsigned long long>(nPosition),
                               static_cast<long long>(nTaille));
    throw CXError(*pcl);
  }
}

void CVJLFile::xReadHeader(i64* pnOffset) {
  i64 o = m_oOuverture;
  CVJFile::xReadHeader(&o);
  auto fU32 = [&]() {
    u32 n = 0;
    xRead(o, &n, sizeof(n), nullptr);
    o += 4;
    return n;
  };
  auto fU64 = [&]() {
    u64 n = 0;
    xRead(o, &n, sizeof(n), nullptr);
    o += 8;
    return n;
  };
  const u32 nFormat = fU32();
  if (nFormat > kFORMAT_MAX) __xErreurUtilisateur(kERR_FORMAT_RECENT, nullptr);
  if (nFormat < kFORMAT_MIN) __xErreurUtilisateur(kERR_FORMAT_ANCIEN, nullptr);
  m_nFormat = nFormat;
  m_nFlags = fU32();
  if ((m_nFlags & kFLAG_INTEGRE) != 0 && m_oOuverture == 0 && !m_bSurStream) {
    __xErreurUtilisateur(kERR_INTEGRE, L"VJL_ERR=1");
  }

  // The build identifier is the one this file holds: none (0, as in a new
  // reader) when its version block has no such field. A reopen on a file
  // replaced by one without it would otherwise compare the old file's
  // identifier with itself and keep the old index over the new file.
  m_nIdBuild = 0;
  const u32 nL1 = fU32();
  if (nL1 != 0) {
    __xVerifieReste(static_cast<u64>(o), nL1);
    std::unique_ptr<CVJBufferMark> pcl(pclNouveauBlocCode());
    pcl->xSetAllFromFile(this, nL1, o, nullptr);
    pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    __xDeserialiseInfoVersion(*pcl);
    o += nL1;
    if (m_nBuild >= kBUILD_MAX) __xErreurUtilisateur(kERR_BUILD_RECENT, nullptr);
  } else {
    m_nBuild = kBUILD_SANS_BLOC;
  }

  m_oBlocCode = fU64();
  const u32 nL2 = fU32();
  if (m_nIdBuildGarde != kID_BUILD_AUCUN && m_nIdBuildGarde == m_nIdBuild) {
    o += nL2;  // the same build: the index in memory stays
  } else {
    __VideIndex();
    __VidePatchTraduction();
    __xVerifieReste(static_cast<u64>(o), nL2);
    std::unique_ptr<CVJBufferMark> pcl;
    if (m_nFormat >= kFORMAT_INDEX_CODE) {
      pcl.reset(pclNouveauBlocCode());
      pcl->xSetAllFromFile(this, nL2, o, nullptr);
    } else {
      pcl.reset(new CVJBufferMark());
      std::unique_ptr<u8[]> p(new u8[nL2 == 0 ? 1 : nL2]);
      if (nL2 != 0) xRead(o, p.get(), nL2, nullptr);
      pcl->SetAll(p.get(), nL2);
    }
    pcl->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    _xDeserialiseIndex(*pcl, m_nIdBuildGarde != kID_BUILD_AUCUN);
    o += nL2;
  }
  if (m_nFormat >= kFORMAT_SECTIONS) {
    const u32 nL3 = fU32();
    __xVerifieReste(static_cast<u64>(o), nL3);
    o += nL3;
  }
  m_oFinEntete = o;
  m_oBase = o;
  m_oBaseDonnees = o + (m_nFormat < kFORMAT_DONNEES_DIRECTES ? kDECALAGE_DONNEES : 0);
  __xVerifieParties();
  *pnOffset = o;
}

void CVJLFile::__xVerifieParties() const {
  // Every part that an entry keeps in this file lies inside it: a truncated
  // library is refused when it opens, not when a part is missed later. An
  // offset whose sum with the data base passes 2^63 is refused as such (the
  // sum taken modulo 2^64 would point back before the data base, into the
  // header area, and the part would read the header's bytes).
  for (const CVJLIndex* p : m_tabIndex) {
    if ((p->m_nFlags & kFLAG_ENTREE_EXTERNE) != 0) continue;
    auto fVerifie = [&](u64 oPartie, u32 nTaille) {
      if (nTaille == 0) return;
      const i64 o = s_oDepuisBase(m_oBaseDonnees, oPartie);
      __xVerifieReste(o < 0 ? ~0ull : static_cast<u64>(o), nTaille);
    };
    fVerifie(p->m_oCode, p->m_nTailleCode);
    fVerifie(p->m_oDesc, p->m_nTailleDesc);
    fVerifie(p->m_oSignature, p->m_nTailleSignature);
    for (u32 i = 0; i < p->m_nNbLangue; ++i) fVerifie(p->m_pLangues[i].nOffset, p->m_pLangues[i].nTaille);
    for (u32 i = 0; i < p->m_nNbRessource; ++i) fVerifie(p->m_pRessources[i].nOffset, p->m_pRessources[i].nTaille);
  }
}

bool CVJLFile::__bDeserialiseInfoVersion(CVJBufferMark& cl) {
  return bSansException(pclGetXError(), [&] { __xDeserialiseInfoVersion(cl); });
}

bool CVJLFile::_bDeserialiseIndex(CVJBufferMark& cl, bool bRelu) {
  return bSansException(pclGetXError(), [&] { _xDeserialiseIndex(cl, bRelu); });
}

void CVJLFile::__xDeserialiseInfoVersion(CVJBufferMark& cl) {
  const u32 f = m_nFormat;
  m_clCompat = CCompatAnsiUnicode::Version16;
  auto fMode0 = [&](CTString& s) {
    if (!cl.bReadString(s, CVJBuffer::MTS_LECTURE, kCP_1252)) cl.xpbyLit(cl.dwGetReste() + 1);
  };
  cl >> m_sNomComposant >> m_sSociete >> m_sCopyright >> m_sVersion >> m_sDescription;
  if (f < 9) return;
  cl.DeserialiseBuffer(&m_clBufferDLL);
  m_clBufferDLL.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  cl.DeserialiseBuffer(&m_clBufferComposant);
  m_clBufferComposant.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (f < 10) return;
  cl >> m_nBuild >> m_sVersionCompatible >> m_sLibelle;
  if (f < 11) return;
  cl >> m_nVersionInterne >> m_nIdBuild;
  if (f < 12) return;
  CTString sVI;
  fMode0(sVI);
  std::wcsncpy(m_szVersionVI, sVI.pszGet(), kTAILLE_VERSION_VI);
  m_szVersionVI[kTAILLE_VERSION_VI] = 0;
  cl >> m_nVersionDeploiement >> m_nVersionDeploiementMinimale;
  if (f < 31) return;
  cl >> m_nNumeroPatch;
  CTString sGUID;
  fMode0(sGUID);
  m_clGUID.ChaineVersGUID(sGUID.pszGet());
  if (f < 32) return;
  cl >> m_nCodeProduit;
  if (f < 51) return;
  cl >> m_nFlagsMCU >> m_sMCUEmail;
  if (f < 52) return;
  cl >> m_awValeurs52[0] >> m_awValeurs52[1] >> m_awValeurs52[2];
  if (f < 53) return;
  u32 nReserve = 0;
  cl >> nReserve >> m_nTailleEditeur >> m_oEditeur;
  if (f < 103) return;
  cl >> m_oProjet >> m_nTailleProjet;
  if (f < 104) return;
  cl >> m_sAdresseMail >> m_sSiteInternet;
  if (f < 105) return;
  cl >> m_sCheminCC;
  if (f < 301) return;
  cl >> m_sInfoNET1 >> m_sInfoNET2;
  if (f < 303) return;
  cl >> m_sNomProjet;
  if (f < 304) return;
  u32 nLangue = 0;
  cl >> nLangue;
  m_nLanguePrincipale = static_cast<int>(nLangue);
  if (f < 305) return;
  i32 nNbLangue = 0;
  cl >> nNbLangue;
  m_tabLangues.clear();
  if (nNbLangue > 0) {
    if (static_cast<u64>(nNbLangue) * 4 > cl.dwGetReste()) cl.xpbyLit(cl.dwGetReste() + 1);
    m_tabLangues.resize(static_cast<std::size_t>(nNbLangue));
    for (u32& n : m_tabLangues) cl >> n;
  }
  if (f < 501) return;
  cl >> m_sEtiquetteGDS;
  if (f < 601) return;
  cl >> m_nVersionNET;
  if (f < 701) return;
  m_clCompat.Deserialise(cl);
  if (f < 801) return;
  cl.DeserialiseBuffer(&m_clBufferLink);
  m_clBufferLink.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (f < 2101) return;
  cl >> m_sTelemetrie1 >> m_sTelemetrie2;
  if (f == 2101) {
    const bool bTextes = !m_sTelemetrie1.bEstVide() && !m_sTelemetrie2.bEstVide();
    m_nFlagsTelemetrie = bTextes ? (m_nFlagsTelemetrie | 1u) : (m_nFlagsTelemetrie & ~1u);
  }
  if (f < 2102) return;
  cl >> m_nFlagsTelemetrie;
  if (f < 2103) return;
  cl >> m_oTelemetrie >> m_nTailleTelemetrie;
}

void CVJLFile::_xDeserialiseIndex(CVJBufferMark& cl, bool bRelu) {
  u32 n = 0;
  cl >> n;
  if (static_cast<u64>(n) * kTAILLE_ENTREE_MIN > cl.dwGetReste()) cl.xpbyLit(cl.dwGetReste() + 1);
  m_tabIndex.reserve(n);
  for (u32 i = 0; i < n; ++i) {
    void* p = pAlloue(sizeof(CVJLIndex));
    if (p == nullptr) throw std::bad_alloc();
    auto* pcl = new (p) CVJLIndex(this, bRelu);
    unsigned int nFin = 0;
    if (m_nFormat >= kFORMAT_SECTIONS) nFin = CVJBufferMark::s_dwReadBeginMark(&cl, nullptr);
    m_tabIndex.push_back(pcl);
    pcl->Deserialise(cl, m_nFormat);
    const u32 nType = pcl->m_nType;
    if (bTypeProjet(nType)) {
      m_pclProjet = pcl;
    } else if (nSlotType(nType) >= 0) {
      m_apclSlots[nSlotType(nType)] = pcl;
    } else if (nType != kTYPE_NON_INDEXE && nType != kTYPE_COMPOSANT_INTEGRE && pcl->m_pszNomLogique[0] != 0 &&
               !pcl->bCachee()) {
      m_clNoms.xAddElement(pcl->m_pszNomLogique, pcl);
      if (m_pclPremier == nullptr) m_pclPremier = pcl;
    }
    if (m_nFormat >= kFORMAT_SECTIONS) CVJBufferMark::s_ReadEndMark(&cl, nFin);
  }
}

void CVJLFile::__VideIndex() {
  m_pclProjet = nullptr;
  for (CVJLIndex*& p : m_apclSlots) p = nullptr;
  m_pclPremier = nullptr;
  for (CVJLIndex* p : m_tabIndex) p->Libere();
  m_tabIndex.clear();
  m_clNoms.__Init(7, true);
  __ViderCache();
  m_clAllocateur.LibereTout();
}

void CVJLFile::__ViderCache() {
  const std::lock_guard<std::mutex> clVerrou(m_clMutexCache);
  m_clCachePhysique.__Init(7, true);
  for (wchar_t* p : m_tabClesCache) delete[] p;
  m_tabClesCache.clear();
}

void CVJLFile::__VidePatchTraduction() {
  for (CVJLFile* p : m_tabPatch) delete p;
  m_tabPatch.clear();
  for (CVJLFile* p : m_tabTraduction) delete p;
  m_tabTraduction.clear();
  for (CVJLIndex* p : m_tabIndex) p->m_pclTraductionSuivante = nullptr;
}

void CVJLFile::__VideSousVJL() {
  for (CSousVJL* p : m_tabSousVJL) delete p;
  m_tabSousVJL.clear();
}

CVJLIndex* CVJLFile::pclGetIndexFile(int i) const {
  if (i < 0 || i >= nGetNbElement()) return nullptr;
  return m_tabIndex[static_cast<std::size_t>(i)];
}

CVJLIndex* CVJLFile::pclGetSlotType(u32 nType) const {
  if (bTypeProjet(nType)) return m_pclProjet;
  const int n = nSlotType(nType);
  return n >= 0 ? m_apclSlots[n] : nullptr;
}

u32 CVJLFile::dwGetTailleML(const CVJLIndex* p, int i) const {
  if (i < 0 || static_cast<u32>(i) >= p->m_nNbLangue) return 0;
  return p->m_pLangues[i].nTaille;
}

i64 CVJLFile::s_oDepuisBase(i64 oBase, u64 nOffset) {
  if (oBase < 0 || nOffset > static_cast<u64>(std::numeric_limits<i64>::max() - oBase)) return -1;
  return oBase + static_cast<i64>(nOffset);
}

i64 CVJLFile::oGetOffsetML(const CVJLIndex* p, int i) const {
  if (i < 0 || static_cast<u32>(i) >= p->m_nNbLangue) return m_oBaseDonnees;
  return s_oDepuisBase(m_oBaseDonnees, p->m_pLangues[i].nOffset);
}

u32 CVJLFile::dwGetTailleRessource(const CVJLIndex* p, int i) const {
  if (i < 0 || static_cast<u32>(i) >= p->m_nNbRessource) return 0;
  return p->m_pRessources[i].nTaille;
}

i64 CVJLFile::oGetOffsetRessource(const CVJLIndex* p, int i) const {
  if (i < 0 || static_cast<u32>(i) >= p->m_nNbRessource) return m_oBaseDonnees;
  return s_oDepuisBase(m_oBaseDonnees, p->m_pRessources[i].nOffset);
}

// ---------------------------------------------------------------------------
// Patches

bool CVJLFile::__bCherchePatch(u32 nOptions) {
  // "<directory>/<name without extension>.VJL.*"
  CTString sMotif(m_sNomFichier);
  wchar_t* psz = sMotif.pszGet();
  wchar_t* pszNom = const_cast<wchar_t*>(CDiskFile::pszGetPtrToFileName(psz));
  wchar_t* pszPoint = std::wcsrchr(pszNom, L'.');
  if (pszPoint != nullptr) *pszPoint = 0;
  CTString sRepertoire(psz, static_cast<long>(pszNom - psz));
  CTString sPattern(sMotif.pszGet(), L".VJL.*", nullptr);
  const std::size_t nLongueurMotif = std::wcslen(sPattern.pszGet());

  auto pstRecherche = std::make_unique<CDiskFile::_stXFINDDATA>();
  for (bool b = CDiskFile::bFindFirst(sPattern.pszGet(), pstRecherche.get(), 0, 0); b;
       b = CDiskFile::bFindNext(pstRecherche.get())) {
    CTString sCandidat(sRepertoire.pszGet(), pstRecherche->szNom, nullptr);
    if (STR_nCompareW(sCandidat.pszGet(), pszGetNomFichier(), 1) == 0) continue;
    if (std::wcslen(sCandidat.pszGet()) < nLongueurMotif) continue;
    auto* pcl = new CVJLFile();
    if (!pcl->bOpenEx(sCandidat.pszGet(), 0, nOptions | kOUVRE_FICHIER_SEUL)) {
      // Not a readable library: left aside and reported, the library itself
      // opens without it.
      CXError* pclErreur = pcl->pclGetXError();
      m_tabIgnores.push_back({sCandidat, pclErreur != nullptr ? pclErreur->nGetUserErrorCode() : 0,
                              CTString(pclErreur != nullptr && pclErreur->pszGetUserMessage() != nullptr
                                           ? pclErreur->pszGetUserMessage()
                                           : L"")});
      delete pcl;
      continue;
    }
    if (pcl->bVJLPatch() && pcl->m_nNumeroPatch >= m_nNumeroPatch &&
        std::memcmp(&pcl->m_clGUID.m_stGUID, &m_clGUID.m_stGUID, sizeof(m_clGUID.m_stGUID)) == 0) {
      auto it = m_tabPatch.begin();
      while (it != m_tabPatch.end() && (*it)->m_nNumeroPatch >= pcl->m_nNumeroPatch) ++it;
      m_tabPatch.insert(it, pcl);
    } else {
      delete pcl;
    }
  }
  CDiskFile::bFindClose(pstRecherche.get());
  __FusionnePatchs();
  return true;
}

void CVJLFile::__FusionnePatchs() {
  for (auto it = m_tabPatch.rbegin(); it != m_tabPatch.rend(); ++it) {
    CVJLFile* p = *it;
    if (p->m_pclProjet != nullptr) m_pclProjet = p->m_pclProjet;
    for (int i = 0; i < kNB_SLOTS_TYPE; ++i) {
      if (p->m_apclSlots[i] != nullptr) m_apclSlots[i] = p->m_apclSlots[i];
    }
    if (p->m_pclPremier != nullptr) m_pclPremier = p->m_pclPremier;
  }
}

bool CVJLFile::bVerifieRecherche(const CVJLFile* pcl) const {
  for (const CVJLFile* p : m_tabPatch) {
    if (p == pcl) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Translations

namespace {

// The path with its extension replaced by "vjkt".
CTString sCheminTraduction(const wchar_t* pszNom) {
  CTString s(pszNom);
  wchar_t* psz = s.pszGet();
  const wchar_t* pszFichier = CDiskFile::pszGetPtrToFileName(psz);
  const wchar_t* pszPoint = std::wcsrchr(pszFichier, L'.');
  const long n = pszPoint != nullptr ? static_cast<long>(pszPoint - psz) : static_cast<long>(std::wcslen(psz));
  return CTString(CTString(psz, n).pszGet(), L".vjkt", nullptr);
}

}  // namespace

bool CVJLFile::__bChercheTraduction(u32 nOptions) {
  CVJLFile* pcl = nullptr;
  if (m_pclParent == nullptr) {
    const CTString sChemin = sCheminTraduction(pszGetNomFichier());
    if (std::wcslen(sChemin.pszGet()) > 260 || !CDiskFile::bExist(sChemin.pszGet())) return true;
    pcl = new CVJLFile();
    if (!pcl->bOpenEx(sChemin.pszGet(), 0, nOptions | kOUVRE_FICHIER_SEUL)) {
      if (pcl->pclGetXError() != nullptr) pclGetXError()->Copy(pcl->pclGetXError());
      delete pcl;
      return false;
    }
  } else {
    if (m_pclParent->m_tabTraduction.empty() || m_pclIndexParent == nullptr ||
        m_pclIndexParent->m_pclTraductionSuivante == nullptr) {
      return true;
    }
    CVJLFile* pclTraductionParent = m_pclParent->m_tabTraduction.front();
    CVJLIndex* pclEntree = m_pclIndexParent->m_pclTraductionSuivante;
    pcl = new CVJLFile();
    if (!pcl->bOpenEx(pclTraductionParent->pszGetNomFichier(),
                      static_cast<u64>(pclEntree->m_pclVJL->oGetOffset(pclEntree)), nOptions | kOUVRE_FICHIER_SEUL)) {
      if (pcl->pclGetXError() != nullptr) pclGetXError()->Copy(pcl->pclGetXError());
      delete pcl;
      return false;
    }
  }
  __bAjouteTraduction(pcl);
  return true;
}

bool CVJLFile::__bAjouteTraduction(CVJLFile* pcl) {
  if (std::memcmp(&pcl->m_clGUID.m_stGUID, &m_clGUID.m_stGUID, sizeof(m_clGUID.m_stGUID)) != 0 ||
      pcl->m_nIdBuild != m_nIdBuild || pcl->m_tabIndex.size() != m_tabIndex.size()) {
    delete pcl;
    return false;
  }
  for (std::size_t i = 0; i < m_tabIndex.size(); ++i) {
    CVJLIndex* pTraduction = pcl->m_tabIndex[i];
    pTraduction->m_pclTraductionSuivante = m_tabIndex[i]->m_pclTraductionSuivante;
    m_tabIndex[i]->m_pclTraductionSuivante = pTraduction;
  }
  m_tabTraduction.push_back(pcl);
  if (pcl->bChangementVolee()) pcl->m_bFermeApresUsage = true;
  if (pcl->m_bFermeApresUsage) pcl->__Close();
  return true;
}

int CVJLFile::eGetEtatTraduction() {
  if (!vbTraduction()) return 4;
  const CTString sChemin = sCheminTraduction(pszGetNomFichier());
  if (!CDiskFile::bExist(sChemin.pszGet())) return 1;
  CVJLFile cl;
  if (!cl.bOpenEx(sChemin.pszGet(), 0, kOUVRE_SANS_VERROU | kOUVRE_FICHIER_SEUL)) return 2;
  if (std::memcmp(&cl.m_clGUID.m_stGUID, &m_clGUID.m_stGUID, sizeof(m_clGUID.m_stGUID)) != 0 ||
      cl.m_nIdBuild != m_nIdBuild) {
    return 3;
  }
  return 4;
}

// ---------------------------------------------------------------------------
// Closing and reopening

void CVJLFile::__DecisionFermeture(u32 nOptions) {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  if ((nOptions & kOUVRE_FICHIER_SEUL) != 0) {
    m_bFermeApresUsage = false;
  } else if ((nOptions & kOUVRE_SANS_VERROU) != 0) {
    m_bFermeApresUsage = bChangementVolee();
  }
  if (m_bFermeApresUsage) __Close();
}

void CVJLFile::Referme(u32 nOptions) { __DecisionFermeture(nOptions); }

void CVJLFile::__Close() {
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  for (CVJLFile* p : m_tabPatch) p->__Close();
  for (CVJLFile* p : m_tabTraduction) p->__Close();
  m_nTailleEditeur = 0;
  m_oEditeur = 0;
  m_clInformationEditeur.ClearAll();
  CVJFile::Close();
}

void CVJLFile::__FermeAccesElement() {
  const std::lock_guard<std::recursive_mutex> clVerrou(CXVJLElement::s_MutexListes());
  while (!m_clElements.bVide()) {
    auto* p = static_cast<CXVJLElement*>(m_clElements.pSuivant());
    p->vFermeVJL();
    p->Detache();
    p->Release();
  }
}

void CVJLFile::Close() {
  __FermeAccesElement();
  __Close();
}

void CVJLFile::Terminate() {
  __VideIndex();
  m_oBase = m_oOuverture = m_oBaseDonnees = m_oFinEntete = 0;
  Close();
}

bool CVJLFile::bReouvre(u32 nOptions, CXError* pclErreur) {
  // Under the reader's lock: two threads never reopen at once, and the
  // index that a reopening on a new build replaces is never walked by the
  // lookups of another thread meanwhile (they take the same lock).
  const std::lock_guard<std::recursive_mutex> clVerrou(m_clMutex);
  if (bIsOpen()) return true;
  if ((nOptions & kOUVRE_FICHIER_SEUL) != 0) m_bFermeApresUsage = false;
  m_nIdBuildGarde = m_nIdBuild;
  const bool bOk = __bOuvreInterne(nullptr, 0);
  m_nIdBuildGarde = kID_BUILD_AUCUN;
  if (!bOk && pclErreur != nullptr) {
    if (pclGetXError() != nullptr) pclErreur->Copy(pclGetXError());
    pclErreur->ChangeUserError(&gstMyModuleInfo0, kERR_REOUVERTURE, pszGetNomFichier());
    pclErreur->AddDebugMessagePrintf(L"Reouverture de la VJL : %s", pszGetNomFichier());
  }
  return bOk;
}

bool CVJLFile::bReOuvreVolee() { return bReouvre(0, nullptr); }

}  // namespace vj
