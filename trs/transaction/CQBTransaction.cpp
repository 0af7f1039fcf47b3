// The local transaction of an engine context over its transaction file:
// the entries written and synced before each write, the commit, the
// rollback and the replay of interrupted transactions.
#include "trs/transaction/CQBTransaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>
#include <new>

#include "include/IQBContextExtended.h"
#include "trs/module/ErrorDef14.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/ObservateurDisque.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo14;

namespace {

// Record states the engine answers (HEtat).
constexpr int kTRS_ACTIF = 1;
constexpr int kTRS_SUPPRIME = 4;
constexpr u8 kTRS_FLAG_SUPPRIME = 0x80;
constexpr u8 kTRS_FLAG_RAYE = 0x40;
// Operation codes of the engine's writes.
constexpr u8 kTRS_AJOUT = 0;
constexpr u8 kTRS_ECRIT = 3;
// The write option that keeps the record's automatic identifier.
constexpr unsigned int kTRS_GARDE_ID = 0x100;
// The modification option that checks no duplicates: the records are put
// back one after the other, and a unique value the transaction moved from
// one record to another is, between two of them, held by both.
constexpr unsigned int kTRS_SANS_DOUBLONS = 0x8000;

std::string Trs_sUTF8(const std::wstring& s) {
  std::string r;
  for (wchar_t c : s) {
    u32 n = static_cast<u32>(c);
    if (n > 0x10FFFF || (n >= 0xD800 && n < 0xE000)) n = 0xFFFD;
    if (n < 0x80) {
      r.push_back(static_cast<char>(n));
    } else if (n < 0x800) {
      r.push_back(static_cast<char>(0xC0 | (n >> 6)));
      r.push_back(static_cast<char>(0x80 | (n & 0x3F)));
    } else if (n < 0x10000) {
      r.push_back(static_cast<char>(0xE0 | (n >> 12)));
      r.push_back(static_cast<char>(0x80 | ((n >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (n & 0x3F)));
    } else {
      r.push_back(static_cast<char>(0xF0 | (n >> 18)));
      r.push_back(static_cast<char>(0x80 | ((n >> 12) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | ((n >> 6) & 0x3F)));
      r.push_back(static_cast<char>(0x80 | (n & 0x3F)));
    }
  }
  return r;
}

std::wstring Trs_sLarge(const std::string& s) {
  std::wstring r;
  for (unsigned char c : s) r.push_back(static_cast<wchar_t>(c));  // the paths we make are shown only
  return r;
}

std::wstring Trs_sMajuscules(const wchar_t* psz) {
  std::wstring s;
  for (; psz != nullptr && *psz != 0; ++psz) s.push_back(static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*psz))));
  return s;
}

// The write lock of a file's first byte: true when this description holds
// it now, false when another holds it; errno set on another failure.
bool Trs_bVerrouille(int fd, bool* pbErreur) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = trs::kOCTET_VERROU;
  fl.l_len = 1;
  *pbErreur = false;
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
  *pbErreur = errno != EAGAIN && errno != EACCES;
  return false;
}

bool Trs_bLitTout(int fd, std::vector<u8>* pTab) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  pTab->resize(static_cast<std::size_t>(st.st_size));
  std::size_t i = 0;
  while (i < pTab->size()) {
    const ssize_t n = ::pread(fd, pTab->data() + i, pTab->size() - i, static_cast<off_t>(i));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

bool Trs_bEcritTout(int fd, const u8* p, std::size_t n, u64 o) {
  std::size_t i = 0;
  while (i < n) {
    const ssize_t r = DisquePwrite(fd, p + i, n - i, static_cast<off_t>(o + i));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    i += static_cast<std::size_t>(r);
  }
  return true;
}

// The component's error n with its arguments, thrown; the system's error
// beside when errno tells one.
template <class... A>
[[noreturn]] void Trs_xErreur(unsigned int n, A... args) {
  const int nSysteme = errno;
  CXError cl(&gstMyModuleInfo14, n, args...);
  if (nSysteme != 0 && n == ERR_TRS_FICHIER) {
    const char* psz = std::strerror(nSysteme);
    cl.SetSystemError(static_cast<unsigned int>(nSysteme), Trs_sLarge(psz != nullptr ? psz : "").c_str());
  }
  throw cl;
}

// A file of the family opened for a look or a replay, with its lock.
class CFichierOuvert {
 public:
  explicit CFichierOuvert(const std::string& sChemin) : m_sChemin(sChemin) {
    m_fd = ::open(sChemin.c_str(), O_RDWR | O_CLOEXEC);
  }
  ~CFichierOuvert() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CFichierOuvert(const CFichierOuvert&) = delete;
  CFichierOuvert& operator=(const CFichierOuvert&) = delete;
  bool bExiste() const { return m_fd >= 0; }
  // Whether this description now holds the file (nobody else did).
  bool xbVerrouille() {
    bool bErreur = false;
    if (Trs_bVerrouille(m_fd, &bErreur)) return true;
    if (bErreur) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(m_sChemin).c_str());
    return false;
  }
  trs::eLECTURE xeLit(trs::STFichierTrs* pst) {
    std::vector<u8> tab;
    if (!Trs_bLitTout(m_fd, &tab)) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(m_sChemin).c_str());
    return trs::eLitFichier(tab.data(), tab.size(), pst);
  }
  int fd() const { return m_fd; }
  const std::string& sChemin() const { return m_sChemin; }

 private:
  std::string m_sChemin;
  int m_fd = -1;
};

u32 Trs_nNumero() {
  static std::atomic<u32> s_nCompteur{0};
  const u32 n = static_cast<u32>(std::time(nullptr)) * 2654435761u ^ static_cast<u32>(::getpid()) * 40503u ^
                ((s_nCompteur.fetch_add(1) + 1) * 97u);
  return (n & 0x7FFFFFFFu) != 0 ? (n & 0x7FFFFFFFu) : 1u;
}

// The writes a file's entries tell: the entries of a series' filler and of
// the slots given back name no record.
std::size_t nTrsEcritures(const trs::STFichierTrs& st) {
  std::size_t n = 0;
  for (const trs::STEntreeTrs& e : st.tabEntrees)
    if (e.llEnregistrement != trs::kENREGISTREMENT_HORS_FICHIER) ++n;
  return n;
}

