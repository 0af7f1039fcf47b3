/*
 * Records the program's resource use and errors in a shared-memory zone that another process sets
 * up, and signals each stored record. Init opens the zone, the mutex and the signal, then writes a
 * start record. The vAjoute methods filter and convert their input into an STRecord; __EcritRecord
 * adds identity and date, and s_nEcritRecord fills the next slot. m_bInitialise gates all
 * recording. m_clMutexLocal serialises this process's threads and is taken before the interprocess
 * mutex; keep that order.
 */
#include "vm/startup/CCollecteurTopo.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "include/IInfoCtxCollecteur.h"
#include "include/STManipAUB.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CTString.h"
#include "util/values/CDateTimeBase.h"
#include "vm/utilities/CFileVersion.h"

namespace vj {

using namespace zonecollecte;

namespace {

constexpr u32 kPRODUIT_SANS_NOM_EXE = 30;
constexpr u32 kOPTION_NOM_EXE = 0x4;
constexpr int kNIVEAU_ERREUR_MIN = 2;
constexpr int kNIVEAU_ERREUR_MAX = 3;
constexpr const wchar_t* kCLE_VERSION = L"\\StringFileInfo\\040C04E4\\Version";

std::string sUTF8(const wchar_t* psz) {
  std::string s;
  // A null or unconvertible text becomes empty, so its field in the record is still written, with
  // no content.
  if (psz == nullptr || !plateforme::bWideVersUTF8(psz, s)) return std::string();
  return s;
}

// Reads little-endian byte by byte, so the address needs no alignment. The top byte is widened to
// u32 first, since shifting a value of 128 or more by 24 would not fit an int.
u32 nLit(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }
void Ecrit(u8* p, u32 n) {
  p[0] = static_cast<u8>(n);
  p[1] = static_cast<u8>(n >> 8);
  p[2] = static_cast<u8>(n >> 16);
  p[3] = static_cast<u8>(n >> 24);
}

// CR LF become 0x04.
std::string sSansCRLF(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only the pair is replaced: "a\r\nb" becomes three bytes, while a lone CR or LF is kept.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      r += '\x04';
      ++i;
    } else {
      r += s[i];
    }
  }
  return r;
}

// A slot being filled: each part is written only when it fits in full.
class CSlot {
 public:
  CSlot(u8* p, u32 n) : m_p(p), m_nPlace(n) {}
  // The room check of a part: its size plus nMarge must fit.
  bool bTexte(const std::string& s, u32 nMarge) {
    // m_nUtilise never exceeds m_nPlace, so the subtraction cannot wrap; the sum is made in 64
    // bits for the same reason.
    if (static_cast<u64>(s.size()) + nMarge > m_nPlace - m_nUtilise) return false;
    std::memcpy(m_p + m_nUtilise, s.data(), s.size());
    m_nUtilise += static_cast<u32>(s.size());
    return true;
  }
  // The text and CR LF, when nBesoin bytes (at least those written) are
  // free.
  bool bLigne(const std::string& s, u64 nBesoin) {
    const u64 nEcrit = static_cast<u64>(s.size()) + 2;
    // nBesoin may ask for more than is written: a login "bob" writes 5 bytes but needs 6 free. The
    // maximum covers a caller that asks for less, as the context line does with its size + 1.
    if (std::max(nBesoin, nEcrit) > m_nPlace - m_nUtilise) return false;
    return bTexte(s + "\r\n", 0);
  }
  bool bOctets(const void* p, u32 n, u32 nMarge) {
    if (static_cast<u64>(n) + nMarge > m_nPlace - m_nUtilise) return false;
    std::memcpy(m_p + m_nUtilise, p, n);
    m_nUtilise += n;
    return true;
  }
  bool bU32(u32 n) {
    u8 tab[4];
    Ecrit(tab, n);
    // The margin of 1 leaves a byte free after the part, enough for the terminator of an empty
    // version, which closes the record.
    return bOctets(tab, 4, 1);
  }
  bool bU16(u16 n) {
    const u8 tab[2] = {static_cast<u8>(n), static_cast<u8>(n >> 8)};
    return bOctets(tab, 2, 1);
  }
  bool bU8(u8 n) { return bOctets(&n, 1, 1); }
  bool bTexteZ(const std::string& s) { return bOctets(s.c_str(), static_cast<u32>(s.size()) + 1, 1); }
  u32 nUtilise() const { return m_nUtilise; }
  u8* pAdresse(u32 n) { return m_p + n; }

