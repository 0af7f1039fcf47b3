/*
 * Records in a small text note which files an upgrade is about to exchange, and plays that
 * exchange backwards when such a note is found with nobody holding it. bPartie describes each pair
 * while the files are still unmoved, then bPose writes all the parts through sEcrit and hands the
 * note back open and locked. At recovery, bReprend reads the note with bLit, compares the files on
 * disk with the recorded device and inode numbers, and moves them back from the last part to the
 * first. The note is deleted after the files are back, so a recovery that stops halfway can be run
 * again.
 */
#include "db/table/CNoteEchange.h"

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "db/table/CNoteCompaction.h"
#include "db/table/CTableQB.h"
#include "util/files/CDiskFileNoms.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

// Five characters with its space: in a part line the kind letter stands at index 5 and the first
// number starts at index 7.
constexpr const char* kNECH_PREFIXE_PARTIE = "part ";

// A decimal number of at most 20 digits at s[n], then one space; false
// otherwise.
bool NEch_bNombre(const std::string& s, std::size_t* pn, u64* pnValeur) {
  std::size_t n = *pn;
  u64 v = 0;
  std::size_t nChiffres = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
    const u64 c = static_cast<u64>(s[n] - '0');
    // Tested before the multiplication, so that v * 10 + c never wraps. With v =
    // 1844674407370955161 the digit 5 still passes, giving 2^64 - 1, and the digit 6 is refused.
    if (v > (~u64{0} - c) / 10) return false;
    v = v * 10 + c;
    ++n;
    ++nChiffres;
  }
  // The limit on digits also stops long runs of leading zeros, which the overflow test lets
  // through. The outputs are written only after this test: "12 7 " read from 0 gives 12 and moves
  // *pn to 3, where the next number starts.
  if (nChiffres == 0 || nChiffres > 20 || n >= s.size() || s[n] != ' ') return false;
  *pn = n + 1;
  *pnValeur = v;
  return true;
}

// A path as an upgrade writes it: well-formed UTF-8. A malformed byte would
// read as a replacement character naming another file, and the note
// written again from it could grow past kTAILLE_MAX.
bool NEch_bChemin(const std::string& s, std::wstring* ps) {
  // A tab separates the two paths of a part, so a path holding one could not be split again, and a
  // NUL would end the c_str() conversion below too early.
  if (s.empty() || s.find('\0') != std::string::npos || s.find('\t') != std::string::npos) return false;
  *ps = plateforme::swUTF8VersWide(s.c_str());
  std::string sReecrit;
  return !ps->empty() && plateforme::bWideVersUTF8(ps->c_str(), sReecrit) && sReecrit == s;
}

// The directory and name of a path (the extension left out).
std::wstring NEch_sBase(const std::wstring& s) {
  const std::size_t nSlash = s.find_last_of(L"/\\");
  const std::size_t nPoint = s.rfind(L'.');
  // A dot before the last separator belongs to a directory: "a.b/c" comes back whole, while
  // "a.b/c.fic" gives "a.b/c".
  if (nPoint == std::wstring::npos || (nSlash != std::wstring::npos && nPoint < nSlash)) return s;
  return s.substr(0, nPoint);
}

// Compares the file now found at s with a recorded identity; a path whose identity cannot be read
// counts as a different file.
bool NEch_bEst(const std::wstring& s, u64 nPeripherique, u64 nInode) {
  u64 d = 0, i = 0;
  return CNoteCompaction::bIdentite(s, &d, &i) && d == nPeripherique && i == nInode;
}

}  // namespace

std::string CNoteEchange::sEcrit(const std::vector<STPartie>& tab, const std::wstring& sApres) {
  std::string s = kLIGNE_GENRE;
  // The optional line comes right after the kind line, the one place where bLit looks for it.
  if (!sApres.empty()) {
    std::string sUtf8;
    plateforme::bWideVersUTF8(sApres.c_str(), sUtf8);
    s += std::string(kPREFIXE_APRES) + sUtf8 + "\n";
  }
  for (const STPartie& st : tab) {
    std::string sAncien, sNouveau;
    plateforme::bWideVersUTF8(st.sAncien.c_str(), sAncien);
    plateforme::bWideVersUTF8(st.sNouveau.c_str(), sNouveau);
    s += std::string(kNECH_PREFIXE_PARTIE) + st.eGenre + " " + std::to_string(st.nPeripheriqueAncien) + " " +
         std::to_string(st.nInodeAncien) + " " + std::to_string(st.nPeripheriqueNouveau) + " " +
         std::to_string(st.nInodeNouveau) + " " + sAncien + "\t" + sNouveau + "\n";
  }
  return s + kLIGNE_FIN;
}