// The description of an interrupted transaction, as the language shows it.
std::wstring Trs_sDescription(const std::string& sChemin, const trs::STFichierTrs& st, bool bEndommage) {
  if (bEndommage) return L"Damaged transaction file " + Trs_sLarge(sChemin);
  if (st.stEntete.eEtat == trs::ETAT_VALIDEE)
    return L"Committed transaction " + std::to_wstring(st.stEntete.nNumero) + L" whose records are still marked, in " +
           Trs_sLarge(sChemin);
  char sz[32] = {};
  const std::time_t t = static_cast<std::time_t>(st.stEntete.llDebut);
  std::tm stTemps {};
  if (::gmtime_r(&t, &stTemps) != nullptr) std::strftime(sz, sizeof sz, "%Y-%m-%d %H:%M:%S", &stTemps);
  return L"Transaction " + std::to_wstring(st.stEntete.nNumero) + L" of station \"" + st.stEntete.sPoste +
         L"\", process " + std::to_wstring(st.stEntete.nProcessus) + L", started " + Trs_sLarge(sz) + L" UTC, " +
         std::to_wstring(nTrsEcritures(st)) + L" writes, in " + Trs_sLarge(sChemin);
}

// A flag set for a scope and given back as it was at its end, by an
// exception too (the replay's flag around the engine's writes it asks).
class CDrapeauPortee {
 public:
  explicit CDrapeauPortee(bool& b) noexcept : m_b(b), m_bAvant(b) { b = true; }
  ~CDrapeauPortee() { m_b = m_bAvant; }
  CDrapeauPortee(const CDrapeauPortee&) = delete;
  CDrapeauPortee& operator=(const CDrapeauPortee&) = delete;

 private:
  bool& m_b;
  const bool m_bAvant;
};

}  // namespace

CQBTransaction::CQBTransaction() : m_clErreur(&gstMyModuleInfo14) {}

CQBTransaction::~CQBTransaction() { __Ferme(); }

template <typename F>
bool CQBTransaction::__bEssaie(F&& f) {
  m_clErreur.__RAZALL();
  try {
    f();
    return true;
  } catch (const CXError& e) {
    m_clErreur.Copy(e);
  } catch (const std::bad_alloc&) {
    m_clErreur.SetUserError(&gstMyModuleInfo14, ERR_TRS_FICHIER, Trs_sLarge(m_sChemin).c_str());
  }
  return false;
}

namespace {
std::mutex gmutexTrsDossier;
std::wstring gsTrsDossier;
std::atomic<CQBTransaction::PFNCrochetRejeu> gpfnTrsCrochetRejeu{nullptr};
}  // namespace

void CQBTransaction::SetCrochetRejeu(PFNCrochetRejeu pfn) { gpfnTrsCrochetRejeu.store(pfn); }

void CQBTransaction::SetDossierDefaut(const std::wstring& s) {
  const std::lock_guard<std::mutex> verrou(gmutexTrsDossier);
  gsTrsDossier = s;
  if (!gsTrsDossier.empty() && gsTrsDossier.back() != L'/') gsTrsDossier.push_back(L'/');
}

std::vector<std::string> CQBTransaction::s_tabFamille(const wchar_t* pszFichier) {
  std::wstring s;
  if (pszFichier != nullptr && *pszFichier != 0) {
    s = pszFichier;
  } else {
    const std::lock_guard<std::mutex> verrou(gmutexTrsDossier);
    s = gsTrsDossier + kFICHIER_DEFAUT;
  }
  const std::wstring sMaj = Trs_sMajuscules(s.c_str());
  if (sMaj.size() >= 4 && sMaj.compare(sMaj.size() - 4, 4, L".TRS") == 0) s.resize(s.size() - 4);
  const std::string sRacine = Trs_sUTF8(s);
  std::vector<std::string> tab;
  tab.reserve(kFICHIERS);
  tab.push_back(sRacine + ".trs");
  for (int i = 1; i < kFICHIERS; ++i) tab.push_back(sRacine + "_" + std::to_string(i) + ".trs");
  return tab;
}

// ---- The writes.

void CQBTransaction::vSetRecordBeforeImage(const unsigned char* pby, unsigned int n, const unsigned char* pbyNull,
                                           unsigned int nNull) {
  if (m_bRejeu) return;
  m_stImages.tabImage.assign(pby, pby + (pby != nullptr ? n : 0));
  m_stImages.tabNulls.assign(pbyNull, pbyNull + (pbyNull != nullptr ? nNull : 0));
  m_stImages.tabMemos.clear();
}

void CQBTransaction::vSetMemoBeforeImage(unsigned int nMemo, const void* p, unsigned int n) {
  if (m_bRejeu) return;
  const auto* pby = static_cast<const u8*>(p);
  m_stImages.tabMemos.push_back({nMemo, trs::MEMO_VALEUR, std::vector<u8>(pby, pby + (pby != nullptr ? n : 0))});
}

void CQBTransaction::vSetBinaryMemoHeaderBeforeImage(unsigned int nMemo, const unsigned char* pby, unsigned int n) {
  if (m_bRejeu) return;
  m_stImages.tabMemos.push_back(
      {nMemo, trs::MEMO_ENTETE_BINAIRE, std::vector<u8>(pby, pby + (pby != nullptr ? n : 0))});
}

bool CQBTransaction::vbParticipates(const wchar_t* pszFichier) {
  if (m_setListe.empty()) return true;
  return m_setListe.count(Trs_sMajuscules(pszFichier)) != 0;
}

void CQBTransaction::__xEcritEntrees(const std::vector<STRendue>& tabRendues, const std::vector<u8>& tab) {
  // The entries go over room of zeros written ahead, so that their sync
  // changes no size (the file system's journal is left out of it); the
  // room grows by doubling, its zeros synced with the entry that first
  // needs them.
  const PFN_PointDisque pfnPoint = ms_pfnPointDisque.load(std::memory_order_relaxed);
  bool bEcrite = __bEcritRendues(tabRendues);
  if (bEcrite && m_oFin + tab.size() > m_oPlace) {
    const u64 oPlace = std::max<u64>(std::max<u64>(2 * m_oPlace, kPLACE_MIN), m_oFin + tab.size());
    const std::vector<u8> tabZeros(static_cast<std::size_t>(std::min<u64>(oPlace - m_oPlace, kPLACE_BLOC)), 0);
    for (u64 o = m_oPlace; bEcrite && o < oPlace; o += tabZeros.size())
      bEcrite = Trs_bEcritTout(m_fd, tabZeros.data(),
                               static_cast<std::size_t>(std::min<u64>(tabZeros.size(), oPlace - o)), o);
    if (bEcrite) m_oPlace = oPlace;
  }
  bEcrite = bEcrite && Trs_bEcritTout(m_fd, tab.data(), tab.size(), m_oFin);
  if (bEcrite && pfnPoint != nullptr) pfnPoint(POINT_ENTREE_ECRITE, m_sChemin);
  if (!bEcrite || DisqueFdatasync(m_fd) != 0) {
    const int n = errno;
    (void)__bEfface(m_oFin, std::min<u64>(m_oFin + tab.size(), m_oPlace));
    errno = n;
    Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(m_sChemin).c_str());
  }
  if (pfnPoint != nullptr) pfnPoint(POINT_ENTREE_SYNCHRONISEE, m_sChemin);
}