 private:
  u8* m_p;
  u32 m_nPlace;
  u32 m_nUtilise = 0;
};

}  // namespace

CCollecteurTopo::CCollecteurTopo(const wchar_t* pszZone, const wchar_t* pszSignal, const wchar_t* pszMutex)
    : m_sNomZone(pszZone != nullptr ? pszZone : L""),
      m_sNomSignal(pszSignal != nullptr ? pszSignal : L""),
      m_sNomMutex(pszMutex != nullptr ? pszMutex : L"") {}

// Term does nothing when the object was never initialised or was already closed.
CCollecteurTopo::~CCollecteurTopo() { Term(); }

void CCollecteurTopo::SetNoms(const wchar_t* pszZone, const wchar_t* pszSignal, const wchar_t* pszMutex) {
  std::lock_guard<std::mutex> verrou(m_clMutexLocal);
  // The names are fixed while the objects opened under them are in use.
  if (m_bInitialise) return;
  m_sNomZone = pszZone != nullptr ? pszZone : L"";
  m_sNomSignal = pszSignal != nullptr ? pszSignal : L"";
  m_sNomMutex = pszMutex != nullptr ? pszMutex : L"";
}

bool CCollecteurTopo::__bOuvre() {
  constexpr CVJSharedMemory::VJSharedMemoryAccess kLECTURE_ECRITURE = 1;
  // The zone: it must exist (never created here), belong to this user, be
  // closed to everyone else and hold at least its header.
  if (!m_clZone.bOpenMemory(m_sNomZone.c_str(), kLECTURE_ECRITURE)) return false;
  // The order matters: ownership is checked before the zone is mapped, and the size is read once
  // it is attached. From here on, each failure undoes the steps that succeeded, so a false answer
  // leaves nothing open.
  if (!m_clZone.bReserveAuProprietaire() || !m_clZone.bAttach(kLECTURE_ECRITURE) ||
      m_clZone.oGetSize() < static_cast<long long>(kTAILLE_ENTETE)) {
    m_clZone.bDetach();
    m_clZone.CloseMemory();
    return false;
  }
  if (!m_clMutex.bCreate(m_sNomMutex.c_str(), CVJSemProccess::PARTAGE_SESSION, 1, 1)) {
    m_clZone.bDetach();
    m_clZone.CloseMemory();
    return false;
  }
  if (!m_clSignal.bOpen(m_sNomSignal.c_str(), CVJSemProccess::PARTAGE_SESSION, 0, 0)) {
    m_clMutex.Close();
    m_clZone.bDetach();
    m_clZone.CloseMemory();
    return false;
  }
  return true;
}

void CCollecteurTopo::__Ferme() {
  m_clZone.bDetach();
  m_clZone.CloseMemory();
  m_clMutex.Close();
  m_clSignal.Close();
}

void CCollecteurTopo::__SetNomApplication(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3) {
  // Product 30 without option bit 0x4 is named by pszNom3, or by pszNom2 when that is null or
  // empty; every other case takes pszNom1.
  if (CInformationDLL::ms_nCodeProduitExecution == static_cast<int>(kPRODUIT_SANS_NOM_EXE) &&
      (CInformationDLL::ms_dwOptions & kOPTION_NOM_EXE) == 0) {
    m_sApplication = sUTF8(pszNom3 != nullptr && pszNom3[0] != 0 ? pszNom3 : pszNom2);
  } else {
    m_sApplication = sUTF8(pszNom1);
  }
}

void CCollecteurTopo::Init(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3) {
  if (!m_bActif || m_bInitialise) return;
  // A failed opening leaves the object uninitialised, so later records are dropped silently and
  // Init may be called again.
  if (!__bOuvre()) return;
  __SetNomApplication(pszNom1, pszNom2, pszNom3);
  // Uses the effective user; an identifier without an account entry gives an empty login.
  const passwd* pst = ::getpwuid(::geteuid());
  m_sLogin = pst != nullptr && pst->pw_name != nullptr ? pst->pw_name : "";
  // Must be set before the start record is written, because __EcritRecord drops everything while
  // it is false.
  m_bInitialise = true;
  STRecord st;
  st.nType = kTYPE_DEMARRAGE;
  __EcritRecord(st);
}

