// CDisqueCoupable: a disk whose power a test can cut. Installed as the
// process's disk observer, it keeps for every file written meanwhile (the
// engine's disk files and the transaction files) what a power cut would
// leave of it: its bytes as of its last sync (or as first seen, for a file
// not synced since), and the write calls made since. Cutting the power
// (Coupe) puts every such file back to those bytes, plus, when asked, a
// torn part of the last write made since that sync: the whole 512-byte
// sectors of its first k, k drawn from the seed (none up to all). Writes
// through a mapping are not calls: the next sync carries them, a cut drops
// them. Changes of a folder (a file made, renamed or removed) are taken as
// on disk at once: a file is put back under the name it has at the cut.
//
// A cut may be armed at a sync (the n-th sync of any file, counted from 1,
// once it is done, or in the middle of the n-th sync asked, before it is
// done: the writes since the last sync are lost but for the torn part of the
// last one, as a disk that wrote that part of its cache and not the file's
// size would leave it) or at a write (the n-th write call, before it is made):
// the process then cuts the power and ends at once (_exit), as a machine
// whose power goes would stop; the files are as a restart finds them. Meant
// for a child process (tests/support/ProcessusTest.h), which its parent
// then checks. Counts of the syncs of each file serve the tests that check
// what a security level flushes.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "util/files/ObservateurDisque.h"

namespace vj::test {

class CDisqueCoupable final : public IObservateurDisque {
 public:
  static constexpr u64 kSECTEUR = 512;

  CDisqueCoupable() : m_piAvant(IObservateurDisque::pi()) { IObservateurDisque::Installe(this); }
  ~CDisqueCoupable() { IObservateurDisque::Installe(m_piAvant); }
  CDisqueCoupable(const CDisqueCoupable&) = delete;
  CDisqueCoupable& operator=(const CDisqueCoupable&) = delete;

  // The cut armed: after the n-th sync (nSync), or before the n-th write
  // (nEcriture), torn as the seed draws when bDechire; 0 arms nothing.
  void ArmeSync(std::uint64_t n, bool bDechire, unsigned int nGraine) { __Arme(n, 0, bDechire, nGraine); }
  void ArmeEcriture(std::uint64_t n, bool bDechire, unsigned int nGraine) { __Arme(0, n, bDechire, nGraine); }
  // The cut in the middle of the n-th sync asked from now on (counted from
  // 1), before it is done.
  void ArmeDansSync(std::uint64_t n, bool bDechire, unsigned int nGraine) {
    __Arme(0, 0, bDechire, nGraine);
    const std::lock_guard<std::mutex> verrou(m_mutex);
    m_nCoupeDansSync = m_nSyncsDemandes + n;
  }

  // A cut asked for once the run is done (the caller makes it, Coupe).
  void CoupeALaFin() { m_bCoupeFin = true; }
  bool bCoupeALaFin() const { return m_bCoupeFin; }

  std::uint64_t nSyncs() const {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    return m_nSyncs;
  }
  std::uint64_t nEcritures() const {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    return m_nEcritures;
  }
  // The syncs of the files whose path ends with the text given.
  std::uint64_t nSyncsDe(const std::string& sFin) const {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    std::uint64_t n = 0;
    for (const auto& [cle, st] : m_tabFichiers)
      if (st.sChemin.size() >= sFin.size() && st.sChemin.compare(st.sChemin.size() - sFin.size(), sFin.size(), sFin) == 0)
        n += st.nSyncs;
    return n;
  }

  // The paths of the files synced, in the order of their syncs.
  std::vector<std::string> tabSyncs() const {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    return m_tabOrdre;
  }