bool CQBTransaction::__bEcritRendues(const std::vector<STRendue>& tab) {
  // Each slot lies inside one sector: a cut leaves it old or new, both
  // whole entries of the same sequence number.
  for (const STRendue& st : tab)
    if (!Trs_bEcritTout(m_fd, st.tab.data(), st.tab.size(), st.o)) return false;
  return true;
}

void CQBTransaction::s_RendCases(const std::wstring& sFichier, STAjoutsFichier& st, std::size_t i, std::size_t iFin,
                                 std::vector<STRendue>* pTab) {
  STSerie& se = st.stSerie;
  // The slots before nDebut are taken or given back already: each add of a
  // series looks at its own slots once.
  const bool bDepuisDebut = i <= se.nDebut;
  i = std::max(i, se.nDebut);
  if (bDepuisDebut && iFin > se.nDebut) se.nDebut = iFin;
  while (i < iFin && se.nLibres != 0) {
    if (se.tabEtats[i] != CASE_LIBRE) {
      ++i;
      continue;
    }
    // A run of free slots, one write. Marked before the write is tried: a
    // slot whose rewrite failed may hold either entry, and is never taken
    // again.
    std::size_t j = i;
    for (; j < iFin && se.tabEtats[j] == CASE_LIBRE; ++j) se.tabEtats[j] = CASE_RENDUE;
    se.nLibres -= j - i;
    STRendue stRendue;
    stRendue.o = se.oPremier + i * se.nCase;
    trs::EcritEntreesAjout(se.nSequence + static_cast<u32>(i), sFichier, trs::kENREGISTREMENT_HORS_FICHIER, 0,
                           static_cast<u32>(j - i), se.nCase, &stRendue.tab);
    pTab->push_back(std::move(stRendue));
    i = j;
  }
}

void CQBTransaction::__FermeSerie(std::vector<STRendue>* pTab) {
  if (m_pstOuverte == nullptr) return;
  STAjoutsFichier& st = *m_pstOuverte;
  const std::size_t nCases = st.stSerie.tabEtats.size();
  const std::size_t nPrises = nCases - st.stSerie.nLibres;
  s_RendCases(*m_psOuverte, st, 0, nCases, pTab);
  // Cut short by another write: the next series is sized on what this one
  // served, so that adds between other writes rewrite few slots.
  if (nPrises < nCases)
    st.nProchaine = static_cast<u32>(std::clamp<std::size_t>(2 * nPrises, kSERIE_MIN, kSERIE_MAX));
  m_pstOuverte = nullptr;
  m_psOuverte = nullptr;
}

void CQBTransaction::__xEcritRenduesSynchro(const std::vector<STRendue>& tab) {
  if (tab.empty()) return;
  if (!__bEcritRendues(tab) || DisqueFdatasync(m_fd) != 0) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(m_sChemin).c_str());
}

void CQBTransaction::__xRendTout() {
  std::vector<STRendue> tab;
  __FermeSerie(&tab);
  __xEcritRenduesSynchro(tab);
}

bool CQBTransaction::__xbOuvreSerie(const std::wstring& sFichier, STAjoutsFichier& st, i64 n,
                                    std::vector<STRendue>* pRendues) {
  // The slot: the plain add entry's size up to a power of two, a sector at
  // most.
  const std::size_t nSimple = trs::tabEcritEntreeAjout(0, sFichier, 0, 0).size();
  u32 nCase = kCASE_MIN;
  while (nCase < nSimple && nCase < kSECTEUR) nCase *= 2;
  if (nCase < nSimple) return false;
  // The filler: an add of no record, up to a slot's boundary.
  const u64 oSerie = (m_oFin + nSimple + nCase - 1) / nCase * nCase;
  std::vector<u8> tab =
      trs::tabEcritEntreeAjout(m_nSequence, sFichier, trs::kENREGISTREMENT_HORS_FICHIER,
                               static_cast<std::size_t>(oSerie - m_oFin));
  const u32 nCases = st.nProchaine;
  trs::EcritEntreesAjout(m_nSequence + 1, sFichier, n, 1, nCases, nCase, &tab);
  __xEcritEntrees(*pRendues, tab);
  STSerie& se = st.stSerie;
  se.llPremier = n;
  se.oPremier = oSerie;
  se.nCase = nCase;
  se.nSequence = m_nSequence + 1;
  se.tabEtats.assign(nCases, CASE_LIBRE);
  se.tabEtats[0] = CASE_PRISE;
  se.nLibres = nCases - 1;
  se.nDebut = 1;
  st.bSerie = true;
  st.nProchaine = std::min<u32>(2 * nCases, kSERIE_MAX);
  m_oDerniere = se.oPremier;
  m_oFin += tab.size();
  m_nSequence += 1 + nCases;
  m_pstCase = &st;
  m_nCase = 0;
  return true;
}

bool CQBTransaction::vbRegisterOperation(int eOperation, const wchar_t* pszFichier, long long llRecord,
                                         unsigned long long nOptions) {
  if (m_bRejeu) return true;
  trs::STEntreeTrs st = std::move(m_stImages);
  m_stImages = trs::STEntreeTrs();
  m_pstCase = nullptr;
  m_pstAjout = nullptr;
  return __bEssaie([&] {
    if (m_fd < 0) Trs_xErreur(ERR_TRS_ETAT);
    st.nSequence = m_nSequence;
    st.eOperation = static_cast<u8>(eOperation);
    st.llEnregistrement = llRecord;
    const wchar_t* pszNom = pszFichier != nullptr ? pszFichier : L"";
    // An add without before-images is what a slot's entry says.
    const bool bAjout =
        st.eOperation == kTRS_AJOUT && st.tabImage.empty() && st.tabNulls.empty() && st.tabMemos.empty();
    // The file's name as the table of series keeps it (the open series'
    // file, which a loop of adds names again, found without a new name).
    const std::wstring* psNom = m_psOuverte;
    STAjoutsFichier* pstAjouts = m_pstOuverte;
    if (psNom == nullptr || psNom->compare(pszNom) != 0) {
      const auto it = m_tabAjouts.try_emplace(std::wstring(pszNom)).first;
      psNom = &it->first;
      pstAjouts = &it->second;
    }
    STAjoutsFichier& stAjouts = *pstAjouts;
    std::vector<STRendue> tabRendues;
    const auto Touche = [&] {
      m_bAValider = true;
      m_tabTouches.push_back(STTouche{psNom, llRecord, st.eOperation});
      if (st.eOperation == kTRS_AJOUT) m_pstAjout = &stAjouts;
    };
    if (bAjout && &stAjouts == m_pstOuverte) {
      STSerie& se = stAjouts.stSerie;
      const i64 i = llRecord - se.llPremier;
      if (i >= 0 && i < static_cast<i64>(se.tabEtats.size()) &&
          se.tabEtats[static_cast<std::size_t>(i)] == CASE_LIBRE) {
        // Its entry is on disk. The free slots before it are numbers
        // another writer took: given back first.
        const auto nCase = static_cast<std::size_t>(i);
        s_RendCases(*psNom, stAjouts, 0, nCase, &tabRendues);
        __xEcritRenduesSynchro(tabRendues);
        se.tabEtats[nCase] = CASE_PRISE;
        --se.nLibres;
        if (se.nDebut == nCase) se.nDebut = nCase + 1;
        m_oDerniere = se.oPremier + nCase * se.nCase;
        m_pstCase = &stAjouts;
        m_nCase = nCase;
        Touche();
        return;
      }
    }
    // Any entry written from here on follows the writes made so far, as a
    // rollback that undoes the records in the order of their last entries
    // needs (a key given from one record to another comes back in order):
    // the free slots of the open series, whose numbers would otherwise be
    // taken later than this write yet read before it, go first.
    __FermeSerie(&tabRendues);
    if (bAjout && (nOptions & IQBTransaction::kAJOUT_EN_FIN) != 0 && stAjouts.bAjoutValide &&
        __xbOuvreSerie(*psNom, stAjouts, llRecord, &tabRendues)) {
      m_pstOuverte = &stAjouts;
      m_psOuverte = psNom;
      Touche();
      return;
    }
    st.sFichier = *psNom;
    const std::vector<u8> tab = trs::tabEcritEntree(st);
    __xEcritEntrees(tabRendues, tab);
    m_oDerniere = m_oFin;
    m_oFin += tab.size();
    ++m_nSequence;
    Touche();
  });
}