void CCollecteurTopo::InitAKP(const wchar_t* pszNom2, const wchar_t* pszNom3) {
  // Changes the name only for records written afterwards, since __EcritRecord copies it into each
  // one.
  __SetNomApplication(L"", pszNom2, pszNom3);
}

// A given version wins; otherwise it is looked up in the running executable's own version
// information. If any step of that fails, the previous m_sVersion is kept.
void CCollecteurTopo::InitVersion(const wchar_t* pszVersion) {
  if (pszVersion != nullptr && pszVersion[0] != 0) {
    m_sVersion = sUTF8(pszVersion);
    return;
  }
  char szExe[PATH_MAX + 1];
  const ssize_t n = ::readlink("/proc/self/exe", szExe, PATH_MAX);
  if (n <= 0) return;
  // readlink adds no terminator; the extra byte of the buffer is there for it.
  szExe[n] = 0;
  const std::wstring sExe = plateforme::swUTF8VersWide(szExe);
  CFileVersion clVersion;
  CXYString<wchar_t> str;
  if (clVersion.bLoad(sExe.c_str()) && clVersion.bGetStringValue(kCLE_VERSION, str)) {
    m_sVersion = sUTF8(str.pszGet());
  }
}

void CCollecteurTopo::Term() {
  // __EcritRecord and bGetServerURL hold this mutex for as long as they use the zone, so it cannot
  // be unmapped under them.
  std::lock_guard<std::mutex> verrou(m_clMutexLocal);
  if (!m_bInitialise) return;
  __Ferme();
  m_bInitialise = false;
}

bool CCollecteurTopo::__bPrendVerrou() { return m_clMutex.bTake(kATTENTE_VERROU, true); }

void CCollecteurTopo::__RendVerrou() { m_clMutex.bRend(true); }

// Answers 1 when a record was stored, 2 when the zone is full and 0 when nothing was written or
// the record was abandoned. The caller must hold the interprocess lock, because the slot count is
// read at the start and written back at the end.
int CCollecteurTopo::s_nEcritRecord(u8* pZone, std::size_t nTailleZone, const STRecord& st) {
  if (pZone == nullptr || nTailleZone < kTAILLE_ENTETE) return 0;
  if (nLit(pZone + kOFFSET_VERSION) > kVERSION_MAX || nLit(pZone + kOFFSET_ACTIF) == 0) return 0;
  const u32 nUtilises = nLit(pZone + kOFFSET_UTILISES);
  const u32 nCapacite = nLit(pZone + kOFFSET_CAPACITE);
  if (nUtilises >= nCapacite) {
    // A full zone keeps its existing records; the new one is only counted as lost.
    Ecrit(pZone + kOFFSET_PERDUS, nLit(pZone + kOFFSET_PERDUS) + 1);
    return 2;
  }
  // The slot must lie wholly inside the zone, after its header: the offsets
  // come from another process and are not trusted.
  const u64 nTailleSlot = nLit(pZone + kOFFSET_TAILLE_SLOT);
  // If the slots start at offset 1024 with 512 bytes each and 3 are used, the new slot begins at
  // 1024 + 3 * 512 = 2560. The 64-bit arithmetic keeps large header values from wrapping to a
  // small offset.
  const u64 nDebut = static_cast<u64>(nLit(pZone + kOFFSET_SLOTS)) + static_cast<u64>(nUtilises) * nTailleSlot;
  // nDebut is compared with the zone size before the subtraction, which would otherwise wrap.
  if (nTailleSlot == 0 || nDebut < kTAILLE_ENTETE || nDebut > nTailleZone || nTailleSlot > nTailleZone - nDebut) {
    return 0;
  }
  u8* pSlot = pZone + nDebut;
  // Clears the whole slot, so no bytes of earlier content remain behind a shorter record.
  std::memset(pSlot, 0, nTailleSlot);
  CSlot cl(pSlot, static_cast<u32>(nTailleSlot));

  // The chain stops at the first part that does not fit. The order of the parts is the record's
  // format, so a change here must be matched by whatever reads the zone.
  bool bOk = cl.bLigne("4", 4) && cl.bLigne(st.sApplication, st.sApplication.size() + 3) &&
             cl.bLigne(st.sLogin, st.sLogin.size() + 3) && cl.bLigne(st.sDate, 20) &&
             cl.bLigne(std::to_string(st.nType), 6);
  if (bOk && !st.bErreur) {
    bOk = cl.bLigne(st.sRessource, st.sRessource.size() + 3) && cl.bLigne(st.sContexte, st.sContexte.size() + 1);
  } else if (bOk && st.pclErreur != nullptr) {
    const CXError& e = *st.pclErreur;
    // Remembers where the length field goes; bU32(0) reserves it until the size of the error block
    // is known.
    const u32 nLongueur = cl.nUtilise();
    bOk = cl.bU32(0) && cl.bU8(static_cast<u8>(e.eGetErrorLevel())) && cl.bU8(st.bTraite ? 1 : 0) &&
          cl.bU32(e.nGetUserErrorCode()) && cl.bTexteZ(sUTF8(e.pszGetTraitmentCaption())) &&
          cl.bU16(e.wGetTraitmentLine()) && cl.bTexteZ(sUTF8(e.pszGetObjectName())) &&
          cl.bTexteZ(sSansCRLF(sUTF8(e.pszGetUserMessage()))) && cl.bTexteZ(sUTF8(e.pszGetFunctionName())) &&
          cl.bTexteZ(sUTF8(e.pszGetModName())) && cl.bTexteZ(sUTF8(e.pszGetModVersion())) &&
          cl.bU32(e.dwGetSystemErrorCode()) && cl.bTexteZ(sSansCRLF(sUTF8(e.pszGetSystemErrorMessage()))) &&
          cl.bTexteZ(sSansCRLF(sUTF8(e.pszGetDebugMessage())));
    // The length leaves out its own 4 bytes: a field at offset 40 with the block ending at 140
    // holds 96.
    if (bOk) Ecrit(cl.pAdresse(nLongueur), cl.nUtilise() - nLongueur - 4);
  }
  bOk = bOk && cl.bOctets(st.sVersion.c_str(), static_cast<u32>(st.sVersion.size()) + 1, 0);
  if (!bOk) {
    std::memset(pSlot, 0, nTailleSlot);  // abandoned: the slot stays zero
    // The count was not raised, so the next record takes the same slot.
    return 0;
  }
  // Raised last, once the slot is complete.
  Ecrit(pZone + kOFFSET_UTILISES, nUtilises + 1);
  return 1;
}

