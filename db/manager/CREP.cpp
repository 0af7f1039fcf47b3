#include "db/manager/CREP.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "db/analysis/CVJDANALYSE.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"
#include "util/containers/CHashTableBounce.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/platform/WinProfile.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/StringCase.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringConvert.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

struct CREP::STHandle {
  i64 oDebut = 0;    // start of the line read last
  i64 oSuivant = 0;  // where the next read begins
  signed char bVerifie = 0;
  signed char bSupprime = 0;
  std::string sLigne;  // the bytes oDebut..oSuivant as read, for a removal
};

namespace {

constexpr const char* kREP_ENTETE1 = ";Talmor - Quill Base V7.00 - REP V7.00\r\n";
constexpr const char* kREP_ENTETE2 = ";Do not edit. Please use specific tools.\r\n";
constexpr const char* kREP_GUID = "ANALYSISGUID=";
constexpr const char* kREP_LOCAL = "LOCALIZATION=";
constexpr const char* kREP_LOCAL_UTF8 = "LOCALIZATION_UTF8=";
constexpr const char* kREP_CS = "LOCALIZATION_CS=";
constexpr const char* kREP_CS_UTF8 = "LOCALIZATION_CS_UTF8=";
constexpr u32 kREP_MORCEAU = 1048576;
constexpr unsigned kREP_BLOC_LECTURE = 80;

// One mutex per list path, for the life of the process.
std::mutex* pREPMutexDe(const std::wstring& sChemin) {
  static std::mutex s_mutexTable;
  static std::map<std::wstring, std::unique_ptr<std::mutex>> s_tab;
  std::lock_guard<std::mutex> cl(s_mutexTable);
  std::unique_ptr<std::mutex>& p = s_tab[sChemin];
  if (!p) p = std::make_unique<std::mutex>();
  return p.get();
}

bool bREPBlanc(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

char* pszREPStrip(char* psz) {
  while (*psz != 0 && bREPBlanc(*psz)) ++psz;
  std::size_t n = std::strlen(psz);
  while (n > 0 && bREPBlanc(psz[n - 1])) psz[--n] = 0;
  return psz;
}

// One field to wide text, at most nGarde characters.
std::wstring sREPVersWide(const char* psz, bool bUTF8, std::size_t nGarde) {
  std::wstring s;
  if (bUTF8) {
    s = plateforme::swUTF8VersWide(psz);
  } else if (*psz != 0) {
    wchar_t* pw = nullptr;
    int n = 0;
    if (STR_CharToWChar_AnyCodepage(psz, -1, 0, &pw, &n, 1252) && pw != nullptr) s.assign(pw, static_cast<std::size_t>(n));
    std::free(pw);
  }
  if (s.size() > nGarde) s.resize(nGarde);
  return s;
}

void REPCopie(wchar_t* pszOut, unsigned nTaille, const std::wstring& s) {
  if (pszOut == nullptr || nTaille == 0) return;
  const std::size_t n = s.size() < nTaille - 1 ? s.size() : nTaille - 1;
  std::wmemcpy(pszOut, s.data(), n);
  pszOut[n] = 0;
}

void REPVide(wchar_t* psz, unsigned nTaille) {
  if (psz != nullptr && nTaille > 0) psz[0] = 0;
}

std::string sREPUTF8(const wchar_t* psz) {
  std::string s;
  if (!plateforme::bWideVersUTF8(psz, s)) xThrowError(47, 5, CREP::kERREUR_PARAMETRE);
  return s;
}

// Whether a field reads back as written: a CR or LF would end its line
// there (and start another, of the field's making), a ';' would make the
// rest a comment, a TAB would end the field; a TAB only among the blanks
// that end the last field, which the reader strips, changes nothing.
bool bREPChampLisible(const wchar_t* psz, bool bDernier) {
  if (psz == nullptr) return true;
  for (const wchar_t* p = psz; *p != 0; ++p) {
    if (*p == L'\r' || *p == L'\n' || *p == L';') return false;
    if (*p != L'\t') continue;
    if (!bDernier) return false;
    for (const wchar_t* q = p; *q != 0; ++q)
      if (*q != L' ' && *q != L'\t' && *q != L'\v' && *q != L'\f') return false;
    return true;
  }
  return true;
}

std::wstring sREPMajuscule(std::wstring s) {
  STR_ToUpper(s.data());
  return s;
}

bool bREPEgalSansCasse(const wchar_t* a, const wchar_t* b) {
  return sREPMajuscule(a != nullptr ? a : L"") == sREPMajuscule(b != nullptr ? b : L"");
}

std::wstring sREPCheminCompare(const wchar_t* psz, std::size_t nGarde) {
  std::wstring s = psz != nullptr ? psz : L"";
  if (s.size() > nGarde) s.resize(nGarde);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t')) s.pop_back();
  for (wchar_t& c : s) {
    if (c == L'\\') c = L'/';
  }
  return s;
}

std::wstring sREPRepertoire(const std::wstring& s) {
  const std::size_t n = s.find_last_of(L'/');
  return n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1);
}

std::wstring sREPBaseNom(const std::wstring& s) {
  const std::size_t n = s.find_last_of(L"/\\");
  std::wstring sNom = n == std::wstring::npos ? s : s.substr(n + 1);
  const std::size_t p = sNom.find_last_of(L'.');
  if (p != std::wstring::npos) sNom.resize(p);
  return sNom;
}

std::wstring sREPMinuscule(std::wstring s) {
  STR_ToLower(s.data());
  return s;
}

// A list file's name as it is opened: lower case without accents.
std::wstring sREPMappeFichier(const std::wstring& s) {
  if (s.empty()) return s;
  std::vector<wchar_t> tab(s.size() * 2 + 8);
  const int n = STR_nMapStringEx(STRMAP_MINUSCULE | STRMAP_SANS_ACCENT, tab.data(), static_cast<unsigned long>(tab.size()),
                                 s.c_str(), static_cast<long>(s.size()));
  if (n < 0) return sREPMinuscule(s);
  return std::wstring(tab.data(), static_cast<std::size_t>(n));
}

bool bREPExiste(const std::wstring& s) { return !s.empty() && CDiskFile::bExist(s.c_str()); }

wchar_t* pszREPBloc(const std::wstring& s) {
  wchar_t* p = new wchar_t[s.size() + 1];
  std::wmemcpy(p, s.data(), s.size());
  p[s.size()] = 0;
  return p;
}

}  // namespace