bool CQBTransaction::vbValidateOperation() {
  m_bAValider = false;
  // A validated add: the next add past the end of that file opens a series.
  if (m_pstAjout != nullptr) m_pstAjout->bAjoutValide = true;
  m_pstAjout = nullptr;
  m_pstCase = nullptr;
  m_clErreur.__RAZALL();
  return true;
}

void CQBTransaction::vCancelOperation() {
  if (m_bRejeu || !m_bAValider || m_fd < 0) return;
  m_bAValider = false;
  m_pstAjout = nullptr;
  if (m_pstCase != nullptr) {
    // A slot taken: given back at once, as a cancelled entry is cut off (no
    // entry is left that names the record the engine undid), with the
    // whole series when none of its slots is taken any more. A rewrite
    // that fails leaves the entry of a record the engine undid, which a
    // rollback finds deleted or leaves to its new writer.
    STSerie& se = m_pstCase->stSerie;
    se.tabEtats[m_nCase] = CASE_LIBRE;
    ++se.nLibres;
    se.nDebut = std::min(se.nDebut, m_nCase);
    const std::wstring* psFichier = nullptr;
    for (const auto& [sNom, st] : m_tabAjouts)
      if (&st == m_pstCase) psFichier = &sNom;
    std::vector<STRendue> tab;
    // A series none of whose slots is taken any more closes whole.
    const bool bVide = std::find(se.tabEtats.begin(), se.tabEtats.end(), CASE_PRISE) == se.tabEtats.end();
    if (bVide && m_pstCase == m_pstOuverte)
      __FermeSerie(&tab);
    else if (psFichier != nullptr)
      s_RendCases(*psFichier, *m_pstCase, m_nCase, m_nCase + 1, &tab);
    if (__bEcritRendues(tab)) (void)DisqueFdatasync(m_fd);
    m_pstCase = nullptr;
    if (!m_tabTouches.empty()) m_tabTouches.pop_back();
    return;
  }
  // The engine undid the write itself: its entry goes. An erasure that
  // fails leaves an entry whose replay puts back what the record holds.
  if (__bEfface(m_oDerniere, m_oFin)) {
    m_oFin = m_oDerniere;
    --m_nSequence;
    if (!m_tabTouches.empty()) m_tabTouches.pop_back();
  }
}

bool CQBTransaction::__bEfface(u64 o, u64 oFin) {
  // Zeros over the bytes of entries from o to oFin; the room past them holds
  // zeros already, which read as the end of the entries.
  if (o >= oFin) return true;
  const std::vector<u8> tabZeros(static_cast<std::size_t>(std::min<u64>(oFin - o, kPLACE_BLOC)), 0);
  for (u64 i = o; i < oFin; i += tabZeros.size())
    if (!Trs_bEcritTout(m_fd, tabZeros.data(), static_cast<std::size_t>(std::min<u64>(tabZeros.size(), oFin - i)), i))
      return false;
  return true;
}

// ---- The transaction.

bool CQBTransaction::vbSetStation(const wchar_t* pszStation) {
  m_sPoste = pszStation != nullptr ? pszStation : L"";
  m_clErreur.__RAZALL();
  return true;
}

void CQBTransaction::__xSynchronise(int fd, const std::string& sChemin) {
  if (DisqueFdatasync(fd) != 0) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(sChemin).c_str());
}

void CQBTransaction::__xSynchroniseDossier(const std::string& sChemin) {
  const std::size_t n = sChemin.find_last_of('/');
  const std::string sDossier = n == std::string::npos ? std::string(".") : n == 0 ? std::string("/") : sChemin.substr(0, n);
  const int fd = ::open(sDossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(sChemin).c_str());
  const bool b = ::fsync(fd) == 0;
  const int nErreur = errno;
  ::close(fd);
  errno = nErreur;
  if (!b) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(sChemin).c_str());
}

void CQBTransaction::__xEcritEntete(int fd, const std::string& sChemin, const trs::STEnteteTrs& st) {
  u8 ab[trs::kTAILLE_ENTETE];
  trs::EcritEntete(st, ab);
  if (!Trs_bEcritTout(fd, ab, sizeof ab, 0)) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(sChemin).c_str());
  __xSynchronise(fd, sChemin);
}