void CCollecteurTopo::__EcritRecord(STRecord& st) {
  std::lock_guard<std::mutex> verrou(m_clMutexLocal);
  // The callers' test of m_bInitialise merely saves work; this one, made under the lock, decides.
  if (!m_bInitialise || !m_clZone.bIsAttached()) return;
  st.sApplication = m_sApplication;
  st.sLogin = m_sLogin;
  st.sVersion = m_sVersion;
  CDateTimeBase clDate;
  clDate.InitDateCouranteUTC();
  char szDate[18];
  clDate.VersChaine(szDate, 17);
  st.sDate = szDate;
  // Taken after the fields and the date are ready, to hold up other processes as briefly as
  // possible. When the lock is not obtained the record is dropped.
  if (!__bPrendVerrou()) return;
  int n;
  try {
    n = s_nEcritRecord(static_cast<u8*>(m_clZone.pGetData()), static_cast<std::size_t>(m_clZone.oGetSize()), st);
  } catch (...) {
    // Building the lines allocates strings and may throw; without this release the interprocess
    // mutex would stay taken.
    __RendVerrou();
    throw;
  }
  __RendVerrou();
  // Signalled after the lock is given back, and only for a stored record: neither a full zone nor
  // an abandoned slot wakes the other side.
  if (n == 1) m_clSignal.bSetEvent();
}

void CCollecteurTopo::vAjouteRessource(IInfoCtxCollecteur* piContexte, int nType, const wchar_t* pszTexte) {
  vAjouteRessourceW(piContexte, nType, pszTexte);
}

void CCollecteurTopo::vAjouteRessourceExecParam(IInfoCtxCollecteur* piContexte, int nType, const STGetExecParam& st) {
  if (!m_bInitialise || st.nGenre == 0 || st.nGenre == 10 || st.nGenre == 11) return;
  const wchar_t* psz =
      st.pszNomPhysique != nullptr && st.pszNomPhysique[0] != 0 ? st.pszNomPhysique : st.pszNomLogique;
  if (psz != nullptr && psz[0] != 0) vAjouteRessource(piContexte, nType, psz);
}