// True with bFin unset is a note cut short, true with bGenre unset is one cut inside its first
// line, and false is bytes that are no note. On false *pst may already be partly filled, so the
// result must be tested before the content is used.
bool CNoteEchange::bLit(const std::string& s, STContenu* pst) {
  *pst = STContenu{};
  if (s.size() > kTAILLE_MAX) return false;
  const std::string sGenre = kLIGNE_GENRE;
  // A text shorter than the kind line is accepted when it is a beginning of it, the empty text
  // included; bGenre then stays false.
  if (s.size() < sGenre.size()) return sGenre.compare(0, s.size(), s) == 0;
  if (s.compare(0, sGenre.size(), sGenre) != 0) return false;
  pst->bGenre = true;
  std::size_t n = sGenre.size();
  {
    const std::string sApres = kPREFIXE_APRES;
    const std::size_t nFin = s.find('\n', n);
    // An "after" line without its newline is not read here: the loop below finds no newline either
    // and stops at the cut.
    if (nFin != std::string::npos && s.compare(n, sApres.size(), sApres) == 0) {
      if (!NEch_bChemin(s.substr(n + sApres.size(), nFin - n - sApres.size()), &pst->sApres)) return false;
      n = nFin + 1;
    }
  }
  for (;;) {
    const std::size_t nFin = s.find('\n', n);
    // A line cut short was not written whole: the note stops before it.
    if (nFin == std::string::npos) return true;
    // The newline stays in sLigne, so that the end line compares with its own; the paths below
    // leave it out.
    const std::string sLigne = s.substr(n, nFin - n + 1);
    if (sLigne == kLIGNE_FIN) {
      pst->bFin = true;
      return nFin + 1 == s.size();
    }
    const std::string sPrefixe = kNECH_PREFIXE_PARTIE;
    if (sLigne.compare(0, sPrefixe.size(), sPrefixe) != 0 || pst->tabParties.size() >= kPARTIES_MAX) return false;
    STPartie st;
    std::size_t i = sPrefixe.size();
    // Makes sLigne[i] and sLigne[i + 1] readable: "part " followed by its newline has 6 bytes and
    // is refused here.
    if (i + 1 >= sLigne.size()) return false;
    st.eGenre = sLigne[i];
    if ((st.eGenre != GENRE_ECHANGE && st.eGenre != GENRE_VERS_ANCIEN && st.eGenre != GENRE_VERS_NOUVEAU) ||
        sLigne[i + 1] != ' ')
      return false;
    i += 2;
    if (!NEch_bNombre(sLigne, &i, &st.nPeripheriqueAncien) || !NEch_bNombre(sLigne, &i, &st.nInodeAncien) ||
        !NEch_bNombre(sLigne, &i, &st.nPeripheriqueNouveau) || !NEch_bNombre(sLigne, &i, &st.nInodeNouveau))
      return false;
    // The last number ended on a space, so i is at most the index of the newline and the length
    // cannot wrap.
    const std::string sChemins = sLigne.substr(i, sLigne.size() - 1 - i);
    const std::size_t nTab = sChemins.find('\t');
    // The first tab splits the paths; a second one would stay in the new path, where NEch_bChemin
    // refuses it.
    if (nTab == std::string::npos || !NEch_bChemin(sChemins.substr(0, nTab), &st.sAncien) ||
        !NEch_bChemin(sChemins.substr(nTab + 1), &st.sNouveau))
      return false;
    // What the kind says of the files before the change.
    const bool bAncien = st.nInodeAncien != 0;
    const bool bNouveau = st.nInodeNouveau != 0;
    if ((st.eGenre == GENRE_ECHANGE && !(bAncien && bNouveau)) ||
        (st.eGenre == GENRE_VERS_ANCIEN && (bAncien || !bNouveau)) ||
        (st.eGenre == GENRE_VERS_NOUVEAU && (!bAncien || bNouveau)))
      return false;
    pst->tabParties.push_back(std::move(st));
    n = nFin + 1;
  }
}

// To be called before anything moves, since the identities taken here are what bReprend later
// compares with. *pst is filled even when false is returned, which means that the files present do
// not fit the kind.
bool CNoteEchange::bPartie(char eGenre, const std::wstring& sAncien, const std::wstring& sNouveau, STPartie* pst) {
  *pst = STPartie{};
  pst->eGenre = eGenre;
  pst->sAncien = sAncien;
  pst->sNouveau = sNouveau;
  const bool bA = CNoteCompaction::bIdentite(sAncien, &pst->nPeripheriqueAncien, &pst->nInodeAncien);
  const bool bN = CNoteCompaction::bIdentite(sNouveau, &pst->nPeripheriqueNouveau, &pst->nInodeNouveau);
  switch (eGenre) {
    case GENRE_ECHANGE:
      return bA && bN;
    case GENRE_VERS_ANCIEN:
      return !bA && bN;
    case GENRE_VERS_NOUVEAU:
      return bA && !bN;
    default:
      return false;
  }
}