void CQBTransaction::__xOuvre(const wchar_t* pszFichier) {
  for (const std::string& sChemin : s_tabFamille(pszFichier)) {
    struct stat stAvant {};
    const bool bNouveau = ::stat(sChemin.c_str(), &stAvant) != 0;
    const int fd = ::open(sChemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(sChemin).c_str());
    bool bErreur = false;
    if (!Trs_bVerrouille(fd, &bErreur)) {
      const int n = errno;
      ::close(fd);
      errno = n;
      if (bErreur) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(sChemin).c_str());
      continue;  // another transaction's
    }
    std::vector<u8> tab;
    trs::STFichierTrs st;
    if (!Trs_bLitTout(fd, &tab)) {
      const int n = errno;
      ::close(fd);
      errno = n;
      Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(sChemin).c_str());
    }
    const trs::eLECTURE e = trs::eLitFichier(tab.data(), tab.size(), &st);
    const bool bLibre = e == trs::LECTURE_LIBRE || (e != trs::LECTURE_ENDOMMAGEE && st.stEntete.eEtat == trs::ETAT_LIBRE);
    if (!bLibre) {
      // An interrupted or damaged transaction waits for its rollback; a
      // committed one whose marks were not all freed is finished first.
      if (e == trs::LECTURE_ENDOMMAGEE || st.stEntete.eEtat != trs::ETAT_VALIDEE || m_piContexte == nullptr) {
        ::close(fd);
        continue;
      }
      try {
        __xRemetSupprimes(m_piContexte, st.tabEntrees);
        __xFinitValidation(m_piContexte, st.tabEntrees);
      } catch (...) {
        ::close(fd);
        throw;
      }
    }
    m_fd = fd;
    m_sChemin = sChemin;
    m_stEntete = trs::STEnteteTrs();
    m_stEntete.eEtat = trs::ETAT_EN_COURS;
    m_stEntete.nNumero = Trs_nNumero();
    m_stEntete.nProcessus = static_cast<u32>(::getpid());
    m_stEntete.llDebut = static_cast<i64>(std::time(nullptr));
    m_stEntete.sPoste = m_sPoste;
    if (DisqueFtruncate(m_fd, 0) != 0) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(sChemin).c_str());
    __xEcritEntete(m_fd, m_sChemin, m_stEntete);
    // A new file's name is on disk too before any write relies on it.
    if (bNouveau) __xSynchroniseDossier(m_sChemin);
    m_oFin = trs::kTAILLE_ENTETE;
    m_oPlace = trs::kTAILLE_ENTETE;
    m_nSequence = 0;
    m_tabTouches.clear();
    m_tabAjouts.clear();
    m_pstCase = nullptr;
    m_pstAjout = nullptr;
    m_pstOuverte = nullptr;
    m_psOuverte = nullptr;
    return;
  }
  Trs_xErreur(ERR_TRS_OCCUPE, pszFichier != nullptr && *pszFichier != 0 ? pszFichier : kFICHIER_DEFAUT);
}

bool CQBTransaction::vbStart(IQBContextExtended* piContexte, const wchar_t* pszFichier, const wchar_t* pszListe,
                             int /*nReserve*/) {
  return __bEssaie([&] {
    if (m_fd >= 0) Trs_xErreur(ERR_TRS_ETAT);
    m_piContexte = piContexte;
    // The list: names separated by commas or line breaks, each perhaps in
    // single quotes; "*" or nothing for every file.
    m_setListe.clear();
    std::wstring sNom;
    const auto Ajoute = [&] {
      std::size_t a = sNom.find_first_not_of(L" \t'");
      std::size_t b = sNom.find_last_not_of(L" \t'");
      if (a != std::wstring::npos) m_setListe.insert(Trs_sMajuscules(sNom.substr(a, b - a + 1).c_str()));
      sNom.clear();
    };
    for (const wchar_t* p = pszListe; p != nullptr && *p != 0; ++p) {
      if (*p == L',' || *p == L'\r' || *p == L'\n')
        Ajoute();
      else
        sNom.push_back(*p);
    }
    Ajoute();
    if (m_setListe.count(L"*") != 0) m_setListe.clear();
    try {
      __xOuvre(pszFichier);
    } catch (...) {
      m_piContexte = nullptr;
      throw;
    }
  });
}

void CQBTransaction::__Ferme() {
  if (m_fd >= 0) ::close(m_fd);  // the lock goes with the description
  m_fd = -1;
  m_sChemin.clear();
  m_tabTouches.clear();
  m_tabAjouts.clear();
  m_pstCase = nullptr;
  m_pstAjout = nullptr;
  m_pstOuverte = nullptr;
  m_psOuverte = nullptr;
  m_bAValider = false;
}

void CQBTransaction::__xTermine() {
  if (DisqueFtruncate(m_fd, 0) != 0) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(m_sChemin).c_str());
  __xSynchronise(m_fd, m_sChemin);
  __Ferme();
  m_piContexte = nullptr;
}

void CQBTransaction::__xErreurMoteur(IQBContextExtended* piContexte, const std::wstring& sFichier, i64 n) {
  CXError cl(&gstMyModuleInfo14);
  const CXError* pclMoteur = piContexte != nullptr ? piContexte->pclGetError() : nullptr;
  if (pclMoteur != nullptr && pclMoteur->nGetUserErrorCode() != 0)
    cl.Copy(pclMoteur);
  else
    cl.SetUserError(&gstMyModuleInfo14, ERR_TRS_REJEU, std::to_wstring(n).c_str(), sFichier.c_str());
  throw cl;
}

bool CQBTransaction::__xbExiste(IQBContextExtended* piContexte, const std::wstring& sFichier, i64 n, int* peEtat,
                                int* peMarque) {
  // The mark's question answers -1 past the end of the file (the state
  // there reads as deleted).
  int eMarque = -1;
  if (!piContexte->bHRecordInfo(sFichier.c_str(), n, nullptr, &eMarque, IQBContextExtended::kINFO_MARQUE_TRANSACTION))
    __xErreurMoteur(piContexte, sFichier, n);
  if (peMarque != nullptr) *peMarque = eMarque;
  if (eMarque == -1) return false;
  if (peEtat != nullptr && !piContexte->bHEtat(peEtat, sFichier.c_str(), n)) __xErreurMoteur(piContexte, sFichier, n);
  return true;
}

std::vector<CQBTransaction::STSuite> CQBTransaction::s_tabSuitesLiberation(const std::vector<trs::STEntreeTrs>& tab) {
  return s_tabSuites(tab);
}

std::vector<CQBTransaction::STSuite> CQBTransaction::s_tabSuitesLiberation(const std::vector<STTouche>& tab) {
  return s_tabSuites(tab);
}

template <class E>
std::vector<CQBTransaction::STSuite> CQBTransaction::s_tabSuites(const std::vector<E>& tab) {
  // The records written otherwise than by an add: one of them deleted
  // joins the file's chain of deleted records as its mark goes, in the
  // order of the entries, which stays.
  std::set<std::pair<std::wstring, i64>> setAutres;
  for (const E& st : tab)
    if (st.eOperation != kTRS_AJOUT) setAutres.emplace(s_sFichier(st), st.llEnregistrement);
  const auto bAjoutSeul = [&](const E& st) {
    return st.eOperation == kTRS_AJOUT &&
           (setAutres.empty() || setAutres.count({s_sFichier(st), st.llEnregistrement}) == 0);
  };
  std::vector<STSuite> tabSuites;
  for (std::size_t i = 0; i < tab.size();) {
    std::size_t j = i + 1;
    if (bAjoutSeul(tab[i])) {
      while (j < tab.size() && bAjoutSeul(tab[j]) && tab[j].llEnregistrement == tab[j - 1].llEnregistrement + 1 &&
             s_sFichier(tab[j]) == s_sFichier(tab[i]))
        ++j;
    }
    tabSuites.push_back(STSuite{i, j - i});
    i = j;
  }
  return tabSuites;
}

