// CNoteEntete: the former first bytes of a data file (its general header,
// first block and table description), kept beside it (the data file's name
// followed by ".hdr") while they are rewritten in place, so that a process
// killed in the middle leaves a header the next open puts back whole.
//
// The note's bytes:
//   "VJQB header 1\n"
//   u64 offset in the data file, u32 length, u64 FNV-1a hash of the bytes
//   (little-endian)
//   the bytes
// A note shorter than it says, or whose bytes do not match their hash, was
// cut while it was written, before the data file was touched: it only goes.
//
// A description that grows past its margin moves the records further into
// the file. The note then keeps, under the same name, the former first
// bytes and every record byte, so that a move cut anywhere can be undone:
//   "VJQB move 1\n"
//   u8 state: 1 while the note is written (the data file untouched), 2 once
//   it is whole and synced (the data file may be changing)
//   u64 start of the records, u64 end of the file, u32 length of the first
//   bytes, u64 FNV-1a hash of the first bytes, u64 FNV-1a hash of the
//   records (little-endian)
//   the first bytes (offset 0 up to the records), then the records
// The next open of a note in state 2 that nobody holds writes both back,
// cuts the file to its former end and syncs it; a note in state 1 only
// goes; a note in state 2 whose lengths or hashes do not match is damage
// reported by the open, never played back.
// The rewriter holds the note's open-file-description lock (CNoteCompaction's)
// until the rewrite is whole and synced; a note nobody holds belongs to a
// rewrite that died.
#pragma once

#include <string>
#include <vector>

#include "db/table/CNoteCompaction.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CNoteEntete {
 public:
  static constexpr const char* kLIGNE_GENRE = "VJQB header 1\n";
  static constexpr std::size_t kTAILLE_MAX = 16u << 20;  // a longer note is damaged

  static std::wstring sNom(const std::wstring& sFic) { return sFic + L".hdr"; }
  // The bytes of a note keeping tab, read at o.
  static std::string sEcrit(u64 o, const std::vector<u8>& tab);
  // Reads a note's bytes; false for a note cut or damaged.
  static bool bLit(const std::string& s, u64* po, std::vector<u8>* ptab);

  // Keeps tab, the bytes of the data file sFic at o, in a note synced to
  // disk, held until Fin. False when the note cannot be made (nothing is
  // kept: the caller must not rewrite).
  bool bGarde(const std::wstring& sFic, u64 o, const std::vector<u8>& tab);
  bool bGardee() const { return m_clNote.bOuverte(); }
  // The rewrite is whole and synced: the note goes.
  void Fin();

  // At open: the bytes of a note nobody holds are written back into the
  // data file (synced), then the note goes. True when no note is left (none
  // was there, it was cut, or it was put back); false when it is held by a
  // live rewrite or could not be put back.
  static bool bReprend(const std::wstring& sFic, bool* pbEndommagee = nullptr);

  // The move of the records: the former first bytes tabEntete (offset 0 up
  // to oRecords) and the records up to oFin, given by Tranche in order,
  // kept in a note synced to disk and held until Fin. False when the note
  // cannot be made (the caller must not move anything).
  static constexpr const char* kLIGNE_DEPLACEMENT = "VJQB move 1\n";
  static constexpr u8 kDEPLACEMENT_ECRIT = 1;
  static constexpr u8 kDEPLACEMENT_ENTIER = 2;
  bool bCommenceDeplacement(const std::wstring& sFic, u64 oRecords, u64 oFin, const std::vector<u8>& tabEntete);
  bool bTranche(const u8* p, std::size_t n);
  bool bDeplacementGarde();

 private:
  static bool __bReprendDeplacement(CNoteCompaction* pclNote, const std::wstring& sFic, bool* pbEndommagee);

  CNoteCompaction m_clNote;
  std::wstring m_sFic;
  u64 m_oEcrit = 0;        // the move note's end so far
  u64 m_nHashRecords = 0;  // the hash of the records given so far
};

}  // namespace vj