CREP::CREP() : CDiskFileCache(4096) {}

CREP::~CREP() {
  if (m_pMutexTenu != nullptr) __ReleaseMutex();
}

// ---- Set-up ----------------------------------------------------------------

void CREP::xInit(CVJDANALYSE* pclAnalyse) {
  if (bIsOpen()) Close();
  m_pclAnalyse = pclAnalyse;
}

void CREP::Term() {
  Close();
  m_pclAnalyse = nullptr;
}

void CREP::__ReleaseMutex() {
  if (m_pMutexTenu == nullptr) return;
  m_pMutexTenu->unlock();
  m_pMutexTenu = nullptr;
}

void CREP::Close() {
  if (m_nProfondeur > 0 && bIsOpen()) bUnlock(kOFFSET_VERROU, 1);
  m_nProfondeur = 0;
  __ReleaseMutex();
  CDiskFileCache::Close();
  m_nAcces = -1;
  if (m_bRedirige) {
    m_bRedirige = false;
    m_sNom.clear();
  }
}

void CREP::CloseAndForgetName() {
  Close();
  m_sNom.clear();
}

const wchar_t* CREP::__pszGUIDAnalyse() const {
  return m_pclAnalyse != nullptr ? m_pclAnalyse->pszGetGUIDAnalyse() : L"";
}

std::wstring CREP::s_sMappeNom(const std::wstring& sChemin) {
  const std::size_t n = sChemin.find_last_of(L'/');
  if (n == std::wstring::npos) return sREPMappeFichier(sChemin);
  return sChemin.substr(0, n + 1) + sREPMappeFichier(sChemin.substr(n + 1));
}

std::wstring CREP::s_sNomDansRepertoireAnalyse(const wchar_t* pszCheminAnalyse) {
  const std::wstring s = pszCheminAnalyse != nullptr ? pszCheminAnalyse : L"";
  return sREPRepertoire(s) + sREPMappeFichier(sREPBaseNom(s)) + L".rep";
}

std::wstring CREP::s_sGetFromQBRep(const wchar_t* pszGUIDAnalyse) {
  if (pszGUIDAnalyse == nullptr || *pszGUIDAnalyse == 0) return std::wstring();
  wchar_t sz[kTAILLE_CHEMIN] = {};
  GetPrivateProfileStringW(pszGUIDAnalyse, L"REP", L"", sz, kTAILLE_CHEMIN, kNOM_REDIRECTION);
  return sz;
}

void CREP::__WriteToQBRep(const wchar_t* pszValeur) {
  const wchar_t* pszGUID = __pszGUIDAnalyse();
  if (*pszGUID != 0) WritePrivateProfileStringW(pszGUID, L"REP", pszValeur, kNOM_REDIRECTION);
}

std::wstring CREP::s_sBuildREPName(const wchar_t* pszCheminAnalyse, const wchar_t* pszGUIDAnalyse) {
  const std::wstring s = s_sNomDansRepertoireAnalyse(pszCheminAnalyse);
  if (bREPExiste(s)) return s;
  const std::wstring sRedirige = s_sGetFromQBRep(pszGUIDAnalyse);
  return sRedirige.empty() ? s : sRedirige;
}

// ---- Opening and the lock --------------------------------------------------

void CREP::__xOuvreFichier(const std::wstring& sChemin, eCREATE eCreation) {
  try {
    xOpen(sChemin.c_str(), ACCESS_LECTURE_ECRITURE, SHARE_AUCUN, eCreation, FLAG_AUCUN, nullptr);
    m_nAcces = 2;
  } catch (CXError&) {
    xOpen(sChemin.c_str(), ACCESS_LECTURE, SHARE_AUCUN, CREATE_OUVRE_OU_CREE, FLAG_AUCUN, nullptr);
    m_nAcces = 0;
  }
  m_sNom = sChemin;
}

void CREP::__xOpen(const wchar_t* pszChemin, bool bReouvre, bool bNomParse) {
  if (bIsOpen() && (bReouvre || bNomParse)) Close();
  if (bIsOpen()) return;
  std::wstring s;
  if (pszChemin != nullptr && *pszChemin != 0) {
    s = pszChemin;
  } else if (bNomParse && m_bNomParse) {
    m_bRedirige = true;
    s = m_sNomParse;
  } else if (!m_sNom.empty()) {
    s = m_sNom;
  } else if (m_pclAnalyse != nullptr) {
    s = s_sBuildREPName(m_pclAnalyse->pszGetOpenFileName(), m_pclAnalyse->pszGetGUIDAnalyse());
  } else {
    xThrowError(47, 7, kERREUR_PARAMETRE);
  }
  __xOuvreFichier(s_sMappeNom(s));
  __xInitHeader();
}

void CREP::__xInitHeader() {
  if (m_nAcces != 2 || xoGetSizeFast() != 0) return;
  // Two processes may find the list empty: the one that locks first writes.
  __LockExclusive();
  try {
    if (xoGetSize() == 0) {
      std::string s = kREP_ENTETE1;
      s += kREP_ENTETE2;
      s += kREP_GUID + sREPUTF8(__pszGUIDAnalyse()) + "\t;Analysis GUID\r\n";
      xWrite(static_cast<i64>(0), s.data(), static_cast<u32>(s.size()), nullptr);
    }
  } catch (...) {
    __UnlockExclusive();
    throw;
  }
  __UnlockExclusive();
}

bool CREP::__bFichierEstLaListe() {
  struct stat stOuvert {};
  struct stat stNom {};
  if (::fstat(nGetDescripteur(), &stOuvert) != 0) return true;
  if (CDiskFileNoms::Unix_stat(m_sNom.c_str(), &stNom, nullptr) != 0) return false;
  return stOuvert.st_dev == stNom.st_dev && stOuvert.st_ino == stNom.st_ino;
}