std::vector<std::size_t> CQBTransaction::s_tabOrdreLiberation(const std::vector<trs::STEntreeTrs>& tab) {
  std::vector<std::size_t> tabOrdre;
  tabOrdre.reserve(tab.size());
  // A run of adds at numbers that follow each other goes from its last
  // record back to its first: each record's lock is then the last of the
  // run of the transaction's locks, which gives it back in one call.
  for (const STSuite& st : s_tabSuitesLiberation(tab))
    for (std::size_t k = st.nPremiere + st.nNombre; k > st.nPremiere; --k) tabOrdre.push_back(k - 1);
  return tabOrdre;
}

template <class E>
void CQBTransaction::__xLibereMarques(IQBContextExtended* piContexte, const std::vector<E>& tab) {
  // Each record once: its file by its rank among the names met (the entries
  // of one file follow each other, its name is compared once a run).
  std::map<std::wstring, std::size_t> tabRangs;
  std::set<std::pair<std::size_t, i64>> setFaits;
  const std::wstring* psFichier = nullptr;
  std::size_t nRang = 0;
  const CDrapeauPortee clRejeu(m_bRejeu);
  const auto Libere = [&](std::size_t i) {
    const E& st = tab[i];
    if (!setFaits.insert({nRang, st.llEnregistrement}).second) return;
    // A number the file no longer reaches (an add cut before it grew the
    // file, or lost with its unsynced end) has no mark to free: the
    // engine says so (-1) and frees nothing.
    int eAtteint = 0;
    if (!piContexte->bHRecordInfo(s_sFichier(st).c_str(), st.llEnregistrement, nullptr, &eAtteint,
                                  IQBContextExtended::kINFO_LIBERE_MARQUE))
      __xErreurMoteur(piContexte, s_sFichier(st), st.llEnregistrement);
  };
  for (const STSuite& stSuite : s_tabSuites(tab)) {
    const E& st = tab[stSuite.nPremiere];
    if (psFichier == nullptr || *psFichier != s_sFichier(st)) {
      psFichier = &s_sFichier(st);
      nRang = tabRangs.try_emplace(s_sFichier(st), tabRangs.size()).first->second;
    }
    if (stSuite.nNombre == 1 || stSuite.nNombre > static_cast<std::size_t>(INT32_MAX)) {
      for (std::size_t k = stSuite.nPremiere + stSuite.nNombre; k > stSuite.nPremiere; --k) Libere(k - 1);
      continue;
    }
    // A run of adds: in one call, its records' locks given back together
    // once their marks are freed (a number the file no longer reaches, as
    // above, frees nothing). Its records are no other entry's (a run
    // holds the records written by their adds alone), so that none of
    // them is freed twice (which would only find no mark and no lock).
    int nNombre = static_cast<int>(stSuite.nNombre);
    if (!piContexte->bHRecordInfo(s_sFichier(st).c_str(), st.llEnregistrement, nullptr, &nNombre,
                                  IQBContextExtended::kINFO_LIBERE_MARQUES))
      __xErreurMoteur(piContexte, s_sFichier(st), st.llEnregistrement);
  }
}

template <class E>
void CQBTransaction::__xSynchroniseFichiers(IQBContextExtended* piContexte, const std::vector<E>& tab) {
  if (piContexte == nullptr) return;
  std::set<std::wstring> setFaits;
  const std::wstring* psPrecedent = nullptr;
  for (const E& st : tab) {
    const std::wstring& sFichier = s_sFichier(st);
    if (psPrecedent != nullptr && *psPrecedent == sFichier) continue;
    psPrecedent = &sFichier;
    if (!setFaits.insert(sFichier).second) continue;
    if (!piContexte->bHRecordInfo(sFichier.c_str(), 0, nullptr, nullptr, IQBContextExtended::kINFO_SYNCHRONISE))
      __xErreurMoteur(piContexte, sFichier, 0);
  }
}

void CQBTransaction::__xRemetSupprimes(IQBContextExtended* piContexte, const std::vector<trs::STEntreeTrs>& tab) {
  // The span of each file's records: the engine looks at each place of it
  // once and walks the file's chain once.
  std::map<std::wstring, std::pair<i64, i64>> tabEtendues;
  for (const trs::STEntreeTrs& st : tab) {
    if (st.llEnregistrement < 1 || st.llEnregistrement == trs::kENREGISTREMENT_HORS_FICHIER) continue;
    const auto [it, bNouveau] =
        tabEtendues.try_emplace(st.sFichier, std::make_pair(st.llEnregistrement, st.llEnregistrement));
    if (bNouveau) continue;
    it->second.first = std::min(it->second.first, st.llEnregistrement);
    it->second.second = std::max(it->second.second, st.llEnregistrement);
  }
  const CDrapeauPortee clRejeu(m_bRejeu);
  for (const auto& [sFichier, stEtendue] : tabEtendues) {
    int nNombre = static_cast<int>(std::min<i64>(stEtendue.second - stEtendue.first + 1, INT32_MAX));
    if (!piContexte->bHRecordInfo(sFichier.c_str(), stEtendue.first, nullptr, &nNombre,
                                  IQBContextExtended::kINFO_REMET_SUPPRIMES))
      __xErreurMoteur(piContexte, sFichier, stEtendue.first);
    if (nNombre > 0 &&
        !piContexte->bHRecordInfo(sFichier.c_str(), 0, nullptr, nullptr, IQBContextExtended::kINFO_SYNCHRONISE))
      __xErreurMoteur(piContexte, sFichier, 0);
  }
}

template <class E>
void CQBTransaction::__xFinitValidation(IQBContextExtended* piContexte, const std::vector<E>& tab) {
  __xLibereMarques(piContexte, tab);
  // The marks freed are on disk before the file that lists them goes.
  __xSynchroniseFichiers(piContexte, tab);
}

bool CQBTransaction::vbCommit(int /*nReserve*/) {
  return __bEssaie([&] { __xValide(); });
}

void CQBTransaction::__xValide() {
  if (m_fd < 0) Trs_xErreur(ERR_TRS_ETAT);
  // The records touched, each naming its file by the key of the file's
  // series (no name copied): those keys stay until the transaction's end
  // (__xTermine), after the marks are freed; the list is copied since the
  // engine's calls below might register again.
  const std::vector<STTouche> tab = m_tabTouches;
  // The commit's point: once this header is on disk nothing undoes it, so
  // the records it keeps are on disk before it, and no entry of the file
  // names a record another writer took (whose mark the commit's end would
  // free).
  if (m_stEntete.eEtat != trs::ETAT_VALIDEE) {
    __xRendTout();
    __xSynchroniseFichiers(m_piContexte, tab);
    m_stEntete.eEtat = trs::ETAT_VALIDEE;
    __xEcritEntete(m_fd, m_sChemin, m_stEntete);
  }
  __xFinitValidation(m_piContexte, tab);
  __xTermine();
}

