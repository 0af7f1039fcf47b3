// The transaction file (".trs") of the transaction component: the
// before-images of one local transaction, each on disk before the engine
// changes the record, so that a transaction cut by a crash can be undone.
// A file holds one transaction at a time and belongs to the process that
// holds the OFD write lock on its first byte (kOCTET_VERROU); a file in
// state running or rolling back that nobody holds is an interrupted
// transaction. An empty file, or one shorter than the header, is free.
//
// Header, kTAILLE_ENTETE bytes, little-endian:
//   0    u32   magic kMAGIC_ENTETE ("VJTR")
//   4    u16   version kVERSION
//   6    u16   header size kTAILLE_ENTETE
//   8    u32   state: 0 free, 1 running, 2 committed (marks being freed),
//              3 rolling back
//   12   u32   transaction number (1 to 0x7FFFFFFF)
//   16   u32   owner's process id (shown only)
//   20   u32   rollback progress: the records (in the rollback's order,
//              below) whose before-images are back, their marks freed and
//              their files synced; 0 until a rollback begins
//   24   i64   start, seconds since 1970
//   32   u16   station name length in UTF-16 units (at most kPOSTE_MAX)
//   34   u16[kPOSTE_MAX] station name, UTF-16LE, zero padded
//   114  u8    1 when the rollback was putting back the record that
//              follows those (it is the transaction's, marked or not), else 0
//   115  u8[9] reserved, 0
//   124  u32   CRC-32 of bytes 0 to 123
// Entries follow, one per registered write:
//   0    u32   magic kMAGIC_ENTREE ("VJTE")
//   4    u32   entry size, magic to CRC included
//   8    u32   sequence number: 0, 1, ... in the file
//   12   u8    operation: 0 add, 3 write at a number, 16 modify, 18 cross
//              out, 21 delete
//   13   u8[3] reserved, 0
//   16   i64   record number
//   24   u16   file name length n in UTF-16 units, then n units UTF-16LE
//   ..   u32   record image length, then the record as stored (its 8-byte
//              header, its null flags, its values)
//   ..   u32   null flags length, then the flags
//   ..   u32   memo part count; each part: u32 memo index, u8 kind (0 the
//              memo's value, 1 a binary memo's header), u32 length, bytes
//   ..   u32   CRC-32 of the entry's bytes before it
//
// A rollback undoes the records one after the other: the records of the
// entries in the order of their last entries, last first, each with all its
// entries, last first. Before a record is undone the header says so (byte
// 114); once it is undone and its file synced, the count at 20 passes it.
// A rollback cut anywhere thus goes on where it stopped: the records passed
// are not touched again (another writer may have taken them since), the one
// in hand is undone again whatever its mark, the others are the
// transaction's while they carry its mark.
//
// The writer puts its entries over room of zeros it wrote ahead, so that
// the entries end at the first zero tail. A reader trusts no length: an
// entry that passes the end of the file, a tail of zero bytes, or an entry
// that fails its checks with only zeros after it is the last write cut by a
// crash (its record was not written: the entry reached the disk before the
// record) and is left out; any other entry that fails its checks makes the
// file damaged.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::trs {

inline constexpr u32 kMAGIC_ENTETE = 0x52544A56;  // "VJTR"
inline constexpr u32 kMAGIC_ENTREE = 0x45544A56;  // "VJTE"
inline constexpr u16 kVERSION = 1;
inline constexpr std::size_t kTAILLE_ENTETE = 128;
inline constexpr std::size_t kPOSTE_MAX = 40;
inline constexpr std::size_t kOFFSET_CRC_ENTETE = 124;
// The fixed part of an entry before its file name, and the smallest entry.
inline constexpr std::size_t kENTREE_FIXE = 26;
inline constexpr std::size_t kENTREE_MIN = kENTREE_FIXE + 4 + 4 + 4 + 4;
// The largest entry a reader accepts (a record and its memos).
inline constexpr u32 kENTREE_MAX = 0x40000000;
inline constexpr long kOCTET_VERROU = 0;
// The header of a record image (state, version, time), before its null flags.
inline constexpr u32 kTAILLE_ENTETE_ENREGISTREMENT = 8;
// A record number no data file reaches (their locks keep them below 2^31
// bytes): a commit and a rollback leave an entry that names it alone, as
// they leave an add whose file never grew. The entries a writer wrote
// ahead and did not use are rewritten so.
inline constexpr i64 kENREGISTREMENT_HORS_FICHIER = i64{1} << 33;