  // The files of the paths given, known from now on as they are (a test
  // calls it on the files it made before, synced or taken as such).
  void Suit(const std::vector<std::string>& tabChemins) {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    for (const std::string& s : tabChemins) {
      const int fd = ::open(s.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      (void)__pstFichier(fd);
      ::close(fd);
    }
  }

  // Every file known is put back to what a power cut leaves of it.
  void Coupe(bool bDechire, unsigned int nGraine) {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    __Coupe(bDechire, nGraine);
  }

  void AvantEcriture(int fd, i64 o, const void* p, u64 n) override {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    STFichier* pst = __pstFichier(fd);
    if (pst == nullptr) return;
    ++m_nEcritures;
    if (m_nCoupeEcriture != 0 && m_nEcritures == m_nCoupeEcriture) __CoupeEtFin();
    const u8* pby = static_cast<const u8*>(p);
    pst->tabDepuis.push_back({o, std::vector<u8>(pby, pby + n), true});
  }
  void AvantTaille(int fd, i64 n) override {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    STFichier* pst = __pstFichier(fd);
    if (pst != nullptr) pst->tabDepuis.push_back({n, {}, false});
  }
  void AvantSynchronisation(int fd) override {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    if (__pstFichier(fd) == nullptr) return;
    ++m_nSyncsDemandes;
    if (m_nCoupeDansSync != 0 && m_nSyncsDemandes == m_nCoupeDansSync) __CoupeEtFin();
  }
  void ApresSynchronisation(int fd) override {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    STFichier* pst = __pstFichier(fd);
    if (pst == nullptr) return;
    pst->tabDurable = s_tabContenu(fd);
    pst->tabDepuis.clear();
    ++pst->nSyncs;
    ++m_nSyncs;
    m_tabOrdre.push_back(pst->sChemin);
    if (m_nCoupeSync != 0 && m_nSyncs == m_nCoupeSync) __CoupeEtFin();
  }

 private:
  struct STChangement {
    i64 o;  // a write's offset, or the size set
    std::vector<u8> tab;
    bool bEcriture;
  };
  struct STFichier {
    std::string sChemin;
    std::vector<u8> tabDurable;
    std::vector<STChangement> tabDepuis;
    std::uint64_t nSyncs = 0;
  };

  void __Arme(std::uint64_t nSync, std::uint64_t nEcriture, bool bDechire, unsigned int nGraine) {
    const std::lock_guard<std::mutex> verrou(m_mutex);
    m_nCoupeSync = nSync == 0 ? 0 : m_nSyncs + nSync;
    m_nCoupeEcriture = nEcriture == 0 ? 0 : m_nEcritures + nEcriture;
    m_nCoupeDansSync = 0;
    m_bDechire = bDechire;
    m_nGraine = nGraine;
  }

  static std::string s_sChemin(int fd) {
    char sz[4096];
    const std::string sLien = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(sLien.c_str(), sz, sizeof sz - 1);
    return n > 0 ? std::string(sz, static_cast<std::size_t>(n)) : std::string();
  }
  // The file's bytes as the system holds them now.
  static std::vector<u8> s_tabContenu(int fd) {
    std::vector<u8> tab;
    const std::string sLien = "/proc/self/fd/" + std::to_string(fd);
    const int fdLu = ::open(sLien.c_str(), O_RDONLY | O_CLOEXEC);
    if (fdLu < 0) return tab;
    u8 ab[65536];
    for (ssize_t n; (n = ::pread(fdLu, ab, sizeof ab, static_cast<off_t>(tab.size()))) > 0;)
      tab.insert(tab.end(), ab, ab + n);
    ::close(fdLu);
    return tab;
  }

  // The path the file of that identity has now: the one last seen, or, when
  // a rename moved it since (or put another file there), the name in the
  // same folder that holds it; empty when none does.
  static std::string s_sCheminActuel(const std::pair<std::uint64_t, std::uint64_t>& cle, const std::string& sChemin) {
    const auto bEst = [&](const std::string& s) {
      struct stat st {};
      return ::stat(s.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_dev) == cle.first &&
             static_cast<std::uint64_t>(st.st_ino) == cle.second;
    };
    if (bEst(sChemin)) return sChemin;
    const std::size_t i = sChemin.find_last_of('/');
    const std::string sDossier = i == std::string::npos ? std::string(".") : sChemin.substr(0, i);
    DIR* pDossier = ::opendir(sDossier.c_str());
    if (pDossier == nullptr) return std::string();
    std::string sTrouve;
    while (const dirent* p = ::readdir(pDossier)) {
      const std::string s = sDossier + "/" + p->d_name;
      if (bEst(s)) {
        sTrouve = s;
        break;
      }
    }
    ::closedir(pDossier);
    return sTrouve;
  }

  STFichier* __pstFichier(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const auto cle = std::make_pair(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
    auto it = m_tabFichiers.find(cle);
    if (it == m_tabFichiers.end()) {
      STFichier stNouveau;
      stNouveau.tabDurable = s_tabContenu(fd);
      it = m_tabFichiers.emplace(cle, std::move(stNouveau)).first;
    }
    // Kept by path: a rename moves the file with its name.
    const std::string sChemin = s_sChemin(fd);
    if (!sChemin.empty() && sChemin.find(" (deleted)") == std::string::npos) it->second.sChemin = sChemin;
    return &it->second;
  }

  void __CoupeEtFin() {
    __Coupe(m_bDechire, m_nGraine);
    std::_Exit(0);
  }

  void __Coupe(bool bDechire, unsigned int nGraine) {
    std::uint64_t nEtat = nGraine * 6364136223846793005ull + 1442695040888963407ull;
    // The files by path, not by identity: inode numbers depend on what other
    // processes create meanwhile, and each file's torn sectors come from the
    // next draw, so a seed names one cut whatever runs beside the test.
    std::vector<std::pair<const std::pair<std::uint64_t, std::uint64_t>, STFichier>*> tabOrdre;
    for (auto& e : m_tabFichiers) tabOrdre.push_back(&e);
    std::sort(tabOrdre.begin(), tabOrdre.end(),
              [](const auto* a, const auto* b) { return a->second.sChemin < b->second.sChemin; });
    for (auto* pe : tabOrdre) {
      const auto& cle = pe->first;
      STFichier& st = pe->second;
      if (st.sChemin.empty()) continue;
      std::vector<u8> tab = st.tabDurable;
      if (bDechire && !st.tabDepuis.empty() && st.tabDepuis.back().bEcriture && !st.tabDepuis.back().tab.empty()) {
        const STChangement& stDerniere = st.tabDepuis.back();
        const u64 oDebut = static_cast<u64>(stDerniere.o);
        const u64 oFin = oDebut + stDerniere.tab.size();
        const u64 nSecteurs = (oFin + kSECTEUR - 1) / kSECTEUR - oDebut / kSECTEUR;
        nEtat = nEtat * 6364136223846793005ull + 1442695040888963407ull;
        const u64 k = (nEtat >> 33) % (nSecteurs + 1);
        const u64 oJusque = std::min(oFin, (oDebut / kSECTEUR + k) * kSECTEUR);
        if (oJusque > oDebut) {
          if (tab.size() < oJusque) tab.resize(static_cast<std::size_t>(oJusque), 0);
          std::copy(stDerniere.tab.begin(), stDerniere.tab.begin() + static_cast<std::ptrdiff_t>(oJusque - oDebut),
                    tab.begin() + static_cast<std::ptrdiff_t>(oDebut));
        }
      }
      const std::string sChemin = s_sCheminActuel(cle, st.sChemin);
      if (sChemin.empty()) continue;  // removed since: nothing to put back
      const int fd = ::open(sChemin.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) continue;
      std::size_t i = 0;
      while (i < tab.size()) {
        const ssize_t n = ::pwrite(fd, tab.data() + i, tab.size() - i, static_cast<off_t>(i));
        if (n <= 0) break;
        i += static_cast<std::size_t>(n);
      }
      if (::ftruncate(fd, static_cast<off_t>(tab.size())) != 0) {
        // What the file keeps past the bytes written is all a test can check.
      }
      ::close(fd);
    }
  }

  IObservateurDisque* m_piAvant;
  mutable std::mutex m_mutex;
  std::map<std::pair<std::uint64_t, std::uint64_t>, STFichier> m_tabFichiers;
  std::uint64_t m_nSyncs = 0;
  std::vector<std::string> m_tabOrdre;
  std::uint64_t m_nEcritures = 0;
  std::uint64_t m_nCoupeSync = 0;
  std::uint64_t m_nCoupeEcriture = 0;
  std::uint64_t m_nSyncsDemandes = 0;
  std::uint64_t m_nCoupeDansSync = 0;
  bool m_bDechire = false;
  unsigned int m_nGraine = 0;
  bool m_bCoupeFin = false;
};

}  // namespace vj::test