int CREP::__LockExclusive() {
  if (m_nProfondeur == 0) {
    std::mutex* p = pREPMutexDe(m_sNom);
    p->lock();
    m_pMutexTenu = p;
    for (;;) {
      while (!bLock(kOFFSET_VERROU, 1)) {
        const int nErreur = errno;
        if (nErreur != EAGAIN && nErreur != EACCES && nErreur != static_cast<int>(0x80000000u)) {
          __ReleaseMutex();
          xThrowError(47, 6, kERREUR_PARAMETRE);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + std::rand() % 3));
      }
      if (__bFichierEstLaListe()) break;
      // Another process renamed a new list over this one while we waited.
      bUnlock(kOFFSET_VERROU, 1);
      const int nAcces = m_nAcces;
      CDiskFileCache::Close();
      try {
        __xOuvreFichier(m_sNom);
      } catch (...) {
        m_nAcces = -1;
        __ReleaseMutex();
        throw;
      }
      if (nAcces == 0) m_nAcces = 0;
    }
  }
  return ++m_nProfondeur;
}

void CREP::__UnlockExclusive() {
  --m_nProfondeur;
  if (m_nProfondeur <= 0) {
    if (bIsOpen()) bUnlock(kOFFSET_VERROU, 1);
    m_nProfondeur = 0;
    __ReleaseMutex();
  }
}

void CREP::__End() {
  __UnlockExclusive();
  if (m_nProfondeur == 0) Close();
}

// ---- Choosing a list -------------------------------------------------------

void CREP::xOpenSpecific(const wchar_t* pszRepertoire, const wchar_t* pszNom) {
  if (bIsOpen()) Close();
  std::wstring sNom;
  if (pszNom != nullptr && *pszNom != 0) {
    sNom = pszNom;
    if (sNom.size() > kTAILLE_CHEMIN - 1) sNom.resize(kTAILLE_CHEMIN - 1);
  } else if (m_pclAnalyse != nullptr) {
    sNom = sREPBaseNom(m_pclAnalyse->pszGetNomAnalyse());
  }
  std::wstring sRep = pszRepertoire != nullptr ? pszRepertoire : L"";
  if (!sRep.empty() && sRep.back() != L'/') sRep += L'/';
  const std::wstring sChemin = sRep + sREPMappeFichier(sNom) + L".rep";
  __xOpen(sChemin.c_str(), true, false);
  Close();
  if (m_dwGestion != 3) __WriteToQBRep(m_sNom.c_str());
}

void CREP::xInitFromREPName(const wchar_t* pszChemin) {
  if (bIsOpen()) Close();
  const std::wstring s = s_sMappeNom(pszChemin != nullptr ? pszChemin : L"");
  xOpen(s.c_str(), ACCESS_LECTURE, SHARE_AUCUN, CREATE_OUVRE, FLAG_AUCUN, nullptr);
  m_nAcces = 0;
  m_sNom = s;
}

void CREP::InitFromVJDName(const wchar_t* pszCheminAnalyse, const wchar_t* pszGUIDAnalyse) {
  try {
    xInitFromREPName(s_sBuildREPName(pszCheminAnalyse, pszGUIDAnalyse).c_str());
  } catch (CXError&) {
    Close();
  }
}

void CREP::xCreate() {
  if (bIsOpen()) Close();
  if (m_sNom.empty()) xThrowError(47, 7, kERREUR_PARAMETRE);
  const std::wstring s = m_sNom;
  __xOuvreFichier(s, CREATE_CREE);
  __xInitHeader();
}

void CREP::xDestroy() {
  if (bIsOpen()) Close();
  if (m_sNom.empty()) return;
  _CXErrorModule7 clErreur;
  if (!CDiskFile::bDelete(m_sNom.c_str(), &clErreur)) {
    QBAddReferenceIE(&clErreur, 47, 3);
    xThrowError(&clErreur, 1);
  }
}

// ---- Lines -----------------------------------------------------------------

bool CREP::_xbReadLine(char* pszOut, unsigned nCapacite, bool* pbSuite) {
  *pbSuite = false;
  if (nCapacite > 0) pszOut[0] = 0;
  unsigned n = 0;
  bool bLu = false;
  i64 o = oGetOffset();
  char ac[kREP_BLOC_LECTURE];
  for (;;) {
    u32 nLu = 0;
    xRead(ac, kREP_BLOC_LECTURE, &nLu);
    if (nLu == 0) {
      xSeek(o, SEEK_DEBUT);
      return bLu;
    }
    bLu = true;
    bool bRelu = false;
    for (u32 i = 0; i < nLu; ++i) {
      const char c = ac[i];
      if (c == '\r' || c == '\n') {
        if (c == '\r' && i + 1 == nLu && nLu == kREP_BLOC_LECTURE) {
          // The CR ends a full chunk: read it again at the start of the next.
          o += i;
          xSeek(o, SEEK_DEBUT);
          bRelu = true;
          break;
        }
        i64 oFin = o + i + 1;
        if (c == '\r' && i + 1 < nLu && ac[i + 1] == '\n') ++oFin;
        xSeek(oFin, SEEK_DEBUT);
        return true;
      }
      if (n + 1 >= nCapacite) {
        *pbSuite = true;
        xSeek(o + i, SEEK_DEBUT);
        return true;
      }
      pszOut[n++] = c;
      pszOut[n] = 0;
    }
    if (!bRelu) o += nLu;
  }
}