bool CNoteEchange::bPose(const std::vector<STPartie>& tab, const std::wstring& sMarque, CNoteCompaction* pclNote,
                         const std::wstring& sApres) {
  // bLit refuses a note with more than kPARTIES_MAX parts, so a longer one could never be undone.
  if (tab.empty() || tab.size() > kPARTIES_MAX) return false;
  // The text is completed under the "~" name and then renamed, so sMarque never shows a
  // half-written note.
  const std::wstring sEcriture = sMarque + L"~";
  CDiskFileNoms::bDelete(sEcriture.c_str());  // one a kill left
  bool bOccupee = false;
  if (!pclNote->bOuvre(sEcriture, true, &bOccupee)) return false;
  // bRename takes the destination first. The lock belongs to the open file and not to its name, so
  // it still holds once the note is called sMarque.
  if (!pclNote->bAjoute(sEcrit(tab, sApres)) || !CDiskFileNoms::bRename(sMarque.c_str(), sEcriture.c_str())) {
    pclNote->Ferme();
    CDiskFileNoms::bDelete(sEcriture.c_str());
    return false;
  }
  const std::size_t nSlash = sMarque.find_last_of(L"/\\");
  // The note's name has to be on disk before the caller moves a file; otherwise a power cut could
  // keep the moves and lose the note.
  CNoteCompaction::SyncDossier(nSlash == std::wstring::npos ? std::wstring() : sMarque.substr(0, nSlash + 1));
  return true;
}

bool CNoteEchange::bReprend(const std::wstring& sMarque, const std::wstring& sFic) {
  CNoteCompaction clNote;
  bool bOccupee = false;
  // When the note cannot be opened, only its absence counts as success; a held note, or one that
  // is there but does not open, gives false.
  if (!clNote.bOuvre(sMarque, false, &bOccupee)) return !bOccupee && !CDiskFileNoms::bExist(sMarque.c_str());
  std::string s;
  STContenu st;
  if (!clNote.bLitOctets(&s, kTAILLE_MAX) || !bLit(s, &st) || !st.bGenre) return false;
  if (!st.bFin || (!st.sApres.empty() && !CDiskFileNoms::bExist(st.sApres.c_str()))) {
    // Written before any exchange began, or following a note that is
    // gone: the move it belongs to has ended.
    clNote.Supprime();
    return true;
  }
  const std::wstring sBase = NEch_sBase(sFic);
  // All parts are checked before the first move, so a note for another set changes nothing. For
  // "d/c.fic" an old path "d/c.ndx" passes and "d/x.ndx" is refused.
  for (const STPartie& p : st.tabParties)
    if (NEch_sBase(p.sAncien) != sBase) return false;
  // Undone in the reverse order; each part only when its files are the
  // recorded ones moved.
  for (auto it = st.tabParties.rbegin(); it != st.tabParties.rend(); ++it) {
    const STPartie& p = *it;
    // A part counts as intact when both names show what was recorded. This covers the parts the
    // exchange never reached and those an earlier, interrupted recovery already put back.
    const bool bAncienIntact = p.nInodeAncien != 0 ? NEch_bEst(p.sAncien, p.nPeripheriqueAncien, p.nInodeAncien)
                                                   : !CDiskFileNoms::bExist(p.sAncien.c_str());
    const bool bNouveauIntact = p.nInodeNouveau != 0 ? NEch_bEst(p.sNouveau, p.nPeripheriqueNouveau, p.nInodeNouveau)
                                                     : !CDiskFileNoms::bExist(p.sNouveau.c_str());
    if (bAncienIntact && bNouveauIntact) continue;  // not reached
    bool b = false;
    if (p.eGenre == GENRE_ECHANGE) {
      b = NEch_bEst(p.sAncien, p.nPeripheriqueNouveau, p.nInodeNouveau) &&
          NEch_bEst(p.sNouveau, p.nPeripheriqueAncien, p.nInodeAncien) &&
          CDiskFileNoms::bExchange(p.sAncien.c_str(), p.sNouveau.c_str());
    } else if (p.eGenre == GENRE_VERS_ANCIEN) {
      // This kind moved the new file to an old name that was free, so the way back needs the
      // recorded file there and the new name still free.
      b = NEch_bEst(p.sAncien, p.nPeripheriqueNouveau, p.nInodeNouveau) &&
          !CDiskFileNoms::bExist(p.sNouveau.c_str()) &&
          CDiskFileNoms::bRename(p.sNouveau.c_str(), p.sAncien.c_str());
    } else {
      b = NEch_bEst(p.sNouveau, p.nPeripheriqueAncien, p.nInodeAncien) &&
          !CDiskFileNoms::bExist(p.sAncien.c_str()) &&
          CDiskFileNoms::bRename(p.sAncien.c_str(), p.sNouveau.c_str());
    }
    // The note stays, and the parts already put back will be found intact at the next try.
    if (!b) return false;
  }
  const std::size_t nSlash = sFic.find_last_of(L"/\\");
  // The restored names are synced before the note goes; the other order could lose both in a power
  // cut.
  CNoteCompaction::SyncDossier(nSlash == std::wstring::npos ? std::wstring() : sFic.substr(0, nSlash + 1));
  clNote.Supprime();
  return true;
}

void CNoteEchange::ReprendSiMarque(const wchar_t* pszFic) {
  if (pszFic == nullptr || *pszFic == 0) return;
  const std::wstring sMarque = CTableQB::sUpgradeMark(pszFic);
  // The result is dropped: a note that is held or cannot be matched stays where it is, and the
  // caller is not told.
  if (CDiskFileNoms::bExist(sMarque.c_str())) (void)bReprend(sMarque, pszFic);
}

}  // namespace vj
