// CNoteEchange: what the mark of a structure upgrade (the data file's name
// followed by ".upg") says while the old and the new set of files are
// exchanged, so that a process killed in the middle leaves files that the
// next open puts back into the old set, whole.
//
// The note is a small text, written whole and synced before the first
// exchange:
//   "VJQB upgrade exchange 1\n"
//   "part <kind> <old dev> <old inode> <new dev> <new inode> <old>\t<new>\n"
//                              one a file of the set (UTF-8 paths): kind E
//                              both files exchanged, N the new one moved
//                              under the old name (none there), A the old
//                              one moved under the new name (none there);
//                              the identities are those before the change
//                              (0 0 for a file not there)
//   "end\n"
// A note may follow another one (the move of a set to a new name leaves a
// note beside each name): its second line is then
//   "after <mark>\n"       the note it follows (UTF-8 path)
// and while that note is there this one is undone like any; once it is
// gone the move has ended one way or the other (that note was undone, or
// the move was done and that note deleted first), and this note merely
// goes.
// A note cut before its "end" line was written before any exchange: there
// is nothing to undo. Each part is undone only when the files under its two
// names are the recorded ones the other way round (an exchange keeps
// identities), so that a note never moves files it does not describe.
//
// The exchange holds the note open with its open-file-description lock
// (CNoteCompaction's) while it works: a note nobody holds belongs to an
// exchange that died.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CNoteCompaction;

class CNoteEchange {
 public:
  static constexpr const char* kLIGNE_GENRE = "VJQB upgrade exchange 1\n";
  static constexpr const char* kLIGNE_FIN = "end\n";
  static constexpr const char* kPREFIXE_APRES = "after ";
  static constexpr std::size_t kTAILLE_MAX = 8192;  // a longer note is damaged
  static constexpr std::size_t kPARTIES_MAX = 8;

  enum eGENRE : char { GENRE_ECHANGE = 'E', GENRE_VERS_ANCIEN = 'N', GENRE_VERS_NOUVEAU = 'A' };
  struct STPartie {
    char eGenre = GENRE_ECHANGE;
    u64 nPeripheriqueAncien = 0;
    u64 nInodeAncien = 0;
    u64 nPeripheriqueNouveau = 0;
    u64 nInodeNouveau = 0;
    std::wstring sAncien;
    std::wstring sNouveau;
  };
  struct STContenu {
    bool bGenre = false;  // the first line was whole
    bool bFin = false;    // the end line was there: the exchange may have begun
    std::wstring sApres;  // the note this one follows (empty: none)
    std::vector<STPartie> tabParties;
  };

  // The bytes of a whole note.
  static std::string sEcrit(const std::vector<STPartie>& tab, const std::wstring& sApres = std::wstring());
  // Reads a note's bytes; false for bytes that are no note (another kind,
  // lines out of order, a path empty or holding a NUL or a tab, more than
  // kPARTIES_MAX parts, too long). A note cut after a whole line reads as
  // far as it goes.
  static bool bLit(const std::string& s, STContenu* pst);
  // A part of the set: the old and new paths and their identities now.
  static bool bPartie(char eGenre, const std::wstring& sAncien, const std::wstring& sNouveau, STPartie* pst);
  // Writes the whole note of those parts under a name of its own, puts it
  // under sMarque's name (the directory synced) and keeps it locked in
  // *pclNote until the exchange ends; false (no note left) when it cannot.
  // sApres (may be empty) names the note this one follows.
  static bool bPose(const std::vector<STPartie>& tab, const std::wstring& sMarque, CNoteCompaction* pclNote,
                    const std::wstring& sApres = std::wstring());

  // Undoes the exchange a note left at sMarque describes, for the data
  // file sFic (every part's old path must be one of its set: its directory
  // and name with any extension). True when the set is the old one again
  // (or nothing was begun) and the note is gone; false when the note is
  // held by a live exchange, is damaged, or names files it cannot match.
  // A note following one that is gone is deleted without undoing anything.
  static bool bReprend(const std::wstring& sMarque, const std::wstring& sFic);
  // The same for a data file whose mark is there (nothing otherwise); its
  // readers then read the old set.
  static void ReprendSiMarque(const wchar_t* pszFic);
};

}  // namespace vj