int CREP::__xeParseLine(char* pszLigne, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                        wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur, signed char bVerifie) {
  if (char* p = std::strchr(pszLigne, ';')) *p = 0;
  if (char* p = std::strstr(pszLigne, "\r\n")) *p = 0;
  char* psz = pszREPStrip(pszLigne);
  if (*psz == 0 || std::strncmp(psz, kREP_GUID, std::strlen(kREP_GUID)) == 0) return 2;
  bool bServeur = false;
  bool bUTF8 = false;
  const char* apszMots[] = {kREP_CS_UTF8, kREP_CS, kREP_LOCAL_UTF8, kREP_LOCAL};
  int nMot = -1;
  for (int i = 0; i < 4; ++i) {
    if (std::strncmp(psz, apszMots[i], std::strlen(apszMots[i])) == 0) {
      nMot = i;
      break;
    }
  }
  if (nMot < 0) return 2;
  bServeur = nMot < 2;
  bUTF8 = nMot == 0 || nMot == 2;
  psz += std::strlen(apszMots[nMot]);
  if (bServeur && piServeur == nullptr) return 2;
  // The fields, cut at TABs; one TAB more ends the last one.
  const int nChamps = bServeur ? 6 : 3;
  char* apChamp[6] = {};
  apChamp[0] = psz;
  for (int i = 1; i < nChamps; ++i) {
    char* pTab = std::strchr(apChamp[i - 1], '\t');
    if (pTab == nullptr) return 2;
    *pTab = 0;
    apChamp[i] = pTab + 1;
  }
  if (char* pTab = std::strchr(apChamp[nChamps - 1], '\t')) *pTab = 0;
  for (int i = 1; i < nChamps; ++i) apChamp[i] = pszREPStrip(apChamp[i]);
  const std::wstring sGUID = sREPVersWide(apChamp[0], bUTF8, kTAILLE_GUID - 1);
  const std::wstring sChemin = sREPVersWide(apChamp[2], bUTF8, kTAILLE_CHEMIN - 1);
  std::wstring sNomServeur, sAdresse, sBase;
  if (bServeur) {
    sNomServeur = sREPVersWide(apChamp[3], bUTF8, kTAILLE_SERVEUR - 1);
    sAdresse = sREPVersWide(apChamp[4], bUTF8, kTAILLE_SERVEUR - 1);
    sBase = sREPVersWide(apChamp[5], bUTF8, kTAILLE_CHEMIN - 1);
  }
  if (bVerifie && !__xbCheckValidity(sGUID.c_str(), sChemin.c_str(), bServeur ? sNomServeur.c_str() : nullptr,
                                     bServeur ? sBase.c_str() : nullptr)) {
    return 1;
  }
  REPCopie(pszGUID, nGUID, sGUID);
  REPCopie(pszChemin, nChemin, sChemin);
  if (pszLogique != nullptr && nLogique > 0) REPCopie(pszLogique, nLogique, sREPVersWide(apChamp[1], bUTF8, nLogique - 1));
  if (piServeur != nullptr) {
    piServeur->SetOnServer(bServeur ? 1 : 0);
    if (bServeur) {
      piServeur->SetDataBase(sBase.c_str());
      piServeur->SetServerName(sNomServeur.c_str());
      piServeur->SetServerIP(sAdresse.c_str());
    }
  }
  return 0;
}

bool CREP::__xbCheckValidity(const wchar_t* pszGUID, const wchar_t* pszChemin, const wchar_t* pszServeur,
                             const wchar_t* pszBase) {
  if (m_pclAnalyse != nullptr) {
    std::wstring s = pszGUID;
    if (s.size() > 32) s.resize(32);
    stVJDINFOFICHIER st;
    if (!m_pclAnalyse->xbGetInfoFichierGUID(s.c_str(), &st)) return false;
  }
  if (pszServeur == nullptr || *pszServeur == 0) return bREPExiste(pszChemin);
  // A server's file: asked of a client of that server from the client
  // cache, given back after; any failure on the way makes the entry invalid.
  CCacheManager* pclCaches = gpclCacheManager;
  if (pclCaches == nullptr) return false;
  CQBClient* pclClient = nullptr;
  try {
    pclClient = pclCaches->xOpenQBClient(pszServeur, m_pclConnecteur);
  } catch (CXError&) {
    return false;
  }
  bool bExiste = false;
  _CXErrorModule7 clErreur;
  const u32 dwStatut = pclClient->dwFichierExistOnDisk(pszBase != nullptr ? pszBase : L"", pszChemin, &bExiste,
                                                       &clErreur);
  pclCaches->FermeQBClient(pclClient);
  return dwStatut == CQBClient::kSTATUT_SUCCES && bExiste;
}

// ---- Searching and adding --------------------------------------------------

std::string CREP::__xLitTout() {
  std::string s;
  const i64 nTaille = xoGetSize();
  std::vector<char> tab(kREP_MORCEAU);
  i64 o = 0;
  while (o < nTaille) {
    u32 nLu = 0;
    CDiskFile::xRead(o, tab.data(), kREP_MORCEAU, &nLu);
    if (nLu == 0) break;
    s.append(tab.data(), nLu);
    o += nLu;
  }
  return s;
}

bool CREP::__xbExist(const wchar_t* pszGUID, const wchar_t* pszLogique, const wchar_t* pszChemin, bool bServeur,
                     const wchar_t* pszServeur, const wchar_t* pszAdresse, const wchar_t* pszBase) {
  const std::wstring sChemin = sREPCheminCompare(pszChemin, kTAILLE_CHEMIN - 1);
  __xOpen(nullptr, false, false);
  __LockExclusive();
  try {
    for (;;) {
      std::string sTexte = __xLitTout();
      const std::size_t nNul = sTexte.find('\0');
      if (nNul != std::string::npos) sTexte.resize(nNul);
      std::size_t i = 0;
      while (i < sTexte.size()) {
        std::size_t j = sTexte.find_first_of("\r\n", i);
        if (j == std::string::npos) j = sTexte.size();
        if (j - i > kREP_MORCEAU) break;
        std::vector<char> tabLigne(sTexte.begin() + static_cast<std::ptrdiff_t>(i),
                                   sTexte.begin() + static_cast<std::ptrdiff_t>(j));
        tabLigne.push_back(0);
        i = sTexte.find_first_not_of("\r\n", j);
        if (i == std::string::npos) i = sTexte.size();
        wchar_t szGUID[kTAILLE_GUID];
        std::vector<wchar_t> tabLogique(tabLigne.size() + 1);
        wchar_t szChemin[kTAILLE_CHEMIN];
        CInfoRepCS clServeur;
        if (__xeParseLine(tabLigne.data(), szGUID, kTAILLE_GUID, tabLogique.data(),
                          static_cast<unsigned>(tabLogique.size()), szChemin, kTAILLE_CHEMIN, &clServeur, 0) != 0) {
          continue;
        }
        if (std::wcscmp(szGUID, pszGUID) != 0 || !bREPEgalSansCasse(tabLogique.data(), pszLogique) ||
            sREPCheminCompare(szChemin, kTAILLE_CHEMIN - 1) != sChemin || clServeur.bIsOnServeur() != bServeur) {
          continue;
        }
        if (bServeur && (!bREPEgalSansCasse(clServeur.pszGetServerName(), pszServeur) ||
                         !bREPEgalSansCasse(clServeur.pszGetServerIP(), pszAdresse) ||
                         !bREPEgalSansCasse(clServeur.pszGetDataBaseName(), pszBase))) {
          continue;
        }
        __End();
        return true;
      }
      if (!__bGoOnQBREPINI_REP()) break;
    }
  } catch (...) {
    __End();
    throw;
  }
  __End();
  return false;
}