enum eETAT : u32 { ETAT_LIBRE = 0, ETAT_EN_COURS = 1, ETAT_VALIDEE = 2, ETAT_ANNULATION = 3 };
enum eGENREMEMO : u8 { MEMO_VALEUR = 0, MEMO_ENTETE_BINAIRE = 1 };

struct STEnteteTrs {
  u32 eEtat = ETAT_LIBRE;
  u32 nNumero = 0;
  u32 nProcessus = 0;
  i64 llDebut = 0;
  std::wstring sPoste;  // cut to kPOSTE_MAX units when written
  u32 nRejoues = 0;     // the rollback's records undone
  bool bRejeuEnCours = false;  // the record after them being undone
};

struct STPartieMemo {
  u32 nMemo = 0;
  u8 eGenre = MEMO_VALEUR;
  std::vector<u8> tab;
};

struct STEntreeTrs {
  u32 nSequence = 0;
  u8 eOperation = 0;
  i64 llEnregistrement = 0;
  std::wstring sFichier;
  std::vector<u8> tabImage;
  std::vector<u8> tabNulls;
  std::vector<STPartieMemo> tabMemos;
};

// What a reader found in a file's bytes.
enum eLECTURE : int {
  LECTURE_LIBRE = 0,       // empty or shorter than a header: a free file
  LECTURE_ENTIERE = 1,     // header and entries whole
  LECTURE_COUPEE = 2,      // whole but for a last entry cut by a crash
  LECTURE_ENDOMMAGEE = 3,  // damaged: nothing of it may be replayed
};

struct STFichierTrs {
  STEnteteTrs stEntete;
  std::vector<STEntreeTrs> tabEntrees;
  std::size_t nTailleValide = 0;  // header and whole entries
};

u32 nCRC32(const u8* p, std::size_t n, u32 nDepart = 0);

// The header's bytes.
void EcritEntete(const STEnteteTrs& st, u8 (&ab)[kTAILLE_ENTETE]);
// False, *pst untouched, for bytes that are not a header.
bool bLitEntete(const u8* p, std::size_t n, STEnteteTrs* pst);
// An entry's bytes.
std::vector<u8> tabEcritEntree(const STEntreeTrs& st);
// The bytes of an add entry (operation 0) of record llEnregistrement, its
// image block holding zeros so that the entry takes nTaille bytes (a
// rollback deletes an added record whatever its image); the plain entry
// when nTaille is smaller.
std::vector<u8> tabEcritEntreeAjout(u32 nSequence, const std::wstring& sFichier, i64 llEnregistrement,
                                    std::size_t nTaille);
// nEntrees such add entries appended to *pTab, the i-th of sequence number
// nSequence + i and record llEnregistrement + i * nPas, each of nTaille
// bytes: the bytes of as many calls of tabEcritEntreeAjout.
void EcritEntreesAjout(u32 nSequence, const std::wstring& sFichier, i64 llEnregistrement, i64 nPas, u32 nEntrees,
                       std::size_t nTaille, std::vector<u8>* pTab);
// The file of those bytes; on LECTURE_ENDOMMAGEE the entries read before
// the damage are kept but must not be used.
eLECTURE eLitFichier(const u8* p, std::size_t n, STFichierTrs* pst);

}  // namespace vj::trs