namespace {
// The range test comes first because shifting by a negative count, or by 32 and more, is
// undefined.
bool bTypeAccepte(int nType) { return nType >= 0 && nType < 32 && ((kMASQUE_TYPES >> nType) & 1u) != 0; }
}  // namespace

void CCollecteurTopo::vAjouteRessourceW(IInfoCtxCollecteur* piContexte, int nType, const wchar_t* pszTexte) {
  if (!m_bInitialise || pszTexte == nullptr || pszTexte[0] == 0 || !bTypeAccepte(nType)) return;
  STRecord st;
  st.nType = nType;
  st.sRessource = sUTF8(pszTexte);
  if (piContexte != nullptr) {
    CXYString<wchar_t> str;
    // The context is asked for before __EcritRecord takes any lock, so this outside call does not
    // run under one.
    piContexte->vRemplitContexte(str);
    st.sContexte = sUTF8(str.pszGet());
  }
  __EcritRecord(st);
}

void CCollecteurTopo::vAjouteRessourceA(IInfoCtxCollecteur* piContexte, int nType, const char* pszTexte) {
  if (!m_bInitialise || pszTexte == nullptr || pszTexte[0] == 0 || !bTypeAccepte(nType)) return;
  CTString str;
  // Converted from Windows-1252, then passed to the wide form, which makes the record.
  str.SetANSIEx(pszTexte, -1, 1252);
  vAjouteRessourceW(piContexte, nType, str.pszGet());
}

void CCollecteurTopo::vAjouteRessourceAU(IInfoCtxCollecteur* piContexte, int nType, const STManipAUB* pst) {
  if (!m_bInitialise || pst == nullptr) return;
  if (pst->nType == STManipAUB::kUnicode) {
    vAjouteRessourceW(piContexte, nType, pst->pszGetStringW());
  } else if (pst->nType == STManipAUB::kAnsi) {
    vAjouteRessourceA(piContexte, nType, pst->pszGetStringA());
  }
}

void CCollecteurTopo::vAjouteErreur(const CXError* pclErreur, bool bTraite) {
  if (!m_bInitialise || pclErreur == nullptr) return;
  const int nNiveau = static_cast<int>(pclErreur->eGetErrorLevel());
  if (nNiveau < kNIVEAU_ERREUR_MIN || nNiveau > kNIVEAU_ERREUR_MAX) return;
  STRecord st;
  st.nType = kTYPE_ERREUR;
  st.bErreur = true;
  // Only the pointer is stored: the error must stay alive until this call returns, by which time
  // the record has been written or dropped.
  st.pclErreur = pclErreur;
  st.bTraite = bTraite;
  __EcritRecord(st);
}

void CCollecteurTopo::vAjouteUtiliseComposant(IInfoCtxCollecteur* piContexte, const wchar_t* pszNom,
                                              const wchar_t* pszTexte) {
  std::wstring s = pszNom != nullptr ? pszNom : L"";
  // The tab is added even without a name or text, so the two parts can be told apart and the
  // result is never empty.
  s += L'\t';
  if (pszTexte != nullptr) s += pszTexte;
  vAjouteRessource(piContexte, kTYPE_COMPOSANT, s.c_str());
}

bool CCollecteurTopo::bGetServerURL(CXYString<wchar_t>* pstrURL) {
  if (pstrURL == nullptr) return false;
  std::lock_guard<std::mutex> verrou(m_clMutexLocal);
  if (!m_bInitialise || !m_clZone.bIsAttached() || !__bPrendVerrou()) return false;
  u8* pZone = static_cast<u8*>(m_clZone.pGetData());
  // Forces a terminator at the end of the URL field, so building the string below stops inside the
  // zone whatever the other process wrote.
  pZone[kOFFSET_FIN_URL] = 0;
  const std::string s(reinterpret_cast<const char*>(pZone + kOFFSET_URL));
  // The URL has been copied by now, so the conversion needs no interprocess lock.
  __RendVerrou();
  const std::wstring w = plateforme::swUTF8VersWide(s.c_str());
  pstrURL->nAffecteConversion(w.c_str(), static_cast<int>(w.size()));
  return true;
}

}  // namespace vj
