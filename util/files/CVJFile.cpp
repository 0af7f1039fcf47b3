#include "util/files/CVJFile.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>

#include "util/errors/CXError.h"
#include "util/errors/SansException.h"
#include "util/files/CDiskFile.h"
#include "util/files/ErreurFichier.h"

namespace vj {
namespace {

u32 dwLitU32(const u8* p) {
  u32 v = 0;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

u16 wLitU16(const u8* p) {
  u16 v = 0;
  std::memcpy(&v, p, sizeof(v));
  return v;
}

// Offsets of the header's fields.
constexpr u32 kOFFSET_TAILLE = 4;
constexpr u32 kOFFSET_TYPE = 8;
constexpr u32 kOFFSET_MINEURE = 12;
constexpr u32 kOFFSET_MAJEURE = 14;
constexpr u32 kOFFSET_PRODUIT = 15;
constexpr u32 kOFFSET_FORMAT = 16;
constexpr u32 kOFFSET_RESERVE = 18;

// The window types common to all products and their mobile forms, in pairs.
constexpr u32 kFENETRES[4] = {2, 8, 18, 20};
constexpr u32 kFENETRES_MOBILES[4] = {258, 259, 260, 261};

// Whether the extension of the name (after the last dot of its last part) is
// "ftx", in any case.
bool bExtensionFtx(const wchar_t* pszNom) {
  if (pszNom == nullptr) return false;
  const wchar_t* pszPoint = std::wcsrchr(pszNom, L'.');
  if (pszPoint == nullptr || std::wcschr(pszPoint, L'/') != nullptr || std::wcschr(pszPoint, L'\\') != nullptr) {
    return false;
  }
  const wchar_t* psz = pszPoint + 1;
  return std::wcslen(psz) == 3 && std::towlower(psz[0]) == L'f' && std::towlower(psz[1]) == L't' &&
         std::towlower(psz[2]) == L'x';
}

// The type of a header read from a stream; 0 without the signature.
u32 dwTypeEntete(const u8 (&aby)[CVJFile::kTAILLE_ENTETE], const wchar_t* pszNom) {
  if (std::memcmp(aby, CVJFile::kSIGNATURE, sizeof(CVJFile::kSIGNATURE)) != 0) return 0;
  const u32 nType = dwLitU32(aby + kOFFSET_TYPE);
  if (nType == CVJFile::kTYPE_INDEX && bExtensionFtx(pszNom)) return CVJFile::kTYPE_INDEX_TEXTE;
  return nType;
}

}  // namespace

u8 CVJFile::ms_byCodeProduitCourant = 0;

// ---------------------------------------------------------------------------
// The header's one writer and one reader

void CVJFile::_stENTETE_FICHIER_VORNIX::EncodeTo(u8 (&aby)[20]) const {
  std::memcpy(aby, abySignature, 4);
  std::memcpy(aby + kOFFSET_TAILLE, &nTailleEntete, 4);
  std::memcpy(aby + kOFFSET_TYPE, &nType, 4);
  std::memcpy(aby + kOFFSET_MINEURE, &wVersionMineure, 2);
  aby[kOFFSET_MAJEURE] = byVersionMajeure;
  aby[kOFFSET_PRODUIT] = byCodeProduit;
  std::memcpy(aby + kOFFSET_FORMAT, &wFormat, 2);
  std::memcpy(aby + kOFFSET_RESERVE, &wReserve, 2);
}

void CVJFile::_stENTETE_FICHIER_VORNIX::DecodeFrom(const u8 (&aby)[20]) {
  std::memcpy(abySignature, aby, 4);
  nTailleEntete = dwLitU32(aby + kOFFSET_TAILLE);
  nType = dwLitU32(aby + kOFFSET_TYPE);
  wVersionMineure = wLitU16(aby + kOFFSET_MINEURE);
  byVersionMajeure = aby[kOFFSET_MAJEURE];
  byCodeProduit = aby[kOFFSET_PRODUIT];
  wFormat = wLitU16(aby + kOFFSET_FORMAT);
  wReserve = wLitU16(aby + kOFFSET_RESERVE);
}

// ---------------------------------------------------------------------------

CVJFile::CVJFile(u32 nType) : m_nType(nType) {}

CVJFile::CVJFile(IXStream* piStream, u32 nType) : CXFile(piStream), m_nType(nType) {}

const wchar_t* CVJFile::__pszNom() const {
  const wchar_t* psz = pszGetName();
  return psz != nullptr ? psz : L"";
}

void CVJFile::__xErreur(const wchar_t* pszDebug, unsigned int n, ...) const {
  CXError clLocal(fichiers::pstModule());
  CXError* pcl = pclGetXError();
  if (pcl == nullptr) pcl = &clLocal;
  pcl->SetErrorLevel(CXError::ERRORLEVEL_NONE);
  pcl->SetErrorLevel(CXError::ERRORLEVEL_3);
  pcl->InitModInfo(fichiers::pstModule(), false);
  pcl->SetSystemError(0, nullptr);
  pcl->AddDebugMessageNoFormat(pszDebug);
  va_list args;
  va_start(args, n);
  pcl->AddUserMessageListFirst(fichiers::pstModule(), n, args);
  va_end(args);
  pcl->AddInfo(CXError::EIT_SRCFILE, __pszNom());
  fichiers::xLance(*pcl);
}

// ---------------------------------------------------------------------------
// Opening

void CVJFile::xOpen(const wchar_t* pszNom, eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                    IXStream::eCREATE eCreate, IXStream::eFLAG eFlag) {
  xOpenEx(pszNom, eFormat, eAccess, eShare, eCreate, eFlag, 0);
}

void CVJFile::xOpenEx(const wchar_t* pszNom, eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                      IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, signed char bForce) {
  signed char bCree = 0;
  CXFile::xOpen(pszNom, eAccess, eShare, eCreate, eFlag, &bCree);
  __NoteOuverture(eAccess, eShare, eFlag);
  // A file is new only when the open made it: an existing data file is never
  // given a fresh header, whatever the error indicator says.
  const bool bNouveau = eCreate == IXStream::CREATE_CREE || (eCreate == IXStream::CREATE_OUVRE_OU_CREE && bCree != 0) ||
                        bForce != 0;
  try {
    i64 nOffset = 0;
    if (bNouveau) {
      m_wFormat = static_cast<u16>(eFormat);
      xWriteHeader(&nOffset);
    } else {
      xReadHeader(&nOffset);
    }
  } catch (...) {
    Close();
    throw;
  }
}

void CVJFile::xReopen(eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare, IXStream::eCREATE eCreate,
                      IXStream::eFLAG eFlag) {
  errno = 0;
  CXFile::xReopen(eAccess, eShare, eCreate, eFlag);
  const int nErrno = errno;
  __NoteOuverture(eAccess, eShare, eFlag);
  try {
    // The reopen does not say whether it created the file: one that holds
    // bytes is never taken as new.
    const bool bNouveau = eCreate == IXStream::CREATE_CREE ||
                          (eCreate == IXStream::CREATE_OUVRE_OU_CREE && nErrno != EEXIST && xoGetSize() == 0);
    i64 nOffset = 0;
    if (bNouveau) {
      m_wFormat = static_cast<u16>(eFormat);
      xWriteHeader(&nOffset);
    } else {
      xReadHeader(&nOffset);
    }
  } catch (...) {
    Close();
    throw;
  }
}

// ---------------------------------------------------------------------------
// The header

void CVJFile::xWriteHeader(i64* pnOffset) {
  _stENTETE_FICHIER_VORNIX st{};
  xWriteHeaderEx(pnOffset, &st);
}

void CVJFile::xWriteHeaderEx(i64* pnOffset, _stENTETE_FICHIER_VORNIX* pst) {
  std::memcpy(pst->abySignature, kSIGNATURE, sizeof(kSIGNATURE));
  m_nTailleEntete = kTAILLE_ENTETE;
  pst->nTailleEntete = kTAILLE_ENTETE;
  if (m_nType == kTYPE_FENETRE_TOUT_PRODUIT) m_nType = kTYPE_FENETRE;
  pst->nType = m_nType;
  m_wVersionMajeure = kVERSION_MAJEURE;
  m_wVersionMineure = kVERSION_MINEURE;
  pst->wVersionMineure = kVERSION_MINEURE;
  pst->byVersionMajeure = kVERSION_MAJEURE;
  m_byCodeProduit = ms_byCodeProduitCourant;
  pst->byCodeProduit = m_byCodeProduit;
  pst->wFormat = m_wFormat;
  m_wReserve = 0;
  pst->wReserve = 0;

  u8 aby[kTAILLE_ENTETE];
  pst->EncodeTo(aby);
  u32 nEcrit = 0;
  xWrite(*pnOffset, aby, kTAILLE_ENTETE, &nEcrit);
  if (nEcrit < kTAILLE_ENTETE) {
    wchar_t szDebug[96];
    std::swprintf(szDebug, 96, L"##(IXStream)-A ecrire=<%u>, ecrit=<%u>##", kTAILLE_ENTETE, nEcrit);
    __xErreur(szDebug, kMSG_ECRITURE_ENTETE, __pszNom());
  }
  *pnOffset += kTAILLE_ENTETE;
}

void CVJFile::xReadHeader(i64* pnOffset) {
  u8 aby[kTAILLE_ENTETE];
  std::memset(aby, 0, sizeof(aby));
  xSeek(*pnOffset, IXStream::SEEK_DEBUT);
  u32 nLu = 0;
  xRead(aby, kTAILLE_ENTETE, &nLu);
  wchar_t szDebug[128];
  if (nLu < sizeof(kSIGNATURE) || std::memcmp(aby, kSIGNATURE, sizeof(kSIGNATURE)) != 0) {
    std::swprintf(szDebug, 128, L"##(CVJFile)-Signature geree=<%u>, signature lue=<%u>##", kSIGNATURE_U32,
                  dwLitU32(aby));
    __xErreur(szDebug, kMSG_SIGNATURE, kTEXTE_VERSION, __pszNom());
  }
  // The whole header must be there: a file cut inside it is damaged.
  if (nLu < kTAILLE_ENTETE) {
    std::swprintf(szDebug, 128, L"##(CVJFile)-Taille entete attendue=<%u>, Taille entete lue=<%u>##",
                  kTAILLE_ENTETE, nLu);
    __xErreur(szDebug, kMSG_TAILLE_ENTETE, __pszNom());
  }
  _stENTETE_FICHIER_VORNIX st{};
  st.DecodeFrom(aby);
  m_wReserve = st.wReserve;
  m_wFormat = st.wFormat;
  m_wVersionMajeure = st.byVersionMajeure;
  m_wVersionMineure = st.wVersionMineure;
  m_nTailleEntete = st.nTailleEntete;
  m_byCodeProduit = st.byCodeProduit;

  bool bAccepte = false;
  if (m_nType == kTYPE_FENETRE_TOUT_PRODUIT && s_bTypeFenetreToutProduit(st.nType, __pszNom())) {
    bAccepte = true;
  } else if (m_nType == kTYPE_TOUS) {
    bAccepte = true;
  } else {
    bAccepte = _vbAutoriseIdFichier(st.nType);
  }
  if (!bAccepte) {
    std::swprintf(szDebug, 128, L"##(CVJFile)-Type demande=<%u>, type lu=<%u>##", m_nType, st.nType);
    __xErreur(szDebug, kMSG_TYPE, __pszNom());
  }
  m_nType = st.nType;
  if (st.nTailleEntete < kTAILLE_ENTETE) {
    std::swprintf(szDebug, 128, L"##(CVJFile)-Taille entete attendue=<%u>, Taille entete lue=<%u>##",
                  kTAILLE_ENTETE, st.nTailleEntete);
    __xErreur(szDebug, kMSG_TAILLE_ENTETE, __pszNom());
  }
  *pnOffset += st.nTailleEntete;
}

bool CVJFile::_vbAutoriseIdFichier(u32 nType) { return nType == m_nType; }

// ---------------------------------------------------------------------------
// Class functions

bool CVJFile::bIdReconnu(u32 n) {
  if (n >= 1 && n <= 65543) return true;
  switch (n) {
    case 0x60001:
    case 0x80001:
    case 0x80002:
    case 0xA0001:
    case 0xF0001:
    case 0xF0002:
    case 0x100001:
    case 0x100002:
    case 0x120001:
    case 0x130001:
    case 0x160001:
      return true;
    default:
      break;
  }
  return (n >= 0x70001 && n <= 0x70006) || (n >= 0xB0001 && n <= 0xB0005) || (n >= 0xC0001 && n <= 0xC0005) ||
         (n >= 0xD0001 && n <= 0xD0006) || (n >= 0xE0001 && n <= 0xE0003) || (n >= 0x110001 && n <= 0x110005);
}

const wchar_t* CVJFile::s_pszVerNomProduit(int nCode) {
  switch (nCode) {
    case 6:
      return L"Vornix Mobile";
    case 15:
      return L"RZ Cloud";
    case 20:
      return L"VJEtat Utilisateur";
    case 30:
      return L"Sylvek";
    default:
      return L"Vornix";
  }
}

bool CVJFile::s_bIsProjet(u32 n) { return n == 1 || n == 257 || n == 4097 || n == 65537; }

bool CVJFile::s_bTypeFenetreToutProduit(u32 nType, const wchar_t* /*pszNom*/) {
  for (int i = 0; i < 4; ++i) {
    if (nType == kFENETRES[i] || nType == kFENETRES_MOBILES[i]) return true;
  }
  return false;
}

bool CVJFile::s_bTypeCompatible(u32 nType, u32 nDemande, const wchar_t* /*pszNom*/) {
  if (nType == nDemande) return true;
  for (int i = 0; i < 4; ++i) {
    if (nDemande == kFENETRES[i] && nType == kFENETRES_MOBILES[i]) return true;
  }
  return false;
}

u32 CVJFile::s_dwMigreTypeFenetreMobile(u32 nType) {
  for (int i = 0; i < 4; ++i) {
    if (nType == kFENETRES_MOBILES[i]) return kFENETRES[i];
  }
  return nType;
}

u8 CVJFile::byGetCodeProduit(const wchar_t* pszNom) {
  if (pszNom == nullptr || !CDiskFile::bExist(pszNom)) return 0;
  try {
    CDiskFile* pcl = new CDiskFile();
    pcl->dwAddRef();
    u8 aby[kTAILLE_ENTETE];
    u8 byCode = 0;
    try {
      pcl->xOpen(pszNom, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                 IXStream::FLAG_AUCUN, nullptr);
      pcl->xRead(0, aby, kTAILLE_ENTETE, nullptr);
      byCode = aby[kOFFSET_PRODUIT];
    } catch (...) {
      byCode = 0;
    }
    pcl->Close();
    pcl->dwRelease();
    return byCode;
  } catch (...) {
    return 0;
  }
}

u32 CVJFile::xdwIdFichierInconnu(IXStream* piStream, const wchar_t* pszNom) {
  if (pszNom != nullptr) {
    piStream->xOpen(pszNom, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                    IXStream::FLAG_AUCUN, nullptr);
  }
  u8 aby[kTAILLE_ENTETE];
  u32 nType = 0;
  try {
    piStream->xRead(0, aby, kTAILLE_ENTETE, nullptr);
    nType = dwTypeEntete(aby, pszNom);
  } catch (const CXError& e) {
    if (pszNom != nullptr) piStream->Close();
    if (e.dwGetSystemErrorCode() == 0) return 0;  // shorter than the header
    throw;
  }
  if (pszNom != nullptr) piStream->Close();
  return nType;
}

u32 CVJFile::xdwIdFichierInconnu(const wchar_t* pszNom) {
  CDiskFile* pcl = new CDiskFile();
  pcl->dwAddRef();
  try {
    const u32 n = xdwIdFichierInconnu(pcl, pszNom);
    pcl->dwRelease();
    return n;
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
}

u32 CVJFile::dwIdFichierInconnu(IXStream* piStream, const wchar_t* pszNom) {
  if (pszNom != nullptr && !piStream->bOpen(pszNom, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN,
                                            IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr)) {
    return 0xFFFFFFFFu;
  }
  u8 aby[kTAILLE_ENTETE];
  const bool bLu = piStream->bRead(0, aby, kTAILLE_ENTETE, nullptr);
  if (pszNom != nullptr) piStream->Close();
  return bLu ? dwTypeEntete(aby, pszNom) : 0;
}

u32 CVJFile::dwIdFichierInconnu(const wchar_t* pszNom) {
  CDiskFile* pcl = new (std::nothrow) CDiskFile();
  if (pcl == nullptr) return 0xFFFFFFFFu;
  pcl->dwAddRef();
  const u32 n = dwIdFichierInconnu(pcl, pszNom);
  pcl->dwRelease();
  return n;
}

const wchar_t* CVJFile::s_pszGetExtensionObjet(u32 nType) {
  static constexpr struct {
    u32 nType;
    const wchar_t* pszExtension;
  } kEXTENSIONS[] = {
      {1, L".vjp"},       {4097, L".vjp"},    {2, L".vjw"},      {8, L".vjw"},      {3, L".vje"},
      {4, L".vjc"},       {5, L".vjr"},       {7, L".vjg"},      {17, L".vxt"},     {18, L".vjt"},
      {21, L".vte"},      {22, L".vjsdl"},    {23, L".vpa"},     {24, L".vjxsd"},   {26, L".vjqtx"},
      {27, L".vgsdl"},    {257, L".vpp"},     {258, L".vpw"},    {259, L".vpw"},    {260, L".vpt"},
      {0x10001, L".vwp"}, {0x10002, L".vwh"}, {0x10006, L".vwh"}, {0x10005, L".vwt"},
  };
  for (const auto& st : kEXTENSIONS) {
    if (st.nType == nType) return st.pszExtension;
  }
  return L"";
}

// ---------------------------------------------------------------------------
// The forms without exceptions

bool CVJFile::bOpen(const wchar_t* pszNom, eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                    IXStream::eCREATE eCreate, IXStream::eFLAG eFlag) {
  return bOpenEx(pszNom, eFormat, eAccess, eShare, eCreate, eFlag, 0);
}

bool CVJFile::bOpenEx(const wchar_t* pszNom, eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                      IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, signed char bForce) {
  if (pclGetXError() == nullptr && !bCreateStream()) return false;  // the disk file xOpenEx would make
  return bSansException(pclGetXError(), [&] { xOpenEx(pszNom, eFormat, eAccess, eShare, eCreate, eFlag, bForce); });
}

bool CVJFile::bReopen(eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare, IXStream::eCREATE eCreate,
                      IXStream::eFLAG eFlag) {
  if (pclGetXError() == nullptr) return false;  // no stream
  return bSansException(pclGetXError(), [&] { xReopen(eFormat, eAccess, eShare, eCreate, eFlag); });
}

bool CVJFile::bReadHeader(i64* pnOffset) {
  if (pclGetXError() == nullptr) return false;
  return bSansException(pclGetXError(), [&] { xReadHeader(pnOffset); });
}

bool CVJFile::bWriteHeader(i64* pnOffset) {
  if (pclGetXError() == nullptr) return false;
  return bSansException(pclGetXError(), [&] { xWriteHeader(pnOffset); });
}

bool CVJFile::bWriteHeaderEx(i64* pnOffset, _stENTETE_FICHIER_VORNIX* pstEntete) {
  if (pclGetXError() == nullptr) return false;
  return bSansException(pclGetXError(), [&] { xWriteHeaderEx(pnOffset, pstEntete); });
}

}  // namespace vj
