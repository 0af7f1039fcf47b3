// CNoteCompaction: the note a memo compaction keeps beside the data file
// (the table's name followed by ".xch") while it works, so that a kill at
// any point leaves files that the next open brings back into agreement.
//
// The note is a small text, written in two steps and synced after each:
//   "VJQB compaction 1\n"               first line, the note's kind
//   "base <name>\n"                     the temporary set's base, a file name
//                                       (UTF-8, no directory: the set lies
//                                       beside the data file)
//   "files <dev> <fic> <mmo>\n"         device and inode numbers (decimal) of
//                                       the new data and memo files, written
//                                       before the first exchange
//   "end\n"
// A note cut before its "end" line was written before any exchange began:
// only the temporary set is left to delete. A whole note tells which file
// is which by identity, which an exchange keeps: when the table's data file
// is the new one and its memo file not (or the reverse, a kill between the
// steps of an undo), the memo files are exchanged once more and the two
// agree again.
//
// The compaction holds an open-file-description write lock on the whole
// note for its life; a note nobody holds belongs to a compaction that died.
// A reader that cannot take that lock leaves the note alone.
#pragma once

#include <cstddef>
#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CNoteCompaction {
 public:
  static constexpr const char* kLIGNE_GENRE = "VJQB compaction 1\n";
  static constexpr const char* kPREFIXE_BASE = "base ";
  static constexpr const char* kPREFIXE_FICHIERS = "files ";
  static constexpr const char* kLIGNE_FIN = "end\n";
  static constexpr std::size_t kTAILLE_MAX = 4096;  // a longer note is damaged

  // What a note says.
  struct STContenu {
    bool bGenre = false;     // the first line was whole
    std::wstring sBase;      // empty: no base recorded
    bool bFichiers = false;  // the identities and the end line were whole
    u64 nPeripherique = 0;
    u64 nInodeFic = 0;
    u64 nInodeMmo = 0;
  };

  // The bytes of a note's first step (kind and base) and of its second.
  static std::string sEcritBase(const std::wstring& sBase);
  static std::string sEcritFichiers(u64 nPeripherique, u64 nInodeFic, u64 nInodeMmo);
  // Reads a note's bytes; false for bytes that are no note at all (another
  // kind, a base with a directory or none, lines out of order, too long).
  // A note cut after a whole line reads as far as it goes.
  static bool bLit(const std::string& s, STContenu* pst);

  // The note of a table of that name (its path without extension).
  static std::wstring sNom(const wchar_t* pszTable);

  CNoteCompaction() = default;
  ~CNoteCompaction() { Ferme(); }
  CNoteCompaction(const CNoteCompaction&) = delete;
  CNoteCompaction& operator=(const CNoteCompaction&) = delete;

  // Opens (bCree: creates when missing) the note and takes its lock; false
  // when the note is not there, or another holds it (*pbOccupee then true).
  bool bOuvre(const std::wstring& sNote, bool bCree, bool* pbOccupee);
  bool bOuverte() const { return m_fd >= 0; }
  // The note's descriptor while it is open (-1 otherwise).
  int fd() const { return m_fd; }
  // Whether the note holds anything (a note left by a dead compaction).
  bool bContient() const;
  // Empties the note (its former content dealt with).
  bool bEfface();
  // Appends bytes and syncs them; false when they could not be written.
  bool bAjoute(const std::string& s);
  // The note's content; false when it is no note.
  bool bLitContenu(STContenu* pst) const;
  // The note's bytes; false when they cannot be read or pass nMax.
  bool bLitOctets(std::string* ps, std::size_t nMax) const;
  // Deletes the note (the directory synced) and closes it.
  void Supprime();
  void Ferme();

  // Brings a table's files into agreement after a compaction the note
  // describes, then deletes its temporary set (its data file's name is the
  // base followed by sSuffixeFic); the table's files must be closed. An
  // exchange made of three renames and cut between them (a file under the
  // set's name followed by "~") is first completed or undone. False when
  // the files could not be made to agree (the note and the set are then
  // left as they are).
  static bool bReprend(const STContenu& st, const std::wstring& sFic, const std::wstring& sMmo,
                       const std::wstring& sDossier, const std::wstring& sSuffixeFic);
  // Deletes the temporary set of that base (every extension it may have).
  static void SupprimeJeu(const std::wstring& sDossier, const std::wstring& sBase, const std::wstring& sSuffixeFic);
  // Syncs a directory, so that the renames and deletions in it last.
  static void SyncDossier(const std::wstring& sDossier);
  // The device and inode of a file; false when it is not there.
  static bool bIdentite(const std::wstring& s, u64* pnPeripherique, u64* pnInode);
  // Writes the n bytes at p whole at offset o of fd, through interruptions;
  // false when they could not all be written.
  static bool s_bEcritTout(int fd, const void* p, std::size_t n, u64 o);

 private:
  int m_fd = -1;
  std::wstring m_sNote;
};

}  // namespace vj