void CQBTransaction::__xRejoueEntree(IQBContextExtended* piContexte, const trs::STEntreeTrs& st, std::size_t nEntree,
                                     bool bTenu) {
  const wchar_t* pszFichier = st.sFichier.c_str();
  const i64 n = st.llEnregistrement;
  const auto Crochet = [&] {
    const PFNCrochetRejeu pfn = gpfnTrsCrochetRejeu.load();
    if (pfn != nullptr && !pfn(nEntree)) Trs_xErreur(ERR_TRS_REJEU, std::to_wstring(n).c_str(), pszFichier);
  };
  int eEtat = 0;
  // A number the file does not reach: the add was never written, or a power
  // cut took it with the file's unsynced end.
  if (!__xbExiste(piContexte, st.sFichier, n, &eEtat)) {
    Crochet();
    return;
  }
  if (st.eOperation == kTRS_AJOUT || st.tabImage.empty()) {
    // An add (or a write over a deleted place): the record goes again.
    if (eEtat == kTRS_SUPPRIME) {
      Crochet();
      return;
    }
    if (!bTenu && !piContexte->bFreeTransactionRecord(pszFichier, n)) __xErreurMoteur(piContexte, st.sFichier, n);
    Crochet();
    if (!piContexte->bHSupprime(pszFichier, n)) __xErreurMoteur(piContexte, st.sFichier, n);
    return;
  }
  // The image: the record's header, its null flags, then its values.
  const std::size_t nEntete = trs::kTAILLE_ENTETE_ENREGISTREMENT + st.tabNulls.size();
  if (st.tabImage.size() < nEntete) Trs_xErreur(ERR_TRS_ENDOMMAGE, Trs_sLarge(m_sChemin).c_str());
  // A record that was already deleted: the write left it as it was.
  if ((st.tabImage[0] & kTRS_FLAG_SUPPRIME) != 0) {
    Crochet();
    return;
  }
  // The record the transaction's own context holds stays held until it is
  // put back (its mark freed after, by __xRejoue): freed before, another
  // writer could lock it, change it, take its deleted place or its keys in
  // between, and the image would then be written over that writer's work.
  // A record of an interrupted transaction nobody holds has its mark freed
  // first, so that the reads below do not wait for a transaction that is
  // gone (a deleted record joins the deleted chain, which the write takes
  // it out of again). The progress the file keeps brings a rollback cut
  // from here back to this record.
  if (!bTenu && !piContexte->bFreeTransactionRecord(pszFichier, n)) __xErreurMoteur(piContexte, st.sFichier, n);
  Crochet();
  if (eEtat != kTRS_SUPPRIME && !piContexte->bHLit(pszFichier, n, 0)) __xErreurMoteur(piContexte, st.sFichier, n);
  // A deleted place is not read: the buffer is made anew, so that what it
  // held before (another record, its memos) is not written with the image.
  if (eEtat == kTRS_SUPPRIME && !piContexte->bHRAZ(pszFichier, nullptr)) __xErreurMoteur(piContexte, st.sFichier, n);
  if (!piContexte->bSetRecordValue(pszFichier, st.tabImage.data() + nEntete,
                                   static_cast<unsigned int>(st.tabImage.size() - nEntete), st.tabNulls.data(),
                                   static_cast<unsigned int>(st.tabNulls.size())))
    __xErreurMoteur(piContexte, st.sFichier, n);
  for (const trs::STPartieMemo& stMemo : st.tabMemos) {
    const bool b =
        stMemo.eGenre == trs::MEMO_VALEUR
            ? piContexte->bSetMemoValue(pszFichier, static_cast<int>(stMemo.nMemo), stMemo.tab.data(),
                                        static_cast<unsigned int>(stMemo.tab.size()))
            : piContexte->bSetInfoMemo(pszFichier, static_cast<int>(stMemo.nMemo), stMemo.tab.data(),
                                       static_cast<unsigned int>(stMemo.tab.size()));
    if (!b) __xErreurMoteur(piContexte, st.sFichier, n);
  }
  // The record keeps the automatic identifier of its image. A record the
  // replay found deleted was not read: its image is written at its place,
  // never weighed against a record read before for another entry.
  const bool b = st.eOperation == kTRS_ECRIT || eEtat == kTRS_SUPPRIME
                     ? piContexte->bHEcrit(pszFichier, n, kTRS_GARDE_ID)
                     : piContexte->bHModifie(pszFichier, n, kTRS_GARDE_ID | kTRS_SANS_DOUBLONS);
  if (!b) __xErreurMoteur(piContexte, st.sFichier, n);
  // A deleted record written back at its place has no keys yet (a write
  // leaves the keys as they are, and the deletion took them): a change of
  // the record as it now stands, read first, gives them back as an add's,
  // so that a search or a browse by a key finds it again.
  if (eEtat == kTRS_SUPPRIME && st.eOperation != kTRS_ECRIT &&
      (!piContexte->bHLit(pszFichier, n, 0) ||
       !piContexte->bHModifie(pszFichier, n, kTRS_GARDE_ID | kTRS_SANS_DOUBLONS)))
    __xErreurMoteur(piContexte, st.sFichier, n);
  // The writes above leave the record active: one that was crossed out
  // before the transaction is crossed out again, out of the browses and
  // counted as such, as it was.
  if ((st.tabImage[0] & kTRS_FLAG_RAYE) != 0 && !piContexte->bHRaye(pszFichier, n, 0))
    __xErreurMoteur(piContexte, st.sFichier, n);
}