void CREP::__xEcritLigne(const std::string& sLigne) {
  const i64 o = xoGetSize();
  xWrite(o, sLigne.data(), static_cast<u32>(sLigne.size()), nullptr);
}

void CREP::xAdd(const wchar_t* pszGUID, const wchar_t* pszLogique, const wchar_t* pszChemin) {
  if (m_dwGestion == 0) return;
  __xOpen(nullptr, false, false);
  __LockExclusive();
  try {
    if (m_nAcces == 2) {
      wchar_t szStandard[kTAILLE_CHEMIN];
      std::wstring sChemin = pszChemin;
      if (bREPExiste(sChemin) && CDiskFile::bStandardizeExistingFileName(szStandard, kTAILLE_CHEMIN, pszChemin)) {
        sChemin = szStandard;
      }
      if (!bREPChampLisible(pszGUID, false) || !bREPChampLisible(pszLogique, false) ||
          !bREPChampLisible(sChemin.c_str(), true))
        xThrowError(47, 5, kERREUR_PARAMETRE);
      const std::string sLigne =
          kREP_LOCAL_UTF8 + sREPUTF8(pszGUID) + "\t" + sREPUTF8(pszLogique) + "\t" + sREPUTF8(sChemin.c_str()) + "\r\n";
      if (sLigne.size() > kTAILLE_LIGNE - 1) xThrowError(47, 5, kERREUR_PARAMETRE);
      if (!__xbExist(pszGUID, pszLogique, sChemin.c_str(), false, nullptr, nullptr, nullptr)) __xEcritLigne(sLigne);
    }
  } catch (...) {
    __End();
    throw;
  }
  __End();
}

void CREP::xAdd(const wchar_t* pszGUID, const wchar_t* pszLogique, const wchar_t* pszChemin, const wchar_t* pszServeur,
                const wchar_t* pszAdresse, const wchar_t* pszBase) {
  if (m_dwGestion == 0) return;
  __xOpen(nullptr, false, false);
  __LockExclusive();
  try {
    if (m_nAcces == 2) {
      for (const wchar_t* psz : {pszGUID, pszLogique, pszChemin, pszServeur, pszAdresse})
        if (!bREPChampLisible(psz, false)) xThrowError(47, 5, kERREUR_PARAMETRE);
      if (!bREPChampLisible(pszBase, true)) xThrowError(47, 5, kERREUR_PARAMETRE);
      const std::string sLigne = kREP_CS_UTF8 + sREPUTF8(pszGUID) + "\t" + sREPUTF8(pszLogique) + "\t" +
                                 sREPUTF8(pszChemin) + "\t" + sREPUTF8(pszServeur) + "\t" + sREPUTF8(pszAdresse) +
                                 "\t" + sREPUTF8(pszBase) + "\r\n";
      if (sLigne.size() > kTAILLE_LIGNE - 1) xThrowError(47, 5, kERREUR_PARAMETRE);
      if (!__xbExist(pszGUID, pszLogique, pszChemin, true, pszServeur, pszAdresse, pszBase)) __xEcritLigne(sLigne);
    }
  } catch (...) {
    __End();
    throw;
  }
  __End();
}

void CREP::xAdd(CTableQB* pclTable) {
  const CTableDesc* pclDesc = pclTable->pclGetTableDesc();
  if (pclDesc == nullptr) return;
  wchar_t szFic[CTable::kTAILLE_NOM] = {};
  static_cast<CTable*>(pclTable)->BuildFICName(szFic);
  // A data file whose entry would not read back as written (a ';' in its
  // folder's name, say) is left out of the list: its opening goes on.
  if (!bREPChampLisible(pclDesc->pszGetTableGUID(), false) || !bREPChampLisible(pclDesc->pszGetLogicalName(), false) ||
      !bREPChampLisible(szFic, true))
    return;
  xAdd(pclDesc->pszGetTableGUID(), pclDesc->pszGetLogicalName(), szFic);
}

// ---- Copy for another context ----------------------------------------------

void CREP::vxCopyContext(CContext*, const CREP* pclSource, CHashTableBounce* pclCopies, ICopyContextInfo*, u32) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    pclCopies->xAddElement(const_cast<CREP*>(pclSource), this);
  }
  m_dwGestion = pclSource->m_dwGestion;
  m_nProfondeur = 0;
  m_nAcces = -1;
  m_bRedirige = pclSource->m_bRedirige;
  m_bNomParse = pclSource->m_bNomParse;
  m_sNomParse = pclSource->m_sNomParse;
  m_pclAnalyse = pclSource->m_pclAnalyse;
  m_sNom = pclSource->m_sNom;
}

CREP* CREP::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                             u32 nOptions) const {
  CREP* pcl = new CREP();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    delete pcl;
    return nullptr;
  }
  return pcl;
}

// ---- The redirected list ---------------------------------------------------