void CQBTransaction::__xRejoue(IQBContextExtended* piContexte, const trs::STFichierTrs& st, int fd,
                               const std::string& sChemin, trs::STEnteteTrs* pstEntete, bool bTenus) {
  // The records of the entries, in the order of their last entries, last
  // first, each with its entries, last first: undoing a record's entries
  // one after the other gives it back the image of its first one.
  struct STRecordRejeu {
    const trs::STEntreeTrs* pst = nullptr;  // its last entry
    std::vector<std::size_t> tabEntrees;
  };
  std::vector<STRecordRejeu> tabRecords;
  {
    std::map<std::pair<std::wstring, i64>, std::size_t> tabPlaces;
    for (std::size_t i = st.tabEntrees.size(); i-- > 0;) {
      const trs::STEntreeTrs& stEntree = st.tabEntrees[i];
      const auto [it, bNouveau] =
          tabPlaces.try_emplace({stEntree.sFichier, stEntree.llEnregistrement}, tabRecords.size());
      if (bNouveau) tabRecords.push_back({&stEntree, {}});
      tabRecords[it->second].tabEntrees.push_back(i);
    }
  }
  const CDrapeauPortee clRejeu(m_bRejeu);
  for (std::size_t g = pstEntete->nRejoues; g < tabRecords.size(); ++g) {
    const trs::STEntreeTrs& stDernier = *tabRecords[g].pst;
    // Only the records that carry the transaction's mark are its own. An
    // entry reaches the disk before its record, so a writer stopped in
    // between leaves an entry of a record it never wrote: a number past
    // the end (an add cut before the file grew, or lost with the file's
    // unsynced end in a power cut), a free place or a record that another
    // writer may have taken or changed since, which must stay as they
    // are. The record an earlier rollback was undoing when it was cut is
    // the transaction's whatever its mark (that rollback freed it).
    int eMarque = 0;
    if (!__xbExiste(piContexte, stDernier.sFichier, stDernier.llEnregistrement, nullptr, &eMarque)) continue;
    const bool bSien = eMarque == 1 || (g == pstEntete->nRejoues && pstEntete->bRejeuEnCours);
    if (!bSien) continue;
    pstEntete->nRejoues = static_cast<u32>(g);
    pstEntete->bRejeuEnCours = true;
    __xEcritEntete(fd, sChemin, *pstEntete);
    for (const std::size_t i : tabRecords[g].tabEntrees) __xRejoueEntree(piContexte, st.tabEntrees[i], i, bTenus);
    // Its mark freed (the replay's own writes may set it again), then the
    // record on disk before the progress passes it.
    std::vector<trs::STEntreeTrs> tabLui(1);
    tabLui[0].sFichier = stDernier.sFichier;
    tabLui[0].llEnregistrement = stDernier.llEnregistrement;
    __xLibereMarques(piContexte, tabLui);
    __xSynchroniseFichiers(piContexte, tabLui);
    pstEntete->nRejoues = static_cast<u32>(g + 1);
    pstEntete->bRejeuEnCours = false;
    __xEcritEntete(fd, sChemin, *pstEntete);
  }
}

bool CQBTransaction::vbRollback(int /*nReserve*/) {
  return __bEssaie([&] {
    if (m_fd < 0) Trs_xErreur(ERR_TRS_ETAT);
    if (m_stEntete.eEtat == trs::ETAT_VALIDEE) {
      // Committed already, only its marks were left: the commit ends.
      __xValide();
      return;
    }
    // No entry the rollback reads names a record another writer took.
    // A rollback that failed before goes on where it stopped: the header
    // kept here holds its progress.
    __xRendTout();
    m_stEntete.eEtat = trs::ETAT_ANNULATION;
    __xEcritEntete(m_fd, m_sChemin, m_stEntete);
    std::vector<u8> tab;
    trs::STFichierTrs st;
    if (!Trs_bLitTout(m_fd, &tab)) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(m_sChemin).c_str());
    if (trs::eLitFichier(tab.data(), tab.size(), &st) == trs::LECTURE_ENDOMMAGEE)
      Trs_xErreur(ERR_TRS_ENDOMMAGE, Trs_sLarge(m_sChemin).c_str());
    // The transaction's own context holds its records.
    __xRejoue(m_piContexte, st, m_fd, m_sChemin, &m_stEntete, true);
    __xTermine();
  });
}

bool CQBTransaction::vbRollbackInterrupted(IQBContextExtended* piContexte, const wchar_t* pszFichier) {
  return __bEssaie([&] {
    // Every file of the family is looked at; the first damaged one is
    // reported after the others are undone.
    CXError clEndommage(&gstMyModuleInfo14);
    bool bEndommage = false;
    for (const std::string& sChemin : s_tabFamille(pszFichier)) {
      CFichierOuvert cl(sChemin);
      if (!cl.bExiste() || !cl.xbVerrouille()) continue;
      trs::STFichierTrs st;
      const trs::eLECTURE e = cl.xeLit(&st);
      if (e == trs::LECTURE_LIBRE || (e != trs::LECTURE_ENDOMMAGEE && st.stEntete.eEtat == trs::ETAT_LIBRE)) continue;
      if (e == trs::LECTURE_ENDOMMAGEE) {
        if (!bEndommage) clEndommage.SetUserError(&gstMyModuleInfo14, ERR_TRS_ENDOMMAGE, Trs_sLarge(sChemin).c_str());
        bEndommage = true;
        continue;
      }
      if (st.stEntete.eEtat == trs::ETAT_VALIDEE) {
        __xRemetSupprimes(piContexte, st.tabEntrees);
        __xFinitValidation(piContexte, st.tabEntrees);
      } else {
        // Its progress, when an earlier rollback was cut, stays.
        st.stEntete.eEtat = trs::ETAT_ANNULATION;
        __xEcritEntete(cl.fd(), sChemin, st.stEntete);
        __xRemetSupprimes(piContexte, st.tabEntrees);
        trs::STEnteteTrs stEntete = st.stEntete;
        __xRejoue(piContexte, st, cl.fd(), sChemin, &stEntete, false);
      }
      if (DisqueFtruncate(cl.fd(), 0) != 0) Trs_xErreur(ERR_TRS_FICHIER, Trs_sLarge(sChemin).c_str());
      __xSynchronise(cl.fd(), sChemin);
    }
    if (bEndommage) throw clEndommage;
  });
}

int CQBTransaction::vnQueryInterrupted(IQBContextExtended* /*piContexte*/, const wchar_t* pszFichier,
                                       wchar_t* pszTexte, int nTaille) {
  if (pszTexte != nullptr && nTaille > 0) *pszTexte = 0;
  int nNumero = -1;
  std::wstring sDescription;
  (void)__bEssaie([&] {
    for (const std::string& sChemin : s_tabFamille(pszFichier)) {
      CFichierOuvert cl(sChemin);
      if (!cl.bExiste() || !cl.xbVerrouille()) continue;
      trs::STFichierTrs st;
      const trs::eLECTURE e = cl.xeLit(&st);
      if (e == trs::LECTURE_LIBRE) continue;
      const bool bEndommage = e == trs::LECTURE_ENDOMMAGEE;
      // A commit cut before it freed its marks is reported too: its
      // rollback only ends the commit.
      if (!bEndommage && st.stEntete.eEtat == trs::ETAT_LIBRE) continue;
      nNumero = static_cast<int>(st.stEntete.nNumero & 0x7FFFFFFFu);
      sDescription = Trs_sDescription(sChemin, st, bEndommage);
      return;
    }
  });
  if (nNumero != -1 && pszTexte != nullptr && nTaille > 0) {
    const std::size_t n = std::min<std::size_t>(sDescription.size(), static_cast<std::size_t>(nTaille - 1));
    std::wmemcpy(pszTexte, sDescription.data(), n);
    pszTexte[n] = 0;
  }
  return nNumero;
}

}  // namespace vj