bool CREP::__bGoOnQBREPINI_REP() {
  m_bRedirige = false;
  if (m_pclAnalyse == nullptr || m_bTemporaire) return false;
  const std::wstring sValeur = s_sGetFromQBRep(m_pclAnalyse->pszGetGUIDAnalyse());
  if (sValeur.empty()) return false;
  wchar_t szComplet[kTAILLE_CHEMIN];
  std::wstring sChemin = sValeur;
  if (CDiskFile::bGetFullPath(szComplet, kTAILLE_CHEMIN, sValeur.c_str(), nullptr, nullptr)) sChemin = szComplet;
  wchar_t szActuel[kTAILLE_CHEMIN];
  wchar_t szAutre[kTAILLE_CHEMIN];
  if (!bREPExiste(m_sNom) || !bREPExiste(sChemin) ||
      !CDiskFile::bStandardizeExistingFileName(szActuel, kTAILLE_CHEMIN, m_sNom.c_str()) ||
      !CDiskFile::bStandardizeExistingFileName(szAutre, kTAILLE_CHEMIN, sChemin.c_str()) ||
      CDiskFile::bSameFileName(szActuel, szAutre)) {
    return false;
  }
  const int nProfondeur = m_nProfondeur;
  try {
    __xOpen(szAutre, true, false);
    m_bRedirige = true;
    m_bNomParse = true;
    m_sNomParse = m_sNom;
    if (nProfondeur > 0) {
      __LockExclusive();
      m_nProfondeur = nProfondeur;
    }
  } catch (CXError&) {
    m_sNom.clear();
    m_bRedirige = false;
    return false;
  }
  return true;
}

// ---- Browsing --------------------------------------------------------------

bool CREP::xbGetFirst(void** pHandle, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                      wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur, signed char bVerifie,
                      signed char bSupprimeInvalides) {
  GetClose(pHandle);
  STHandle* pst = new STHandle;
  pst->bVerifie = bVerifie;
  pst->bSupprime = bSupprimeInvalides;
  *pHandle = pst;
  m_bNomParse = false;
  m_sNomParse.clear();
  return xbGetNext(pHandle, pszGUID, nGUID, pszLogique, nLogique, pszChemin, nChemin, piServeur);
}

bool CREP::xbGetNext(void** pHandle, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                     wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur) {
  if (pHandle == nullptr || *pHandle == nullptr) {
    REPVide(pszGUID, nGUID);
    REPVide(pszLogique, nLogique);
    REPVide(pszChemin, nChemin);
    return false;
  }
  STHandle* pst = static_cast<STHandle*>(*pHandle);
  bool b = false;
  try {
    __xOpen(nullptr, false, true);
    __LockExclusive();
    try {
      b = __xbGetNext(pst, pszGUID, nGUID, pszLogique, nLogique, pszChemin, nChemin, piServeur);
    } catch (...) {
      __End();
      throw;
    }
    __End();
  } catch (...) {
    REPVide(pszGUID, nGUID);
    REPVide(pszLogique, nLogique);
    REPVide(pszChemin, nChemin);
    GetClose(pHandle);
    throw;
  }
  if (!b) GetClose(pHandle);
  return b;
}

bool CREP::__xbGetNext(STHandle* pst, wchar_t* pszGUID, unsigned nGUID, wchar_t* pszLogique, unsigned nLogique,
                       wchar_t* pszChemin, unsigned nChemin, IInfoRepCS* piServeur) {
  for (;;) {
    xSeek(pst->oSuivant, SEEK_DEBUT);
    pst->oDebut = pst->oSuivant;
    char szLigne[kTAILLE_LIGNE];
    bool bSuite = false;
    while (_xbReadLine(szLigne, kTAILLE_LIGNE, &bSuite)) {
      const i64 oApres = oGetOffset();
      const int n = __xeParseLine(szLigne, pszGUID, nGUID, pszLogique, nLogique, pszChemin, nChemin, piServeur,
                                  pst->bVerifie);
      if (n == 0) {
        pst->oSuivant = oApres;
        pst->sLigne.resize(static_cast<std::size_t>(oApres - pst->oDebut));
        if (!pst->sLigne.empty()) CDiskFile::xRead(pst->oDebut, pst->sLigne.data(), static_cast<u32>(pst->sLigne.size()), nullptr);
        xSeek(oApres, SEEK_DEBUT);
        return true;
      }
      // The rest of a long line is no line of its own.
      while (bSuite) _xbReadLine(szLigne, kTAILLE_LIGNE, &bSuite);
      if (n == 1 && pst->bSupprime) {
        const i64 oFin = oGetOffset();
        __xDelSousVerrou(pst->oDebut, oFin - pst->oDebut);
        xSeek(pst->oDebut, SEEK_DEBUT);
        continue;
      }
      pst->oDebut = oGetOffset();
    }
    REPVide(pszGUID, nGUID);
    REPVide(pszLogique, nLogique);
    REPVide(pszChemin, nChemin);
    if (!__bGoOnQBREPINI_REP()) return false;
    pst->oDebut = 0;
    pst->oSuivant = 0;
    pst->bSupprime = 0;
  }
}

void CREP::GetClose(void** pHandle) {
  if (pHandle == nullptr || *pHandle == nullptr) return;
  delete static_cast<STHandle*>(*pHandle);
  *pHandle = nullptr;
}

// ---- Removing and rewriting ------------------------------------------------

void CREP::__xRemplaceContenu(const std::string& sContenu) {
  const std::wstring sRepertoire = sREPRepertoire(m_sNom);
  wchar_t szTemp[kTAILLE_CHEMIN];
  _CXErrorModule7 clErreur;
  if (!CDiskFile::bGetTempName(szTemp, sRepertoire.empty() ? nullptr : sRepertoire.c_str(), L"qb", &clErreur)) {
    QBAddReferenceIE(&clErreur, 47, 1);
    xThrowError(&clErreur, 1);
  }
  CDiskFile clTemp;
  try {
    clTemp.xOpen(szTemp, ACCESS_LECTURE_ECRITURE, SHARE_AUCUN, CREATE_OUVRE, FLAG_AUCUN, nullptr);
    if (!sContenu.empty()) clTemp.xWrite(static_cast<i64>(0), sContenu.data(), static_cast<u32>(sContenu.size()), nullptr);
    clTemp.xFlush();
    // The new list is ours before anyone can see it under the list's name.
    if (!clTemp.bLock(kOFFSET_VERROU, 1)) xThrowError(47, 2, kERREUR_PARAMETRE);
    struct stat st {};
    if (::fstat(nGetDescripteur(), &st) == 0) ::fchmod(clTemp.nGetDescripteur(), st.st_mode & 07777);
    std::string sDe, sVers;
    if (!plateforme::bWideVersUTF8(szTemp, sDe) || !plateforme::bWideVersUTF8(m_sNom.c_str(), sVers) ||
        ::rename(sDe.c_str(), sVers.c_str()) != 0) {
      clErreur.SetSystemErrorMessage(static_cast<unsigned>(errno), L"rename");
      QBAddReferenceIE(&clErreur, 47, 2);
      xThrowError(&clErreur, 1);
    }
  } catch (...) {
    clTemp.Close();
    CDiskFile::bDelete(szTemp);
    throw;
  }
  std::string sRep;
  if (plateforme::bWideVersUTF8(sRepertoire.empty() ? L"." : sRepertoire.c_str(), sRep)) {
    const int fd = ::open(sRep.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  // Reopened on the new file while the temporary object still holds it:
  // the process keeps the lock it took there.
  const int nAcces = m_nAcces;
  CDiskFileCache::Close();
  __xOuvreFichier(m_sNom);
  m_nAcces = nAcces;
  clTemp.Close();
}

void CREP::__xDelSousVerrou(i64 oDebut, i64 oLongueur) {
  if (oLongueur <= 0 || m_nAcces != 2) return;
  std::string s = __xLitTout();
  if (oDebut < 0 || oDebut + oLongueur > static_cast<i64>(s.size())) return;
  s.erase(static_cast<std::size_t>(oDebut), static_cast<std::size_t>(oLongueur));
  __xRemplaceContenu(s);
  xSeek(oDebut, SEEK_DEBUT);
}

void CREP::xDel(i64 oDebut, i64 oLongueur) {
  __xOpen(nullptr, false, true);
  __LockExclusive();
  try {
    __xDelSousVerrou(oDebut, oLongueur);
  } catch (...) {
    __End();
    throw;
  }
  __End();
}

void CREP::xDelLine(void** pHandle) {
  if (pHandle == nullptr || *pHandle == nullptr) return;
  STHandle* pst = static_cast<STHandle*>(*pHandle);
  if (pst->sLigne.empty()) return;
  __xOpen(nullptr, false, true);
  __LockExclusive();
  try {
    const std::string s = __xLitTout();
    i64 o = -1;
    const std::size_t n = pst->sLigne.size();
    if (pst->oDebut >= 0 && static_cast<std::size_t>(pst->oDebut) + n <= s.size() &&
        s.compare(static_cast<std::size_t>(pst->oDebut), n, pst->sLigne) == 0) {
      o = pst->oDebut;
    } else {
      // The list changed since the line was read: the same line elsewhere.
      for (std::size_t i = s.find(pst->sLigne); i != std::string::npos; i = s.find(pst->sLigne, i + 1)) {
        if (i == 0 || s[i - 1] == '\n' || s[i - 1] == '\r') {
          o = static_cast<i64>(i);
          break;
        }
      }
    }
    if (o >= 0) {
      __xDelSousVerrou(o, static_cast<i64>(n));
      pst->oDebut = o;
    }
    pst->oSuivant = pst->oDebut;
    pst->sLigne.clear();
  } catch (...) {
    __End();
    throw;
  }
  __End();
}

std::wstring CREP::__sxListeTemporaire() {
  // The reserved name may hold capitals, which the list's own opening maps
  // away: the mapped name is then created exclusively (never a file or a
  // link someone else put there) and the reservation given back.
  for (int nEssai = 0;; ++nEssai) {
    wchar_t szReserve[kTAILLE_CHEMIN];
    _CXErrorModule7 clErreur;
    if (!CDiskFile::bGetTempName(szReserve, L"qb", &clErreur)) {
      QBAddReferenceIE(&clErreur, 47, 1);
      xThrowError(&clErreur, 1);
    }
    const std::wstring sListe = s_sMappeNom(szReserve);
    if (sListe == szReserve) return sListe;
    std::string s;
    const int fd = plateforme::bWideVersUTF8(sListe.c_str(), s)
                       ? ::open(s.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                       : -1;
    const int nErrno = fd >= 0 ? 0 : errno;
    CDiskFile::bDelete(szReserve);
    if (fd >= 0) {
      ::close(fd);
      return sListe;
    }
    if (nErrno != EEXIST || nEssai >= 100) {
      clErreur.SetSystemErrorMessage(static_cast<unsigned>(nErrno), L"open");
      QBAddReferenceIE(&clErreur, 47, 1);
      xThrowError(&clErreur, 1);
    }
  }
}

void CREP::xClean() {
  CREP clTemp;
  clTemp.m_bTemporaire = true;
  __xOpen(nullptr, false, false);
  __LockExclusive();
  void* pHandle = nullptr;
  std::string sContenu;
  try {
    const std::wstring sTemp = __sxListeTemporaire();
    try {
      clTemp.m_pclAnalyse = m_pclAnalyse;
      clTemp.__xOpen(sTemp.c_str(), true, false);
      clTemp.Close();
      STHandle* pst = new STHandle;
      pst->bVerifie = 1;
      pHandle = pst;
      m_bNomParse = false;
      m_sNomParse.clear();
      wchar_t szGUID[kTAILLE_GUID];
      wchar_t szLogique[kTAILLE_CHEMIN];
      wchar_t szChemin[kTAILLE_CHEMIN];
      CInfoRepCS clServeur;
      while (__xbGetNext(pst, szGUID, kTAILLE_GUID, szLogique, kTAILLE_CHEMIN, szChemin, kTAILLE_CHEMIN, &clServeur)) {
        if (clServeur.bIsOnServeur()) {
          clTemp.xAdd(szGUID, szLogique, szChemin, clServeur.pszGetServerName(), clServeur.pszGetServerIP(),
                      clServeur.pszGetDataBaseName());
        } else {
          clTemp.xAdd(szGUID, szLogique, szChemin);
        }
      }
      GetClose(&pHandle);
      clTemp.__xOpen(nullptr, false, false);
      sContenu = clTemp.__xLitTout();
      clTemp.Close();
      clTemp.xDestroy();
    } catch (...) {
      GetClose(&pHandle);
      clTemp.Close();
      CDiskFile::bDelete(sTemp.c_str());
      throw;
    }
    // The rewritten list replaces the list before the lock is given up, so
    // that what others add afterwards goes into the new list.
    __xRemplaceContenu(sContenu);
  } catch (...) {
    __End();
    throw;
  }
  __End();
}

// ---- Listing ---------------------------------------------------------------

void CREP::xBuildListREP(wchar_t** ppszOut, const wchar_t* pszFiltreLogique, const wchar_t* pszFiltreFichier,
                         unsigned nFlags) {
  *ppszOut = nullptr;
  const bool bTousLogiques = pszFiltreLogique == nullptr || std::wcscmp(pszFiltreLogique, L"*") == 0;
  if (bTousLogiques) {
    if (pszFiltreFichier != nullptr && *pszFiltreFichier != 0 && std::wcscmp(pszFiltreFichier, L"*") != 0) {
      xThrowError(47, 4, kERREUR_FILTRE);
    }
    pszFiltreLogique = nullptr;
    pszFiltreFichier = nullptr;
  } else if (pszFiltreFichier != nullptr && std::wcscmp(pszFiltreFichier, L"*") == 0) {
    pszFiltreFichier = nullptr;
  }
  std::wstring sTexte, sMajuscules;
  __xOpen(nullptr, false, false);
  __LockExclusive();
  STHandle* pst = new STHandle;
  pst->bVerifie = static_cast<signed char>(nFlags & 1);
  try {
    m_bNomParse = false;
    m_sNomParse.clear();
    wchar_t szLogique[kTAILLE_CHEMIN];
    wchar_t szChemin[kTAILLE_CHEMIN];
    CInfoRepCS clServeur;
    while (__xbGetNext(pst, nullptr, 0, szLogique, kTAILLE_CHEMIN, szChemin, kTAILLE_CHEMIN, &clServeur)) {
      const std::wstring sBase = sREPBaseNom(szChemin);
      if (pszFiltreLogique != nullptr && STR_nCompareW(szLogique, pszFiltreLogique, 3) != 0) continue;
      if (pszFiltreFichier != nullptr && STR_nCompareW(sBase.c_str(), pszFiltreFichier, 3) != 0) continue;
      std::wstring sRep = szChemin;
      const std::size_t n = sRep.find_last_of(L"/\\");
      sRep = n == std::wstring::npos ? std::wstring() : sRep.substr(0, n + 1);
      std::wstring sLigne = std::wstring(szLogique) + L"\t" + sBase + L"\t" + sRep;
      if (clServeur.bIsOnServeur()) {
        sLigne += L"\t" + std::wstring(clServeur.pszGetServerName()) + L"\t" + clServeur.pszGetDataBaseName();
      }
      sLigne += L"\r\n";
      const std::wstring sMaj = sREPMajuscule(sLigne);
      if (sMajuscules.find(sMaj) != std::wstring::npos) continue;
      sMajuscules += sMaj;
      sTexte += sLigne;
    }
  } catch (...) {
    delete pst;
    __End();
    throw;
  }
  delete pst;
  __End();
  if (sTexte.size() >= 2) sTexte.resize(sTexte.size() - 2);
  *ppszOut = pszREPBloc(sTexte);
}

wchar_t* CREP::pszGetRepList(const wchar_t* pszCheminRepertoire, const wchar_t* pszCheminAnalyse,
                             const wchar_t* pszGUIDAnalyse) {
  std::vector<std::wstring> tab;
  auto Ajoute = [&tab](const std::wstring& s) {
    for (const std::wstring& t : tab) {
      if (t == s) return;
    }
    tab.push_back(s);
  };
  const std::wstring sDefaut = s_sNomDansRepertoireAnalyse(pszCheminAnalyse);
  if (pszCheminAnalyse != nullptr && *pszCheminAnalyse != 0 && bREPExiste(sDefaut)) Ajoute(sDefaut);
  if (pszCheminRepertoire != nullptr && *pszCheminRepertoire != 0) {
    std::wstring sRep = sREPMinuscule(sREPRepertoire(pszCheminRepertoire));
    if (!sRep.empty() && sRep.back() != L'/') sRep += L'/';
    const std::wstring sBase = sREPBaseNom(pszCheminAnalyse != nullptr ? pszCheminAnalyse : L"");
    const std::wstring s = sRep + sBase + L".rep";
    // On a file system that tells cases apart, the list opened in that
    // directory is under the name its opening gave it (the directory as it
    // is, the base name mapped): the one found is listed.
    std::wstring sOuvert = sREPRepertoire(pszCheminRepertoire);
    if (!sOuvert.empty() && sOuvert.back() != L'/') sOuvert += L'/';
    sOuvert += sREPMappeFichier(sBase) + L".rep";
    if (bREPExiste(s))
      Ajoute(s);
    else if (bREPExiste(sOuvert))
      Ajoute(sOuvert);
  }
  const std::wstring sRedirige = s_sGetFromQBRep(pszGUIDAnalyse);
  if (!sRedirige.empty()) Ajoute(sRedirige);
  std::wstring sTexte;
  for (std::size_t i = 0; i < tab.size(); ++i) {
    if (i > 0) sTexte += L"\r\n";
    sTexte += tab[i];
  }
  return pszREPBloc(sTexte);
}

}  // namespace vj
